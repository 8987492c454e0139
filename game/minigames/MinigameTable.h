#pragma once
// The game's 31 minigame type names in registration order, each with the
// factory of its class ("kristali_mg" and "back_47mg" share one). Names
// whose minigames this build does not have yet get the placeholder: it
// logs its type when it starts and reports itself solved at its first
// update while shown, so the quest goes on; CheckPlaceholderMinigames, run
// once after the quest scripts have loaded, logs every block that names a
// placeholder type, with its scene, and shows one "Error" box listing them.
// Main thread only.
#include <string>
#include <vector>

#include "game/minigames/Minigame.h"
#include "quest/scripts/MinigameRegistry.h"

namespace game {

struct MinigameEntry {
    const char* name;
    // Null: not built yet; the placeholder stands in.
    qe::MinigameFactory factory;
};

const std::vector<MinigameEntry>& GetMinigameTable();
// Registers every entry of the table on the minigame registry.
void RegisterMinigameTable();

class CPlaceholderMinigame : public CMinigame {
public:
    void Init() override;
    void Update() override;
    // Takes no input: the scene under it stays playable.
    bool OnMouseDown(const bf::CPoint&) override { return false; }
    bool OnClick(const bf::CPoint&) override { return false; }
    bool OnMouseUp(const bf::CPoint&) override { return false; }
    bool OnMouseMove(const bf::CPoint&) override { return false; }
};

// Walks the loaded quest scripts; answers the "<type> in <scene>" of every
// minigame block naming a placeholder type (empty when none), after the log
// lines and the one message box.
std::vector<std::string> CheckPlaceholderMinigames();

} // namespace game
