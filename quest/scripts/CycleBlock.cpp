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
    for (CBlockBase* member : GetMembers()) member->Reset();
    if (!IsLocked()) NotifySuccessors(false);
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
        // Cleared first: a member that completes during the reset belongs
        // to the new round.
        m_Loop.Clear();
        Reset();
    }
}

} // namespace qe::scripts
