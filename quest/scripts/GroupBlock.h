#pragma once
// A block that blocks and unblocks its members as a whole (see
// CMembersBlock). Main thread only.
#include "quest/scripts/MembersBlock.h"

namespace qe::scripts {

class CGroupBlock : public CMembersBlock {
public:
    CGroupBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext);
    BlockKind GetKind() const override { return BlockGroup; }

    void OnInputDone(CBlockBase& input, bool restoring) override;
};

} // namespace qe::scripts
