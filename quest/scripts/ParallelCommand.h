#pragma once
// A composite node whose children run together: all are built at once, in
// node order; each frame every running child is updated once and dropped as
// soon as it is done. Done when no child runs. Main thread only.
#include <memory>
#include <vector>

#include "quest/scripts/CommandBase.h"

namespace qe::scripts {

class CParallelCommand : public CCommandBase {
public:
    CParallelCommand(const CCommandRecord& node, CScene* scene, void* gameContext);
    void Update() override;
    int GetRunningCount() const { return int(m_Children.size()); }

private:
    std::vector<std::unique_ptr<CCommandBase>> m_Children;
};

} // namespace qe::scripts
