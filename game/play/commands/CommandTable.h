#pragma once
// The game's 46 script command names in registration order, each with the
// factory of its class. Names whose commands this build does not have yet
// get the placeholder factory: the placeholder logs its name and is done at
// once, and CheckPlaceholderCommands, run once after the quest scripts have
// loaded, logs each placeholder in use with its scene and shows one "Error"
// box listing them, so that a quest relying on them is noticed at start.
// Main thread only.
#include <string>
#include <vector>

#include "quest/scripts/CommandRegistry.h"

namespace game {

struct CommandEntry {
    const char* name;
    // Null: not built yet; the placeholder stands in.
    qe::scripts::CommandFactory factory;
};

const std::vector<CommandEntry>& GetCommandTable();
// Registers every entry of the table on the command registry.
void RegisterCommandTable();

// The placeholder's class: logs and is done at its creation.
class CPlaceholderCommand : public qe::scripts::CCommandBase {
public:
    CPlaceholderCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
    void Update() override {}
};

// Walks the loaded quest scripts; answers the "<name> in <scene>" of every
// placeholder command they use (empty when none), after the log lines and
// the one message box.
std::vector<std::string> CheckPlaceholderCommands();

} // namespace game
