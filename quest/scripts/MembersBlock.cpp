#include "quest/scripts/MembersBlock.h"

namespace qe::scripts {

CMembersBlock::CMembersBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext, CGuidList unblock,
                             CGuidList block, CGuidList members)
    : CBlockBase(record, script, gameContext), m_BlockInputs(block), m_Unblock(unblock), m_MemberGuids(members) {}

bool CMembersBlock::DependsOn(const CBlockBase& block) const {
    return m_BlockInputs.Contains(block) || m_Unblock.Contains(block);
}

void CMembersBlock::SetMembers(CBlockBase* const* blocks, int count) {
    m_Members.clear();
    const CInputSet members(m_MemberGuids);
    for (int i = 0; i < count; ++i)
        if (members.Contains(*blocks[i])) m_Members.push_back(blocks[i]);
    if (!m_Unblock.IsComplete()) Lock();
}

void CMembersBlock::Lock() {
    Set(FlagLocked);
    for (CBlockBase* member : m_Members) member->Block();
}

void CMembersBlock::Unlock() {
    Clear(FlagLocked);
    for (CBlockBase* member : m_Members) member->Unblock();
}

void CMembersBlock::RecordLockInputs(CBlockBase& input) {
    m_BlockInputs.Receive(input);
    m_Unblock.Receive(input);
}

bool CMembersBlock::ReceiveLockInputs(CBlockBase& input) {
    if (m_BlockInputs.Receive(input)) {
        Lock();
        m_BlockInputs.Clear();
    }
    if (!m_Unblock.Receive(input)) return false;
    Unlock();
    m_Unblock.Clear();
    return true;
}

} // namespace qe::scripts
