/*
 * Completes on a single input: a finished input arms the block, and Check marks it done and
 * notifies its successors unless it is blocked. Blocking keeps the armed flag, so Unblock can
 * complete it later.
 */
#include "quest/scripts/OrBlock.h"

namespace qe::scripts {

bool COrBlock::DependsOn(const CBlockBase& block) const {
    const CGuidList inputs = RecordAs<COrBlockRecord>().GetInputs();
    for (int32_t i = 0; i < inputs.GetCount(); ++i)
        if (inputs[i] == block.GetGuid()) return true;
    return false;
}

void COrBlock::Check() {
    if (!Has(FlagArmed) || Has(FlagDone | FlagBlocked)) return;
    Set(FlagDone);
    NotifySuccessors(false);
}

void COrBlock::OnInputDone(CBlockBase&, bool restoring) {
    Set(FlagArmed);
    // When restoring, completion is left to a later Activate or Unblock.
    if (!restoring) Check();
}

void COrBlock::Unblock() {
    Clear(FlagBlocked);
    Check();
}

} // namespace qe::scripts
