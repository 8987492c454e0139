#pragma once
// The window layer: one main window, its queue of window messages, the
// pointer and keyboard, the display.
//
// Messages carry the numbers, wParam and lParam of WindowMessages.h. Events
// of the system become messages when the queue is pumped (PeekMessage), and
// DispatchMessage hands a message to the window procedure of the window's
// class. All functions belong to the main thread, except PostMessage.
//
// Two forms: the SDL form (the default) drives a real window; the headless
// form (WindowHeadless.h) keeps everything in memory for tests.
//
// Coordinates: screen coordinates are the desktop's pixels; client
// coordinates have (0, 0) at the top-left of the window's drawing area.
#include "platform/WindowMessages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A window; null is none. A handle never points to memory: a handle of a
// destroyed window is simply rejected.
using WindowHandle = struct WindowHandleTag*;
// A loaded system cursor; null is no cursor (hidden).
using CursorHandle = struct CursorHandleTag*;

struct Point {
    int x = 0;
    int y = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct Message {
    WindowHandle window = nullptr; // null for a message of the thread
    uint32_t message = WM_NULL;
    WParam wParam = 0;
    LParam lParam = 0;
    uint32_t time = 0; // milliseconds, on the clock of TickCountMs
};

using WindowProc = LResult (*)(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

struct WindowClass {
    std::u16string name;
    uint32_t style = 0; // CS_DBLCLKS
    WindowProc proc = nullptr;
    std::u16string iconName; // kept with the class; no icon resources exist here
};

// Window classes. Registering starts the window system; false (logged) when
// it cannot start or the name is taken.
bool RegisterWindowClass(const WindowClass& windowClass);
bool UnregisterWindowClass(const std::u16string& name);

// Creates the main window (hidden unless the style has WS_VISIBLE) with the
// outer rectangle given, in screen coordinates. Null (logged) on failure or
// when a main window exists already. The window procedure sees no creation
// message.
WindowHandle CreateMainWindow(const std::u16string& className, const std::u16string& title, uint32_t style,
                              int x, int y, int width, int height);
// Sends WM_DESTROY to the procedure and destroys the window; false for a
// handle that is not a live window.
bool DestroyWindow(WindowHandle window);
// The main window, or null.
WindowHandle GetMainWindow();
bool IsWindow(WindowHandle window);

bool SetWindowText(WindowHandle window, const std::u16string& title);
std::u16string GetWindowText(WindowHandle window);

// Returns true when the window was visible before.
bool ShowWindow(WindowHandle window, int command);
bool IsIconic(WindowHandle window);

// Style (WS_*): WS_CAPTION gives a frame and title, WS_THICKFRAME lets the
// user resize, WS_VISIBLE shows. False for a bad handle.
bool SetWindowStyle(WindowHandle window, uint32_t style);
uint32_t GetWindowStyle(WindowHandle window);

// Moves and sizes the outer rectangle (screen coordinates) and changes the
// stacking (HWND_TOPMOST keeps the window above others, HWND_NOTOPMOST ends
// that); SWP_* flags leave parts unchanged. False (logged) on failure.
bool SetWindowPos(WindowHandle window, int insertAfter, int x, int y, int width, int height, uint32_t flags);

struct WindowPlacement {
    int showCmd = SW_SHOWNORMAL; // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
    Rect normalPosition;         // outer rectangle when restored
};
bool GetWindowPlacement(WindowHandle window, WindowPlacement& placement);

// Outer rectangle in screen coordinates; client rectangle (0, 0, width,
// height).
bool GetWindowRect(WindowHandle window, Rect& rect);
bool GetClientRect(WindowHandle window, Rect& rect);
// Grows a client rectangle to the outer rectangle a window of that style
// has (frame and title; no menu exists). The frame is the layer's own
// fixed measure, used the same way by every call, so outer sizes made here
// give back exactly the client size asked for.
bool AdjustWindowRect(Rect& rect, uint32_t style);
bool ClientToScreen(WindowHandle window, Point& point);
bool ScreenToClient(WindowHandle window, Point& point);

// Brings the window to the front and gives it the keyboard.
bool SetForegroundWindow(WindowHandle window);
bool BringWindowToTop(WindowHandle window);

// Messages.
// Takes the oldest message from the queue, after turning pending system
// events into messages; false when there is none.
bool PeekMessage(Message& message);
// Appends a message (any thread); false for a window that is not live.
bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Calls the window procedure of the message's window and returns its
// result; 0 for a message of the thread or of a destroyed window.
LResult DispatchMessage(const Message& message);
// What a window does with a message nobody handled: WM_CLOSE destroys the
// window; WM_SYSCOMMAND minimises, maximises, restores or closes; Alt+F4
// (WM_SYSKEYDOWN) closes; the rest returns 0.
LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// A message number for the name, the same for the same name within the
// process, from kFirstRegisteredMessage up; 0 when the range is used up.
uint32_t RegisterWindowMessage(const std::u16string& name);

// Pointer.
// Keeps pointer messages coming to the window while the pointer is outside.
WindowHandle SetCapture(WindowHandle window); // returns the previous capture
bool ReleaseCapture();
WindowHandle GetCapture();
// Confines the pointer to a rectangle in screen coordinates; null releases.
bool ClipCursor(const Rect* rect);
bool SetCursorPos(int x, int y); // screen coordinates
bool GetCursorPos(Point& point);
// The system cursor of an IDC_* id; null for an unknown id. Cursors live as
// long as the process.
CursorHandle LoadCursor(int id);
// Named system cursors do not exist here: always null (SetCursor(null)
// then hides the pointer, as with any cursor that fails to load).
CursorHandle LoadCursor(const std::u16string& name);
// Shows the cursor over the window; null hides the pointer. Returns the
// previous cursor.
CursorHandle SetCursor(CursorHandle cursor);
CursorHandle GetCursor();

// Keyboard: kKeyDownState set while the virtual key is down. VK_SHIFT,
// VK_CONTROL and VK_MENU are down while either key of the pair is.
uint16_t GetAsyncKeyState(int virtualKey);

// Display.
struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    int refreshRate = 0; // Hz; 0 when unknown
};
// The primary display's current mode (its size is the desktop size).
bool GetCurrentDisplayMode(DisplayMode& mode);
// The primary display's modes, largest first.
bool EnumDisplayModes(std::vector<DisplayMode>& modes);
// The desktop area not taken by panels and task bars, in screen coordinates.
bool GetWorkArea(Rect& rect);
// Pixels per logical inch (96 at 100 % scaling).
void GetLogicalDpi(int& x, int& y);
// True keeps the display on and the screen saver off (full screen); false
// lets the system blank the display again.
void SetDisplayRequired(bool required);

// Iconic taskbar thumbnails (a picture the taskbar shows instead of the
// window): no desktop here asks for them, so this is false.
bool IsTaskbarThumbnailAvailable();

} // namespace platform
