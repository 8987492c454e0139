#pragma once
// The headless form of the window layer, for tests.
//
// Everything Window.h offers works in memory: windows are records, the
// queue holds what tests post (PostMessage) and nothing else, and the
// pointer, keyboard and display report what tests set here. Capture, the
// cursor, the cursor clip and the window's state are recorded.
#include "platform/Window.h"

#include <vector>

namespace platform::headless {

// Switches the window layer to the headless form (true) or back to the SDL
// form (false). Switch only while no window exists; switching resets the
// headless state below to its defaults.
void Enable(bool on = true);
bool IsEnabled();

// Key state read by GetAsyncKeyState. Setting VK_LSHIFT or VK_RSHIFT also
// sets VK_SHIFT (likewise Ctrl and Alt).
void SetKeyDown(int virtualKey, bool down);
void ReleaseAllKeys();

// The pointer in screen coordinates (SetCursorPos moves it too).
void SetCursorPosition(int x, int y);

// Display: the current mode (1920 x 1080, 32 bits, 60 Hz at first), the
// list EnumDisplayModes gives (the current mode alone at first), the work
// area (the desktop less 40 pixels at the bottom at first), the frame
// AdjustWindowRect adds for WS_CAPTION (8 left, right and bottom, 31 top at
// first; nothing without WS_CAPTION), and the logical dpi (96).
void SetCurrentDisplayMode(const DisplayMode& mode);
void SetDisplayModes(const std::vector<DisplayMode>& modes);
void SetWorkArea(const Rect& rect);
void SetFrame(int left, int top, int right, int bottom);
void SetLogicalDpi(int x, int y);

// What the layer was asked to do.
struct State {
    WindowHandle capture = nullptr;
    bool clipped = false;
    Rect clip;
    CursorHandle cursor = nullptr;
    int cursorId = 0;          // IDC_* of the cursor set, 0 when hidden
    bool topmost = false;
    bool visible = false;
    bool minimised = false;
    bool maximised = false;
    bool displayRequired = false;
    int foregroundRequests = 0; // SetForegroundWindow and BringWindowToTop calls
};
State GetState();

} // namespace platform::headless
