#pragma once
// What the group and the cycle share: a set of member blocks anywhere in
// the quest, blocked together while the block is locked. Its block inputs
// lock it and its unblock inputs unlock it, again and again; it starts
// locked when it has unblock inputs. It never completes by itself.
// Main thread only.
#include "quest/scripts/BlockBase.h"

namespace qe::scripts {

class CMembersBlock : public CBlockBase {
public:
    enum Flags : uint8_t { FlagLocked = 1 };

    void Activate() override {}
    void Reset() override {}
    void Execute() override {}
    void Block() override {}
    void Unblock() override {}
    void Update() override {}
    bool DependsOn(const CBlockBase& block) const override;

    // Finds the members among every block of the quest (a member GUID that
    // names no block is passed over); locks when there are unblock inputs.
    void SetMembers(CBlockBase* const* blocks, int count);
    const std::vector<CBlockBase*>& GetMembers() const { return m_Members; }
    bool IsLocked() const { return Has(FlagLocked); }

protected:
    CMembersBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext, CGuidList unblock,
                  CGuidList block, CGuidList members);

    // The lock inputs of OnInputDone; answers whether the unblock inputs
    // have just completed (and unlocked the block).
    bool ReceiveLockInputs(CBlockBase& input);
    void RecordLockInputs(CBlockBase& input);
    void Lock();
    void Unlock();

private:
    CLockInputs m_Lock;
    CGuidList m_MemberGuids;
    std::vector<CBlockBase*> m_Members;
};

} // namespace qe::scripts
