#pragma once
// How the windows below the menus reach the main menu without including
// it: the maker of a new main menu, which the application installs at start
// (the play screen's way back), and the speech bubble the main menu offers
// the extras windows over it. Main thread only.
#include "gui/BaseWindow.h"

namespace game {

class CBubbleHelp;

using MainMenuMaker = bf::gui::CBaseWindowPtr (*)();
// Installs the maker; null removes it.
void SetMainMenuMaker(MainMenuMaker maker);
// A new main menu from the installed maker; null without one.
bf::gui::CBaseWindowPtr MakeMainMenu();

// A window whose speech bubble the windows it opens may talk in.
class CMenuBubbleOwner {
public:
    virtual CBubbleHelp& GetBubbleHelp() = 0;

protected:
    ~CMenuBubbleOwner() = default;
};

} // namespace game
