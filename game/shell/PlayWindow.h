#pragma once
// The collector's edition's choice between the main story and the bonus
// chapter, opened over the main menu by Play. The bonus button stays
// locked, with a chain clip, until the profile has unlocked it; the first
// opening after the unlock plays the unlock sequence (half a second still,
// then the chain breaks for a second and a half), during which presses are
// ignored. The chooser never starts play itself: it tells the main menu
// "start_se", "start_ce" or "start_bonus", or shows a notice whose OK
// closes it. Without a current profile it offers what a fresh profile
// has. Main thread only.
#include "anim/Clip.h"
#include "core/Geometry.h"
#include "gui/Window.h"

namespace bf {
class CTexture;
}

namespace game {

class CGenericDialog;

class CPlayWindow : public bf::gui::CWindow {
public:
    static constexpr int kLockedTextId = 675;
    static constexpr int kInfoTextId = 1630;
    static constexpr int kUnlockDelayMs = 500;
    static constexpr int kUnlockTimeMs = 1500;

    // A button the chooser draws itself: a picture for each of the states
    // 0 (normal), 1 (highlighted) and 2 (disabled look).
    struct SimpleButton {
        virtual ~SimpleButton() = default;
        virtual void Draw(bf::CRenderer& renderer) const;
        bool Contains(const bf::CPoint& point) const { return rect.Contains(point.x, point.y); }

        bf::CRect rect;
        bf::CTexture* textures[3] = {nullptr, nullptr, nullptr};
        int state = 0;
        bool enabled = true;
    };

    CPlayWindow();

    // Messages of its widgets change nothing.
    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;
    void OnUpdate() override;

    // Scale and place on the design area; the clips over the bonus button,
    // the close button at the top right corner.
    void Relayout();
    // The notice's OK: the chooser's opener closes it.
    static void CloseFromDialog(CGenericDialog& dialog, void* chooser);

    bool IsBonusUnlocked() const { return m_Bonus.enabled; }
    int GetUnlockDelay() const { return m_UnlockDelay; }
    int GetUnlockTime() const { return m_UnlockTime; }
    const SimpleButton& GetMainButton() const { return m_Main; }
    const SimpleButton& GetBonusButton() const { return m_Bonus; }
    const SimpleButton& GetCloseButton() const { return m_Close; }
    const bf::misc::anim::CClip& GetLockClip() const { return m_LockClip; }

private:
    void OpenInfo();
    void Tell(const char* message);
    void PressBonus();

    SimpleButton m_Main;
    SimpleButton m_Bonus;
    SimpleButton m_Close;
    bf::misc::anim::CClip m_LockClip;
    int m_UnlockDelay = 0;
    bf::misc::anim::CClip m_UnlockClip;
    int m_UnlockTime = 0;
};

} // namespace game
