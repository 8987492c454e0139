#pragma once
// The pause menu that the panel's menu button opens over the play screen:
// continue, options, achievements and main menu. It tells the play window
// the player's choice by message ("ingame_menu_wnd_closed", "back_to_main",
// "open_ach_wnd") and hosts the options dialog as its own modal child. The
// standard edition has no achievements window: its third button reads
// string 214 and opens the difficulty dialog instead. The menu is scaled
// with the screen height and sits 80 units above the middle of the screen.
// Main thread only.
#include "gui/Window.h"

namespace game {

class CPauseMenu : public bf::gui::CWindow {
public:
    static constexpr float kRaise = 80.0f;
    static constexpr int kDifficultyText = 214;

    CPauseMenu();
    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    // Scale and place for the design area; an open options dialog is
    // centred again.
    void UpdateLayout();

    bf::gui::CBaseWidget* GetContinueButton() const { return m_Continue; }
    bf::gui::CBaseWidget* GetOptionsButton() const { return m_Options; }
    bf::gui::CBaseWidget* GetAchievementsButton() const { return m_Achievements; }
    bf::gui::CBaseWidget* GetMainMenuButton() const { return m_MainMenu; }

private:
    void TellParent(const char* message);

    bf::gui::CBaseWidget* m_Continue = nullptr;
    bf::gui::CBaseWidget* m_Options = nullptr;
    bf::gui::CBaseWidget* m_Achievements = nullptr;
    bf::gui::CBaseWidget* m_MainMenu = nullptr;
    bool m_CeMode = false;
};

} // namespace game
