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

// Whole-level copies from system-memory textures (video frames) run on a
// thread with a context of its own, so that the drawing thread spends
// nothing on them. While this is set (for tests and benchmarks), textures
// made from then on copy on the drawing thread, through a pixel buffer.
void SetGlUploadsOnDrawingThread(bool on);

} // namespace platform
