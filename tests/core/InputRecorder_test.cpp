// Input recordings: the file format, record → save → load → replay, replay
// timing on the root clock, damaged files, the markers, and a replay started
// by its keys in a running program.
#include "tests/core/ApplicationTestDoubles.h"

#include "core/Files.h"
#include "core/StandaloneApplicationWindows.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

using namespace platform;

// Fixture on top of AppTest. The recorder, the replayer and the time manager are singletons, so
// the tests reach them through GetInstance, while fakeGui turns each input it receives into a line
// of text in its events list. A test writes a recording into gameDir, loads and starts it, then
// moves time by hand with Step.
class InputReplay : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        fakeGui = std::make_unique<FakeGuiManager>(journal);
    }
    // Advances the root clock and runs one replayer update.
    void Step(double ms)
    {
        // The order matters: the time manager turns the new tick count into root time, and the
        // replayer compares its stamps with that time. With the last two swapped, each event would
        // arrive a step late.
        TestClock().Advance(ms);
        CTimeManager::GetInstance().Update();
        CInputReplayer::GetInstance().Update(*fakeGui);
    }
    // The count goes into the header separately from the records, so a test can state a number
    // that differs from what follows. The ASSERT inside leaves only this helper, not the calling
    // test.
    void WriteRecording(const std::string& name, const std::vector<std::string>& records, uint32_t count)
    {
        ASSERT_TRUE(WriteFileBytes(gameDir + "/" + name, RecordingFile(records, count)));
    }

    std::unique_ptr<FakeGuiManager> fakeGui;
};

TEST_F(InputReplay, RecordingSavesTheDocumentedFileAndReplaysIdentically)
{
    CInputRecorder& recorder = CInputRecorder::GetInstance();
    // Brings root time up to date before Start, as the press below must be stamped 0 and the
    // release after Step(30) must be stamped 30.
    CTimeManager::GetInstance().Update();
    recorder.OnMouseDown(CPoint(1, 2), 0, 0); // not recording: dropped
    recorder.Start();
    recorder.OnMouseDown(CPoint(10, 20), 0, 1);
    Step(30);
    recorder.OnMouseUp(CPoint(-5, 700), 2, 2);
    recorder.OnMouseMove(CPoint(1365, 767), 4);
    Step(20);
    recorder.OnDoubleClick(CPoint(3, 4), 0);
    recorder.OnMouseWheel(CPoint(5, 6), -2, 3);
    // The top bit is set, so the cast through int32_t sign-extends the value in a 64-bit LParam:
    // 0x801C0001 becomes -2145648639, the number expected from the replay.
    recorder.OnKeyDown(10012, 1, static_cast<LParam>(static_cast<int32_t>(0x801C0001u)));
    recorder.OnKeyUp(65, 0, 0x001E0001);
    recorder.OnChar(u'\u00E9', 7, 0x12);
    recorder.Stop();
    recorder.OnChar(u'x', 0, 0); // stopped: dropped
    ASSERT_EQ(recorder.GetEvents().size(), 8u);
    ASSERT_TRUE(recorder.Save(u"recording"));

    // The file, byte for byte, for the first two records.
    const std::string file = ReadFileBytes(gameDir + "/recording");
    // An 8-byte header and eight 16-byte records make 136 bytes. Both dropped events would have
    // made the file longer.
    ASSERT_EQ(file.size(), 8u + 8 * 16);
    // The header holds the size of one record, then the number of records.
    EXPECT_EQ(file.substr(0, 8), U32(16) + U32(8));
    // The arguments are time, kind, modifiers, value and packed data. Kind 0 is a button press;
    // the release below is kind 1, stamped 30, and its negative x must survive the packing.
    EXPECT_EQ(file.substr(8, 16), Record(0, 0, 1, 0, Point(10, 20)));
    EXPECT_EQ(file.substr(24, 16), Record(30, 1, 2, 2, Point(-5, 700)));

    CInputReplayer& replayer = CInputReplayer::GetInstance();
    ASSERT_TRUE(replayer.Load(u"recording"));
    replayer.Start();
    // At 1 ms only the press stamped 0 is due; the next stamp is 30.
    Step(1);
    EXPECT_EQ(fakeGui->events, std::vector<std::string>{"down 10,20 v0 m1 t0"});
    // Root time is now 101 ms, past the last stamp of 50, so a single update must deliver the
    // seven remaining events.
    Step(100);
    // Key and character data come back in decimal: 0x001E0001 is 1966081, U+00E9 is 233 and 0x12
    // is 18. The wheel keeps its negative delta.
    const std::vector<std::string> expected = {
        "down 10,20 v0 m1 t0",     "up -5,700 v2 m2 t0",  "move 1365,767 v0 m4 t0",
        "dblclk 3,4 v0 m0 t0",     "wheel 5,6 v-2 m3 t0", "keydown 10012 m1 l-2145648639",
        "keyup 65 m0 l1966081",    "char 233 m7 l18",
    };
    EXPECT_EQ(fakeGui->events, expected);
    EXPECT_FALSE(replayer.IsActive());
}

TEST_F(InputReplay, EventsAreReplayedAfterTheirTimeInFileOrder)
{
    // Kind 2 is a move. Two records share the stamp 40, so only their place in the file can order
    // them, and the one at 41 shows where a step stops.
    WriteRecording("replay",
                   {Record(0, 2, 0, 0, Point(1, 1)), Record(40, 0, 0, 0, Point(2, 2)),
                    Record(40, 1, 0, 0, Point(3, 3)), Record(41, 2, 0, 0, Point(4, 4))},
                   4);
    CInputReplayer& replayer = CInputReplayer::GetInstance();
    ASSERT_TRUE(replayer.Load(u"replay"));
    replayer.Start();
    Step(0); // no time has passed: not even the 0 ms event
    EXPECT_TRUE(fakeGui->events.empty());
    Step(1);
    EXPECT_EQ(fakeGui->events.size(), 1u);
    Step(39); // 40 ms: the events stamped 40 are not yet due
    EXPECT_EQ(fakeGui->events.size(), 1u);
    // At 41 ms both events stamped 40 go out in one update. The one stamped 41 stays, because an
    // event is due only once the time is greater than its stamp.
    Step(1);
    ASSERT_EQ(fakeGui->events.size(), 3u);
    EXPECT_EQ(fakeGui->events[1], "down 2,2 v0 m0 t0");
    EXPECT_EQ(fakeGui->events[2], "up 3,3 v0 m0 t0");
    EXPECT_TRUE(replayer.IsActive());
    // At 42 ms the last event goes out, and the replayer turns inactive in that same update.
    Step(1);
    EXPECT_EQ(fakeGui->events.size(), 4u);
    EXPECT_FALSE(replayer.IsActive());
}

TEST_F(InputReplay, TheRootClockPauseHoldsTheReplay)
{
    WriteRecording("replay", {Record(10, 2, 0, 0, Point(1, 1))}, 1);
    CInputReplayer& replayer = CInputReplayer::GetInstance();
    ASSERT_TRUE(replayer.Load(u"replay"));
    replayer.Start();
    CTimeManager::GetInstance().Pause(true);
    // The test clock moves 100 ms, ten times the stamp, but paused root time stands still and the
    // event is not due.
    Step(100);
    EXPECT_TRUE(fakeGui->events.empty());
    CTimeManager::GetInstance().Pause(false);
    // Eleven running milliseconds are just past the stamp of 10.
    Step(11);
    EXPECT_EQ(fakeGui->events.size(), 1u);
}

TEST_F(InputReplay, ReservedKindsAreSkipped)
{
    // Kinds 8 and 15 give no GUI event, yet they must not end the replay: the key press of kind 5
    // behind them still arrives, with value 65 and data 1.
    WriteRecording("replay", {Record(0, 8, 0, 0, 0), Record(0, 15, 0, 0, 0), Record(0, 5, 0, 65, 1)}, 3);
    ASSERT_TRUE(CInputReplayer::GetInstance().Load(u"replay"));
    CInputReplayer::GetInstance().Start();
    Step(1);
    EXPECT_EQ(fakeGui->events, std::vector<std::string>{"keydown 65 m0 l1"});
}

TEST_F(InputReplay, ACountBeyondTheFileReadsOnlyWhatIsThere)
{
    // The first count matches the whole records and leaves the half record as a tail. The other
    // two promise far more than the file holds; 0xFFFFFFFF records of 16 bytes would also overflow
    // a 32-bit size. After the header there are 40 bytes, so two records fit whichever count is
    // given.
    for (uint32_t count : {2u, 0xFFFFFFFFu, 1000000u}) {
        // Two whole records and half of a third.
        std::string file = U32(16) + U32(count) + Record(0, 2, 0, 0, Point(1, 1)) + Record(0, 2, 0, 0, Point(2, 2)) +
                           Record(0, 2, 0, 0, Point(3, 3)).substr(0, 8);
        ASSERT_TRUE(WriteFileBytes(gameDir + "/replay", file));
        CInputReplayer& replayer = CInputReplayer::GetInstance();
        // The replayer is the same object in each pass, so a size that stays at 2 also shows that
        // Load replaces the earlier events instead of adding to them.
        ASSERT_TRUE(replayer.Load(u"replay"));
        EXPECT_EQ(replayer.GetEvents().size(), 2u) << count;
    }
    // A smaller count reads no more than it says.
    WriteRecording("replay", {Record(0, 2, 0, 0, 0), Record(0, 2, 0, 0, 0)}, 1);
    ASSERT_TRUE(CInputReplayer::GetInstance().Load(u"replay"));
    EXPECT_EQ(CInputReplayer::GetInstance().GetEvents().size(), 1u);
}

TEST_F(InputReplay, ADamagedFileShowsTheErrorAndReplaysNothing)
{
    WriteRecording("good", {Record(0, 2, 0, 0, 0)}, 1);
    CInputReplayer& replayer = CInputReplayer::GetInstance();
    ASSERT_TRUE(replayer.Load(u"good"));

    // A missing file keeps what was loaded.
    EXPECT_FALSE(replayer.Load(u"missing"));
    EXPECT_EQ(replayer.GetEvents().size(), 1u);
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());

    // The first case states a record size of 32 instead of 16. The second is two bytes long, too
    // short for the header; its explicit length keeps the zero byte in the string.
    for (const std::string& bytes : {U32(32) + U32(1) + Record(0, 2, 0, 0, 0), std::string("\x10\x00", 2)}) {
        ClearRecordedMessageBoxes();
        ASSERT_TRUE(WriteFileBytes(gameDir + "/bad", bytes));
        EXPECT_FALSE(replayer.Load(u"bad"));
        // Unlike a missing file, a damaged one also discards the events loaded earlier, and it
        // shows exactly one box.
        EXPECT_TRUE(replayer.GetEvents().empty());
        ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
        EXPECT_EQ(GetRecordedMessageBoxes()[0].caption, "Ошибка");
    }
    // Starting with no events must leave the replayer inactive rather than waiting for something
    // to play.
    replayer.Start();
    Step(10);
    EXPECT_TRUE(fakeGui->events.empty());
    EXPECT_FALSE(replayer.IsActive());
}

TEST_F(InputReplay, MarkersAreDrawnOnlyWhileRunning)
{
    FakeRenderer fakeRenderer(journal);
    CInputReplayer& replayer = CInputReplayer::GetInstance();
    CInputRecorder& recorder = CInputRecorder::GetInstance();
    replayer.DrawMarker(fakeRenderer);
    recorder.DrawMarker(fakeRenderer);
    EXPECT_TRUE(fakeRenderer.quads.empty());

    // The stamp lies far ahead and time does not move here, so the replayer is still running when
    // its marker is drawn.
    WriteRecording("replay", {Record(1000, 2, 0, 0, 0)}, 1);
    ASSERT_TRUE(replayer.Load(u"replay"));
    replayer.Start();
    recorder.Start();
    replayer.DrawMarker(fakeRenderer);
    recorder.DrawMarker(fakeRenderer);
    ASSERT_EQ(fakeRenderer.quads.size(), 2u);
    // Quads are kept in drawing order, so the replayer's green triangle is first and the
    // recorder's red square second.
    const CQuad& triangle = fakeRenderer.quads[0];
    EXPECT_EQ(triangle.corners[1].x, 40);
    EXPECT_EQ(triangle.corners[1].y, 25);
    EXPECT_EQ(triangle.corners[2].x, 40);
    EXPECT_EQ(triangle.corners[3].y, 50);
    EXPECT_EQ(fakeRenderer.colors[0].ToArgb(), 0xFF00FF00u);
    EXPECT_EQ(fakeRenderer.quads[1].corners[2].x, 50);
    EXPECT_EQ(fakeRenderer.quads[1].corners[2].y, 50);
    EXPECT_EQ(fakeRenderer.colors[1].ToArgb(), 0xFFFF0000u);
}

// The program replays a recording the test wrote, started by its keys, and
// the replayed moves carry the system cursor along.
TEST_F(InputReplay, CtrlAltPReplaysTheRecordingIntoTheRunningProgram)
{
    WriteGameXml(R"(product="Tide")");
    // Declared before app, so it is destroyed after it and the pointer given to
    // SetSystemIntegration stays valid for the life of app.
    core::CStandaloneApplicationWindows system(false);
    core::CApplication app;
    app.SetSystemIntegration(&system);
    ASSERT_TRUE(app.Init());
    ASSERT_TRUE(app.SetWindowSize(false, true, 1366, 768));
    // The scale of 2 and the left edge of 10 give the GUI-to-window mapping that the cursor check
    // at the end relies on.
    renderer->aspectK = CVector2(2, 2);
    renderer->viewport = CRectF(10, 0, 1346, 768);
    WriteRecording("replay",
                   {Record(0, 2, 0, 0, Point(5, 6)), Record(5, 0, 0, 0, Point(5, 6)), Record(10, 1, 0, 0, Point(5, 6))},
                   3);

    // The posted message names only the P key, so Ctrl and Alt have to be down in the key state
    // before it is dispatched.
    headless::SetKeyDown(VK_LCONTROL, true);
    headless::SetKeyDown(VK_LMENU, true);
    ASSERT_TRUE(PostMessage(system.GetWindowHandle(), WM_KEYDOWN, 'P', 0));
    int frames = 0;
    bool started = false;
    // The replayer is inactive both before and after the replay, so the loop ends only once it has
    // been seen running. The limit of 100 frames stops a replay that never starts or never ends.
    while (frames < 100 && !(started && !CInputReplayer::GetInstance().IsActive())) {
        Message message;
        if (PeekMessage(message))
            DispatchMessage(message);
        // Sampled right after the dispatch and before the frame, so a replay started by the key is
        // noticed. With stamps up to 10 and 4 ms a frame, the replay spans several frames.
        started = started || CInputReplayer::GetInstance().IsActive();
        TestClock().Advance(4);
        app.FrameUpdate();
        ++frames;
    }
    const std::vector<std::string> expected = {"move 5,6 v0 m0 t0", "down 5,6 v0 m0 t0", "up 5,6 v0 m0 t0"};
    EXPECT_EQ(gui->events, expected);
    // The keys did not reach the GUI.
    EXPECT_EQ(std::find(gui->messages.begin(), gui->messages.end(), WM_KEYDOWN), gui->messages.end());

    CPoint cursor;
    // The position comes back in screen coordinates and is converted, so the check does not depend
    // on where the window stands. GUI point 5,6 becomes 5 * 2 + 10 = 20 and 6 * 2 = 12.
    system.GetCursorPos(cursor);
    system.ScreenToClient(cursor);
    EXPECT_EQ(cursor.x, 5 * 2 + 10);
    EXPECT_EQ(cursor.y, 6 * 2);
}

} // namespace
} // namespace bf::test
