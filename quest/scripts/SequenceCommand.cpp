/*
 * Keeps one running child and a pointer to the record after it. That pointer is read again in
 * later updates, so the node's records must outlive this command.
 */
#include "quest/scripts/SequenceCommand.h"

#include "quest/scripts/CommandRegistry.h"

namespace qe::scripts {

CSequenceCommand::CSequenceCommand(const CCommandRecord& node, CScene* scene, void* gameContext)
    : CCommandBase(scene, gameContext), m_NextChild(node.GetFirstChild()), m_Remaining(node.GetChildCount()) {
    StartNext();
}

void CSequenceCommand::StartNext() {
    // m_Remaining still counts the running child; Update takes it off. With three children of
    // which the second is instant, it goes 3, 2, 1, 0.
    while (m_Remaining > 0) {
        std::unique_ptr<CCommandBase> child =
            CCommandRegistry::GetInstance().Create(*m_NextChild, GetScene(), GetContext());
        m_NextChild = m_NextChild->GetNext();
        if (child && !child->IsDone()) {
            m_Current = std::move(child);
            return;
        }
        --m_Remaining;
    }
    SetDone();
}

void CSequenceCommand::Update() {
    if (IsDone() || !m_Current) return;
    m_Current->Update();
    if (!m_Current->IsDone()) return;
    m_Current.reset();
    --m_Remaining;
    StartNext();
}

} // namespace qe::scripts
