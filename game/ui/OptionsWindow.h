#pragma once
// The options dialog: music and sound volume sliders, full screen and the
// game's own cursors, OK, Cancel, Credits and Difficulty. Every change
// takes effect at once; OK saves, Cancel puts back what was current when
// the dialog opened. Opened from the main menu or the pause menu; the
// credits and the difficulty open over it, centred on the screen. Main
// thread only.
#include <cstdint>

#include "gui/ButtonWidget.h"
#include "gui/CheckboxWidget.h"
#include "gui/SliderWidget.h"
#include "gui/Window.h"

namespace game {

class COptionsWindow : public bf::gui::CWindow {
public:
    // The pause menu's dialog sits this far above the screen's middle.
    static constexpr float kPauseMenuRaise = 80.0f;

    COptionsWindow();

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    // Centres the window and takes the values Cancel puts back.
    void OnShow() override;
    void CenterOnScreen();
    void ReadSettings();

    bf::gui::CSliderWidget* GetMusicSlider() const { return m_Music; }
    bf::gui::CSliderWidget* GetSoundSlider() const { return m_Sound; }
    bf::gui::CCheckboxWidget* GetFullScreenBox() const { return m_FullScreen; }
    bf::gui::CCheckboxWidget* GetCustomCursorBox() const { return m_CustomCursor; }

private:
    void RestoreSettings();
    // Opens the window as this one's child in the middle of the screen.
    void OpenCentred(const bf::gui::CBaseWindowPtr& child);
    void OpenCredits();

    bf::gui::CSliderWidget* m_Music = nullptr;
    bf::gui::CSliderWidget* m_Sound = nullptr;
    bf::gui::CCheckboxWidget* m_FullScreen = nullptr;
    bf::gui::CCheckboxWidget* m_CustomCursor = nullptr;
    bf::gui::CButtonWidget* m_Ok = nullptr;
    bf::gui::CButtonWidget* m_Cancel = nullptr;
    bf::gui::CButtonWidget* m_Credits = nullptr;
    bf::gui::CButtonWidget* m_Difficulty = nullptr;
    bool m_SavedFullScreen = false;
    uint16_t m_SavedSound = 0;
    uint16_t m_SavedMusic = 0;
    bool m_SavedCustomCursors = false;
};

} // namespace game
