#pragma once
// The ambient sounds of the level's scenes. No ambient sounds are read in
// this build: a level has none, and the scenes shown change nothing.
// Main thread only.
#include "quest/QuestRecords.h"

namespace qe {
class CScene;
}

namespace game {

class CBackgroundSounds {
public:
    void LoadLevel(const qe::RecordName&) {}
    void Update() {}
    void SetMainScene(qe::CScene*) {}
    void SetCloseupScene(qe::CScene*) {}
    void ClearCloseupScene() {}
    void StopAll() {}
};

} // namespace game
