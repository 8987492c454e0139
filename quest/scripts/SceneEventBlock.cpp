/*
 * Runs its commands on a matching scene event, or tells its successors directly when it has none;
 * an event that arrives while the tree runs is dropped, not queued.
 */
#include "quest/scripts/SceneEventBlock.h"

namespace qe::scripts {

CSceneEventBlock::CSceneEventBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext)
    : CBlockBase(record, script, gameContext), m_Unblock(Record().GetUnblockInputs()) {}

void CSceneEventBlock::OnSceneEvent(bool opened) {
    if (Has(FlagDone | FlagBlocked) || opened != Record().IsOpenEvent() || !m_Unblock.IsComplete() ||
        IsTreeRunning())
        return;
    Execute();
}

void CSceneEventBlock::Reset() {
    m_Unblock.Clear();
    // FlagBlocked is kept: a reset does not unblock.
    Clear(FlagDone);
}

void CSceneEventBlock::Execute() {
    if (const CCommandRecord* tree = Record().GetCommands())
        RunTree(tree);
    else
        NotifySuccessors(false);
}

} // namespace qe::scripts
