/*
 * Runs a scene link as a small state machine whose phase shares one flag byte with the locked and
 * blocked bits. A click hides the link and calls Execute, which runs the pre-open tree or goes
 * straight to Open. OnTreeDone then reads the phase to pick the next step, until Finish returns
 * the link to idle. Locking and blocking leave the phase alone, and visibility reaches the script
 * through SetAvailable.
 */
#include "quest/scripts/SceneBlock.h"

#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "quest/scripts/GameServices.h"
#include "quest/scripts/SceneScript.h"

namespace qe::scripts {

// The name in COpenSceneNode follows the head directly, so it lands at byte 8 as in the nodes of
// the script data.
static_assert(sizeof(CCommandRecord) == 8, "command node head");

CSceneBlock::CSceneBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext)
    : CBlockBase(record, script, gameContext), m_Lock(Record().GetUnblockInputs(), Record().GetBlockInputs()) {
    m_Flags = PhaseIdle;
    m_OpenNode.m_Head.m_ByteSize = int32_t(sizeof m_OpenNode);
    m_OpenNode.m_Head.m_Kind = CommandNamed;
    m_OpenNode.m_Name.Assign(kOpenSceneCommand);
    m_OpenNode.m_ArgumentCount = 1;
    m_OpenNode.m_Argument.m_Key.Assign("scene");
    m_OpenNode.m_Argument.m_Value.Assign(Record().m_Scene);
}

void CSceneBlock::SetAvailable(bool on) {
    if (CSceneScript* script = GetScript()) script->SetSceneBlockAvailable(*this, on);
}

CSceneObject* CSceneBlock::GetObject() const {
    const CScene* scene = GetScene();
    return scene ? scene->FindObject(Record().m_Object) : nullptr;
}

void CSceneBlock::Activate() {
    if (m_Lock.IsUnblockPending()) Set(FlagLocked);
    SetAvailable(IsAvailable());
}

void CSceneBlock::Reset() {
    m_Lock.Clear();
    Clear(FlagLocked);
    Activate();
}

bool CSceneBlock::DependsOn(const CBlockBase& block) const { return m_Lock.Contains(block); }

void CSceneBlock::OnInputDone(CBlockBase& input, bool restoring) {
    // While restoring, the input is only recorded: no flag changes and nothing is shown or hidden.
    if (restoring) {
        m_Lock.Record(input);
        return;
    }
    const CLockInputs::CChange change = m_Lock.Receive(input);
    if (change.locked) {
        // Asked before the bit is set: afterwards IsAvailable is false and the link would stay
        // shown.
        if (IsAvailable()) SetAvailable(false);
        Set(FlagLocked);
    }
    if (change.unlocked) {
        Clear(FlagLocked);
        if (IsAvailable()) SetAvailable(true);
    }
}

void CSceneBlock::Block() {
    if (IsAvailable()) SetAvailable(false);
    Set(FlagBlocked);
}

void CSceneBlock::Unblock() {
    Clear(FlagBlocked);
    if (IsAvailable()) SetAvailable(true);
}

bool CSceneBlock::OnClick(const CSceneObject& object) {
    if (!IsAvailable() || IsTreeRunning() || object.GetName() != Record().m_Object) return false;
    // Hides the link without touching the flags, so IsAvailable stays true and the end of the
    // sequence can show it again.
    SetAvailable(false);
    Execute();
    return true;
}

void CSceneBlock::Execute() {
    if (IsTreeRunning()) return;
    if (const CCommandRecord* tree = Record().GetPreOpenCommands()) {
        SetPhase(PhasePreOpen);
        if (!RunTree(tree)) {
            // Nothing could run: the link stays where it was.
            SetPhase(PhaseIdle);
            if (IsAvailable()) SetAvailable(true);
        }
        return;
    }
    Open();
}

void CSceneBlock::Open() {
    SetPhase(PhaseOpening);
    if (!RunTree(&m_OpenNode.m_Head, false)) {
        SetPhase(PhaseIdle);
        if (IsAvailable()) SetAvailable(true);
    }
}

void CSceneBlock::Finish(bool releaseBusy) {
    SetPhase(PhaseIdle);
    NotifySuccessors(false);
    if (releaseBusy) ReleaseBusy();
    // Shown again only when nothing locked or blocked it meanwhile.
    if (IsAvailable()) SetAvailable(true);
}

void CSceneBlock::OnTreeDone() {
    switch (GetPhase()) {
    case PhasePreOpen:
        ReleaseBusy();
        Open();
        break;
    case PhaseOpening:
        if (const CCommandRecord* tree = Record().GetPostOpenCommands()) {
            SetPhase(PhasePostOpen);
            // The scene has been opened by now, so a tree that cannot run still ends in Finish and
            // the successors are told, unlike after a failed pre-open tree.
            if (!RunTree(tree)) Finish(false);
        } else {
            Finish(false);
        }
        break;
    default:
        Finish(true);
        break;
    }
}

} // namespace qe::scripts
