/*
 * Forwards a minigame's questions and reports to its block, so the minigame keeps no copy of the
 * block's state. Without a block the getters return null, 0 or a default name, the block counts as
 * done with no commands running, and its conditions count as unmet.
 */
#include "quest/scripts/MinigameBase.h"

#include "quest/QuestRecords.h"
#include "quest/Scene.h"
#include "quest/scripts/MinigameBlock.h"

namespace qe {

namespace {
// Lives as long as the process, since GetMinigameName returns a reference and needs an object to
// refer to when there is no block.
const RecordName kNoName;
}

void CMinigameBase::ReportSolved() {
    if (m_Block) m_Block->OnSolved();
}

const scripts::CCommandArgument* CMinigameBase::GetArguments() const {
    return m_Block ? m_Block->GetArguments() : nullptr;
}

int CMinigameBase::GetArgumentCount() const { return m_Block ? m_Block->GetArgumentCount() : 0; }

const RecordName& CMinigameBase::GetMinigameName() const { return m_Block ? m_Block->GetMinigameName() : kNoName; }

CScene* CMinigameBase::GetScene() const { return m_Block ? m_Block->GetScene() : nullptr; }

bool CMinigameBase::IsInMainScene() const {
    const CScene* scene = GetScene();
    return scene && !scene->HasFlag(SceneCloseup);
}

int64_t CMinigameBase::GetBlockGuid() const { return m_Block ? m_Block->GetGuid() : 0; }

bool CMinigameBase::IsBlockDone() const { return !m_Block || m_Block->IsDone(); }

bool CMinigameBase::ConditionsMet() const { return m_Block && m_Block->ConditionsMet(); }

void CMinigameBase::StartCommands() {
    if (m_Block) m_Block->StartCommands();
}

bool CMinigameBase::CommandsDone() const { return !m_Block || m_Block->CommandsDone(); }

} // namespace qe
