#pragma once
// Inside the window layer: the record of the main window that both forms
// share, and what each form does for it (SDL: the real window; headless:
// nothing but what tests observe).
#include "platform/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::detail {

struct WindowRecord {
    uintptr_t id = 0;
    std::u16string className;
    uint32_t classStyle = 0;
    WindowProc proc = nullptr;
    std::u16string iconName;
    std::u16string title;
    uint32_t style = 0;
    Rect rect;       // outer rectangle, screen coordinates
    Rect normalRect; // outer rectangle when restored
    bool visible = false;
    bool minimised = false;
    bool maximised = false;
    bool topmost = false;
    void* system = nullptr; // the form's own object of the window
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // The window system, from the first class registration to the last
    // unregistration.
    virtual bool Start() = 0;
    virtual void Stop() = 0;

    // The record holds the wanted state; Create and the Apply operations
    // make the window follow it.
    virtual bool Create(WindowRecord& window) = 0;
    virtual void Destroy(WindowRecord& window) = 0;
    virtual bool ApplyTitle(WindowRecord& window) = 0;
    virtual bool ApplyStyle(WindowRecord& window, uint32_t previous) = 0;
    virtual bool ApplyRect(WindowRecord& window, bool moved, bool sized) = 0;
    virtual bool ApplyTopmost(WindowRecord& window) = 0;
    // Called after the record's visible, minimised and maximised flags took
    // the new state.
    virtual bool ApplyShow(WindowRecord& window, bool wasVisible, bool wasMinimised, bool wasMaximised) = 0;
    virtual bool Raise(WindowRecord& window) = 0;

    // Turns pending system events into messages (QueueMessage) and brings
    // the record up to date with the real window.
    virtual void Pump(WindowRecord* window) = 0;

    // The frame a window of that style has around its client area.
    virtual void Frame(const WindowRecord* window, uint32_t style, Rect& insets) = 0;

    virtual bool Capture(WindowRecord& window, bool on) = 0;
    virtual bool Clip(WindowRecord* window, const Rect* screenRect) = 0;
    virtual bool Warp(WindowRecord* window, int x, int y) = 0;
    virtual bool CursorPos(WindowRecord* window, Point& point) = 0;
    virtual bool ShowCursor(int cursorId) = 0; // 0 hides
    virtual uint16_t KeyState(int virtualKey) = 0;

    virtual bool CurrentMode(DisplayMode& mode) = 0;
    virtual bool Modes(std::vector<DisplayMode>& modes) = 0;
    virtual bool WorkArea(Rect& rect) = 0;
    virtual void Dpi(int& x, int& y) = 0;
    virtual void DisplayRequired(bool required) = 0;
};

std::unique_ptr<WindowBackend> MakeSdlBackend();
std::unique_ptr<WindowBackend> MakeHeadlessBackend();
// Replaces the form (only while no window exists).
void SelectBackend(std::unique_ptr<WindowBackend> backend);

// Appends a message to the queue (any thread). Messages the system made
// are merged as a window system merges them: one pending WM_PAINT per
// window, and the latest WM_MOUSEMOVE and WM_SETCURSOR replace ones not yet
// followed by other input.
void QueueMessage(const Message& message, bool fromSystem = true);
WindowHandle ToHandle(uintptr_t id);
// The record of a live window, or null.
WindowRecord* FindRecord(WindowHandle window);
// The client area of the record in screen coordinates.
Rect ClientArea(const WindowRecord& window);

// Accepts waiting wake-ups of the single-instance guard (SingleInstance.cpp),
// at most every 100 ms: calls in between return at once.
void PollInstanceLocks();
// How many times PollInstanceLocks has looked for wake-ups (tests).
unsigned InstanceAcceptPasses();

} // namespace platform::detail
