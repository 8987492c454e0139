#pragma once
// A close-up view: a scene view that grows from the point the player clicked
// to its place in the middle of the play area, inside a decorative frame with
// a close button, and shrinks back to that point when it closes. A framed
// view keeps a band of 50 pixels at the top and the panel's 180 at the
// bottom out of the area it is centred in; a full-screen one (its scene has
// flag 4) keeps none, has no frame, and draws its close button itself in the
// top-right corner of the screen. Opening and closing each take about a
// third of a second; at the end of its closing the view asks its scene stack
// to close it. The scene stack owns five of these and decides which are
// open. Main thread only.
#include "core/Geometry.h"
#include "quest/SceneView.h"

namespace bf {
class CRenderer;
class CTexture;
}

namespace game {

class CSceneStack;

class CMinisceneView : public qe::CSceneView {
public:
    // Bands kept out of the area a framed view is centred in.
    static constexpr int kTopBand = 50;
    static constexpr int kBottomBand = 180;
    // The width of the frame around a framed close-up.
    static constexpr int kFrameBorder = 20;

    // The stack is told when the closing animation ends; the frame and
    // close-button images are looked up now.
    explicit CMinisceneView(CSceneStack* stack = nullptr);

    // Translated into the view rectangle, clipped to it and faded by the
    // opening factor; a full-screen view adds its close button.
    void Render(bf::CRenderer& renderer) override;
    // Steps the opening or closing animation, then the scene.
    void Update() override;
    bf::CVector2 SceneToScreen(const bf::CVector2& point) const override;
    bf::CVector2 ScreenToScene(const bf::CVector2& point) const override;
    // With a scene the layout is computed; with none the rectangles are
    // emptied.
    void SetScene(qe::CScene* scene) override;

    void BeginOpen();
    void SetOpenPoint(const bf::CPoint& point) { m_OpenPoint = point; }
    void BeginClose();
    bool IsAnimating() const { return m_Factor < 1; }
    bool IsClosing() const { return m_Closing; }
    bool IsFullScreen() const;

    // Whether a click at the screen point closes the view.
    bool HitTestClose(const bf::CPoint& point);
    bool HitTestCloseButton(const bf::CPoint& point);
    // Whether the view takes a mouse move at the point (the scene below then
    // gets no hover): on the close button, and outside a framed view's frame.
    bool OnHover(const bf::CPoint& point);
    // After a screen change: fully open, laid out again. A view that was
    // closing is closed instead.
    void ResetLayout();
    // Frame and close button of a framed view, after Render.
    void DrawFrame(bf::CRenderer& renderer);
    void UpdateLayout();

    float GetFactor() const { return m_Factor; }
    const bf::CRect& GetViewRect() const { return m_ViewRect; }
    const bf::CRect& GetFrameRect() const { return m_FrameRect; }
    const bf::CRect& GetCloseButtonRect() const { return m_CloseButtonRect; }
    const bf::CPoint& GetOpenPoint() const { return m_OpenPoint; }
    int GetCloseButtonState() const { return m_CloseButtonState; }
    bool HasNoCloseButton() const { return m_NoCloseButton; }

private:
    // The close-button image part shown at the current factor.
    void DrawCloseButton(bf::CRenderer& renderer);
    // The view ends its closing: the stack closes it at its next update.
    void FinishClose();

    float m_Factor = 0;
    int m_CloseButtonState = 0;  // 0 normal, 1 hovered, 2 pressed
    bool m_NoCloseButton = false;
    bool m_Closing = false;
    bf::CPoint m_OpenPoint;
    bf::CTexture* m_FrameImage = nullptr;
    bf::CTexture* m_CloseButtonImages[3] = {};
    bf::CRect m_ViewRect;
    bf::CRect m_FrameRect;
    bf::CRect m_CloseButtonRect;
    CSceneStack* m_Stack;  // not owned; told when the closing ends
};

} // namespace game
