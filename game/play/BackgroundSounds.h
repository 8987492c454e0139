#pragma once
// The ambient sounds of the level's scenes. No ambient sounds are read in
// this build: a level has none, and the scenes shown change nothing. Its
// save section keeps its reserve and format (a count, then per sound its
// id and an enabled flag), so saves stay the same size once sounds come.
// Main thread only.
#include "quest/QuestRecords.h"

namespace qe {
class CScene;
class CStateReader;
class CStateWriter;
} // namespace qe

namespace game {

class CBackgroundSounds {
public:
    static constexpr int kMaxSounds = 255;
    // A count and kMaxSounds records of a 96-byte id and a flag.
    static constexpr int kStateSize = 4 + kMaxSounds * 100;

    void LoadLevel(const qe::RecordName&) {}
    void Update() {}
    void SetMainScene(qe::CScene*) {}
    void SetCloseupScene(qe::CScene*) {}
    void ClearCloseupScene() {}
    void StopAll() {}

    int GetStateSize() const { return kStateSize; }
    void SaveState(qe::CStateWriter& writer) const;
    // False for a count outside 0..kMaxSounds or a short or malformed
    // record; the records name no sound of this build and change nothing.
    bool LoadState(qe::CStateReader& reader);
};

} // namespace game
