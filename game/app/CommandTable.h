#pragma once
// The game's 46 script command names in registration order, each with the
// factory of its class. Main thread only.
#include <vector>

#include "quest/scripts/CommandRegistry.h"

namespace game {

struct CommandEntry {
    const char* name;
    qe::scripts::CommandFactory factory;
};

const std::vector<CommandEntry>& GetCommandTable();
// Registers every entry of the table on the command registry.
void RegisterCommandTable();

} // namespace game
