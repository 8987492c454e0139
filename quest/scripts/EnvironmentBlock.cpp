#include "quest/scripts/EnvironmentBlock.h"

#include "quest/SceneObject.h"

namespace qe::scripts {

CEnvironmentBlock::CEnvironmentBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext)
    : CBlockBase(record, script, gameContext),
      m_BlockInputs(Record().GetBlockInputs()),
      m_Unblock(Record().GetUnblockInputs()) {
    if (!m_Unblock.IsComplete()) Set(FlagLocked);
}

void CEnvironmentBlock::Reset() {
    m_BlockInputs.Clear();
    m_Unblock.Clear();
    Clear(FlagLocked);
    if (!m_Unblock.IsComplete()) Set(FlagLocked);
}

bool CEnvironmentBlock::DependsOn(const CBlockBase& block) const {
    return m_BlockInputs.Contains(block) || m_Unblock.Contains(block);
}

void CEnvironmentBlock::OnInputDone(CBlockBase& input, bool restoring) {
    if (restoring) {
        m_BlockInputs.Receive(input);
        m_Unblock.Receive(input);
        return;
    }
    if (m_BlockInputs.Receive(input)) {
        Set(FlagLocked);
        m_BlockInputs.Clear();
    }
    if (m_Unblock.Receive(input)) {
        Clear(FlagLocked);
        m_Unblock.Clear();
    }
}

bool CEnvironmentBlock::Use(const CSceneObject& object, const RecordName& item) {
    if (object.GetName() != Record().m_Object || IsTreeRunning() || Has(FlagLocked | FlagBlocked)) return false;
    const CCommandsSectionRecord* section = Record().GetFirstSection();
    for (int i = 0; i < Record().m_SectionCount; ++i, section = section->GetNext()) {
        if (section->m_ActiveObject != item) continue;
        // A section without commands takes the use and does nothing.
        RunTree(section->GetCommands());
        return true;
    }
    return false;
}

void CEnvironmentBlock::OnTreeDone() { Complete(0); }

} // namespace qe::scripts
