#pragma once
// The design area the play screen lays itself out in: the renderer's source
// size, 1366 by 768 while no application (or no renderer) exists. Main
// thread only.
#include "core/Geometry.h"

namespace game {

// The design resolution of the game's screens and its aspect.
constexpr int kDesignWidth = 1366;
constexpr int kDesignHeight = 768;
constexpr float kDesignAspect = float(kDesignWidth) / float(kDesignHeight);

bf::CPoint DesignSize();

} // namespace game
