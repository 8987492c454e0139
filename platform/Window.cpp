/*
 * Keeps the state of one main window in a record and its messages in a queue, and leaves the
 * effects on screen to a backend. Most calls look the handle up, change the record and then have
 * the backend apply it, so the getters for title, style and rectangle answer from the record
 * alone. PeekMessage pumps the backend and takes the front message; DispatchMessage runs the
 * class's procedure, for which DefWindowProc holds the default reactions. A class must be
 * registered before its window is created and can go only after that window. Only the queue and
 * the live id are guarded for use by other threads.
 */
#include "platform/Window.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/TestHooks.h"
#include "platform/WindowBackend.h"
#include "platform/WindowLog.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace platform {

using namespace detail;

namespace {

struct Layer {
    std::unique_ptr<WindowBackend> backend;
    std::vector<WindowClass> classes;
    std::unique_ptr<WindowRecord> window;
    // Only counts up, from 1: no handle is ever null, and a handle kept from destroyed window 1
    // cannot match its successor, window 2.
    uintptr_t nextId = 1;
    WindowHandle capture = nullptr;
    CursorHandle cursor = nullptr;
    // A name's position here decides its message number, so names are only appended, never removed
    // or reordered.
    std::vector<std::u16string> registered;
};

// Built on first use and never destroyed: the window system must not be
// torn down by static destruction in an unknown order.
Layer& L()
{
    static Layer* layer = new Layer;
    return *layer;
}

WindowBackend& Backend()
{
    // The SDL backend is made only when none has been selected by the first use; a SelectBackend
    // call before that keeps it from being built.
    Layer& l = L();
    if (!l.backend)
        l.backend = MakeSdlBackend();
    return *l.backend;
}

std::mutex g_QueueMutex;
std::deque<Message> g_Queue;
// Id of the live window, 0 when there is none. It repeats the record's id so that PostMessage can
// check a handle from any thread without touching the Layer, which has no lock.
std::atomic<uintptr_t> g_LiveId{0};

// The handle is compared as a number and never dereferenced, so a stale or made-up one just yields
// null.
WindowRecord* Find(WindowHandle window)
{
    WindowRecord* record = L().window.get();
    return record && window && ToHandle(record->id) == window ? record : nullptr;
}

// Use the pointer at once and do not keep it: adding or removing a class can move the vector's
// elements.
const WindowClass* FindClass(const std::u16string& name)
{
    for (const WindowClass& c : L().classes)
        if (c.name == name)
            return &c;
    return nullptr;
}

// What sending a message does: the window procedure runs at once.
LResult Send(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    WindowRecord* record = Find(window);
    if (!record || !record->proc)
        return 0;
    // The procedure may destroy the window and free the record with it, so the record must not be
    // touched after this call.
    WindowProc proc = record->proc;
    return proc(window, message, wParam, lParam);
}

// The style is given apart from the record, so that a style the window does not have can be
// measured too; the record may be null when no window exists.
Rect Insets(const WindowRecord* record, uint32_t style)
{
    Rect insets;
    Backend().Frame(record, style, insets);
    return insets;
}

bool IsCursorId(int id)
{
    switch (id) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_SIZEALL:
    case IDC_NO:
    case IDC_HAND:
    case IDC_APPSTARTING: return true;
    default: return false;
    }
}

} // namespace

namespace detail {

WindowHandle ToHandle(uintptr_t id)
{
    return reinterpret_cast<WindowHandle>(id);
}

WindowRecord* FindRecord(WindowHandle window)
{
    return Find(window);
}

Rect ClientArea(const WindowRecord& window)
{
    const Rect insets = Insets(&window, window.style);
    Rect r;
    r.left = window.rect.left + insets.left;
    r.top = window.rect.top + insets.top;
    // Keeps the area from turning inside out when the window is smaller than its frame. With left
    // 100, right 105 and insets of 4 on both sides, left becomes 104 and right would be 101; it is
    // raised to 104, a width of 0.
    r.right = std::max(r.left, window.rect.right - insets.right);
    r.bottom = std::max(r.top, window.rect.bottom - insets.bottom);
    return r;
}

namespace {

// Keyboard messages and the mouse messages above WM_MOUSEMOVE. The move itself is left out, as is
// WM_SETCURSOR, so that these two can be looked past when a newer one seeks its predecessor.
bool IsInput(uint32_t message)
{
    return (message >= WM_KEYDOWN && message <= 0x0109) || (message > WM_MOUSEMOVE && message <= 0x020E);
}

} // namespace

// Only system events are merged; a message from PostMessage is always appended, even if an equal
// one waits. Takes the queue mutex, so the caller must not hold it.
void QueueMessage(const Message& message, bool fromSystem)
{
    std::lock_guard<std::mutex> lock(g_QueueMutex);
    if (fromSystem) {
        // Like an invalid region, pending paints of a window are one paint.
        if (message.message == WM_PAINT) {
            for (const Message& queued : g_Queue)
                if (queued.message == WM_PAINT && queued.window == message.window)
                    return;
        }
        // The pointer's latest place replaces a move still waiting, unless
        // other input came after it: the loop takes one message per frame,
        // and a fast mouse must not build a backlog.
        if (message.message == WM_MOUSEMOVE || message.message == WM_SETCURSOR) {
            // Searches from the newest message back. With move, WM_SETCURSOR, WM_PAINT waiting, a
            // new move overwrites the first in its old place. With move, button press waiting, the
            // search stops at the press and the new move is appended, so the press is still
            // handled with the pointer where it was then.
            for (auto it = g_Queue.rbegin(); it != g_Queue.rend() && !IsInput(it->message); ++it) {
                if (it->message == message.message && it->window == message.window) {
                    *it = message;
                    return;
                }
            }
        }
    }
    g_Queue.push_back(message);
}

void SelectBackend(std::unique_ptr<WindowBackend> backend)
{
    Layer& l = L();
    // A registered class stands for a started backend: the first registration starts it and
    // removing the last class stops it. A swap in between therefore has to stop the old backend
    // and start the new one.
    const bool started = !l.classes.empty();
    if (started && l.backend)
        l.backend->Stop();
    l.backend = std::move(backend);
    if (started)
        l.backend->Start();
    l.capture = nullptr;
    l.cursor = LoadCursor(IDC_ARROW);
    // Locked only after Stop and Start, so a backend may queue messages during them; whatever was
    // queued is dropped here.
    std::lock_guard<std::mutex> lock(g_QueueMutex);
    g_Queue.clear();
}

} // namespace detail

bool RegisterWindowClass(const WindowClass& windowClass)
{
    Layer& l = L();
    if (windowClass.name.empty() || !windowClass.proc) {
        LogLine("platform", 3, "window class without a name or procedure");
        return false;
    }
    if (FindClass(windowClass.name)) {
        LogLine("platform", 3, "window class %s is registered already", Utf16ToUtf8(windowClass.name).c_str());
        return false;
    }
    // Only the first class starts the backend. When that fails the class is not stored, so the
    // next registration tries again.
    if (l.classes.empty() && !Backend().Start())
        return false;
    l.classes.push_back(windowClass);
    if (!l.cursor)
        l.cursor = LoadCursor(IDC_ARROW);
    return true;
}

bool UnregisterWindowClass(const std::u16string& name)
{
    Layer& l = L();
    auto it = std::find_if(l.classes.begin(), l.classes.end(), [&](const WindowClass& c) { return c.name == name; });
    if (it == l.classes.end())
        return false;
    if (l.window && l.window->className == name)
        return false; // a window of the class still exists
    l.classes.erase(it);
    if (l.classes.empty())
        Backend().Stop();
    return true;
}

WindowHandle CreateMainWindow(const std::u16string& className, const std::u16string& title, uint32_t style,
                              int x, int y, int width, int height)
{
    Layer& l = L();
    const WindowClass* windowClass = FindClass(className);
    if (!windowClass) {
        LogLine("platform", 3, "no window class %s", Utf16ToUtf8(className).c_str());
        return nullptr;
    }
    if (l.window) {
        LogLine("platform", 3, "the main window exists already");
        return nullptr;
    }
    auto record = std::make_unique<WindowRecord>();
    record->id = l.nextId++;
    // The class's values are copied, so the window does not depend on where the class is stored.
    record->className = windowClass->name;
    record->classStyle = windowClass->style;
    record->proc = windowClass->proc;
    record->iconName = windowClass->iconName;
    record->title = title;
    record->style = style;
    record->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    record->normalRect = record->rect;
    record->visible = (style & WS_VISIBLE) != 0;
    // The record is stored only after the backend has made the window. On failure it is simply
    // freed, and while Create runs, Find and PostMessage still reject the new id.
    if (!Backend().Create(*record))
        return nullptr;
    l.window = std::move(record);
    g_LiveId = l.window->id;
    return ToHandle(l.window->id);
}

bool DestroyWindow(WindowHandle window)
{
    Layer& l = L();
    if (!Find(window))
        return false;
    // Sent while the record and the backend's window still exist, so the procedure can still query
    // the window by its handle.
    Send(window, WM_DESTROY, 0, 0);
    WindowRecord* record = Find(window); // the procedure may have destroyed it
    if (!record)
        return true;
    if (l.capture == window) {
        Backend().Capture(*record, false);
        l.capture = nullptr;
    }
    Backend().Destroy(*record);
    // Cleared before the queue is purged, so that new posts to this handle are refused. A post on
    // another thread that passed its check just before may still arrive after the purge;
    // DispatchMessage then finds no window and returns 0.
    g_LiveId = 0;
    l.window.reset();
    std::lock_guard<std::mutex> lock(g_QueueMutex);
    // Messages of the thread, whose window is null, stay queued.
    g_Queue.erase(std::remove_if(g_Queue.begin(), g_Queue.end(), [&](const Message& m) { return m.window == window; }),
                  g_Queue.end());
    return true;
}

WindowHandle GetMainWindow()
{
    WindowRecord* record = L().window.get();
    return record ? ToHandle(record->id) : nullptr;
}

bool IsWindow(WindowHandle window)
{
    return Find(window) != nullptr;
}

bool SetWindowText(WindowHandle window, const std::u16string& title)
{
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    record->title = title;
    return Backend().ApplyTitle(*record);
}

std::u16string GetWindowText(WindowHandle window)
{
    WindowRecord* record = Find(window);
    return record ? record->title : std::u16string();
}

bool ShowWindow(WindowHandle window, int command)
{
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    const bool wasVisible = record->visible;
    const bool wasMinimised = record->minimised;
    const bool wasMaximised = record->maximised;
    switch (command) {
    case SW_HIDE:
        record->visible = false;
        break;
    case SW_SHOW:
        record->visible = true;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        record->visible = true;
        record->minimised = false;
        record->maximised = false;
        // normalRect is the outer rectangle from before maximising; it is what makes restoring
        // return to the old place.
        record->rect = record->normalRect;
        break;
    // Leaves maximised and rect as they are; only the minimised flag tells that the window is an
    // icon.
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        record->visible = true;
        record->minimised = true;
        break;
    case SW_SHOWMAXIMIZED: {
        record->visible = true;
        record->minimised = false;
        record->maximised = true;
        Rect area;
        // Grows the work area by the frame, so that the client area fills it and the frame lies
        // outside. With insets of 4, and 24 at the top, an area from (0, 0) to (1920, 1040) gives
        // (-4, -24) to (1924, 1044). If the area is unknown, rect stays as it was.
        if (Backend().WorkArea(area) && AdjustWindowRect(area, record->style))
            record->rect = area;
        break;
    }
    default:
        return wasVisible;
    }
    // The style bit and the visible flag must always agree, since SetWindowStyle derives the flag
    // from the bit.
    if (record->visible)
        record->style |= WS_VISIBLE;
    else
        record->style &= ~WS_VISIBLE;
    // The earlier flags are passed along because the record already holds the new ones.
    Backend().ApplyShow(*record, wasVisible, wasMinimised, wasMaximised);
    return wasVisible;
}

bool IsIconic(WindowHandle window)
{
    WindowRecord* record = Find(window);
    return record && record->minimised;
}

bool SetWindowStyle(WindowHandle window, uint32_t style)
{
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    const uint32_t previous = record->style;
    record->style = style;
    record->visible = (style & WS_VISIBLE) != 0;
    // The backend reads the new style from the record, so the record is changed first and both
    // fields are put back when it refuses. rect is not changed here: if the new style has a
    // different frame, the client area changes size instead.
    if (!Backend().ApplyStyle(*record, previous)) {
        record->style = previous;
        record->visible = (previous & WS_VISIBLE) != 0;
        return false;
    }
    return true;
}

uint32_t GetWindowStyle(WindowHandle window)
{
    WindowRecord* record = Find(window);
    return record ? record->style : 0;
}

bool SetWindowPos(WindowHandle window, int insertAfter, int x, int y, int width, int height, uint32_t flags)
{
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    bool ok = true;
    // Other values of insertAfter change nothing in the stacking.
    if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
        record->topmost = insertAfter == HWND_TOPMOST;
        ok = Backend().ApplyTopmost(*record) && ok;
    }
    Rect r = record->rect;
    // Moving comes first because sizing counts from the new corner. From (100, 100)-(300, 200), a
    // move to (50, 60) gives (50, 60)-(250, 160), and a size of 400 x 300 then gives (50,
    // 60)-(450, 360).
    if (!(flags & SWP_NOMOVE)) {
        const int w = r.Width(), h = r.Height();
        r = {x, y, x + w, y + h};
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, width);
        r.bottom = r.top + std::max(0, height);
    }
    const bool moved = r.left != record->rect.left || r.top != record->rect.top;
    const bool sized = r.Width() != record->rect.Width() || r.Height() != record->rect.Height();
    if (moved || sized) {
        record->rect = r;
        // Only a window in its normal state updates the place to restore to; otherwise a maximised
        // size would become the restored one.
        if (!record->minimised && !record->maximised)
            record->normalRect = r;
        // The backend call stands before "&& ok" so that it still runs when the stacking change
        // failed.
        ok = Backend().ApplyRect(*record, moved, sized) && ok;
    }
    return ok;
}

bool GetWindowPlacement(WindowHandle window, WindowPlacement& placement)
{
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    // Minimised is tested first, since a window can be minimised and maximised at once.
    placement.showCmd = record->minimised   ? SW_SHOWMINIMIZED
                        : record->maximised ? SW_SHOWMAXIMIZED
                                            : SW_SHOWNORMAL;
    placement.normalPosition = record->normalRect;
    return true;
}

bool GetWindowRect(WindowHandle window, Rect& rect)
{
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    rect = record->rect;
    return true;
}

bool GetClientRect(WindowHandle window, Rect& rect)
{
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    rect = {};
    // A minimised window reports an empty client rectangle, 0 by 0, while its record keeps the
    // outer one.
    if (!record->minimised) {
        const Rect area = ClientArea(*record);
        rect.right = area.Width();
        rect.bottom = area.Height();
    }
    return true;
}

bool AdjustWindowRect(Rect& rect, uint32_t style)
{
    // Works without a window too, so a caller can compute the outer size before creating it.
    const Rect insets = Insets(L().window.get(), style);
    rect.left -= insets.left;
    rect.top -= insets.top;
    rect.right += insets.right;
    rect.bottom += insets.bottom;
    return true;
}

bool ClientToScreen(WindowHandle window, Point& point)
{
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    const Rect area = ClientArea(*record);
    point.x += area.left;
    point.y += area.top;
    return true;
}

bool ScreenToClient(WindowHandle window, Point& point)
{
    WindowRecord* record = Find(window);
    if (!record)
        return false;
    const Rect area = ClientArea(*record);
    point.x -= area.left;
    point.y -= area.top;
    return true;
}

bool SetForegroundWindow(WindowHandle window)
{
    WindowRecord* record = Find(window);
    return record && Backend().Raise(*record);
}

bool BringWindowToTop(WindowHandle window)
{
    return SetForegroundWindow(window);
}

bool PeekMessage(Message& message)
{
    // Pumping must come before the lock: system events enter through QueueMessage, which takes the
    // same mutex, and that mutex cannot be locked twice by one thread.
    Backend().Pump(L().window.get());
    PollInstanceLocks();
    std::lock_guard<std::mutex> lock(g_QueueMutex);
    if (g_Queue.empty()) {
        // Runs with the queue mutex held, so it must not call QueueMessage or PostMessage.
        testhooks::ReleaseReplayKeys();
        return false;
    }
    message = g_Queue.front();
    g_Queue.pop_front();
    return true;
}

bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    // A null window passes: the message belongs to the thread, and DispatchMessage answers it with
    // 0.
    if (window && reinterpret_cast<uintptr_t>(window) != g_LiveId.load())
        return false;
    Message m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = TickCountMs();
    QueueMessage(m, false);
    return true;
}

LResult DispatchMessage(const Message& message)
{
    return Send(message.window, message.message, message.wParam, message.lParam);
}

LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    if (!Find(window))
        return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are not part of its number: 0xF063 counts as
        // 0xF060, SC_CLOSE.
        switch (wParam & 0xFFF0) {
        // Sent through the procedure rather than destroying the window here, so that the program
        // can handle WM_CLOSE itself. Alt+F4 takes the same path: WM_SYSKEYDOWN, WM_SYSCOMMAND,
        // WM_CLOSE, and DestroyWindow only if WM_CLOSE comes back to this function.
        case SC_CLOSE: Send(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == static_cast<WParam>(VK_F4) && (static_cast<uint32_t>(lParam) & kKeyAltDownBit))
            Send(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    default:
        return 0;
    }
}

uint32_t RegisterWindowMessage(const std::u16string& name)
{
    if (name.empty())
        return 0;
    std::vector<std::u16string>& names = L().registered;
    auto it = std::find(names.begin(), names.end(), name);
    // For an unknown name this equals the list's size, which is just the position push_back gives
    // it.
    size_t index = static_cast<size_t>(it - names.begin());
    if (it == names.end()) {
        // The range includes both ends. If last minus first were 2, there would be three numbers:
        // a list of two names still takes a third, a list of three is full.
        if (names.size() > kLastRegisteredMessage - kFirstRegisteredMessage)
            return 0;
        names.push_back(name);
    }
    return kFirstRegisteredMessage + static_cast<uint32_t>(index);
}

WindowHandle SetCapture(WindowHandle window)
{
    Layer& l = L();
    const WindowHandle previous = l.capture;
    WindowRecord* record = Find(window);
    // A null or dead handle leaves the present capture alone; only ReleaseCapture or destroying
    // the window ends it.
    if (record && previous != window) {
        Backend().Capture(*record, true);
        l.capture = window;
    }
    return previous;
}

bool ReleaseCapture()
{
    Layer& l = L();
    // With no capture, Find rejects the null handle and the backend is not called; the result is
    // true all the same.
    if (WindowRecord* record = Find(l.capture))
        Backend().Capture(*record, false);
    l.capture = nullptr;
    return true;
}

WindowHandle GetCapture()
{
    return L().capture;
}

bool ClipCursor(const Rect* rect)
{
    return Backend().Clip(L().window.get(), rect);
}

bool SetCursorPos(int x, int y)
{
    return Backend().Warp(L().window.get(), x, y);
}

bool GetCursorPos(Point& point)
{
    return Backend().CursorPos(L().window.get(), point);
}

CursorHandle LoadCursor(int id)
{
    // The handle is the id itself, cast to a pointer. Nothing is loaded or owned, so it must never
    // be dereferenced or freed.
    return IsCursorId(id) ? reinterpret_cast<CursorHandle>(static_cast<uintptr_t>(id)) : nullptr;
}

CursorHandle LoadCursor(const std::u16string&)
{
    return nullptr;
}

CursorHandle SetCursor(CursorHandle cursor)
{
    Layer& l = L();
    const CursorHandle previous = l.cursor;
    if (cursor != previous) {
        // Casts the handle back to its id; a null handle becomes 0, which stands for the hidden
        // pointer. Setting the same cursor again does not reach the backend.
        Backend().ShowCursor(static_cast<int>(reinterpret_cast<uintptr_t>(cursor)));
        l.cursor = cursor;
    }
    return previous;
}

CursorHandle GetCursor()
{
    return L().cursor;
}

uint16_t GetAsyncKeyState(int virtualKey)
{
    return Backend().KeyState(virtualKey);
}

bool GetCurrentDisplayMode(DisplayMode& mode)
{
    return Backend().CurrentMode(mode);
}

bool EnumDisplayModes(std::vector<DisplayMode>& modes)
{
    modes.clear();
    return Backend().Modes(modes);
}

bool GetWorkArea(Rect& rect)
{
    return Backend().WorkArea(rect);
}

void GetLogicalDpi(int& x, int& y)
{
    Backend().Dpi(x, y);
}

void SetDisplayRequired(bool required)
{
    Backend().DisplayRequired(required);
}

bool IsTaskbarThumbnailAvailable()
{
    return false;
}

} // namespace platform
