// The window layer on SDL.
#include "platform/CodePage.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SdlEvents.h"
#include "platform/SdlWindow.h"
#include "platform/System.h"
#include "platform/TestHooks.h"
#include "platform/WindowBackend.h"
#include "platform/WindowLog.h"

#include <cstring>
#include <map>
#include <string>

namespace platform {

using namespace detail;

namespace {

const char* const kChannel = "platform";

// The frame the layer counts around a captioned window's client area.
constexpr Rect kDefaultFrame{8, 31, 8, 8};

// Call this straight after the failing SDL call: SDL_GetError gives the latest error text, and
// another SDL call in between could replace it.
void LogSdl(const char* call)
{
    LogLine(kChannel, 3, "%s failed: %s", call, SDL_GetError());
}

// Operations that run every frame report their failure once.
void LogSdlOnce(const char* call, bool& logged)
{
    // The caller owns the flag, one for each operation. Nothing in SdlBackend sets its flags back,
    // so a later failure of the same operation stays silent even when its cause differs.
    if (!logged)
        LogSdl(call);
    logged = true;
}

// Holds the video subsystem for one query (SDL counts its users).
class VideoUse {
public:
    // A failed start adds no use to SDL's count, so the outcome is kept for the destructor and for
    // callers to test through Ok().
    VideoUse() : m_Ok(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    {
        if (!m_Ok)
            LogSdl("SDL_InitSubSystem");
    }
    ~VideoUse()
    {
        // Quitting after a failed start would take away a use that belongs to someone else, such
        // as the one Start() holds.
        if (m_Ok)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Ok() const { return m_Ok; }

private:
    bool m_Ok;
};

// Drivers that draw nowhere: nobody could answer a message box.
bool DriverHasScreen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL gives a null driver name while no video driver is running, which also counts as having
    // no screen.
    return driver && strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0;
}

// The plain arrow has no case of its own: it shares the default with ids that have no SDL
// counterpart here.
SDL_SystemCursor SystemCursorOf(int id)
{
    switch (id) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

DisplayMode ToMode(const SDL_DisplayMode& m)
{
    DisplayMode mode;
    mode.width = m.w;
    mode.height = m.h;
    // Counts storage bytes, not colour bits: a 24-bit colour format stored in 4 bytes gives 32,
    // and a 5-6-5 format in 2 bytes gives 16.
    mode.bitsPerPixel = static_cast<int>(SDL_BYTESPERPIXEL(m.format)) * 8;
    mode.refreshRate = m.refresh_rate;
    return mode;
}

// The refresh rate is left out on purpose of the comparison: going from 60 to 144 Hz is no change
// here, as WM_DISPLAYCHANGE carries only depth and size.
bool SameMode(const DisplayMode& a, const DisplayMode& b)
{
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel;
}

// SDL windows kept alive for a GL context after their window was destroyed.
std::map<SDL_Window*, int> g_Holds;
// An entry means that Destroy() found the window still held and only hid it; the
// ReleaseSdlWindow() that brings the count to 0 then destroys it. Only the key's presence matters.
std::map<SDL_Window*, bool> g_DestroyPending;

// Gives null both for a null record and for one whose SDL window was not made or is already
// destroyed, so callers have one pointer to test.
SDL_Window* SdlOf(const WindowRecord* window)
{
    return window ? static_cast<SDL_Window*>(window->system) : nullptr;
}

// Carries changes of a WindowRecord to its SDL window, and SDL's events back into the record and
// the message queue. The record's rect is the outer window while SDL places and sizes the client
// area, so each crossing converts by ClientArea() or the insets of Frame(). The translator follows
// one window at a time and needs the current client area after every move or resize.
class SdlBackend : public WindowBackend {
public:
    ~SdlBackend() override
    {
        if (m_Started)
            Stop();
    }

    // The hints come before the video subsystem starts, because SDL reads the screen saver hint at
    // that moment. On failure m_Started stays false, and the calls that test it do nothing or
    // return false.
    bool Start() override
    {
        // Windowed, the screen saver may run; SetDisplayRequired stops it.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // Closing the window is WM_CLOSE only, never a quit of its own.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            LogSdl("SDL_InitSubSystem");
            return false;
        }
        m_Started = true;
        // A fresh translator, so that a second Start() inherits no window or key state from the
        // run before.
        m_Translator = SdlEventTranslator();
        // The distance between the two clocks. With TickCountMs() at 500000 and SDL at 200 it is
        // 499800, so an SDL time of 1200 corresponds to 501000.
        m_Translator.SetTimeOffset(TickCountMs() - SDL_GetTicks());
        // The mode that CheckDisplayChange() compares against. If it can't be read now, the first
        // mode read later counts as a change.
        m_HaveMode = CurrentMode(m_Mode);
        ClipboardHandler clipboard;
        clipboard.getText = [](std::string& text) {
            if (!SDL_HasClipboardText())
                return false;
            char* data = SDL_GetClipboardText();
            if (!data) {
                LogSdl("SDL_GetClipboardText");
                return false;
            }
            // The text is copied first because the buffer is SDL's allocation and has to go back
            // through SDL_free.
            text = data;
            SDL_free(data);
            return true;
        };
        clipboard.setText = [](const std::string& text) {
            if (SDL_SetClipboardText(text.c_str()) != 0) {
                LogSdl("SDL_SetClipboardText");
                return false;
            }
            return true;
        };
        SetClipboardHandler(std::move(clipboard));
        return true;
    }

    void Stop() override
    {
        if (!m_Started)
            return;
        // The clipboard functions need the video subsystem, so they are taken out before it can go
        // down.
        SetClipboardHandler({});
        // Cursors belong to the video subsystem and must be freed while it still runs; clearing
        // the map keeps a later Start() from using dead pointers.
        for (auto& entry : m_Cursors)
            SDL_FreeCursor(entry.second);
        m_Cursors.clear();
        // Gives back only the use taken in Start(). A window held through HoldSdlWindow() has its
        // own, so video stays up until that is released too.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_Started = false;
    }

    bool Create(WindowRecord& window) override
    {
        const Rect client = ClientArea(window);
        Uint32 flags = SDL_WINDOW_OPENGL | (window.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
        if (!(window.style & WS_CAPTION))
            flags |= SDL_WINDOW_BORDERLESS;
        if (window.style & WS_THICKFRAME)
            flags |= SDL_WINDOW_RESIZABLE;
        const std::string title = Utf16ToUtf8(window.title);
        SDL_Window* sdl = SDL_CreateWindow(title.c_str(), client.left, client.top, client.Width(), client.Height(), flags);
        if (!sdl) {
            // Without OpenGL the window still serves messages and input.
            LogSdl("SDL_CreateWindow with OpenGL");
            sdl = SDL_CreateWindow(title.c_str(), client.left, client.top, client.Width(), client.Height(),
                                   flags & ~SDL_WINDOW_OPENGL);
            if (!sdl) {
                LogSdl("SDL_CreateWindow");
                return false;
            }
        }
        // Must be set before UpdateFullscreen() below, which finds the SDL window through the
        // record.
        window.system = sdl;
        // From here on Pump() matches window events against this SDL id. Creating another window
        // replaces the one followed.
        m_Translator.SetWindow(ToHandle(window.id), SDL_GetWindowID(sdl), (window.classStyle & CS_DBLCLKS) != 0);
        m_Translator.SetClientArea(client.left, client.top, client.Width(), client.Height());
        if (window.topmost)
            SDL_SetWindowAlwaysOnTop(sdl, SDL_TRUE);
        UpdateFullscreen(window);
        if (DriverHasScreen()) {
            // The handler keeps the raw SDL pointer, so it must not outlive the window; Destroy()
            // removes it.
            SetMessageBoxHandler([sdl](const char* caption, const char* text) {
                KeepWindowThrough(sdl, [&] {
                    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, sdl) != 0)
                        LogSdl("SDL_ShowSimpleMessageBox");
                });
            });
        }
        return true;
    }

    void Destroy(WindowRecord& window) override
    {
        SDL_Window* sdl = SdlOf(&window);
        if (!sdl)
            return;
        if (DriverHasScreen())
            SetMessageBoxHandler({});
        // SDL window ids start at 1, so id 0 matches no window and late events no longer reach
        // Follow().
        m_Translator.SetWindow(nullptr, 0, false);
        // With the pointer cleared, a second Destroy() returns early and the other operations see
        // a record without a window.
        window.system = nullptr;
        // The lookup adds a zero entry for a window that was not held before; the else branch
        // erases it, so no count is left for an address SDL may use again.
        if (g_Holds[sdl] > 0) {
            SDL_HideWindow(sdl);
            g_DestroyPending[sdl] = true;
        } else {
            g_Holds.erase(sdl);
            SDL_DestroyWindow(sdl);
        }
    }

    // Succeeds without an SDL window as well, since Create() takes the title from the record.
    bool ApplyTitle(WindowRecord& window) override
    {
        if (SDL_Window* sdl = SdlOf(&window))
            SDL_SetWindowTitle(sdl, Utf16ToUtf8(window.title).c_str());
        return true;
    }

    bool ApplyStyle(WindowRecord& window, uint32_t previous) override
    {
        SDL_Window* sdl = SdlOf(&window);
        if (!sdl)
            return false;
        SDL_SetWindowBordered(sdl, (window.style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(sdl, (window.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
        // The exclusive-or leaves WS_VISIBLE set only when that bit differs between the old and
        // new style, so an unrelated style change neither shows nor hides the window.
        if ((window.style ^ previous) & WS_VISIBLE) {
            if (window.visible)
                SDL_ShowWindow(sdl);
            else
                SDL_HideWindow(sdl);
        }
        // Gaining or losing the caption alone can turn a desktop-sized window into the full-screen
        // one or back.
        UpdateFullscreen(window);
        return true;
    }

    bool ApplyRect(WindowRecord& window, bool moved, bool sized) override
    {
        SDL_Window* sdl = SdlOf(&window);
        if (!sdl)
            return false;
        const Rect client = ClientArea(window);
        if (moved)
            SDL_SetWindowPosition(sdl, client.left, client.top);
        if (sized)
            SDL_SetWindowSize(sdl, client.Width(), client.Height());
        // Done even when SDL was told nothing, so the translator's client area matches the record
        // before full-screen is decided.
        m_Translator.SetClientArea(client.left, client.top, client.Width(), client.Height());
        UpdateFullscreen(window);
        return true;
    }

    bool ApplyTopmost(WindowRecord& window) override
    {
        SDL_Window* sdl = SdlOf(&window);
        if (!sdl)
            return false;
        SDL_SetWindowAlwaysOnTop(sdl, window.topmost ? SDL_TRUE : SDL_FALSE);
        return true;
    }

    bool ApplyShow(WindowRecord& window, bool wasVisible, bool wasMinimised, bool wasMaximised) override
    {
        SDL_Window* sdl = SdlOf(&window);
        if (!sdl)
            return false;
        // Hiding ends here: a minimised or maximised flag that changed in the same call is not
        // passed to SDL.
        if (!window.visible) {
            SDL_HideWindow(sdl);
            return true;
        }
        if (!wasVisible)
            SDL_ShowWindow(sdl);
        // Only changes are passed on. If both flags are newly set, minimising wins; restoring
        // needs both clear and at least one set before.
        if (window.minimised && !wasMinimised)
            SDL_MinimizeWindow(sdl);
        else if (window.maximised && !wasMaximised)
            SDL_MaximizeWindow(sdl);
        else if (!window.minimised && !window.maximised && (wasMinimised || wasMaximised))
            SDL_RestoreWindow(sdl);
        return true;
    }

    bool Raise(WindowRecord& window) override
    {
        SDL_Window* sdl = SdlOf(&window);
        if (!sdl)
            return false;
        SDL_RaiseWindow(sdl);
        return true;
    }

    void Pump(WindowRecord* window) override
    {
        if (!m_Started)
            return;
        if (window && window->visible)
            testhooks::PressReplayKeysOnce(m_Translator.WindowId());
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // Display events belong to no window and bypass the translator; they only lead to a
            // check of the desktop mode.
            if (event.type == SDL_DISPLAYEVENT) {
                CheckDisplayChange(window);
                continue;
            }
            // The buffer is reused for every event and must be emptied first, or earlier messages
            // would be queued again.
            m_Messages.clear();
            m_Translator.Translate(event, m_Messages);
            // Follow() comes after Translate() because it reads the minimised and maximised states
            // the translator took from this event, and before the queueing so that the record is
            // up to date first.
            if (window && event.type == SDL_WINDOWEVENT && event.window.windowID == m_Translator.WindowId())
                Follow(*window, event.window);
            for (const Message& m : m_Messages)
                QueueMessage(m);
        }
    }

    // One fixed frame for captioned windows, whatever the window manager
    // draws: the client area is what SDL places and sizes, so an outer size
    // made by AdjustWindowRect always gives back the client size asked for.
    void Frame(const WindowRecord*, uint32_t style, Rect& insets) override
    {
        // With a caption, an 800 by 600 client area has an outer size of 816 by 639: 8 + 800 + 8
        // across and 31 + 600 + 8 down. Without one, outer and client area are the same.
        insets = (style & WS_CAPTION) ? kDefaultFrame : Rect{};
    }

    bool Capture(WindowRecord&, bool on) override
    {
        if (SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE) != 0) {
            LogSdlOnce("SDL_CaptureMouse", m_CaptureLogged);
            return false;
        }
        return true;
    }

    bool Clip(WindowRecord* window, const Rect* screenRect) override
    {
        SDL_Window* sdl = SdlOf(window);
        // Without a window there is nothing to confine, so lifting the clip succeeds and setting
        // one fails.
        if (!sdl)
            return screenRect == nullptr;
        SDL_Rect rect;
        if (screenRect) {
            const Rect client = ClientArea(*window);
            // SDL wants a position relative to the client area, and a size instead of edges. With
            // the client area at (8, 31), screen edges 108, 131, 308, 231 become position (100,
            // 100) and size 200 by 100.
            rect = {screenRect->left - client.left, screenRect->top - client.top, screenRect->right - screenRect->left,
                    screenRect->bottom - screenRect->top};
        }
        if (SDL_SetWindowMouseRect(sdl, screenRect ? &rect : nullptr) != 0) {
            LogSdlOnce("SDL_SetWindowMouseRect", m_ClipLogged);
            return false;
        }
        return true;
    }

    bool Warp(WindowRecord* window, int x, int y) override
    {
        if (!m_Started)
            return false;
        if (SDL_Window* sdl = SdlOf(window)) {
            const Rect client = ClientArea(*window);
            // The target comes in screen coordinates and SDL takes client ones. This SDL call
            // returns no result, so the window path reports success.
            SDL_WarpMouseInWindow(sdl, x - client.left, y - client.top);
            return true;
        }
        if (SDL_WarpMouseGlobal(x, y) != 0) {
            LogSdlOnce("SDL_WarpMouseGlobal", m_WarpLogged);
            return false;
        }
        return true;
    }

    bool CursorPos(WindowRecord* window, Point& point) override
    {
        if (!m_Started)
            return false;
        SDL_Window* sdl = SdlOf(window);
        // A driver without a screen has no pointer outside our window: its
        // "global" state is the window-relative one, where a warp put it.
        if (sdl && (SDL_GetMouseFocus() == sdl || !DriverHasScreen())) {
            // The inverse of Warp(): the client area's origin is added to turn SDL's
            // window-relative position into a screen position.
            const Rect client = ClientArea(*window);
            SDL_GetMouseState(&point.x, &point.y);
            point.x += client.left;
            point.y += client.top;
            return true;
        }
        SDL_GetGlobalMouseState(&point.x, &point.y);
        return true;
    }

    bool ShowCursor(int cursorId) override
    {
        if (!m_Started)
            return false;
        if (cursorId == 0) {
            SDL_ShowCursor(SDL_DISABLE);
            return true;
        }
        // A reference into the map: the first use of an id inserts null, which the creation below
        // fills, and later calls reuse the cursor.
        SDL_Cursor*& cursor = m_Cursors[cursorId];
        if (!cursor)
            cursor = SDL_CreateSystemCursor(SystemCursorOf(cursorId));
        if (!cursor) {
            // Removes the null slot so that Stop() finds only real cursors. The reference above is
            // invalid from here on.
            m_Cursors.erase(cursorId);
            LogSdlOnce("SDL_CreateSystemCursor", m_CursorLogged);
            return false;
        }
        SDL_SetCursor(cursor);
        SDL_ShowCursor(SDL_ENABLE);
        return true;
    }

    uint16_t KeyState(int virtualKey) override { return m_Translator.KeyState(virtualKey); }

    bool CurrentMode(DisplayMode& mode) override
    {
        // The query takes its own use of video, so it also works before Start(); inside Start() it
        // just nests. On failure the caller's mode is left as it was.
        VideoUse video;
        if (!video.Ok())
            return false;
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(0, &m) != 0) {
            LogSdl("SDL_GetDesktopDisplayMode");
            return false;
        }
        mode = ToMode(m);
        return true;
    }

    bool Modes(std::vector<DisplayMode>& modes) override
    {
        VideoUse video;
        if (!video.Ok())
            return false;
        const int count = SDL_GetNumDisplayModes(0);
        if (count < 0) {
            LogSdl("SDL_GetNumDisplayModes");
            return false;
        }
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) != 0) {
                LogSdl("SDL_GetDisplayMode");
                return false;
            }
            // Modes are appended to what the caller's list already holds, and a failure partway
            // leaves those added so far.
            modes.push_back(ToMode(m));
        }
        return true;
    }

    bool WorkArea(Rect& rect) override
    {
        VideoUse video;
        if (!video.Ok())
            return false;
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(0, &r) != 0) {
            LogSdl("SDL_GetDisplayUsableBounds");
            return false;
        }
        // From position and size to edges: a usable area at (0, 40) of 1920 by 1040 ends at right
        // 1920 and bottom 1080.
        rect = {r.x, r.y, r.x + r.w, r.y + r.h};
        return true;
    }

    // The desktop works in device pixels.
    void Dpi(int& x, int& y) override
    {
        // 96 dots per inch is the unscaled value on Windows, so sizes scaled by it stay as they
        // are.
        x = 96;
        y = 96;
    }

    void DisplayRequired(bool required) override
    {
        if (!m_Started)
            return;
        if (required)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }

private:
    // A captionless window over the whole desktop is the full-screen window:
    // the window system is told so, and the window covers panels too. An
    // exclusive full-screen mode set by the device layer is left alone.
    void UpdateFullscreen(WindowRecord& window)
    {
        SDL_Window* sdl = SdlOf(&window);
        DisplayMode desktop;
        if (!sdl || !CurrentMode(desktop))
            return;
        // The match must be exact: on a 1920 by 1080 desktop, a captionless window of 1920 by 1040
        // at the origin stays an ordinary window.
        const bool covers = !(window.style & WS_CAPTION) && window.rect.left == 0 && window.rect.top == 0 &&
                            window.rect.Width() == desktop.width && window.rect.Height() == desktop.height;
        const Uint32 flags = SDL_GetWindowFlags(sdl);
        // The desktop flag contains the plain full-screen bit plus one more, so the whole mask is
        // compared; testing for non-zero would take exclusive full-screen for the desktop kind.
        const bool desktopFullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
        const bool exclusive = (flags & SDL_WINDOW_FULLSCREEN) && !desktopFullscreen;
        // Leaving when the state already fits avoids switching again on each style or rect change.
        if (exclusive || covers == desktopFullscreen)
            return;
        if (SDL_SetWindowFullscreen(sdl, covers ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            LogSdl("SDL_SetWindowFullscreen");
    }

    // The record follows what the window system did to the window.
    void Follow(WindowRecord& window, const SDL_WindowEvent& event)
    {
        const Rect insets = [&] {
            Rect r;
            Frame(&window, window.style, r);
            return r;
        }();
        switch (event.event) {
        case SDL_WINDOWEVENT_MOVED: {
            // Saved before the left and top edges change, since the size is worked out from them.
            // A move keeps the outer size.
            const int w = window.rect.Width(), h = window.rect.Height();
            // SDL reports the client area's position: for a captioned window, (108, 131) less the
            // insets 8 and 31 puts the outer corner at (100, 100).
            window.rect.left = event.data1 - insets.left;
            window.rect.top = event.data2 - insets.top;
            window.rect.right = window.rect.left + w;
            window.rect.bottom = window.rect.top + h;
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            window.rect.right = window.rect.left + insets.left + event.data1 + insets.right;
            window.rect.bottom = window.rect.top + insets.top + event.data2 + insets.bottom;
            break;
        case SDL_WINDOWEVENT_SHOWN: window.visible = true; break;
        case SDL_WINDOWEVENT_HIDDEN: window.visible = false; break;
        default: break;
        }
        window.minimised = m_Translator.Minimised();
        window.maximised = m_Translator.Maximised();
        if (window.visible)
            window.style |= WS_VISIBLE;
        else
            window.style &= ~WS_VISIBLE;
        // The normal placement is recorded only outside the minimised and maximised states, so it
        // keeps the last ordinary rect while either lasts.
        if (!window.minimised && !window.maximised)
            window.normalRect = window.rect;
        const Rect client = ClientArea(window);
        m_Translator.SetClientArea(client.left, client.top, client.Width(), client.Height());
    }

    // A change of the desktop's mode reaches the window as WM_DISPLAYCHANGE.
    void CheckDisplayChange(WindowRecord* window)
    {
        DisplayMode mode;
        if (!CurrentMode(mode) || (m_HaveMode && SameMode(mode, m_Mode)))
            return;
        // Remembered before the window test, so a change that happens without a window is taken in
        // silently and not announced later.
        m_Mode = mode;
        m_HaveMode = true;
        if (!window)
            return;
        Message m;
        m.window = ToHandle(window->id);
        m.message = WM_DISPLAYCHANGE;
        m.wParam = static_cast<WParam>(mode.bitsPerPixel);
        // Width goes in the low 16 bits and height in the high ones: 1920 by 1080 packs to
        // 0x04380780.
        m.lParam = MakeLParam(mode.width, mode.height);
        m.time = TickCountMs();
        QueueMessage(m);
    }

    bool m_Started = false;
    SdlEventTranslator m_Translator;
    std::vector<Message> m_Messages;
    // Keyed by the IDC id, not the SDL shape, so two ids that both fall back to the arrow each
    // have a cursor. Owned here and freed in Stop().
    std::map<int, SDL_Cursor*> m_Cursors;
    // The last desktop mode seen; it means something only while m_HaveMode is true.
    DisplayMode m_Mode;
    bool m_HaveMode = false;
    bool m_CaptureLogged = false;
    bool m_ClipLogged = false;
    bool m_WarpLogged = false;
    bool m_CursorLogged = false;
};

} // namespace

namespace detail {
// The backend comes back not started: Start() has to succeed before events are pumped.
std::unique_ptr<WindowBackend> MakeSdlBackend()
{
    return std::make_unique<SdlBackend>();
}
} // namespace detail

SDL_Window* GetSdlWindow(WindowHandle window)
{
    // Tested before the record is looked up, so a handle that no longer names a window gives null.
    if (!IsWindow(window))
        return nullptr;
    return SdlOf(FindRecord(window));
}

SDL_Window* HoldSdlWindow(WindowHandle window)
{
    SDL_Window* sdl = GetSdlWindow(window);
    if (!sdl)
        return nullptr;
    // The video subsystem stays up while the window is held.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogSdl("SDL_InitSubSystem");
        return nullptr;
    }
    // Counted only after video is secured, so a failed hold leaves nothing to undo. Each
    // successful hold needs one ReleaseSdlWindow(), even if the window is destroyed in between.
    ++g_Holds[sdl];
    return sdl;
}

void KeepWindowThrough(SDL_Window* window, const std::function<void()>& show)
{
    const char* hint = SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS);
    // Copied because setting the hint below can free the string SDL returned.
    const std::string previous = hint ? hint : "";
    // A window that was already minimised before the box stays minimised afterwards.
    const bool wasMinimised = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED);
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    show();
    // The focus loss arrives as the window's own event, after the box: it
    // is taken in now, while the hint still holds; the events stay queued.
    SDL_PumpEvents();
    if (window && !wasMinimised && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED))
        SDL_RestoreWindow(window);
    // A hint that was unset goes back to null, not to an empty string.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, hint ? previous.c_str() : nullptr);
}

void ReleaseSdlWindow(SDL_Window* window)
{
    auto it = g_Holds.find(window);
    // A null, unknown or no longer held window leaves here, before the quit below, so a surplus
    // release can't use up someone else's hold on video.
    if (!window || it == g_Holds.end() || it->second <= 0)
        return;
    // The erase both tests for and removes the mark, and runs only once the count reaches 0; while
    // other holds remain, the mark stays for the last one.
    if (--it->second == 0 && g_DestroyPending.erase(window)) {
        g_Holds.erase(it);
        SDL_DestroyWindow(window);
    }
    // Matches the start in HoldSdlWindow(). It comes after the destruction because it may be the
    // last use and shut video down.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace platform
