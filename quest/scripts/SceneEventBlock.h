#pragma once
// A block that acts when its scene opens (or, by its record, closes), once
// its unblock inputs are complete and it is not blocked. With commands the
// finished tree completes it, so it acts once; without commands it tells
// its successors at every matching event and never completes.
// Main thread only.
#include "quest/scripts/BlockBase.h"

namespace qe::scripts {

class CSceneEventBlock : public CBlockBase {
public:
    enum Flags : uint8_t { FlagDone = 1, FlagBlocked = 2 };

    CSceneEventBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext);
    BlockKind GetKind() const override { return BlockSceneEvent; }

    void Activate() override {}
    void Reset() override;
    void Execute() override;
    bool DependsOn(const CBlockBase& block) const override { return m_Unblock.Contains(block); }
    void OnInputDone(CBlockBase& input, bool) override { m_Unblock.Receive(input); }
    void Block() override { Set(FlagBlocked); }
    void Unblock() override { Clear(FlagBlocked); }
    bool LoadState(CStateReader& reader) override { return LoadDoneState(reader, FlagDone); }

    // The scene was entered (true) or left (false).
    void OnSceneEvent(bool opened);
    bool IsDone() const { return Has(FlagDone); }

private:
    const CSceneEventBlockRecord& Record() const { return RecordAs<CSceneEventBlockRecord>(); }
    void OnTreeDone() override { Complete(FlagDone); }

    CInputSet m_Unblock;
};

} // namespace qe::scripts
