// The game's script commands and minigame types, registered once at
// start-up before the quest scripts load.
#include "game/minigames/MinigameTable.h"
#include "game/play/commands/CommandTable.h"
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
