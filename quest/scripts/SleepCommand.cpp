/*
 * Counts a delay down over updates; an argument count other than one gives 0, so the constructor
 * finishes the command.
 */
#include "quest/scripts/SleepCommand.h"

namespace qe::scripts {

CSleepCommand::CSleepCommand(const CCommandRecord& node, CScene* scene, void* gameContext)
    : CCommandBase(scene, gameContext) {
    const float time = GetArgumentCount(node) == 1 ? GetFloatArgument(node, 0) : 0.0f;
    if (time < 0.1f) {
        SetDone();
        return;
    }
    // 0.5 passes the test but becomes 0, leaving the finish to Update.
    m_Remaining = int(time);
}

void CSleepCommand::Update() {
    if (IsDone()) return;
    Elapse(m_Remaining);
    if (m_Remaining <= 0) SetDone();
}

} // namespace qe::scripts
