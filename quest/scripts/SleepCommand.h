#pragma once
// "sleep": waits its one argument's time in ms (truncated); a time below
// 0.1 is done at once. Main thread only.
#include "quest/scripts/CommandBase.h"

namespace qe::scripts {

class CSleepCommand : public CCommandBase {
public:
    CSleepCommand(const CCommandRecord& node, CScene* scene, void* gameContext);
    void Update() override;

private:
    int m_Remaining = 0;
};

} // namespace qe::scripts
