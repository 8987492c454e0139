/*
 * Starts its commands as soon as nothing holds it back: activation, resets, unblocking and live
 * inputs all lead to TryRun, which checks the flags, the running tree and the inputs before
 * Execute.
 */
#include "quest/scripts/AutoActionBlock.h"

namespace qe::scripts {

CAutoActionBlock::CAutoActionBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext)
    : CBlockBase(record, script, gameContext), m_Unblock(Record().GetUnblockInputs()) {}

void CAutoActionBlock::TryRun() {
    if (Has(FlagDone | FlagBlocked) || IsTreeRunning()) return;
    if (m_Unblock.IsComplete()) Execute();
}

void CAutoActionBlock::Reset() {
    m_Unblock.Clear();
    // Must come before TryRun, which gives up on a done block. A blocked one stays blocked.
    Clear(FlagDone);
    TryRun();
}

void CAutoActionBlock::Execute() {
    const CCommandRecord* tree = Record().GetCommands();
    if (!tree) {
        // An empty action: done at once, holding no busy count.
        Set(FlagDone);
        // Complete is not used here, because it would release a busy unit that was not taken.
        NotifySuccessors(false);
        return;
    }
    RunTree(tree);
}

void CAutoActionBlock::OnInputDone(CBlockBase& input, bool restoring) {
    m_Unblock.Receive(input);
    if (!restoring) TryRun();
}

void CAutoActionBlock::Unblock() {
    Clear(FlagBlocked);
    TryRun();
}

} // namespace qe::scripts
