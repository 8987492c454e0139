/*
 * Builds all child commands up front and steps them together until none is left. A child that is
 * already done after construction is not kept, so a node with only such children, or with none, is
 * done at once.
 */
#include "quest/scripts/ParallelCommand.h"

#include <algorithm>

#include "quest/scripts/CommandRegistry.h"

namespace qe::scripts {

CParallelCommand::CParallelCommand(const CCommandRecord& node, CScene* scene, void* gameContext)
    : CCommandBase(scene, gameContext) {
    const CCommandRecord* child = node.GetFirstChild();
    for (int i = 0; i < node.GetChildCount(); ++i, child = child->GetNext()) {
        std::unique_ptr<CCommandBase> command = CCommandRegistry::GetInstance().Create(*child, scene, gameContext);
        if (command && !command->IsDone()) m_Children.push_back(std::move(command));
    }
    if (m_Children.empty()) SetDone();
}

void CParallelCommand::Update() {
    if (IsDone()) return;
    for (auto& child : m_Children) {
        child->Update();
        // Emptied here and erased after the loop, so the vector does not shift while it is being
        // walked.
        if (child->IsDone()) child.reset();
    }
    m_Children.erase(std::remove(m_Children.begin(), m_Children.end(), nullptr), m_Children.end());
    if (m_Children.empty()) SetDone();
}

} // namespace qe::scripts
