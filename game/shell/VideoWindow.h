#pragma once
// The video gallery: twenty cut-scene stills in four rows of five. A
// playable one (available and no longer locked in the profile's video
// flags) carries a play button; pressing it fades the screen to black in
// one second, asks the main menu to play that cut-scene, and fades back in
// while the menu music starts again. Presses act in the broadcast pass.
// Main thread only.
#include <vector>

#include "core/FixedString.h"
#include "game/ui/ExtrasParts.h"
#include "gui/Window.h"

namespace game {

struct CVideoItem {
    enum EState { kPlayable = 0, kNotPlayable = 1 };

    bf::CRect m_Rect;
    bf::CTexture* m_NormalTexture = nullptr;
    bf::CTexture* m_DisabledTexture = nullptr;
    bf::CFixedString<char, 88> m_VideoId;
    int m_ItemState = kNotPlayable;
    bool m_Hovered = false;
    bool m_LockedBit = true;

    bool Contains(const bf::CPoint& point) const { return m_Rect.Contains(point.x, point.y); }
};

class CVideoWindow : public bf::gui::CWindow {
public:
    static constexpr int kCount = 20;
    enum EState { kFadingIn = -1, kIdle = 0, kFadingOut = 1 };
    static constexpr float kFadeMs = 1000.0f;

    CVideoWindow();

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;
    void OnUpdate() override;

    // The extras layout rule.
    void UpdateLayout();
    // Sends "open_extras_window" to the parent.
    void ReturnToHub();

    int GetState() const { return m_State; }
    float GetProgress() const { return m_Progress; }
    int GetSelected() const { return m_Selected; }
    const CVideoItem& GetItem(int index) const { return m_Items[index]; }
    const CExtrasButton& GetCloseButton() const { return m_Close; }
    bf::gui::CBaseWidget* GetBackButton() const { return m_BackButton; }

private:
    CVideoItem m_Items[kCount];
    bf::CTexture* m_PlayTexture = nullptr;
    bf::CTexture* m_PlayHoverTexture = nullptr;
    CExtrasButton m_Close;
    int m_State = kIdle;
    int m_Selected = -1;
    float m_Progress = 0.0f;
    bf::gui::CBaseWidget* m_BackButton = nullptr;
};

} // namespace game
