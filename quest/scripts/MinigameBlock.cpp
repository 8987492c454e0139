#include "quest/scripts/MinigameBlock.h"

#include "quest/scripts/MinigameBase.h"
#include "quest/scripts/MinigameRegistry.h"
#include "quest/scripts/SceneScript.h"

namespace qe::scripts {

CMinigameBlock::CMinigameBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext)
    : CBlockBase(record, script, gameContext),
      m_Conditions(Record().GetConditionInputs()),
      m_Unblock(Record().GetUnblockInputs()) {}

CMinigameBlock::~CMinigameBlock() = default;

void CMinigameBlock::SetActive(bool on) {
    if (CSceneScript* script = GetScript()) script->SetMinigameBlockActive(*this, on);
}

void CMinigameBlock::Start() {
    // Active first: the game takes the new minigame over inside Create and
    // asks the scene for its running minigame blocks then.
    SetActive(true);
    // One minigame for the block's life: a second one would be a second
    // saved state under the block's GUID.
    if (m_Minigame) return;
    m_Minigame = CMinigameRegistry::GetInstance().Create(*this, Record().m_Minigame, m_OwnedMinigame);
    // Told again now that there is a minigame: the cheat marker sits on its
    // marker object.
    if (m_Minigame) SetActive(true);
}

void CMinigameBlock::Activate() {
    if (IsDone()) return;
    if (CanStart())
        Start();
    else
        SetActive(false);
}

void CMinigameBlock::Update() {
    if (Has(FlagSolved) && !IsDone()) {
        Set(FlagDone);
        NotifySuccessors(false);
        ReleaseBusy();
        SetActive(false);
        m_Minigame = nullptr;
        m_OwnedMinigame.reset();
    }
    CBlockBase::Update();
}

void CMinigameBlock::Execute() {
    if (m_Minigame) m_Minigame->Skip();
    OnSolved();
}

bool CMinigameBlock::DependsOn(const CBlockBase& block) const {
    return m_Unblock.Contains(block) || m_Conditions.Contains(block);
}

void CMinigameBlock::OnInputDone(CBlockBase& input, bool restoring) {
    const bool unblocked = m_Unblock.Receive(input);
    m_Conditions.Receive(input);
    if (!restoring && unblocked && CanStart()) Start();
}

void CMinigameBlock::Block() {
    if (CanStart()) SetActive(false);
    Set(FlagBlocked);
}

void CMinigameBlock::Unblock() {
    Clear(FlagBlocked);
    if (CanStart()) Start();
}

bool CMinigameBlock::LoadState(CStateReader& reader) {
    LoadDoneState(reader, FlagDone);
    // The unit the solved report held, released when the block completes.
    if (!IsDone() && Has(FlagSolved)) AddBusy();
    return true;
}

void CMinigameBlock::OnSolved() {
    if (Has(FlagSolved | FlagDone)) return;
    Set(FlagSolved);
    AddBusy();
}

void CMinigameBlock::StartCommands() {
    if (IsTreeRunning()) return;
    RunTree(Record().GetCommands());
}

CSceneObject* CMinigameBlock::GetHintObject(const RecordName& item) const {
    return m_Minigame ? m_Minigame->GetHintObject(item) : nullptr;
}

CSceneObject* CMinigameBlock::GetMarkerObject() const { return m_Minigame ? m_Minigame->GetMarkerObject() : nullptr; }

} // namespace qe::scripts
