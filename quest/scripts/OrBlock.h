#pragma once
// A block that completes as soon as any one of its inputs has completed
// (when it is blocked then, as soon as it is unblocked). It runs nothing
// and holds no busy count. Main thread only.
#include "quest/scripts/BlockBase.h"

namespace qe::scripts {

class COrBlock : public CBlockBase {
public:
    enum Flags : uint8_t { FlagDone = 1, FlagBlocked = 2, FlagArmed = 4 };

    COrBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext)
        : CBlockBase(record, script, gameContext) {}
    BlockKind GetKind() const override { return BlockOr; }

    void Update() override {}
    void Activate() override { Check(); }
    void Reset() override { Clear(FlagArmed | FlagDone); }
    void Execute() override {}
    bool DependsOn(const CBlockBase& block) const override;
    void OnInputDone(CBlockBase& input, bool restoring) override;
    void Block() override { Set(FlagBlocked); }
    void Unblock() override;
    bool LoadState(CStateReader& reader) override { return LoadDoneState(reader, FlagDone); }

    bool IsDone() const { return Has(FlagDone); }

private:
    void Check();
};

} // namespace qe::scripts
