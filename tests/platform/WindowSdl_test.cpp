// The window layer on SDL's offscreen driver: a real window, pumped events,
// title and size, the clipboard, and a window held for a GL context.
#include "platform/Clock.h"
#include "platform/SdlWindow.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "platform/WindowHeadless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include "support/TestSupport.h"
#include <string>
#include <vector>

using namespace platform;


namespace {


std::vector<uint32_t> g_Messages;

LResult Proc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    g_Messages.push_back(message);
    return DefWindowProc(window, message, wParam, lParam);
}

const uint32_t kStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class WindowSdl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Never a window on the developer's screen.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        headless::Enable(false);
        WindowClass c;
        c.name = u"SdlTest";
        c.style = CS_DBLCLKS;
        c.proc = Proc;
        if (!RegisterWindowClass(c)) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            ASSERT_TRUE(RegisterWindowClass(c)) << "no SDL video driver: " << SDL_GetError();
        }
        g_Messages.clear();
    }
    void TearDown() override
    {
        if (GetMainWindow())
            DestroyWindow(GetMainWindow());
        EXPECT_TRUE(UnregisterWindowClass(u"SdlTest"));
    }

    static WindowHandle Make(int width, int height)
    {
        Rect r{0, 0, width, height};
        AdjustWindowRect(r, kStyle);
        WindowHandle w = CreateMainWindow(u"SdlTest", u"Window \u00e9", kStyle, 40 + r.left, 30 + r.top,
                                          r.Width(), r.Height());
        bf::test::PinLoadedLibraries();
        return w;
    }

    // Pumps until a message of that number arrives, dispatching everything.
    static bool PumpUntil(uint32_t wanted, Message* found = nullptr)
    {
        // A deadline rather than a count of rounds: a loaded machine may
        // take long over each round.
        const uint32_t start = SDL_GetTicks();
        while (SDL_GetTicks() - start < 5000) {
            Message m;
            while (PeekMessage(m)) {
                DispatchMessage(m);
                if (m.message == wanted) {
                    if (found)
                        *found = m;
                    return true;
                }
            }
            SDL_Delay(1);
        }
        return false;
    }
};

} // namespace

TEST_F(WindowSdl, WindowTitleSizeAndEvents)
{
    WindowHandle w = Make(320, 240);
    ASSERT_NE(w, nullptr);
    SDL_Window* sdl = GetSdlWindow(w);
    ASSERT_NE(sdl, nullptr);
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Window \xC3\xA9");

    ASSERT_TRUE(SetWindowText(w, u"Renamed"));
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Renamed");
    Rect r{0, 0, 400, 300};
    AdjustWindowRect(r, kStyle);
    ASSERT_TRUE(SetWindowPos(w, HWND_NOTOPMOST, 0, 0, r.Width(), r.Height(), SWP_NOMOVE));
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    Rect client;
    ASSERT_TRUE(GetClientRect(w, client));
    EXPECT_EQ(client.right, 400);

    // An event of the window system arrives as its message, stamped on the
    // layer's clock.
    SDL_Event key;
    memset(&key, 0, sizeof key);
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(sdl);
    key.key.timestamp = SDL_GetTicks();
    key.key.keysym.scancode = SDL_SCANCODE_F1;
    key.key.keysym.sym = SDLK_F1;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    Message m;
    ASSERT_TRUE(PumpUntil(WM_KEYDOWN, &m));
    EXPECT_EQ(m.window, w);
    EXPECT_EQ(m.wParam, static_cast<WParam>(VK_F1));
    EXPECT_LE(TickCountMs() - m.time, 5000u);

    // Closing through the window system: WM_CLOSE, which the default
    // handling answers by destroying the window.
    SDL_Event close;
    memset(&close, 0, sizeof close);
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = SDL_GetWindowID(sdl);
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    ASSERT_TRUE(PumpUntil(WM_CLOSE));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(g_Messages.back(), WM_DESTROY);
}

TEST_F(WindowSdl, TheCursorIsReadBackWhereItWasPut)
{
    WindowHandle w = Make(320, 200);
    ASSERT_NE(w, nullptr);
    Point origin{0, 0};
    ASSERT_TRUE(ClientToScreen(w, origin));
    ASSERT_TRUE(SetCursorPos(origin.x + 100, origin.y + 50));
    Point back;
    ASSERT_TRUE(GetCursorPos(back));
    EXPECT_EQ(back.x, origin.x + 100);
    EXPECT_EQ(back.y, origin.y + 50);
}

TEST_F(WindowSdl, ClipboardDisplayAndHeldWindow)
{
    ASSERT_TRUE(SetClipboardText("copied \xE2\x82\xAC"));
    std::string text;
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, "copied \xE2\x82\xAC");
    EXPECT_TRUE(SDL_HasClipboardText()) << "the SDL clipboard holds it";

    DisplayMode mode;
    ASSERT_TRUE(GetCurrentDisplayMode(mode));
    EXPECT_GT(mode.width, 0);
    EXPECT_EQ(mode.bitsPerPixel % 8, 0);
    Rect area;
    EXPECT_TRUE(GetWorkArea(area));

    // A window held for a GL context outlives its destruction until released.
    WindowHandle w = Make(64, 64);
    ASSERT_NE(w, nullptr);
    SDL_Window* sdl = HoldSdlWindow(w);
    ASSERT_NE(sdl, nullptr);
    const Uint32 id = SDL_GetWindowID(sdl);
    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_EQ(GetSdlWindow(w), nullptr);
    EXPECT_EQ(SDL_GetWindowFromID(id), sdl);
    ReleaseSdlWindow(sdl);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

TEST_F(WindowSdl, OurMessageBoxLeavesAFullScreenWindowAsItWas)
{
    WindowHandle w = Make(64, 64);
    ASSERT_NE(w, nullptr);
    SDL_Window* sdl = GetSdlWindow(w);
    ASSERT_NE(sdl, nullptr);
    // While the box is up, SDL is told not to minimise on focus loss; the
    // setting the program had comes back afterwards, also when it had none.
    for (const char* before : {static_cast<const char*>(nullptr), "1"}) {
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, before);
        std::string during = "(not run)";
        KeepWindowThrough(sdl, [&] {
            const char* hint = SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS);
            during = hint ? hint : "(none)";
        });
        EXPECT_EQ(during, "0");
        const char* after = SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS);
        if (before)
            EXPECT_STREQ(after, before);
        else
            EXPECT_TRUE(after == nullptr || *after == 0) << after;
    }
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, nullptr);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED, 0u);
}
