#pragma once
// The application's view of the operating system: one window and its
// message loop, the window message being handled, coordinate conversions,
// the work area and desktop size, the system cursor and the single-instance
// guard. CStandaloneApplicationWindows implements it on the window layer.
#include <cstdint>

#include "core/FixedString.h"
#include "core/Geometry.h"
#include "platform/Window.h"

namespace bf::core {

// The window message being handled; the window procedure fills it on entry.
struct CCurrentMessage {
    platform::WindowHandle window = nullptr;
    uint32_t message = 0;
    platform::WParam wParam = 0;
    platform::LParam lParam = 0;
    platform::LResult result = 0;
    bool inHandler = false;
};

// A system cursor: the name when not empty, else the IDC_* id.
struct CSystemCursor {
    int id = platform::IDC_ARROW;
    CFixedString<char16_t, 28> name;
};

class CSystemIntegration {
public:
    virtual ~CSystemIntegration() = default;

    // Registers the window class; false when that fails.
    virtual bool Init() = 0;
    // Runs the message loop until quitting was requested.
    virtual void Run() = 0;
    // The loop ends at its next check, and at once on every later entry.
    virtual void RequestQuit() = 0;
    // Destroys the main window and releases the window class and the
    // single-instance guard.
    virtual void DestroyWindow() = 0;
    // False when another instance of the product runs (it has been woken).
    virtual bool CheckSingleInstance() = 0;
    virtual void RunLoop() = 0;
    // The loop returns at its next check without quitting.
    virtual void StopLoop() = 0;
    // Creates the main window or restyles it; false on failure.
    virtual bool SetWindowMode(bool fullscreen, bool trueColour, int width, int height) = 0;
    virtual bool GetDesktopSize(int& width, int& height) = 0;
    virtual CCurrentMessage& GetCurrentMessage() = 0;
    // The window system's own handling of the current message; its result
    // becomes the message's result.
    virtual platform::LResult DefaultHandling() = 0;
    // (0, 0, client width, client height) of the main window.
    virtual void GetClientRect(CRect& rect) = 0;
    // Replaces width and height by the outer size of a window with that
    // client size in the windowed style.
    virtual void ClientToWindowSize(CRect& rect) = 0;
    // (0, 0, work-area width, work-area height).
    virtual void GetWorkArea(CRect& rect) = 0;
    virtual void ScreenToClient(CPoint& point) = 0;
    virtual void ClientToScreen(CPoint& point) = 0;
    virtual void SetEventKindEnabled(int kind, bool enable);
    virtual bool IsEventKindEnabled(int kind);
    // Screen coordinates.
    virtual void SetCursorPos(const CPoint& point) = 0;
    virtual void GetCursorPos(CPoint& point) = 0;
    virtual void SetCursorRecord(const CSystemCursor& cursor, bool applyNow) = 0;
    virtual void GetCursorRecord(CSystemCursor& cursor) = 0;
    virtual void ShowSystemCursor(bool show) = 0;
    virtual bool IsSystemCursorShown() = 0;
};

} // namespace bf::core
