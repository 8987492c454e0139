#pragma once
// A block that runs its commands by itself as soon as its unblock inputs
// are complete and it is not blocked; the finished tree completes it. A
// block without commands completes at once. Main thread only.
#include "quest/scripts/BlockBase.h"

namespace qe::scripts {

class CAutoActionBlock : public CBlockBase {
public:
    enum Flags : uint8_t { FlagDone = 1, FlagBlocked = 2 };

    CAutoActionBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext);
    BlockKind GetKind() const override { return BlockAutoAction; }

    void Activate() override { TryRun(); }
    void Reset() override;
    void Execute() override;
    bool DependsOn(const CBlockBase& block) const override { return m_Unblock.Contains(block); }
    void OnInputDone(CBlockBase& input, bool restoring) override;
    void Block() override { Set(FlagBlocked); }
    void Unblock() override;
    bool LoadState(CStateReader& reader) override { return LoadDoneState(reader, FlagDone); }

    bool IsDone() const { return Has(FlagDone); }

private:
    const CAutoActionBlockRecord& Record() const { return RecordAs<CAutoActionBlockRecord>(); }
    void TryRun();
    void OnTreeDone() override { Complete(FlagDone); }

    CInputSet m_Unblock;
};

} // namespace qe::scripts
