#pragma once
// The design area the play screen lays itself out in: the renderer's source
// size, 1366 by 768 while no application (or no renderer) exists. Main
// thread only.
#include "core/Geometry.h"

namespace game {

bf::CPoint DesignSize();

} // namespace game
