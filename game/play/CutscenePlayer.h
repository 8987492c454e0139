#pragma once
// The cut-scene player of the play screen. No cut-scene can be played in
// this build: the player never plays, takes no input and draws nothing.
// Main thread only.
#include "core/Geometry.h"

namespace bf {
class CRenderer;
}

namespace game {

class CCutscenePlayer {
public:
    void Reset() {}
    bool IsPlaying() const { return false; }
    void Update() {}
    void Draw(bf::CRenderer&) {}
    bool OnClick(const bf::CPoint&) { return false; }
    bool OnMouseMove(const bf::CPoint&) { return false; }
    void Stop() {}
    void UpdateLayout() {}
};

} // namespace game
