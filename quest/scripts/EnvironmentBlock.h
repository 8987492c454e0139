#pragma once
// A scene object's reusable reactions to items or plain clicks: each use
// runs the commands section for the held item, and each finished tree tells
// the successors. It never completes. Its block inputs lock it and its
// unblock inputs unlock it, again and again (it starts locked when it has
// unblock inputs). Main thread only.
#include "quest/scripts/BlockBase.h"

namespace qe {
class CSceneObject;
}

namespace qe::scripts {

class CEnvironmentBlock : public CBlockBase {
public:
    enum Flags : uint8_t { FlagLocked = 1, FlagBlocked = 2 };

    CEnvironmentBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext);
    BlockKind GetKind() const override { return BlockEnvironment; }

    void Activate() override {}
    void Reset() override;
    void Execute() override {}
    bool DependsOn(const CBlockBase& block) const override;
    void OnInputDone(CBlockBase& input, bool restoring) override;
    void Block() override { Set(FlagBlocked); }
    void Unblock() override { Clear(FlagBlocked); }

    // True when a section for the held item (empty: none) took the use.
    bool Use(const CSceneObject& object, const RecordName& item);

private:
    const CEnvironmentBlockRecord& Record() const { return RecordAs<CEnvironmentBlockRecord>(); }
    void OnTreeDone() override;

    CLockInputs m_Lock;
};

} // namespace qe::scripts
