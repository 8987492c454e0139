#pragma once
// The game's 31 minigame type names in registration order, each with the
// factory of its class ("kristali_mg" and "back_47mg" share one). Main
// thread only.
#include <vector>

#include "quest/scripts/MinigameRegistry.h"

namespace game {

struct MinigameEntry {
    const char* name;
    qe::MinigameFactory factory;
};

const std::vector<MinigameEntry>& GetMinigameTable();
// Registers every entry of the table on the minigame registry.
void RegisterMinigameTable();

} // namespace game
