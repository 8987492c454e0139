#pragma once
// The scene effects that wrap the drawing of the scene stack. No effect
// kind is built yet, so none ever runs: drawing passes through unchanged.
// Main thread only.
#include "core/Geometry.h"

namespace bf {
class CRenderer;
}
namespace qe {
class CScene;
}

namespace game {

class CGameWindow;

class CSceneEffectManager {
public:
    void Init(CGameWindow*) {}
    void SetLayout(const bf::CPoint&, float) {}
    void Update(int) {}
    void BeginDraw(bf::CRenderer&, qe::CScene*) {}
    void EndDraw(bf::CRenderer&, qe::CScene*) {}
};

} // namespace game
