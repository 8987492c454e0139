#pragma once
// "stop_video": stops the video object of that name in the command's own
// scene (no path); done at once in any case. Main thread only.
#include "quest/scripts/CommandBase.h"

namespace qe::scripts {

class CStopVideoCommand : public CCommandBase {
public:
    CStopVideoCommand(const CCommandRecord& node, CScene* scene, void* gameContext);
    void Update() override {}
};

} // namespace qe::scripts
