/*
 * Turns finished lock inputs into Block and Unblock calls on a list of member blocks. The members
 * are given as GUIDs at construction and become pointers in SetMembers, which has to run before a
 * lock can reach them. Restored inputs are recorded without touching any member.
 */
#include "quest/scripts/MembersBlock.h"

namespace qe::scripts {

CMembersBlock::CMembersBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext, CGuidList unblock,
                             CGuidList block, CGuidList members)
    : CBlockBase(record, script, gameContext), m_Lock(unblock, block), m_MemberGuids(members) {}

bool CMembersBlock::DependsOn(const CBlockBase& block) const { return m_Lock.Contains(block); }

void CMembersBlock::SetMembers(CBlockBase* const* blocks, int count) {
    m_Members.clear();
    const CInputSet members(m_MemberGuids);
    for (int i = 0; i < count; ++i)
        if (members.Contains(*blocks[i])) m_Members.push_back(blocks[i]);
    // Comes after the list is filled, because Lock walks it.
    if (m_Lock.IsUnblockPending()) Lock();
}

void CMembersBlock::Lock() {
    Set(FlagLocked);
    for (CBlockBase* member : m_Members) member->Block();
}

void CMembersBlock::Unlock() {
    Clear(FlagLocked);
    for (CBlockBase* member : m_Members) member->Unblock();
}

void CMembersBlock::RecordLockInputs(CBlockBase& input) { m_Lock.Record(input); }

bool CMembersBlock::ReceiveLockInputs(CBlockBase& input) {
    const CLockInputs::CChange change = m_Lock.Receive(input);
    // If both changes are reported at once, the block ends unlocked.
    if (change.locked) Lock();
    if (change.unlocked) Unlock();
    return change.unlocked;
}

} // namespace qe::scripts
