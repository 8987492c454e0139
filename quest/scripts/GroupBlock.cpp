/*
 * Passes the record's unblock inputs, block inputs and members to the members block, then routes
 * each finished input: a live one may lock or unlock the members, a restored one is only recorded.
 */
#include "quest/scripts/GroupBlock.h"

namespace qe::scripts {

namespace {
const CGroupBlockRecord& GroupRecord(const CBlockRecord& record) { return static_cast<const CGroupBlockRecord&>(record); }
}

CGroupBlock::CGroupBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext)
    : CMembersBlock(record, script, gameContext, GroupRecord(record).GetUnblockInputs(),
                    GroupRecord(record).GetBlockInputs(), GroupRecord(record).GetMembers()) {}

void CGroupBlock::OnInputDone(CBlockBase& input, bool restoring) {
    if (restoring)
        RecordLockInputs(input);
    else
        ReceiveLockInputs(input);
}

} // namespace qe::scripts
