/*
 * Binds a dialog's sliders and checkboxes to the profile manager. The constructor looks the
 * widgets up by name, and OnShow then centres the window and copies the current settings into both
 * the m_Saved fields and the widgets. From there OnMessage writes a changed value straight to the
 * profile manager, so the saved fields are the dialog's one record of the earlier state. Cancel
 * writes them back before the window is removed, while OK has the manager save.
 */
#include "game/ui/OptionsWindow.h"

#include <cstring>

#include "game/profile/ProfileManager.h"
#include "game/ui/CreditsWindow.h"
#include "game/ui/DifficulityDialog.h"
#include "game/ui/WindowKit.h"

namespace game {

namespace {

// 4:3 as the float it is stored as.
constexpr float kFourByThree = 1.3333333730697632f;

// The slider's value is a fraction and the profile's volume a percentage; the cast drops the rest,
// so 0.756 becomes 75.
int Volume(const bf::gui::CSliderWidget& slider)
{
    return static_cast<int>(slider.GetValue() * 100.0f);
}

} // namespace

COptionsWindow::COptionsWindow()
{
    LoadWindowElement(*this, "options_window");
    m_Music = FindChildAs<bf::gui::CSliderWidget>(*this, "music_volume_slider", false);
    m_Sound = FindChildAs<bf::gui::CSliderWidget>(*this, "sound_volume_slider", false);
    m_FullScreen = FindChildAs<bf::gui::CCheckboxWidget>(*this, "full_screen_checkbox", false);
    m_CustomCursor = FindChildAs<bf::gui::CCheckboxWidget>(*this, "custom_cursor_checkbox", false);
    m_Ok = FindChildAs<bf::gui::CButtonWidget>(*this, "ok_button", false);
    m_Cancel = FindChildAs<bf::gui::CButtonWidget>(*this, "cancel_button", false);
    m_Credits = FindChildAs<bf::gui::CButtonWidget>(*this, "credits_button", false);
    m_Difficulty = FindChildAs<bf::gui::CButtonWidget>(*this, "dif_button", false);
    UpdateLayout();
}

void COptionsWindow::OnShow()
{
    CWindow::OnShow();
    CenterOnScreen();
    ReadSettings();
}

void COptionsWindow::CenterOnScreen()
{
    // Over the main menu the window sits in the exact middle; under another parent, or none, it is
    // 80 units higher.
    CenterOnDesign(*this, IsNamed(GetParentWindow(), "main_menu_window") ? 0.0f : -kPauseMenuRaise);
}

// Running this again after a change would replace the values Cancel returns to with the changed
// ones.
void COptionsWindow::ReadSettings()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    if (!profiles)
        return;
    m_SavedFullScreen = profiles->GetScreenMode() == 1;
    m_SavedCustomCursors = profiles->GetCustomCursors();
    m_SavedSound = static_cast<uint16_t>(profiles->GetSoundVolume());
    m_SavedMusic = static_cast<uint16_t>(profiles->GetMusicVolume());
    // A screen narrower than 4:3, such as 5:4 with 1.25, switches aspect preservation on as soon
    // as the settings are read.
    if (profiles->GetScreenAspect() < kFourByThree)
        profiles->SetPreserveAspectRatio(true);
    if (m_FullScreen)
        m_FullScreen->SetChecked(m_SavedFullScreen, false);
    if (m_CustomCursor)
        m_CustomCursor->SetChecked(m_SavedCustomCursors, false);
    if (m_Sound)
        m_Sound->SetValue(static_cast<float>(m_SavedSound) / 100.0f, false);
    if (m_Music)
        m_Music->SetValue(static_cast<float>(m_SavedMusic) / 100.0f, false);
}

void COptionsWindow::RestoreSettings()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    if (!profiles)
        return;
    profiles->SetScreenMode(m_SavedFullScreen ? 1 : 0);
    profiles->SetCustomCursors(m_SavedCustomCursors);
    profiles->SetSoundVolume(m_SavedSound);
    profiles->SetMusicVolume(m_SavedMusic);
}

void COptionsWindow::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    // Without a profile manager every message is dropped, the two that close the window included.
    if (!message || !sender || !profiles)
        return;
    if (std::strcmp(message, "pressed") == 0) {
        if (IsNamed(sender, "dif_button")) {
            OpenCentred(bf::gui::CBaseWindowPtr(new CDifficulityDialog()));
        } else if (IsNamed(sender, "cancel_button")) {
            RestoreSettings();
            AddFlags(bf::gui::kWidgetRemoved);
        } else if (IsNamed(sender, "ok_button")) {
            profiles->SaveAll();
            AddFlags(bf::gui::kWidgetRemoved);
        } else if (IsNamed(sender, "credits_button")) {
            OpenCredits();
        }
    } else if (std::strcmp(message, "value_changed") == 0) {
        if (m_Music && sender == m_Music)
            profiles->SetMusicVolume(Volume(*m_Music));
        else if (m_Sound && sender == m_Sound)
            profiles->SetSoundVolume(Volume(*m_Sound));
    } else if (std::strcmp(message, "check_changed") == 0) {
        if (m_FullScreen && sender == m_FullScreen)
            profiles->SetScreenMode(m_FullScreen->IsChecked() ? 1 : 0);
        else if (m_CustomCursor && sender == m_CustomCursor)
            profiles->SetCustomCursors(m_CustomCursor->IsChecked());
    }
}

// The child's position counts from this window, so this window's own is taken off, and under the
// pause menu that window's as well. With a design width of 1000, a child 400 wide, this window at
// x 200 and the pause window at 50, the child gets 300 - 200 - 50 = 50.
void COptionsWindow::OpenCentred(const bf::gui::CBaseWindowPtr& child)
{
    const bf::CPoint design = DesignSize();
    bf::CVector2 shift(0, 0);
    if (IsNamed(GetParentWindow(), "pause_window"))
        shift = bf::CVector2(-GetParentWindow()->GetPosition().x, -GetParentWindow()->GetPosition().y);
    const bf::CVector2 size = child->GetSize();
    const bf::CVector2 own = GetPosition();
    child->SetPosition((static_cast<float>(design.x) - size.x) * 0.5f - own.x + shift.x,
                       (static_cast<float>(design.y) - size.y) * 0.5f - own.y + shift.y);
    child->UpdateLayout();
    // The credits are laid out once more now that their position is set, before they open.
    if (auto* credits = dynamic_cast<CCreditsWindow*>(child.get()))
        credits->Relayout();
    OpenChildWindow(child);
}

void COptionsWindow::OpenCredits()
{
    OpenCentred(bf::gui::CBaseWindowPtr(new CCreditsWindow()));
}

} // namespace game
