/*
 * Answers uses of one scene object by running the command section that matches the held item. Two
 * separate flags can hold it back: one follows the lock inputs, the other the Block and Unblock
 * calls.
 */
#include "quest/scripts/EnvironmentBlock.h"

#include "quest/SceneObject.h"

namespace qe::scripts {

CEnvironmentBlock::CEnvironmentBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext)
    : CBlockBase(record, script, gameContext), m_Lock(Record().GetUnblockInputs(), Record().GetBlockInputs()) {
    if (m_Lock.IsUnblockPending()) Set(FlagLocked);
}

void CEnvironmentBlock::Reset() {
    // The inputs are forgotten before the pending test, so the lock starts over as in the
    // constructor. FlagBlocked is left as it was.
    m_Lock.Clear();
    Clear(FlagLocked);
    if (m_Lock.IsUnblockPending()) Set(FlagLocked);
}

bool CEnvironmentBlock::DependsOn(const CBlockBase& block) const { return m_Lock.Contains(block); }

void CEnvironmentBlock::OnInputDone(CBlockBase& input, bool restoring) {
    // While restoring, the input is only recorded; the flags are not touched.
    if (restoring) {
        m_Lock.Record(input);
        return;
    }
    const CLockInputs::CChange change = m_Lock.Receive(input);
    if (change.locked) Set(FlagLocked);
    if (change.unlocked) Clear(FlagLocked);
}

bool CEnvironmentBlock::Use(const CSceneObject& object, const RecordName& item) {
    if (object.GetName() != Record().m_Object || IsTreeRunning() || Has(FlagLocked | FlagBlocked)) return false;
    const CCommandsSectionRecord* section = Record().GetFirstSection();
    for (int i = 0; i < Record().m_SectionCount; ++i, section = section->GetNext()) {
        // The first section with an equal item wins, and an empty item matches a section whose own
        // item is empty.
        if (section->m_ActiveObject != item) continue;
        // A section without commands takes the use and does nothing.
        RunTree(section->GetCommands());
        return true;
    }
    return false;
}

void CEnvironmentBlock::OnTreeDone() { Complete(0); }

} // namespace qe::scripts
