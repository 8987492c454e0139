// The game's script commands and minigame types, registered once at
// start-up before the quest scripts load.
#include "game/play/OpenSceneCommand.h"
#include "quest/scripts/CommandRegistry.h"
#include "quest/scripts/GameServices.h"

namespace qe::scripts {

void RegisterGameCommands()
{
    CCommandRegistry& registry = CCommandRegistry::GetInstance();
    registry.Register(kOpenSceneCommand, &CCommandRegistry::Make<game::COpenSceneCommand>);
}

void RegisterGameMinigames() {}

} // namespace qe::scripts
