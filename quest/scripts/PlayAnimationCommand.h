#pragma once
// "play_animation": an object path and an optional time in ms. A clip is
// started from its beginning, an image's frame animation restarted, a video
// (re)started; the command then waits the given time or, without one, the
// animation's own length. A looping video, a missing target or another kind
// of object makes it done at once. Main thread only.
#include "quest/scripts/CommandBase.h"

namespace qe::scripts {

class CPlayAnimationCommand : public CCommandBase {
public:
    CPlayAnimationCommand(const CCommandRecord& node, CScene* scene, void* gameContext);
    void Update() override;

private:
    int m_Remaining = 0;
};

} // namespace qe::scripts
