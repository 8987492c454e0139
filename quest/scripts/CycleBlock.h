#pragma once
// A group that also runs its members as a loop: it tells its successors
// (the first blocks of a round) at the first activation and whenever it is
// unlocked; when all its loop inputs (the last blocks of a round) have
// completed it resets every member and tells its successors again.
// Main thread only.
#include "quest/scripts/MembersBlock.h"

namespace qe::scripts {

class CCycleBlock : public CMembersBlock {
public:
    CCycleBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext);
    BlockKind GetKind() const override { return BlockCycle; }

    void Activate() override;
    void Reset() override;
    bool DependsOn(const CBlockBase& block) const override;
    void OnInputDone(CBlockBase& input, bool restoring) override;

private:
    CInputSet m_Loop;
};

} // namespace qe::scripts
