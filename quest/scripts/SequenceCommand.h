#pragma once
// A composite node whose children run one after another. The next child is
// built in the frame its predecessor finishes, and children done at their
// construction are passed over in the same call, so a run of instant
// commands takes no frame. A child that cannot be built counts as finished.
// Main thread only.
#include <memory>

#include "quest/scripts/CommandBase.h"

namespace qe::scripts {

class CSequenceCommand : public CCommandBase {
public:
    CSequenceCommand(const CCommandRecord& node, CScene* scene, void* gameContext);
    void Update() override;

private:
    // Builds children until one is still running; done when none remain.
    void StartNext();

    const CCommandRecord* m_NextChild;
    int m_Remaining;
    std::unique_ptr<CCommandBase> m_Current;
};

} // namespace qe::scripts
