#include "quest/scripts/CycleBlock.h"

namespace qe::scripts {

namespace {
const CCycleBlockRecord& CycleRecord(const CBlockRecord& record) { return static_cast<const CCycleBlockRecord&>(record); }
}

CCycleBlock::CCycleBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext)
    : CMembersBlock(record, script, gameContext, CycleRecord(record).GetUnblockInputs(),
                    CycleRecord(record).GetBlockInputs(), CycleRecord(record).GetMembers()),
      m_Loop(CycleRecord(record).GetLoopInputs()) {}

void CCycleBlock::Activate() {
    if (!IsLocked()) NotifySuccessors(false);
}

void CCycleBlock::Reset() {
    if (m_Resetting) {
        Set(FlagRestartPending);
        return;
    }
    m_Resetting = true;
    for (CBlockBase* member : GetMembers()) member->Reset();
    if (!IsLocked()) NotifySuccessors(false);
    m_Resetting = false;
}

void CCycleBlock::Update() {
    if (!Has(FlagRestartPending)) return;
    Clear(FlagRestartPending);
    Reset();
}

bool CCycleBlock::DependsOn(const CBlockBase& block) const {
    return CMembersBlock::DependsOn(block) || m_Loop.Contains(block);
}

void CCycleBlock::OnInputDone(CBlockBase& input, bool restoring) {
    if (restoring) {
        RecordLockInputs(input);
        m_Loop.Receive(input);
        return;
    }
    if (ReceiveLockInputs(input)) NotifySuccessors(false);
    if (m_Loop.Receive(input)) {
        // Cleared before the reset: a member that completes during the reset
        // belongs to the new round (cleared after it, that completion would
        // be lost and the loop would never finish a round again).
        m_Loop.Clear();
        Reset();
    }
}

} // namespace qe::scripts
