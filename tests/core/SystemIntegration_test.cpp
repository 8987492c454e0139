// The platform object on the headless window layer: the window procedure's
// table, the message loop, window placement, the system cursor and the
// single-instance guard.
#include "tests/core/ApplicationTestDoubles.h"

#include <sys/wait.h>
#include <unistd.h>

#include "core/StandaloneApplicationWindows.h"

namespace bf::test {
namespace {

using namespace platform;
using core::CApplication;
using core::CStandaloneApplicationWindows;

// Notes the messages that reach the application and counts frames.
class ProbeApp : public CApplication {
public:
    void OnWindowMessage() override
    {
        reached.push_back(GetSystemIntegration()->GetCurrentMessage().message);
        CApplication::OnWindowMessage();
    }
    void Update() override
    {
        // Counted before the callback, so onFrame gets 1 for the first frame. The callback is
        // tested first because calling an empty std::function throws.
        ++frames;
        if (onFrame)
            onFrame(frames);
    }
    void OnQuit() override { ++quits; }

    std::vector<uint32_t> reached;
    int frames = 0;
    int quits = 0;
    std::function<void(int)> onFrame;
};

class SystemIntegration : public WindowedAppTest<ProbeApp> {
protected:
    // The game XML has to be in place before the application starts, since the window title
    // checked later comes from it. Messages noted during start-up are dropped, so that a test sees
    // its own.
    void SetUp() override
    {
        AppTest::SetUp();
        WriteGameXml(R"(product="Tide" window_title="Tide Window")");
        StartWindowed(std::make_unique<ProbeApp>());
        app->reached.clear();
    }
    bool Reached(uint32_t message) const
    {
        return std::find(app->reached.begin(), app->reached.end(), message) != app->reached.end();
    }
    // Counting empties the queue, because a peeked message is also removed; otherwise the loop
    // would not end.
    static int QueueLength()
    {
        int n = 0;
        Message m;
        while (PeekMessage(m))
            ++n;
        return n;
    }
};

TEST_F(SystemIntegration, WindowProcedureAnswersItsOwnMessagesAndPassesTheRest)
{
    // The display change rows carry the colour depth in wParam and the size in lParam. Against a
    // renderer at 1366 x 768 with 32 bits, a depth of 16 leads to request 0 and a size of 1280 x
    // 720 to request 1.
    struct Case {
        uint32_t message;
        WParam wParam;
        LParam lParam;
        bool reaches;
        LResult result;
        const char* effect; // a journal line the message causes, or null
    } cases[] = {
        {WM_PAINT, 0, 0, false, 0, "renderer.BeginFrame"},
        {WM_ERASEBKGND, 0, 0, false, 1, nullptr},
        // The renderer's own mode: nothing to switch.
        {WM_DISPLAYCHANGE, 32, MakeLParam(1366, 768), false, 1, nullptr},
        {WM_DISPLAYCHANGE, 16, MakeLParam(1366, 768), false, 1, "renderer.RequestModeSwitch 0"},
        {WM_DISPLAYCHANGE, 32, MakeLParam(1280, 720), false, 1, "renderer.RequestModeSwitch 1"},
        // Windowed: only a mode switch.
        {WM_SETTINGCHANGE, 0, 0, false, 1, "renderer.RequestModeSwitch 1"},
        {WM_DWMNCRENDERINGCHANGED, 0, 0, false, 1, "renderer.RequestModeSwitch 1"},
        {WM_DWMSENDICONICTHUMBNAIL, 0, MakeLParam(120, 200), true, 0, nullptr},
        {WM_KEYDOWN, 'A', 0, true, 0, nullptr},
        {WM_USER + 7, 0, 0, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        journal.lines.clear();
        app->reached.clear();
        EXPECT_EQ(Send(c.message, c.wParam, c.lParam), c.result) << std::hex << c.message;
        EXPECT_EQ(Reached(c.message), c.reaches) << std::hex << c.message;
        // Index gives -1 for a line that is absent, so a sum of -2 means that neither kind of mode
        // switch was requested.
        if (c.effect)
            EXPECT_TRUE(journal.Has(c.effect)) << std::hex << c.message << " " << c.effect;
        else
            EXPECT_EQ(journal.Index("renderer.RequestModeSwitch 1") + journal.Index("renderer.RequestModeSwitch 0"),
                      -2)
                << std::hex << c.message;
    }
    // Reaching the application includes its GUI pass.
    EXPECT_NE(std::find(gui->messages.begin(), gui->messages.end(), WM_KEYDOWN), gui->messages.end());
}

TEST_F(SystemIntegration, InFullScreenSettingChangesGoToTheApplication)
{
    // This flag alone changes the outcome: the message that led to a mode switch request in the
    // windowed table above now goes to the application instead.
    renderer->fullscreen = true;
    Send(WM_SETTINGCHANGE);
    EXPECT_TRUE(Reached(WM_SETTINGCHANGE));
    EXPECT_FALSE(journal.Has("renderer.RequestModeSwitch 1"));
}

TEST_F(SystemIntegration, DisplayChangeRereadsTheDesktop)
{
    headless::SetCurrentDisplayMode({2560, 1440, 32, 60});
    Send(WM_DISPLAYCHANGE, 32, MakeLParam(2560, 1440));
    int width = 0, height = 0;
    ASSERT_TRUE(system->GetDesktopSize(width, height));
    EXPECT_EQ(width, 2560);
    EXPECT_EQ(height, 1440);
}

TEST_F(SystemIntegration, MaximisingKeepsTheCurrentRectangle)
{
    Rect rect;
    ASSERT_TRUE(GetWindowRect(window, rect));
    // Zeroed, so the values checked below come from the handler, which fills the structure through
    // the pointer in lParam. It answers with the window's present size and corner, so maximising
    // would not move or resize it.
    core::CMinMaxInfo info{};
    EXPECT_EQ(Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&info)), 1);
    EXPECT_EQ(info.maxSize.x, rect.Width());
    EXPECT_EQ(info.maxSize.y, rect.Height());
    EXPECT_EQ(info.maxPosition.x, rect.left);
    EXPECT_EQ(info.maxPosition.y, rect.top);
    EXPECT_FALSE(Reached(WM_GETMINMAXINFO));
}

TEST_F(SystemIntegration, TheLoopTakesAtMostOneMessageAPass)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PostMessage(window, WM_USER + 1, i, 0));
    // Stops in the second frame with three messages queued. A pass takes one message and then runs
    // one frame, so two have arrived and the third is still waiting.
    app->onFrame = [&](int frame) {
        if (frame == 2)
            system->StopLoop();
    };
    app->Run();
    EXPECT_EQ(app->frames, 2);
    EXPECT_EQ(app->reached.size(), 2u);

    // A stopped loop runs again; after a quit request it ends at once.
    app->onFrame = [&](int) { app->Quit(); };
    // The third message arrives in this pass, which brings reached to 3, and Quit ends the loop in
    // the same frame. Unlike StopLoop, Quit lasts: the message posted next is not delivered and is
    // the one left in the queue.
    app->Run();
    EXPECT_EQ(app->frames, 3);
    EXPECT_EQ(app->quits, 1);
    EXPECT_TRUE(system->IsQuitRequested());
    ASSERT_TRUE(PostMessage(window, WM_USER + 1, 9, 0));
    app->Run();
    EXPECT_EQ(app->frames, 3);
    EXPECT_EQ(app->reached.size(), 3u);
    EXPECT_EQ(QueueLength(), 1);
}

TEST_F(SystemIntegration, CloseQuitsBeforeTheNextFrameAndShutdownStillReleasesTheGuard)
{
    ASSERT_TRUE(PostMessage(window, WM_CLOSE, 0, 0));
    // The close message is handled before the first frame, and the quit request is seen before
    // Update can run, so frames stays 0.
    app->Run();
    EXPECT_EQ(app->quits, 1);
    EXPECT_EQ(app->frames, 0);
    EXPECT_FALSE(IsWindow(window)); // the default handling destroyed it

    // Shutdown must release the instance lock even though the window is already gone. The lock's
    // name is the product, Tide, followed by MutexBF. The variable already starts as true, so the
    // false checked below has to come from the call.
    app->Shutdown();
    CStandaloneApplicationWindows next(false);
    EXPECT_TRUE(next.RegisterWindowClass());
    bool already = true;
    InstanceLockHandle lock = CreateInstanceLock(u"TideMutexBF", 0, already);
    EXPECT_NE(lock, nullptr);
    EXPECT_FALSE(already);
    CloseInstanceLock(lock);
}

TEST_F(SystemIntegration, TheWakeUpMessageRestoresAndRaisesTheWindow)
{
    const uint32_t wake = system->GetInstanceMessage();
    ASSERT_NE(wake, 0u);
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(window));
    // Start-up may have asked for the foreground too, so the count is compared with its value just
    // before the message.
    const int before = headless::GetState().foregroundRequests;
    Send(wake);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_GT(headless::GetState().foregroundRequests, before);
    EXPECT_TRUE(Reached(wake));
}

TEST_F(SystemIntegration, WindowModesCentreInTheWorkArea)
{
    // Frame 8, 31, 8, 8; work area 1920 x 1040 from (0, 0): the window of a
    // 1366 x 768 client is 1382 x 807.
    Rect rect;
    // The middle of the work area is 960, 520 and the integer halves of the window are 691 and
    // 403, which puts its corner at 269, 117.
    ASSERT_TRUE(GetWindowRect(window, rect));
    EXPECT_EQ(rect.left, (1920 - 0) / 2 + 0 - 1382 / 2);
    EXPECT_EQ(rect.top, (1040 - 0) / 2 + 0 - 807 / 2);
    EXPECT_EQ(rect.Width(), 1382);
    EXPECT_EQ(rect.Height(), 807);
    EXPECT_EQ(GetWindowStyle(window), CStandaloneApplicationWindows::kFixedStyle);
    EXPECT_EQ(GetWindowText(window), u"Tide Window");
    EXPECT_TRUE(headless::GetState().visible);
    EXPECT_FALSE(headless::GetState().displayRequired);

    // Entering full screen does not move the window.
    ASSERT_TRUE(system->SetWindowMode(true, true, 1920, 1080));
    // Set by hand because the renderer is a test double. The window code uses it to tell a return
    // from full screen, which centres the window, from a plain change of size, which does not.
    renderer->fullscreen = true;
    ASSERT_TRUE(GetWindowRect(window, rect));
    EXPECT_EQ(rect.left, 269);
    EXPECT_EQ(rect.top, 117);
    EXPECT_EQ(rect.Width(), 1920);
    EXPECT_EQ(GetWindowStyle(window), CStandaloneApplicationWindows::kFullscreenStyle);
    EXPECT_TRUE(headless::GetState().topmost);
    EXPECT_TRUE(headless::GetState().displayRequired);

    // Leaving it moves the window to the centre of a work area elsewhere.
    headless::SetWorkArea({100, 50, 1700, 950});
    // An 800 x 600 client has a window of 816 x 639. The middle of the new work area is 900, 500,
    // so the corner comes to 900 - 408 = 492 and 500 - 319 = 181.
    ASSERT_TRUE(system->SetWindowMode(false, true, 800, 600));
    ASSERT_TRUE(GetWindowRect(window, rect));
    EXPECT_EQ(rect.left, (1700 - 100) / 2 + 100 - 816 / 2);
    EXPECT_EQ(rect.top, (950 - 50) / 2 + 50 - 639 / 2);
    EXPECT_FALSE(headless::GetState().topmost);

    // A windowed change that is not a return from full screen keeps the place.
    renderer->fullscreen = false;
    // With the flag off, the left edge stays at 492 while the width becomes 640 + 16 = 656.
    ASSERT_TRUE(system->SetWindowMode(false, true, 640, 480));
    Rect after;
    ASSERT_TRUE(GetWindowRect(window, after));
    EXPECT_EQ(after.left, rect.left);
    EXPECT_EQ(after.Width(), 656);
}

TEST_F(SystemIntegration, CoordinatesAndSizes)
{
    CRect client;
    system->GetClientRect(client);
    EXPECT_EQ(client.width, 1366);
    EXPECT_EQ(client.height, 768);
    CRect outer(0, 0, 100, 50);
    system->ClientToWindowSize(outer);
    EXPECT_EQ(outer.width, 116);
    EXPECT_EQ(outer.height, 89);
    CRect area;
    system->GetWorkArea(area);
    EXPECT_EQ(area.width, 1920);
    EXPECT_EQ(area.height, 1040);
    CPoint p(10, 20);
    // A client point is shifted by the window's corner and by the left and top of the frame, here
    // to 287 and 168. ScreenToClient must undo exactly that shift.
    system->ClientToScreen(p);
    EXPECT_EQ(p.x, 269 + 8 + 10);
    EXPECT_EQ(p.y, 117 + 31 + 20);
    system->ScreenToClient(p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
}

TEST_F(SystemIntegration, SystemCursorFollowsItsDescription)
{
    system->ShowSystemCursor(false);
    EXPECT_FALSE(system->IsSystemCursorShown());
    EXPECT_EQ(headless::GetState().cursorId, 0);
    core::CSystemCursor hand;
    hand.id = IDC_HAND;
    // Passing true shows the cursor again, which ends the hidden state set above.
    system->SetCursorRecord(hand, true);
    EXPECT_TRUE(system->IsSystemCursorShown());
    EXPECT_EQ(headless::GetState().cursorId, IDC_HAND);
    core::CSystemCursor read;
    system->GetCursorRecord(read);
    EXPECT_EQ(read.id, IDC_HAND);
    system->SetCursorPos(CPoint(300, 200));
    CPoint at;
    system->GetCursorPos(at);
    EXPECT_EQ(at.x, 300);
    EXPECT_EQ(at.y, 200);
}

// A second process of the same product is refused and wakes the first.
TEST_F(SystemIntegration, ASecondInstanceIsRefusedAndWakesTheFirst)
{
    // Pending output is flushed first, as the child would otherwise inherit a copy of the filled
    // buffers.
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CStandaloneApplicationWindows second(false);
        // Ends the child without running the destructors and exit handlers it copied from the test
        // process. Status 0 means refused and 1 means let run.
        _exit(second.CheckSingleInstance() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second instance was let run";

    // The wake-up arrives as the single-instance message.
    app->onFrame = [&](int frame) {
        // The frame limit ends the loop if the wake-up never comes, so that the check below fails
        // instead of the test hanging.
        if (Reached(system->GetInstanceMessage()) || frame > 50)
            app->Quit();
    };
    app->Run();
    EXPECT_TRUE(Reached(system->GetInstanceMessage()));
}

TEST(SystemIntegrationGuard, AnEmptyProductHasNoGuard)
{
    // There is no fixture here, so the headless layer and the folder are set up by hand and no
    // game XML is written. Without a product name the two instances do not exclude each other, and
    // there is no message to wake one with, hence the 0.
    headless::Enable(true);
    TempDir dir;
    ScopedCurrentDir cwd(dir.Path());
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    CStandaloneApplicationWindows first(false);
    CApplication app;
    CStandaloneApplicationWindows second(false);
    EXPECT_TRUE(first.CheckSingleInstance());
    EXPECT_TRUE(second.CheckSingleInstance());
    EXPECT_EQ(first.GetInstanceMessage(), 0u);
}

} // namespace
} // namespace bf::test
