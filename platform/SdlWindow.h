#pragma once
// The SDL window behind a window handle, for the device layer inside
// platform/ (it creates its GL context on this window). Not for code above
// platform/.
#include "platform/Window.h"

#include <SDL.h>

#include <functional>

namespace platform {

// The SDL window of a live window in the SDL form; null otherwise (bad
// handle, or the headless form).
SDL_Window* GetSdlWindow(WindowHandle window);

// Holds the SDL window alive while a GL context is on it: a destroyed
// window hides at once and goes away only when every hold is released.
// Returns the SDL window (null when none).
SDL_Window* HoldSdlWindow(WindowHandle window);
void ReleaseSdlWindow(SDL_Window* window);

// Runs show (a modal box of our own over the window) so that the window
// stays as it was: SDL minimises a full-screen window that loses the focus,
// and the box takes it. Minimising on focus loss is off while the box is up
// and while the window's events from that time are handled; a window
// minimised meanwhile all the same is restored.
void KeepWindowThrough(SDL_Window* window, const std::function<void()>& show);

} // namespace platform
