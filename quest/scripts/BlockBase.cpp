/*
 * Holds what the kinds of block share: recording inputs, running one command tree and passing
 * completion on. RunTree builds the tree and Update advances it; both end in CheckTree, which
 * drops a finished tree and calls the kind's OnTreeDone. Complete then tells the successors, whose
 * OnInputDone may start trees of their own within the same call.
 */
#include "quest/scripts/BlockBase.h"

#include <algorithm>

#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "quest/scripts/CommandRegistry.h"
#include "quest/scripts/SceneScript.h"

namespace qe::scripts {

bool CInputSet::Contains(int64_t guid) const {
    for (int32_t i = 0; i < m_Expected.GetCount(); ++i)
        if (m_Expected[i] == guid) return true;
    return false;
}

bool CInputSet::Contains(const CBlockBase& block) const { return Contains(block.GetGuid()); }

bool CInputSet::Receive(const CBlockBase& block) {
    const int64_t guid = block.GetGuid();
    if (!Contains(guid)) return false;
    // Keeps the list sorted and free of repeats: with 3 and 9 received, 5 goes in before 9 and a
    // second 9 is dropped.
    const auto at = std::lower_bound(m_Received.begin(), m_Received.end(), guid);
    if (at == m_Received.end() || *at != guid) m_Received.insert(at, guid);
    return IsComplete();
}

// Both lists see the input, so one block can report locked and unlocked together. A completed list
// is emptied to count afresh next time.
CLockInputs::CChange CLockInputs::Receive(const CBlockBase& input) {
    CChange change;
    if (m_Block.Receive(input)) {
        change.locked = true;
        m_Block.Clear();
    }
    if (m_Unblock.Receive(input)) {
        change.unlocked = true;
        m_Unblock.Clear();
    }
    return change;
}

// Unlike Receive, leaves a completed list full, so IsUnblockPending still sees it as complete
// after the load.
void CLockInputs::Record(const CBlockBase& input) {
    m_Block.Receive(input);
    m_Unblock.Receive(input);
}

void CLockInputs::Clear() {
    m_Block.Clear();
    m_Unblock.Clear();
}

CBlockBase::~CBlockBase() = default;

CScene* CBlockBase::GetScene() const { return m_Script ? m_Script->GetScene() : nullptr; }

void CBlockBase::Update() {
    if (!m_Command) return;
    m_Command->Update();
    CheckTree();
}

void CBlockBase::SaveState(CStateWriter& writer) const { writer.WriteByte(m_Flags); }

bool CBlockBase::LoadState(CStateReader& reader) {
    m_Flags = reader.ReadByte();
    return true;
}

bool CBlockBase::LoadDoneState(CStateReader& reader, uint8_t doneBit) {
    // Named explicitly to bypass the virtual call: the kinds reach this method from their own
    // LoadState, which would otherwise call itself without end.
    CBlockBase::LoadState(reader);
    if (Has(doneBit)) NotifySuccessors(true);
    return true;
}

void CBlockBase::NotifySuccessors(bool restoring) {
    for (CBlockBase* successor : m_Successors) successor->OnInputDone(*this, restoring);
}

bool CBlockBase::RunTree(const CCommandRecord* tree, bool holdBusy) {
    // One tree at a time: replacing a running one would lose its busy unit.
    if (!tree || m_Command) return false;
    std::unique_ptr<CCommandBase> command = CCommandRegistry::GetInstance().Create(*tree, GetScene(), m_GameContext);
    if (!command) return false;
    m_Command = std::move(command);
    // The unit is taken before CheckTree, because a tree that is done already reaches OnTreeDone
    // there, which may release it.
    if (holdBusy) AddBusy();
    CheckTree();
    return true;
}

void CBlockBase::CheckTree() {
    if (!m_Command || !m_Command->IsDone()) return;
    // Dropped before OnTreeDone, so that the step can run a new tree; RunTree refuses while
    // m_Command is set.
    m_Command.reset();
    OnTreeDone();
}

void CBlockBase::Complete(uint8_t doneBit) {
    Set(doneBit);
    NotifySuccessors(false);
    // Released last, so that trees started by successors take their units first. With a count of 1
    // and one such tree, it goes 1, 2, 1 and does not touch 0.
    ReleaseBusy();
}

void CBlockBase::AddBusy() {
    if (m_Script) m_Script->AddBusy();
}

void CBlockBase::ReleaseBusy() {
    if (m_Script) m_Script->ReleaseBusy();
}

} // namespace qe::scripts
