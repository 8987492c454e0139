/*
 * Runs the window layer in memory so that tests can drive it and see what it was asked to do. The
 * window layer calls the backend object through the WindowBackend interface, while the free
 * functions below reach the same object through one file-wide pointer, set by its constructor and
 * cleared by its destructor. Tests write keys, pointer and display values into the object and the
 * overrides answer from them; size, state and pointer changes come back as queued messages. While
 * the pointer is null the setters do nothing and GetState returns defaults, so Enable comes first.
 */
#include "platform/WindowHeadless.h"

#include "platform/Clock.h"
#include "platform/WindowBackend.h"

namespace platform {

using namespace detail;

namespace {

class HeadlessBackend;
// Does not own the object: the unique_ptr from MakeHeadlessBackend does.
HeadlessBackend* g_Headless = nullptr;

class HeadlessBackend : public WindowBackend {
public:
    HeadlessBackend() { g_Headless = this; }
    ~HeadlessBackend() override
    {
        // Enable builds the new backend before SelectBackend receives it, so an old headless one
        // can be destroyed later than its successor is made. Without the check it would clear the
        // successor's pointer.
        if (g_Headless == this)
            g_Headless = nullptr;
    }

    bool Start() override { return true; }
    void Stop() override {}
    bool Create(WindowRecord& window) override
    {
        // Kept for GetState, which reads the flags through it at the time of the call, so the
        // record must stay at this address until Destroy.
        m_Window = &window;
        return true;
    }
    void Destroy(WindowRecord&) override { m_Window = nullptr; }
    bool ApplyTitle(WindowRecord&) override { return true; }
    bool ApplyStyle(WindowRecord&, uint32_t) override { return true; }

    // As a real window reports its own changes.
    bool ApplyRect(WindowRecord& window, bool moved, bool sized) override
    {
        // The record already holds the new rectangle. The messages report the client area computed
        // from it, not the outer rectangle.
        const Rect client = ClientArea(window);
        if (moved)
            Post(window, WM_MOVE, 0, MakeLParam(client.left, client.top));
        if (sized && !window.minimised)
            Post(window, WM_SIZE, window.maximised ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MakeLParam(client.Width(), client.Height()));
        return true;
    }
    bool ApplyTopmost(WindowRecord&) override { return true; }
    bool ApplyShow(WindowRecord& window, bool, bool wasMinimised, bool wasMaximised) override
    {
        const Rect client = ClientArea(window);
        const LParam size = MakeLParam(client.Width(), client.Height());
        // At most one WM_SIZE is posted, with minimising tested first. Showing or hiding with
        // neither flag changed posts nothing.
        if (window.minimised && !wasMinimised)
            Post(window, WM_SIZE, SIZE_MINIMIZED, 0);
        else if (window.maximised && !wasMaximised)
            Post(window, WM_SIZE, SIZE_MAXIMIZED, size);
        else if (!window.minimised && !window.maximised && (wasMinimised || wasMaximised))
            Post(window, WM_SIZE, SIZE_RESTORED, size);
        return true;
    }
    bool Raise(WindowRecord&) override
    {
        ++state.foregroundRequests;
        return true;
    }
    void Pump(WindowRecord*) override {}

    void Frame(const WindowRecord*, uint32_t style, Rect& insets) override
    {
        // The Rect holds four border widths here, not two corners.
        insets = (style & WS_CAPTION) ? frame : Rect{};
    }

    bool Capture(WindowRecord&, bool) override { return true; }
    bool Clip(WindowRecord*, const Rect* rect) override
    {
        // A null rectangle lifts the clip. The clip is only recorded: Warp does not keep the
        // pointer inside it.
        state.clipped = rect != nullptr;
        state.clip = rect ? *rect : Rect{};
        return true;
    }
    // The pointer moves, and the window sees the move when it is over it.
    bool Warp(WindowRecord* window, int x, int y) override
    {
        cursor = {x, y};
        if (window && !window->minimised) {
            const Rect client = ClientArea(*window);
            // Right and bottom are exclusive. With a client area from x 100 to 300, x 299 is
            // inside and is posted as 199, while 300 posts nothing; the pointer has moved in both
            // cases.
            if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) {
                WParam keys = 0;
                if (keys_[VK_SHIFT])
                    keys |= MK_SHIFT;
                if (keys_[VK_CONTROL])
                    keys |= MK_CONTROL;
                if (keys_[VK_LBUTTON])
                    keys |= MK_LBUTTON;
                if (keys_[VK_RBUTTON])
                    keys |= MK_RBUTTON;
                if (keys_[VK_MBUTTON])
                    keys |= MK_MBUTTON;
                Post(*window, WM_MOUSEMOVE, keys, MakeLParam(x - client.left, y - client.top));
            }
        }
        return true;
    }
    bool CursorPos(WindowRecord*, Point& point) override
    {
        point = cursor;
        return true;
    }
    bool ShowCursor(int) override { return true; }
    uint16_t KeyState(int virtualKey) override
    {
        // The range is tested before the array is read, so a code outside 0 to 255 reads as up.
        return virtualKey >= 0 && virtualKey < 256 && keys_[virtualKey] ? kKeyDownState : 0;
    }

    bool CurrentMode(DisplayMode& m) override
    {
        m = mode;
        return true;
    }
    bool Modes(std::vector<DisplayMode>& list) override
    {
        list = modes;
        return true;
    }
    bool WorkArea(Rect& rect) override
    {
        rect = workArea;
        return true;
    }
    void Dpi(int& x, int& y) override
    {
        x = dpiX;
        y = dpiY;
    }
    void DisplayRequired(bool required) override { state.displayRequired = required; }

    void SetKey(int virtualKey, bool down)
    {
        if (virtualKey < 0 || virtualKey > 255)
            return;
        keys_[virtualKey] = down;
        // The common key follows both sides: with both Shift keys down, releasing the left one
        // leaves VK_SHIFT down. Setting VK_SHIFT directly leaves the sides alone, and the next
        // change of a side overwrites it.
        if (virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT)
            keys_[VK_SHIFT] = keys_[VK_LSHIFT] || keys_[VK_RSHIFT];
        if (virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL)
            keys_[VK_CONTROL] = keys_[VK_LCONTROL] || keys_[VK_RCONTROL];
        if (virtualKey == VK_LMENU || virtualKey == VK_RMENU)
            keys_[VK_MENU] = keys_[VK_LMENU] || keys_[VK_RMENU];
    }

    bool keys_[256] = {};
    Point cursor;
    DisplayMode mode{1920, 1080, 32, 60};
    // Copies the member above, so mode must stay declared before it.
    std::vector<DisplayMode> modes{mode};
    Rect workArea{0, 0, 1920, 1040};
    Rect frame{8, 31, 8, 8};
    int dpiX = 96;
    int dpiY = 96;
    // The overrides keep only the clip, displayRequired and foregroundRequests up to date here;
    // GetState fills in the rest.
    headless::State state;
    WindowRecord* m_Window = nullptr;

private:
    static void Post(const WindowRecord& window, uint32_t message, WParam wParam, LParam lParam)
    {
        Message m;
        m.window = ToHandle(window.id);
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        m.time = TickCountMs();
        // Leaves fromSystem at its default of true, so these messages fall under the queue's
        // merging rules.
        QueueMessage(m);
    }
};

} // namespace

namespace detail {
std::unique_ptr<WindowBackend> MakeHeadlessBackend()
{
    return std::make_unique<HeadlessBackend>();
}
} // namespace detail

namespace headless {

void Enable(bool on)
{
    // Each call builds a fresh object, even when that form is already selected, and this is what
    // resets the headless values.
    SelectBackend(on ? MakeHeadlessBackend() : MakeSdlBackend());
}

bool IsEnabled()
{
    return g_Headless != nullptr;
}

// Changes only what KeyState and the button flags of Warp report. No key message is queued; a test
// that needs one posts it itself.
void SetKeyDown(int virtualKey, bool down)
{
    if (g_Headless)
        g_Headless->SetKey(virtualKey, down);
}

void ReleaseAllKeys()
{
    if (g_Headless)
        for (bool& key : g_Headless->keys_)
            key = false;
}

// Unlike Warp, this moves the pointer without posting WM_MOUSEMOVE.
void SetCursorPosition(int x, int y)
{
    if (g_Headless)
        g_Headless->cursor = {x, y};
}

// The mode list and work area keep their values, so a test that needs them to agree sets them as
// well.
void SetCurrentDisplayMode(const DisplayMode& mode)
{
    if (g_Headless)
        g_Headless->mode = mode;
}

void SetDisplayModes(const std::vector<DisplayMode>& modes)
{
    if (g_Headless)
        g_Headless->modes = modes;
}

void SetWorkArea(const Rect& rect)
{
    if (g_Headless)
        g_Headless->workArea = rect;
}

void SetFrame(int left, int top, int right, int bottom)
{
    if (g_Headless)
        g_Headless->frame = {left, top, right, bottom};
}

void SetLogicalDpi(int x, int y)
{
    if (g_Headless) {
        g_Headless->dpiX = x;
        g_Headless->dpiY = y;
    }
}

State GetState()
{
    if (!g_Headless)
        return {};
    // Works on a copy, so the live values added below are not written back. Without a window the
    // four window flags stay false.
    State s = g_Headless->state;
    s.capture = GetCapture();
    s.cursor = GetCursor();
    // The handle carries the cursor id as its pointer value, so a null handle gives 0.
    s.cursorId = static_cast<int>(reinterpret_cast<uintptr_t>(s.cursor));
    if (const WindowRecord* w = g_Headless->m_Window) {
        s.topmost = w->topmost;
        s.visible = w->visible;
        s.minimised = w->minimised;
        s.maximised = w->maximised;
    }
    return s;
}

} // namespace headless

} // namespace platform
