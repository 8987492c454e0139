#pragma once
// A group that also runs its members as a loop: it tells its successors
// (the first blocks of a round) at the first activation and whenever it is
// unlocked; when all its loop inputs (the last blocks of a round) have
// completed it resets every member and tells its successors again. A round
// that completes while its own restart runs (every block of it instant) is
// restarted at the next update, not inside the restart, so such a loop runs
// one round per frame instead of recursing without end.
// Main thread only.
#include "quest/scripts/MembersBlock.h"

namespace qe::scripts {

class CCycleBlock : public CMembersBlock {
public:
    // Beside the lock: a round finished during the restart waits for the
    // next update. Part of the saved flag byte, so a snapshot taken then
    // still restarts after a load.
    enum CycleFlags : uint8_t { FlagRestartPending = 2 };

    CCycleBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext);
    BlockKind GetKind() const override { return BlockCycle; }

    void Activate() override;
    void Reset() override;
    void Update() override;
    bool DependsOn(const CBlockBase& block) const override;
    void OnInputDone(CBlockBase& input, bool restoring) override;

private:
    CInputSet m_Loop;
    bool m_Resetting = false;
};

} // namespace qe::scripts
