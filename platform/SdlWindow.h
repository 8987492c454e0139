#pragma once
// The SDL window behind a window handle, for the device layer inside
// platform/ (it creates its GL context on this window). Not for code above
// platform/.
#include "platform/Window.h"

#include <SDL.h>

namespace platform {

// The SDL window of a live window in the SDL form; null otherwise (bad
// handle, or the headless form).
SDL_Window* GetSdlWindow(WindowHandle window);

// Holds the SDL window alive while a GL context is on it: a destroyed
// window hides at once and goes away only when every hold is released.
// Returns the SDL window (null when none).
SDL_Window* HoldSdlWindow(WindowHandle window);
void ReleaseSdlWindow(SDL_Window* window);

} // namespace platform
