#pragma once
// The OpenGL 3.3 core backend of the graphics device, on the SDL window of
// the window layer (which must be made for OpenGL). SDL_VIDEODRIVER=offscreen
// gives it a context with no display.
#include "platform/Device.h"

namespace platform {

// An OpenGL graphics system (what CreateGraphics gives with the OpenGL
// backend); null when SDL's video cannot start.
IGraphics* CreateGlGraphics();

// Block-compressed textures are decoded to 32-bit pixels on upload when the
// context lacks S3TC support, or always while this is set (for tests).
void SetGlDxtDecoding(bool always);

} // namespace platform
