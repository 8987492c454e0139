// The game's script commands and minigame types, registered once at
// start-up before the quest scripts load.
#include "game/app/CommandTable.h"
#include "game/app/MinigameTable.h"
#include "quest/scripts/GameServices.h"

namespace qe::scripts {

void RegisterGameCommands()
{
    game::RegisterCommandTable();
}

void RegisterGameMinigames()
{
    game::RegisterMinigameTable();
}

} // namespace qe::scripts
