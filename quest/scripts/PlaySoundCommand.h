#pragma once
// "play_sound": a sound type name, or a time in ms and then the name. The
// sound plays with its declared settings. Without a time (or with -1) the
// command is done at once and the sound plays on; with one, the sound is
// stopped with a 300 ms fade once that time has passed. Main thread only.
#include "quest/scripts/CommandBase.h"

namespace qe::scripts {

class CPlaySoundCommand : public CCommandBase {
public:
    CPlaySoundCommand(const CCommandRecord& node, CScene* scene, void* gameContext);
    void Update() override;

private:
    int m_Remaining = -1;
    int m_Sound = 0;
};

} // namespace qe::scripts
