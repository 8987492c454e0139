/*
 * Holds one function pointer that makes main menus; MakeMainMenu returns null until one is
 * installed.
 */
#include "game/ui/MainMenuLink.h"

namespace game {
namespace {

MainMenuMaker g_MainMenuMaker = nullptr;

} // namespace

void SetMainMenuMaker(MainMenuMaker maker)
{
    g_MainMenuMaker = maker;
}

bf::gui::CBaseWindowPtr MakeMainMenu()
{
    return g_MainMenuMaker ? g_MainMenuMaker() : nullptr;
}

} // namespace game
