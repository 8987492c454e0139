/*
 * Decides whether the player's use of an item on an object starts one of the block's command
 * trees, and keeps the script's index of active blocks in step with that. Inputs, blocking and
 * resets change the readiness, and SetActive passes the result to the index. The three Use methods
 * pick a tree, and m_Running remembers which sort is running, so that OnTreeDone knows whether to
 * complete the block or just to give back its busy unit.
 */
#include "quest/scripts/ActionBlock.h"

#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "quest/scripts/SceneScript.h"

namespace qe::scripts {

CActionBlock::CActionBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext)
    : CBlockBase(record, script, gameContext),
      m_Conditions(Record().GetConditionInputs()),
      m_Unblock(Record().GetUnblockInputs()) {}

// Leaves the conditions out, because the trees for a wrong or early use may run before they are
// complete. m_Started stays set after the correct tree completes, so a finished block fails here
// until it is reset.
bool CActionBlock::CanRun() const { return m_Unblock.IsComplete() && !IsTreeRunning() && !m_Started && !Has(FlagBlocked); }

bool CActionBlock::IsActive() const { return m_Conditions.IsComplete() && CanRun() && !Has(FlagDone); }

bool CActionBlock::IsOn(const CSceneObject& object) const { return object.GetName() == Record().m_Object; }

void CActionBlock::SetActive(bool on) {
    if (CSceneScript* script = GetScript()) script->SetActionBlockActive(*this, on);
}

CSceneObject* CActionBlock::GetObject() const {
    const CScene* scene = GetScene();
    return scene ? scene->FindObject(Record().m_Object) : nullptr;
}

void CActionBlock::Activate() { SetActive(IsActive()); }

// Received inputs and completion go, but FlagBlocked stays: a blocked block is still inactive
// after a reset.
void CActionBlock::Reset() {
    m_Conditions.Clear();
    m_Unblock.Clear();
    m_Started = false;
    Clear(FlagDone);
    Activate();
}

void CActionBlock::Execute() {
    if (IsTreeRunning()) return;
    // Started before the tree is built: a tree of instant commands completes
    // the block inside RunTree, and its successors (a cycle among them) may
    // reset it there.
    m_Started = true;
    // Set before RunTree, since OnTreeDone may already read it inside that call.
    m_Running = Running::Correct;
    if (!RunTree(Record().GetCorrectCommands())) {
        m_Started = false;
        m_Running = Running::None;
    }
}

bool CActionBlock::DependsOn(const CBlockBase& block) const {
    return m_Unblock.Contains(block) || m_Conditions.Contains(block);
}

void CActionBlock::OnInputDone(CBlockBase& input, bool restoring) {
    // Both sets get the input, as a GUID may stand in both lists.
    m_Unblock.Receive(input);
    m_Conditions.Receive(input);
    if (!restoring && IsActive()) SetActive(true);
}

void CActionBlock::Block() {
    // Asked before the flag is set; afterwards IsActive is false and the block would stay in the
    // index.
    if (IsActive()) SetActive(false);
    Set(FlagBlocked);
}

void CActionBlock::Unblock() {
    Clear(FlagBlocked);
    if (IsActive()) SetActive(true);
}

bool CActionBlock::LoadState(CStateReader& reader) {
    LoadDoneState(reader, FlagDone);
    // The started mark is not saved but derived from the done bit, so a block saved in the middle
    // of its correct tree loads as not started.
    m_Started = IsDone();
    return true;
}

bool CActionBlock::UseCorrect(const CSceneObject& object, const RecordName& item) {
    if (!IsOn(object) || !Record().GetCorrectCommands() || !IsActive() || Record().m_ActiveObject != item)
        return false;
    // Taken out before the tree runs: an instant tree can lead to a reset that puts the block
    // back, and a later removal would undo that.
    SetActive(false);
    Execute();
    // A tree that could not be built leaves the block usable: it stays in
    // the index for the cursor and the hint.
    if (IsActive()) SetActive(true);
    return true;
}

bool CActionBlock::UseTooEarly(const CSceneObject& object, const RecordName& item) {
    const CCommandRecord* tree = Record().GetIncorrectCommands();
    if (!IsOn(object) || m_Conditions.IsComplete() || !CanRun() || !tree || Record().m_ActiveObject != item)
        return false;
    m_Running = Running::Other;
    RunTree(tree);
    return true;
}

bool CActionBlock::UseOtherItem(const CSceneObject& object, const RecordName& item) {
    // The block's own item is left to the other two Use methods; this one looks for the first
    // section that names the held item.
    if (Record().m_SectionCount <= 0 || !CanRun() || !IsOn(object) || Record().m_ActiveObject == item) return false;
    const CCommandsSectionRecord* section = Record().GetFirstSection();
    for (int i = 0; i < Record().m_SectionCount; ++i, section = section->GetNext()) {
        if (section->m_ActiveObject != item) continue;
        m_Running = Running::Other;
        RunTree(section->GetCommands());
        return true;
    }
    return false;
}

void CActionBlock::OnTreeDone() {
    const Running finished = m_Running;
    // Cleared before Complete, whose successors may reset this block or start it again and set
    // m_Running anew.
    m_Running = Running::None;
    if (finished == Running::Correct)
        Complete(FlagDone);
    else
        ReleaseBusy();
}

} // namespace qe::scripts
