#pragma once
// The running minigames of the level. No minigame type is built into the
// game yet, so the manager holds none: it takes no input, draws nothing and
// its per-frame and level operations do nothing. Main thread only.
#include "core/Geometry.h"

namespace bf {
class CRenderer;
}
namespace qe {
class CSceneView;
}

namespace game {

class CMinigameManager {
public:
    void Clear() {}
    void Update() {}
    void Draw(bf::CRenderer&) {}
    bool OnClick(const bf::CPoint&) { return false; }
    bool OnMouseDown(const bf::CPoint&, int) { return false; }
    bool OnMouseUp(const bf::CPoint&, int) { return false; }
    bool OnMouseMove(const bf::CPoint&) { return false; }
    void OnSceneChanged(qe::CSceneView*) {}
    void UpdateLayout() {}
};

} // namespace game
