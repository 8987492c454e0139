// Activity and the application's window-message table: what pauses the root
// clock, sounds and Flash, which messages reach the GUI, the replay keys, the
// cursor clip; and the frame update and render.
#include "tests/core/ApplicationTestDoubles.h"

#include <set>

#include "core/Random.h"
#include "core/StandaloneApplicationWindows.h"

namespace bf::test {
namespace {

using namespace platform;
using core::CApplication;
using core::CStandaloneApplicationWindows;

// Writes the application's callbacks into the journal that the service doubles also use, so a
// single list shows their order relative to each other.
class ActiveApp : public CApplication {
public:
    // The journal is held by reference and must outlive the application.
    explicit ActiveApp(Journal& journal) : m_Journal(journal) {}
    // std::to_string turns the bool into 0 or 1, which is why the tests look for
    // "app.OnActiveChanged 0" and "app.OnActiveChanged 1".
    void OnActiveChanged(bool running) override { m_Journal.Add("app.OnActiveChanged " + std::to_string(running)); }
    void Update() override { m_Journal.Add("app.Update"); }
    void OnQuit() override { m_Journal.Add("app.OnQuit"); }

private:
    Journal& m_Journal;
};

class ApplicationActivity : public WindowedAppTest<ActiveApp> {
protected:
    // Runs the AppTest step directly and starts the window itself, because the application has to
    // be an ActiveApp built on this test's journal.
    void SetUp() override
    {
        AppTest::SetUp();
        InstallMediaHooks();
        StartWindowed(std::make_unique<ActiveApp>(journal));
    }
    // Searches everything the GUI double has recorded so far. Clearing the journal does not empty
    // this list, so a check for a repeated message needs gui->messages cleared first.
    bool GuiSaw(uint32_t message) const
    {
        return std::find(gui->messages.begin(), gui->messages.end(), message) != gui->messages.end();
    }
};

TEST_F(ApplicationActivity, DeactivationPausesTimeAndMediaAndActivationResumes)
{
    // Hidden first, so that the later check proves the deactivation brought the system cursor
    // back.
    system->ShowSystemCursor(false);
    EXPECT_EQ(Send(WM_ACTIVATEAPP, 0), 0);
    EXPECT_FALSE(app->IsActive());
    EXPECT_FALSE(app->IsRunning());
    EXPECT_TRUE(RootPaused());
    EXPECT_TRUE(journal.Has("sounds.Pause 1"));
    EXPECT_TRUE(journal.Has("flash.Pause 1"));
    EXPECT_TRUE(journal.Has("gui.ReleaseMouseCapture"));
    EXPECT_TRUE(journal.Has("app.OnActiveChanged 0"));
    EXPECT_TRUE(system->IsSystemCursorShown());
    EXPECT_FALSE(GuiSaw(WM_ACTIVATEAPP));

    // While inactive the GUI gets no input.
    Send(WM_KEYDOWN, 'A');
    EXPECT_FALSE(GuiSaw(WM_KEYDOWN));

    // Drops the lines of the deactivation, so what is found below comes from the activation alone.
    journal.lines.clear();
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(app->IsRunning());
    EXPECT_FALSE(RootPaused());
    EXPECT_TRUE(journal.Has("sounds.Pause 0"));
    EXPECT_TRUE(journal.Has("flash.Pause 0"));
    EXPECT_TRUE(journal.Has("app.OnActiveChanged 1"));

    // No change, no call.
    journal.lines.clear();
    // The application is already active, so the handler must act on a change of state and not on
    // each message.
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(ApplicationActivity, MinimisingPausesMediaAtOnceAndRestoringRedrawsOnce)
{
    Send(WM_SIZE, SIZE_MINIMIZED);
    EXPECT_TRUE(app->IsMinimised());
    EXPECT_EQ(journal.Count("sounds.Pause 1"), 1); // not again for the deactivation
    EXPECT_TRUE(RootPaused());
    EXPECT_FALSE(GuiSaw(WM_SIZE)); // inactive now: no GUI pass

    // Deactivated and restored: one frame is drawn although inactive.
    Send(WM_ACTIVATEAPP, 0);
    journal.lines.clear();
    // The size is packed into lParam, width in the low word and height in the high word. The
    // application is still deactivated here, yet restoring lifts the media pause that minimising
    // caused.
    Send(WM_SIZE, SIZE_RESTORED, MakeLParam(1366, 768));
    EXPECT_TRUE(journal.Has("sounds.Pause 0"));
    app->FrameRender();
    EXPECT_TRUE(journal.Has("renderer.EndFrame"));
    // Without this the first frame's lines would still be there and the check below would fail.
    // The restore allows a single frame, so the second call must not even begin one.
    journal.lines.clear();
    app->FrameRender();
    EXPECT_FALSE(journal.Has("renderer.BeginFrame"));
}

TEST_F(ApplicationActivity, AMaximisedWindowIsRestoredAtOnce)
{
    Send(WM_SIZE, SIZE_MAXIMIZED, MakeLParam(1920, 1040));
    EXPECT_FALSE(GuiSaw(WM_SIZE));
    Message posted;
    // The restore is posted to the window's own queue instead of being carried out inside the
    // WM_SIZE handler, so the test has to fetch it. Without a message the fields checked next
    // would mean nothing, hence the ASSERT.
    ASSERT_TRUE(PeekMessage(posted));
    EXPECT_EQ(posted.message, WM_SYSCOMMAND);
    EXPECT_EQ(posted.wParam, SC_RESTORE);
    EXPECT_EQ(posted.window, window);
}

TEST_F(ApplicationActivity, LockingPausesTimeAndMediaWhileFramesGoOn)
{
    EXPECT_EQ(Send(WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK), 0);
    EXPECT_TRUE(app->IsLocked());
    EXPECT_TRUE(app->IsActive()); // the frame does not look at the lock
    EXPECT_TRUE(RootPaused());
    EXPECT_TRUE(journal.Has("sounds.Pause 1"));
    // Unlike a deactivated application, which skips the whole update, a locked one still updates
    // the GUI while its root clock stands still.
    app->FrameUpdate();
    EXPECT_TRUE(journal.Has("gui.Update"));

    Send(WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK);
    EXPECT_FALSE(RootPaused());
    EXPECT_TRUE(journal.Has("sounds.Pause 0"));
}

TEST_F(ApplicationActivity, WhichMessagesReachTheGui)
{
    // Each row gives a message, the state of the two modifier keys and whether the GUI should see
    // it. Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so SC_KEYMENU | 3 must
    // still count as SC_KEYMENU: the command has to be compared after masking with 0xFFF0.
    struct Case {
        uint32_t message;
        WParam wParam;
        bool ctrl;
        bool alt;
        bool reachesGui;
    } cases[] = {
        {WM_KEYDOWN, 'P', true, true, false},           // replay key
        {WM_KEYDOWN, VK_F1, true, true, false},         // replay key
        {WM_KEYDOWN, 'P', true, false, true},           // not without Alt
        {WM_KEYDOWN, 'P', false, true, true},           // nor without Ctrl
        {WM_KEYDOWN, 'Q', true, true, true},            // another key
        {WM_SYSCOMMAND, SC_KEYMENU, false, true, false}, // no keyboard system menu
        {WM_SYSCOMMAND, SC_KEYMENU | 3, false, true, false},
        {WM_SYSCOMMAND, 0xF140, false, false, true},
        {WM_SETCURSOR, 0, false, false, true},
        {WM_MOVE, 0, false, false, true},
        {WM_LBUTTONDOWN, 0, false, false, true},
    };
    for (const Case& c : cases) {
        // WM_KEYDOWN occurs in several rows; a leftover from the third would hide a message lost
        // in the fourth or fifth.
        gui->messages.clear();
        // Both modifiers are set in every row, pressed or released, so no state carries over from
        // the row before.
        headless::SetKeyDown(VK_LCONTROL, c.ctrl);
        headless::SetKeyDown(VK_LMENU, c.alt);
        Send(c.message, c.wParam);
        EXPECT_EQ(GuiSaw(c.message), c.reachesGui) << std::hex << c.message << " " << c.wParam;
        // The replayer is a singleton that outlives the row, so whatever a replay key set going is
        // stopped before the next message.
        CInputReplayer::GetInstance().Stop();
    }
    // The journal is not cleared inside the loop, so a refresh during any of the rows satisfies
    // this.
    EXPECT_TRUE(journal.Has("gui.RefreshCursor"));
}

TEST_F(ApplicationActivity, CloseQuitsAndTheDefaultHandlingDestroysTheWindow)
{
    Send(WM_CLOSE);
    EXPECT_TRUE(journal.Has("app.OnQuit"));
    EXPECT_TRUE(system->IsQuitRequested());
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ApplicationActivity, AfterShutdownMessagesOnlyGetTheDefaultHandling)
{
    // Places a deactivation straight into the current message and calls the handler by hand. Had
    // it still been processed after Shutdown, IsActivated would turn false.
    CStandaloneApplicationWindows::GetInstance()->GetCurrentMessage() = {window, WM_ACTIVATEAPP, 0, 0, 0, true};
    app->Shutdown();
    app->OnWindowMessage();
    EXPECT_TRUE(app->IsActivated());
}

TEST_F(ApplicationActivity, TheCursorClipFollowsTheDesignAreaAndActivity)
{
    renderer->aspectK = CVector2(2, 2);
    renderer->viewport = CRectF(10, 20, 1346, 728);
    // The clip is given in design units and ends up in screen pixels: scaled by aspectK, moved by
    // the viewport's corner, then by the client origin. The right edge is 10 + 100 * 2 = 210 and
    // the bottom 20 + 50 * 2 = 120, both from the origin.
    app->SetCursorClip(true, CRect(0, 0, 100, 50));
    CPoint origin(0, 0);
    system->ClientToScreen(origin);
    headless::State state = headless::GetState();
    ASSERT_TRUE(state.clipped);
    EXPECT_EQ(state.clip.left, origin.x + 10);
    EXPECT_EQ(state.clip.top, origin.y + 20);
    EXPECT_EQ(state.clip.right, origin.x + 210);
    EXPECT_EQ(state.clip.bottom, origin.y + 120);

    Send(WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(headless::GetState().clipped);
    // The rectangle is remembered while inactive: activation applies it again without another
    // SetCursorClip.
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(headless::GetState().clipped);
    app->SetCursorClip(false, CRect());
    EXPECT_FALSE(headless::GetState().clipped);
}

TEST_F(ApplicationActivity, FrameUpdateRunsTheServicesInOrder)
{
    headless::SetCursorPosition(600, 400); // inside the client area
    TestClock().Advance(5);
    // Read after the clock has moved, so the growth checked below must come from FrameUpdate
    // passing the step on to the time manager.
    const int before = CTimeManager::GetInstance().GetTime();
    app->FrameUpdate();
    const std::vector<std::string> expected = {"gui.Update", "sounds.Update", "textures.Update", "app.Update",
                                               "gui.ApplyCursor"};
    // Compares the whole journal, so an extra call fails as well as a wrong order. Nothing is
    // cleared beforehand, which means start-up must leave the journal empty.
    EXPECT_EQ(journal.lines, expected);
    EXPECT_GT(CTimeManager::GetInstance().GetTime(), before);

    // The cursor outside the window is left alone.
    journal.lines.clear();
    headless::SetCursorPosition(5, 5);
    app->FrameUpdate();
    EXPECT_FALSE(journal.Has("gui.ApplyCursor"));

    // Inactive: nothing is updated.
    Send(WM_ACTIVATEAPP, 0);
    journal.lines.clear();
    app->FrameUpdate();
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(ApplicationActivity, FrameRenderDrawsInOrderOnlyWithADevice)
{
    app->FrameRender();
    const std::vector<std::string> expected = {"renderer.ApplyPending", "renderer.BeginFrame", "gui.Render",
                                               "gui.DrawCursor", "renderer.EndFrame"};
    EXPECT_EQ(journal.lines, expected);

    journal.lines.clear();
    // When BeginFrame fails, the drawing and the matching EndFrame must both be left out.
    renderer->beginFrameResult = false;
    app->FrameRender();
    EXPECT_FALSE(journal.Has("gui.Render"));
    EXPECT_FALSE(journal.Has("renderer.EndFrame"));
}

TEST_F(ApplicationActivity, BlackBarsCoverWhatLiesOutsideTheDesignArea)
{
    // The bars are x, y, width and height in design units, so the viewport's offset is divided by
    // the scale: 60.5 / 1.40495 = 43.06, giving one bar from -43.06 up to 0 and one starting at
    // 768. With scale 1 the offset of 117 stays as it is, and a viewport without an offset gets no
    // bars.
    struct Case {
        CRectF viewport;
        CVector2 scale;
        std::vector<std::string> bars;
    } cases[] = {
        // 1366 x 768 in 1920 x 1200: bars above and below.
        {CRectF(0, 60.5f, 1920, 1079), CVector2(1.40556f, 1.40495f),
         {"renderer.FillQuad 0.00,-43.06,1366.00,43.06", "renderer.FillQuad 0.00,768.00,1366.00,43.06"}},
        // In 1600 x 768: bars left and right.
        {CRectF(117, 0, 1366, 768), CVector2(1, 1),
         {"renderer.FillQuad -117.00,0.00,117.00,768.00", "renderer.FillQuad 1366.00,0.00,117.00,768.00"}},
        {CRectF(0, 0, 1920, 1080), CVector2(1.40556f, 1.40625f), {}},
    };
    for (const Case& c : cases) {
        journal.lines.clear();
        renderer->colors.clear();
        renderer->viewport = c.viewport;
        renderer->aspectK = c.scale;
        app->DrawBlackBars();
        EXPECT_EQ(journal.lines, c.bars) << Text(c.viewport);
        for (const CColor& color : renderer->colors)
            EXPECT_EQ(color.ToArgb(), 0xFF000000u);
    }
}

// Windows of the modal chain.
struct TestWindow : misc::CRefCountedObj {};

TEST_F(ApplicationActivity, TheTopmostWindowIsTheEndOfTheModalChain)
{
    EXPECT_EQ(app->GetTopmostWindow(), nullptr);
    // Only the pointers are compared, so bare reference-counted objects are enough to stand for
    // windows.
    core::CWindowPtr root(new TestWindow), child(new TestWindow), grandchild(new TestWindow);
    app->SetRootWindow(root);
    EXPECT_EQ(app->GetRootWindow(), root);
    EXPECT_EQ(app->GetTopmostWindow(), root);
    EXPECT_EQ(root->GetRefCount(), 2u); // ours and the GUI manager's: one count
    // Maps each parent to its modal child. The walk goes from root to child to grandchild and
    // stops there, as grandchild has no entry.
    gui->children = {{root, child}, {child, grandchild}};
    EXPECT_EQ(app->GetTopmostWindow(), grandchild);
}

// Seeding resets the generator's whole state, so the second run must repeat all 1000 values.
TEST(ProcessRandom, SameSeedSameSequenceWithinRange)
{
    SeedRandom(1234);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(Random());
        ASSERT_GE(first.back(), 0);
        ASSERT_LE(first.back(), kRandomMax);
    }
    SeedRandom(1234);
    for (int value : first)
        EXPECT_EQ(Random(), value);
    // A generator that returned a constant or a short cycle would pass the checks above; requiring
    // more than 900 distinct values out of 1000 rules that out and still leaves room for chance
    // repeats.
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 900u);
}

} // namespace
} // namespace bf::test
