// The window layer in its headless form: window record, queue, dispatch,
// default handling, pointer, keyboard and display as tests set them.
#include "platform/WindowHeadless.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace platform;

namespace {

// One call of the window procedure, kept with its four arguments so a test can check what arrived
// and in which order.
struct Seen {
    WindowHandle window;
    uint32_t message;
    WParam wParam;
    LParam lParam;
};
// Global because the window procedure is a plain function and cannot reach the fixture. SetUp
// empties it, and tests clear it again just before a step whose calls they want to count.
std::vector<Seen> g_Seen;

// Records every message and leaves the rest to the default handling.
LResult RecordingProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    // Recording comes before the default handling because that handling can call this procedure
    // again. A WM_CLOSE is thus stored first and the WM_DESTROY it causes after it, which lets
    // tests look for WM_DESTROY at the back of the list.
    g_Seen.push_back({window, message, wParam, lParam});
    return DefWindowProc(window, message, wParam, lParam);
}

// The caption in this style is what gives the window a frame. The frame arithmetic and the
// creation in MakeWindow must use the same style, or the client area would not come out at 800 x
// 600.
const uint32_t kFixedStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Gives every test a fresh headless state and a registered class, but no window: tests create
// their own with MakeWindow, and may destroy it themselves or leave it to TearDown.
class WindowHeadless : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Enable();
        g_Seen.clear();
        WindowClass c;
        c.name = u"TestClass";
        c.style = CS_DBLCLKS;
        c.proc = RecordingProc;
        ASSERT_TRUE(RegisterWindowClass(c));
    }
    // The window goes before the class it was created from. The queue is emptied last, so messages
    // still waiting, or caused by the destruction, do not show up in the next test.
    void TearDown() override
    {
        if (GetMainWindow())
            DestroyWindow(GetMainWindow());
        UnregisterWindowClass(u"TestClass");
        Message m;
        while (PeekMessage(m)) {
        }
    }

    // A client area of 800 x 600 at (100, 50) on the screen.
    WindowHandle MakeWindow()
    {
        // AdjustWindowRect grows the wanted client rectangle by the frame, here to (-8, -31, 808,
        // 608). Adding the negative left and top to 100 and 50 puts the outer corner at (92, 19),
        // so that the client area itself starts at (100, 50).
        Rect r{0, 0, 800, 600};
        AdjustWindowRect(r, kFixedStyle);
        return CreateMainWindow(u"TestClass", u"Title", kFixedStyle, 100 + r.left, 50 + r.top, r.Width(),
                                r.Height());
    }

    // Takes the waiting messages off the queue in order without dispatching them, so they do not
    // pass through RecordingProc. Tests use it both to read the queue and to discard what earlier
    // steps left there.
    static std::vector<Message> Drain()
    {
        std::vector<Message> out;
        Message m;
        while (PeekMessage(m))
            out.push_back(m);
        return out;
    }
};

} // namespace

TEST_F(WindowHeadless, WindowLifeAndGeometry)
{
    WindowHandle w = MakeWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetMainWindow(), w);
    EXPECT_EQ(CreateMainWindow(u"TestClass", u"", kFixedStyle, 0, 0, 10, 10), nullptr) << "one main window";
    EXPECT_EQ(CreateMainWindow(u"NoClass", u"", kFixedStyle, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(GetWindowText(w), u"Title");
    EXPECT_TRUE(SetWindowText(w, u"Other"));
    EXPECT_EQ(GetWindowText(w), u"Other");

    Rect outer, client;
    ASSERT_TRUE(GetWindowRect(w, outer));
    ASSERT_TRUE(GetClientRect(w, client));
    // The frame is 8 wide at the left, right and bottom and 31 high at the top: 8 + 800 + 8 = 816
    // and 31 + 600 + 8 = 639.
    EXPECT_EQ(outer.left, 92);
    EXPECT_EQ(outer.top, 19);
    EXPECT_EQ(outer.Width(), 816);
    EXPECT_EQ(outer.Height(), 639);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    Point p{10, 20};
    ASSERT_TRUE(ClientToScreen(w, p));
    EXPECT_EQ(p.x, 110);
    EXPECT_EQ(p.y, 70);
    ASSERT_TRUE(ScreenToClient(w, p));
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);

    // Without a caption there is no frame: the client area is the window.
    ASSERT_TRUE(SetWindowStyle(w, WS_POPUP | WS_VISIBLE | WS_SYSMENU));
    EXPECT_EQ(GetWindowStyle(w), WS_POPUP | WS_VISIBLE | WS_SYSMENU);
    ASSERT_TRUE(SetWindowPos(w, HWND_TOPMOST, 0, 0, 1920, 1080, 0));
    EXPECT_TRUE(headless::GetState().topmost);
    ASSERT_TRUE(GetClientRect(w, client));
    EXPECT_EQ(client.right, 1920);
    EXPECT_EQ(client.bottom, 1080);
    // SWP_NOMOVE keeps the place, SWP_NOSIZE the size.
    ASSERT_TRUE(SetWindowPos(w, HWND_NOTOPMOST, 5, 5, 640, 480, SWP_NOMOVE));
    ASSERT_TRUE(GetWindowRect(w, outer));
    // The 5, 5 passed with SWP_NOMOVE was ignored, so the left edge is still 0 and the right edge
    // is 0 + 640.
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.right, 640);
    EXPECT_FALSE(headless::GetState().topmost);
    ASSERT_TRUE(SetWindowPos(w, HWND_TOP, 5, 6, 1, 1, SWP_NOSIZE | SWP_NOZORDER));
    ASSERT_TRUE(GetWindowRect(w, outer));
    EXPECT_EQ(outer.left, 5);
    EXPECT_EQ(outer.top, 6);
    EXPECT_EQ(outer.Width(), 640);

    g_Seen.clear();
    EXPECT_TRUE(DestroyWindow(w));
    // WM_DESTROY reaches the procedure during DestroyWindow itself; nothing was dispatched from
    // the queue here.
    ASSERT_EQ(g_Seen.size(), 1u);
    EXPECT_EQ(g_Seen[0].message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(DestroyWindow(w)) << "a destroyed handle is rejected";
    EXPECT_FALSE(SetWindowText(w, u"x"));
    EXPECT_EQ(GetMainWindow(), nullptr);
}

TEST_F(WindowHeadless, QueueDispatchAndRegisteredMessages)
{
    WindowHandle w = MakeWindow();
    // Starts from an empty queue, so the count of four below covers the posts of this test alone.
    Drain();
    const uint32_t notify = RegisterWindowMessage(u"NotifyGame");
    EXPECT_GE(notify, kFirstRegisteredMessage);
    EXPECT_EQ(RegisterWindowMessage(u"NotifyGame"), notify);
    EXPECT_NE(RegisterWindowMessage(u"NotifyOther"), notify);
    EXPECT_EQ(RegisterWindowMessage(u""), 0u);

    ASSERT_TRUE(PostMessage(w, WM_USER, 1, 2));
    ASSERT_TRUE(PostMessage(w, WM_PAINT, 0, 0));
    // Joining at once keeps the captured locals alive for the thread and fixes the order: its
    // message is third in the queue, ahead of the one posted next.
    std::thread other([&] { PostMessage(w, notify, 3, 4); });
    other.join();
    ASSERT_TRUE(PostMessage(nullptr, WM_USER + 1, 0, 0));
    // No window has this handle, so the post is refused and adds nothing to the queue.
    EXPECT_FALSE(PostMessage(reinterpret_cast<WindowHandle>(uintptr_t{999}), WM_USER, 0, 0));

    std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, WM_USER);
    EXPECT_EQ(got[0].wParam, 1u);
    EXPECT_EQ(got[0].lParam, 2);
    EXPECT_EQ(got[1].message, WM_PAINT);
    EXPECT_EQ(got[2].message, notify);
    EXPECT_EQ(got[3].window, nullptr);

    g_Seen.clear();
    for (const Message& m : got)
        DispatchMessage(m);
    // Four messages are dispatched but only three recorded, as the last one has a null window. The
    // one from the other thread therefore sits at index 2.
    ASSERT_EQ(g_Seen.size(), 3u) << "a message of the thread has no procedure";
    EXPECT_EQ(g_Seen[2].message, notify);
    EXPECT_EQ(g_Seen[2].wParam, 3u);

    // Messages of a destroyed window leave the queue with it.
    PostMessage(w, WM_USER, 0, 0);
    DestroyWindow(w);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(WindowHeadless, DefaultHandlingClosesMinimisesAndRestores)
{
    struct Case {
        const char* what;
        uint32_t message;
        WParam wParam;
        LParam lParam;
        bool destroyed;
    };
    // The two F4 rows differ only in bit 29 of lParam (0x203E0001 against 0x003E0001), which says
    // for WM_SYSKEYDOWN whether Alt is held. Without it the key must not close the window.
    const Case cases[] = {
        {"WM_CLOSE", WM_CLOSE, 0, 0, true},
        {"SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE, 0, true},
        {"Alt+F4", WM_SYSKEYDOWN, VK_F4, static_cast<LParam>(0x203E0001), true},
        {"F4 without Alt", WM_SYSKEYDOWN, VK_F4, 0x003E0001, false},
        {"SC_KEYMENU", WM_SYSCOMMAND, SC_KEYMENU, 13, false},
    };
    for (const Case& c : cases) {
        WindowHandle w = MakeWindow();
        ASSERT_NE(w, nullptr) << c.what;
        g_Seen.clear();
        PostMessage(w, c.message, c.wParam, c.lParam);
        Message m;
        // Only one message is taken and dispatched, so the posted one has to be at the head of the
        // queue. The Drain that ends each pass keeps leftovers out of the next.
        ASSERT_TRUE(PeekMessage(m));
        DispatchMessage(m);
        EXPECT_EQ(!IsWindow(w), c.destroyed) << c.what;
        if (c.destroyed) {
            EXPECT_EQ(g_Seen.back().message, WM_DESTROY) << c.what;
        }
        // A surviving window must go before the next pass, because a second main window is refused
        // and MakeWindow would return null.
        if (IsWindow(w))
            DestroyWindow(w);
        Drain();
    }

    // Minimising and restoring report themselves with WM_SIZE.
    WindowHandle w = MakeWindow();
    Drain();
    EXPECT_TRUE(ShowWindow(w, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(w));
    WindowPlacement placement;
    ASSERT_TRUE(GetWindowPlacement(w, placement));
    EXPECT_EQ(placement.showCmd, SW_SHOWMINIMIZED);
    Rect client;
    GetClientRect(w, client);
    EXPECT_EQ(client.right, 0);
    // Called directly rather than dispatched. The resulting WM_SIZE messages are queued, which is
    // why Drain finds them below.
    DefWindowProc(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(w));
    DefWindowProc(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(GetWindowPlacement(w, placement));
    EXPECT_EQ(placement.showCmd, SW_SHOWMAXIMIZED);
    DefWindowProc(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    Rect outer;
    GetWindowRect(w, outer);
    EXPECT_EQ(outer.left, 92) << "restored to the place before maximising";
    std::vector<Message> got = Drain();
    // One WM_SIZE for each of the four changes: minimise, restore, maximise, restore. Except when
    // minimised, the test expects lParam to pack the client width and height.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, WM_SIZE);
    EXPECT_EQ(got[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(got[1].wParam, SIZE_RESTORED);
    EXPECT_EQ(got[1].lParam, MakeLParam(800, 600));
    EXPECT_EQ(got[2].wParam, SIZE_MAXIMIZED);
    EXPECT_EQ(got[2].lParam, MakeLParam(1920, 1040)) << "maximised over the work area";
    EXPECT_EQ(got[3].wParam, SIZE_RESTORED);
}

TEST_F(WindowHeadless, PointerCaptureCursorAndClipAreRecorded)
{
    WindowHandle w = MakeWindow();
    Drain();
    // SetCapture returns the previous holder, and nobody had the capture yet.
    EXPECT_EQ(SetCapture(w), nullptr);
    EXPECT_EQ(GetCapture(), w);
    EXPECT_EQ(headless::GetState().capture, w);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);

    EXPECT_EQ(LoadCursor(12345), nullptr);
    EXPECT_EQ(LoadCursor(u"IDC_HAND"), nullptr) << "no named system cursors";
    for (int id : {IDC_ARROW, IDC_HAND, IDC_IBEAM, IDC_WAIT}) {
        CursorHandle c = LoadCursor(id);
        ASSERT_NE(c, nullptr);
        SetCursor(c);
        EXPECT_EQ(headless::GetState().cursorId, id);
    }
    SetCursor(nullptr);
    EXPECT_EQ(headless::GetState().cursorId, 0) << "hidden";

    Rect clip{110, 60, 500, 400};
    EXPECT_TRUE(ClipCursor(&clip));
    EXPECT_TRUE(headless::GetState().clipped);
    EXPECT_EQ(headless::GetState().clip.right, 500);
    EXPECT_TRUE(ClipCursor(nullptr));
    EXPECT_FALSE(headless::GetState().clipped);

    // Moving the pointer onto the client area reaches the window as a move.
    headless::SetKeyDown(VK_LSHIFT, true);
    ASSERT_TRUE(SetCursorPos(150, 80));
    Point p;
    ASSERT_TRUE(GetCursorPos(p));
    EXPECT_EQ(p.x, 150);
    std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[0].wParam, MK_SHIFT);
    // The position is in client coordinates: the client area starts at (100, 50), so screen (150,
    // 80) becomes (50, 30). The shift key set above appears in wParam as MK_SHIFT.
    EXPECT_EQ(got[0].lParam, MakeLParam(50, 30));
    SetCursorPos(5, 5);
    EXPECT_TRUE(Drain().empty()) << "outside the window";
    // The latest place replaces a move still waiting, unless input came
    // after it.
    SetCursorPos(110, 60);
    SetCursorPos(111, 61);
    PostMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(11, 11));
    SetCursorPos(112, 62);
    SetCursorPos(113, 63);
    got = Drain();
    // Four moves and one button press leave three messages. (11, 11) replaced the waiting (10,
    // 10); (12, 12) could not replace it across the button press and was queued anew, then gave
    // way to (13, 13).
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].lParam, MakeLParam(11, 11));
    EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[2].lParam, MakeLParam(13, 13));

    // Only the left shift key was set, yet the general VK_SHIFT reads as down too, and both read
    // as up after ReleaseAllKeys.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), kKeyDownState);
    EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), kKeyDownState);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    headless::ReleaseAllKeys();
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);

    // Destroying the window ends its capture.
    SetCapture(w);
    DestroyWindow(w);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowHeadless, DisplayIsWhatTestsSet)
{
    DisplayMode mode;
    ASSERT_TRUE(GetCurrentDisplayMode(mode));
    EXPECT_EQ(mode.width, 1920);
    headless::SetCurrentDisplayMode({1280, 1024, 16, 75});
    headless::SetDisplayModes({{1280, 1024, 32, 60}, {800, 600, 16, 60}});
    headless::SetWorkArea({0, 30, 1280, 1024});
    headless::SetLogicalDpi(144, 144);
    ASSERT_TRUE(GetCurrentDisplayMode(mode));
    EXPECT_EQ(mode.height, 1024);
    EXPECT_EQ(mode.bitsPerPixel, 16);
    // The list starts with a dummy entry to show that EnumDisplayModes replaces the contents: two
    // modes come back, not three.
    std::vector<DisplayMode> modes{{1, 1, 1, 1}};
    ASSERT_TRUE(EnumDisplayModes(modes));
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[1].width, 800);
    Rect area;
    ASSERT_TRUE(GetWorkArea(area));
    EXPECT_EQ(area.top, 30);
    int x = 0, y = 0;
    GetLogicalDpi(x, y);
    EXPECT_EQ(x, 144);
    SetDisplayRequired(true);
    EXPECT_TRUE(headless::GetState().displayRequired);
    EXPECT_FALSE(IsTaskbarThumbnailAvailable());

    // Switching forms starts again from the defaults.
    headless::Enable();
    ASSERT_TRUE(GetCurrentDisplayMode(mode));
    EXPECT_EQ(mode.width, 1920);
}
