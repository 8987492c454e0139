#pragma once
// The camera that shows one scene inside a rectangle of the screen: it
// enters and leaves the scene it is given (without owning it), updates and
// draws it every frame, maps points between screen and scene coordinates,
// fits the scene by one of three rules, keeps the visible part inside the
// scene, and can run an eased scroll or zoom. Fit modes: 0 stretch, 1 fit
// by one axis (the visible left edge sliding between the work area's and
// the scene's), 2 keep the view inside the work area. Main thread only.
#include <cstdint>

#include "core/Geometry.h"

namespace bf {
class CRenderer;
}

namespace qe {

class CScene;

class CSceneView {
public:
    enum FitMode : int { FitStretch = 0, FitOneAxis = 1, FitWorkArea = 2 };

    CSceneView() = default;
    virtual ~CSceneView() = default;
    CSceneView(const CSceneView&) = delete;
    CSceneView& operator=(const CSceneView&) = delete;

    // Nothing without a scene; at scale 1 and offset 0 without a transform.
    virtual void Render(bf::CRenderer& renderer);
    // Advances a running transition, then the scene.
    virtual void Update();
    virtual bf::CVector2 SceneToScreen(const bf::CVector2& point) const;
    virtual bf::CVector2 ScreenToScene(const bf::CVector2& point) const;
    // Leaves the scene shown (its videos stopped unless the new one is a
    // close-up), enters the new one and refits.
    virtual void SetScene(CScene* scene);
    // Stores a scene without entering, leaving or refitting.
    void AttachScene(CScene* scene) { m_Scene = scene; }
    CScene* GetScene() const { return m_Scene; }

    void SetViewSize(int width, int height);
    const bf::CPoint& GetViewSize() const { return m_ViewSize; }
    void SetFitMode(int mode);
    int GetFitMode() const { return m_FitMode; }
    const bf::CPoint& GetOffset() const { return m_Offset; }
    const bf::CVector2& GetScale() const { return m_Scale; }
    void SetScaleLimits(float minimum, float maximum);
    // Clamped into the limits, on both axes; the offset is clamped again.
    void SetScale(float scale);
    // Screen pixels the clamp keeps clear at each edge.
    void SetMargins(float left, float top, float right, float bottom);
    void SetScrollSpeed(float scenePixelsPerSecond) { m_ScrollSpeed = scenePixelsPerSecond; }
    void SetViewLock(bool locked) { m_ViewLock = locked ? 1 : 0; }
    void SetZoomLock(bool locked) { m_ZoomLock = locked ? 1 : 0; }
    // Sets the offset from a point in the clamp's coordinates (the offset
    // negated), kept inside the scene and its margins.
    void ClampOffset(const bf::CPoint& negatedOffset);
    void Refit();

    // An eased scroll to the point (clamp coordinates); its duration in ms,
    // 0 when refused (locked, or already there).
    int ScrollTo(const bf::CPoint& target);
    // An eased zoom in about the pivot, or out to the minimum (then
    // scrolling to the target, or staying); its duration in ms.
    int ZoomTo(const bf::CPoint& pivot, bool toMinimum, const bf::CPoint* scrollTarget = nullptr);
    // Scales by the factor keeping the scene point under the screen point.
    void ZoomAt(const bf::CPoint& point, float factor);
    bool IsTransitionRunning() const { return m_Transition.running != 0; }

private:
    struct CTransition {
        uint8_t running = 0;
        uint8_t kind = 0;  // 0 zoom, 1 scroll
        int startTime = 0;
        float duration = 0;
        float startScale = 1;
        float endScale = 1;
        bf::CPoint zoomPivot;
        bf::CPoint zoomAnchor;
        bf::CPoint scrollStart;
        bf::CPoint scrollEnd;
    };
    enum TransitionKind : uint8_t { TransitionZoom = 0, TransitionScroll = 1 };

    void AdvanceTransition();

    CScene* m_Scene = nullptr;
    bf::CPoint m_ViewSize;
    bf::CVector2 m_Scale{1, 1};
    bf::CPoint m_Offset;
    int m_FitMode = FitStretch;
    float m_MinScale = 1;
    float m_MaxScale = 1;
    float m_ScrollSpeed = 700;
    CTransition m_Transition;
    uint8_t m_ViewLock = 0;
    uint8_t m_ZoomLock = 1;
    float m_Margins[4] = {0, 0, 0, 0};  // left, top, right, bottom
};

} // namespace qe
