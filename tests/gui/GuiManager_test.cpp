// GUI manager: root windows between frames, window messages to widgets
// through the view and its scale, capture, double clicks, the wheel, key
// codes and modifiers, pointer confinement, and silence during a replay.
#include <gtest/gtest.h>

#include "core/ApplicationTestDoubles.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "gui/GuiManager.h"
#include "GuiTestSupport.h"
#include "platform/WindowHeadless.h"

using namespace bf;
using namespace bf::gui;
using namespace platform;
using bf::test::CProbe;
using bf::test::CProbeWindow;
using bf::test::Log;
using bf::test::MakeProbe;
using bf::test::MakeWindow;

namespace {

// Despite its name the mask also covers key down, key up and characters, so the one probe can
// report every message kind that these tests send.
constexpr uint32_t kAllPointer = kEventMouseMove | kEventMouseDown | kEventMouseUp | kEventDoubleClick |
                                 kEventMouseWheel | kEventKeyDown | kEventKeyUp | kEventChar;

// The window's client area starts at (200, 100) on the screen; the view is
// (100, 50, 800, 600) at scale 2, so client (300, 250) is root (100, 100),
// the probe's (10, 10).
class GuiManagerTest : public bf::test::AppTest {
protected:
    // SetRootWindow only queues the window. The first Update installs it and makes log entries of
    // its own, which the last line drops so that a test sees just what it caused.
    void SetUp() override {
        AppTest::SetUp();
        WindowClass windowClass;
        windowClass.name = u"gui-test";
        windowClass.proc = &DefWindowProc;
        RegisterWindowClass(windowClass);
        window = CreateMainWindow(u"gui-test", u"gui", WS_POPUP, 200, 100, 1000, 700);
        ASSERT_NE(window, nullptr);
        manager = std::make_unique<CGuiManager>();
        manager->SetViewport(CRectF(100, 50, 800, 600), CVector2(2, 2));
        root = MakeWindow("root", &log);
        root->SetSize(400, 300);
        // The pad lies one layer below zero and fills the root, so a move that misses the probe
        // still has a widget to hit. It subscribes to moves alone and stays out of the press,
        // wheel and key logs.
        pad = MakeProbe("pad", &log, -1, kEventMouseMove);
        pad->SetSize(400, 300);
        probe = MakeProbe("p", &log, 1, kAllPointer);
        // The probe covers 90 to 110 on both axes. Root point (100, 100) is therefore (10, 10) in
        // its own coordinates, and root (0, 0) is (-90, -90).
        probe->SetPosition(90, 90);
        probe->SetSize(20, 20);
        root->AddChild(pad);
        root->AddChild(probe);
        manager->SetRootWindow(root);
        manager->Update();
        log.clear();
    }
    // The cursor manager is a singleton, so a lock left on by a test would reach the next one. The
    // manager and the root let go of the widgets first, and the window must be destroyed before
    // its class can be unregistered.
    void TearDown() override {
        CCursorManager::GetInstance().SetMouseInputLocked(false);
        manager.reset();
        root.reset();
        DestroyWindow(window);
        UnregisterWindowClass(u"gui-test");
        AppTest::TearDown();
    }
    // Calls the manager directly, past the message queue and the window procedure, so the effects
    // are complete when it returns.
    void Send(uint32_t message, WParam wParam, LParam lParam) {
        manager->HandleWindowMessage(window, message, wParam, lParam);
    }
    // Only the probe's entries.
    Log ProbeLog() const {
        Log out;
        // The space is part of the prefix: "p down" matches, while "pad move" does not, because
        // its second character is a letter.
        for (const std::string& line : log)
            if (line.rfind("p ", 0) == 0) out.push_back(line);
        return out;
    }

    WindowHandle window = nullptr;
    std::unique_ptr<CGuiManager> manager;
    // Root, pad and probe write to this one log, so its order is the order of the calls across
    // widgets. They hold its address, hence it is declared before them and destroyed after them.
    Log log;
    boost::intrusive_ptr<CProbeWindow> root;
    boost::intrusive_ptr<CProbe> pad;
    boost::intrusive_ptr<CProbe> probe;
};

// Writes down what the gesture list passes on. Only the press entry carries the time, and at(0)
// throws if a call comes with no point.
class CRecordingGesture : public CGesture {
public:
    void OnMouseDown(const std::vector<CPoint>& points, uint32_t time) override {
        heard.push_back("down " + bf::test::PointText(points.at(0)) + " t" + std::to_string(time));
    }
    void OnMouseMove(const std::vector<CPoint>& points, uint32_t) override {
        heard.push_back("move " + bf::test::PointText(points.at(0)));
    }
    void OnMouseUp(const std::vector<CPoint>& points, uint32_t) override {
        heard.push_back("up " + bf::test::PointText(points.at(0)));
    }
    void Update() override { heard.push_back("update"); }
    void Reset() override {
        heard.push_back("reset");
        // Back to state 0, the gesture is fed again. In state 4 the listener test sees neither
        // updates nor moves arrive.
        m_State = 0;
    }
    std::vector<std::string> heard;
};

} // namespace

TEST_F(GuiManagerTest, RootChangesOnlyAtTheNextUpdate) {
    auto first = MakeWindow("first", &log);
    auto second = MakeWindow("second", &log);
    // The old root answers its close hook with false and is replaced all the same: the answer does
    // not hold up the change.
    root->closeAnswer = false;
    manager->SetRootWindow(first);
    // The second call replaces the window still waiting. The first was never installed, so it gets
    // neither show nor close, and the count of 1 below is the test's own pointer.
    manager->SetRootWindow(second);
    EXPECT_EQ(manager->GetRoot(), root);
    manager->Update();
    EXPECT_EQ(log, (Log{"root close", "second show", "second update"}));
    EXPECT_EQ(manager->GetRoot(), second);
    EXPECT_EQ(first->GetRefCount(), 1u);

    // A handler that sets a new root: the press still finishes on the old one.
    auto third = MakeWindow("third", &log);
    auto button = MakeProbe("button", &log, 0, kEventMouseDown);
    button->SetSize(50, 50);
    // The new root is set in the middle of a press. Both passes must still run on the old root,
    // and GetRoot changes only with the Update that follows.
    button->hook = [&] { manager->SetRootWindow(third); };
    second->AddChild(button);
    log.clear();
    // Called directly, the manager takes root coordinates, so the view and its scale do not apply:
    // (10, 10) reaches the button unchanged.
    manager->OnMouseDown(CPoint(10, 10), 0, 0, 0);
    EXPECT_EQ(log, (Log{"button down 10,10 hit", "button down 10,10 broadcast"}));
    EXPECT_EQ(manager->GetRoot(), second);
    manager->Update();
    EXPECT_EQ(manager->GetRoot(), third);
    EXPECT_EQ(manager->GetRootWindow(), core::CWindowPtr(third));
}

TEST_F(GuiManagerTest, RemovedRootIsDroppedWithoutCloseAndInactiveRootIsLeftAlone) {
    CRenderer renderer;
    root->AddFlags(kWidgetInactive);
    manager->Update();
    // Render tells the two cases apart: 0 with a root that is inactive, -1 with no root at all.
    EXPECT_EQ(manager->Render(renderer), 0);
    Send(WM_LBUTTONDOWN, 0, MakeLParam(300, 250));
    Send(WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(log.empty());
    // Pairs with the press above so that no button stays down. The log is not cleared before the
    // next check, so this release must go unheard too.
    Send(WM_LBUTTONUP, 0, MakeLParam(300, 250));

    root->RemoveFlags(kWidgetInactive);
    root->AddFlags(kWidgetRemoved);
    manager->Update();
    EXPECT_TRUE(log.empty()); // no close hook
    EXPECT_FALSE(manager->GetRoot());
    EXPECT_EQ(manager->Render(renderer), -1);
    bf::test::Journal journal;
    bf::test::FakeRenderer other(journal);
    EXPECT_EQ(manager->Render(other), -1);
    manager->OnMouseDown(CPoint(100, 100), 0, 0, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(GuiManagerTest, PressThatRemovesTheRootGetsNoBroadcastPass) {
    // The hook runs in the hit pass and flags the root as removed, which cancels the broadcast
    // pass. Merely setting another root in a handler leaves both passes intact.
    probe->hook = [&] { root->AddFlags(kWidgetRemoved); };
    Send(WM_LBUTTONDOWN, 0, MakeLParam(300, 250));
    EXPECT_EQ(ProbeLog(), (Log{"p down 10,10 hit"}));
}

TEST_F(GuiManagerTest, ButtonMessagesReachTheWidgetUnderThePoint) {
    struct Case {
        uint32_t message;
        const char* entry;
        int button;
    };
    // Right and middle double clicks arrive as plain presses with their button number. Only the
    // left one becomes a double click, which carries no button, so its row expects the -1 put
    // there before the message.
    const Case cases[] = {
        {WM_LBUTTONDOWN, "down", 0}, {WM_LBUTTONUP, "up", 0},   {WM_RBUTTONDOWN, "down", 1},
        {WM_RBUTTONUP, "up", 1},     {WM_MBUTTONDOWN, "down", 2}, {WM_MBUTTONUP, "up", 2},
        {WM_RBUTTONDBLCLK, "down", 1}, {WM_MBUTTONDBLCLK, "down", 2}, {WM_LBUTTONDBLCLK, "double", -1},
    };
    for (const Case& c : cases) {
        log.clear();
        probe->lastButton = -1;
        Send(c.message, MK_SHIFT | MK_CONTROL, MakeLParam(300, 250));
        const std::string entry = std::string("p ") + c.entry + " 10,10";
        // A pointer message makes two passes: first to the widget under the point, then a
        // broadcast to the subscribers wherever they lie, each with the point in its own
        // coordinates.
        EXPECT_EQ(ProbeLog(), (Log{entry + " hit", entry + " broadcast"})) << c.message;
        EXPECT_EQ(probe->lastButton, c.button) << c.message;
        EXPECT_EQ(probe->lastModifiers, kModifierShift | kModifierCtrl) << c.message;
    }
    // The mouse message's wParam has flags for Shift and Ctrl but none for Alt, so Alt has to come
    // from the keyboard state.
    headless::SetKeyDown(VK_MENU, true);
    Send(WM_LBUTTONDOWN, MK_SHIFT, MakeLParam(300, 250));
    EXPECT_EQ(probe->lastModifiers, kModifierShift | kModifierAlt);
    // Outside the probe only the broadcast pass reaches it.
    log.clear();
    // Client (100, 50) is the view's origin and so root (0, 0). Less the probe's position of (90,
    // 90), that gives the (-90, -90) it hears.
    Send(WM_LBUTTONDOWN, 0, MakeLParam(100, 50));
    EXPECT_EQ(ProbeLog(), (Log{"p down -90,-90 broadcast"}));
}

// The count follows the buttons held: 1 after the left press, 2 after the right, 1 after the left
// release, and the window lets go of the capture at 0.
TEST_F(GuiManagerTest, CaptureFollowsPressesAndNeverGoesBelowZero) {
    Send(WM_LBUTTONDOWN, 0, MakeLParam(300, 250));
    EXPECT_EQ(headless::GetState().capture, window);
    Send(WM_RBUTTONDOWN, 0, MakeLParam(300, 250));
    Send(WM_LBUTTONUP, 0, MakeLParam(300, 250));
    EXPECT_EQ(manager->GetCaptureCount(), 1);
    EXPECT_EQ(headless::GetState().capture, window);
    Send(WM_RBUTTONUP, 0, MakeLParam(300, 250));
    EXPECT_EQ(manager->GetCaptureCount(), 0);
    EXPECT_EQ(headless::GetState().capture, nullptr);

    // A release without its press (the count was reset on deactivation)
    // leaves the count at 0, and the next press captures again.
    Send(WM_LBUTTONDOWN, 0, MakeLParam(300, 250));
    manager->ReleaseMouseCapture();
    EXPECT_EQ(headless::GetState().capture, nullptr);
    // If this stray release took the count to -1, the next press would only bring it back to 0 and
    // the check for 1 would fail.
    Send(WM_LBUTTONUP, 0, MakeLParam(300, 250));
    EXPECT_EQ(manager->GetCaptureCount(), 0);
    Send(WM_LBUTTONDOWN, 0, MakeLParam(300, 250));
    EXPECT_EQ(manager->GetCaptureCount(), 1);
    EXPECT_EQ(headless::GetState().capture, window);
}

TEST_F(GuiManagerTest, WheelTurnsInWholeNotchesAtScreenPoints) {
    // A notch is 120 and the division cuts toward zero, so -119 gives 0 and not -1. A turn of 0
    // notches is still delivered.
    const int deltas[][2] = {{60, 0}, {120, 1}, {-240, -2}, {-119, 0}, {360, 3}};
    for (const auto& d : deltas) {
        log.clear();
        // Wheel messages carry screen points, unlike the button messages: (500, 350) less the
        // window's (200, 100) is client (300, 250), the probe's (10, 10). The delta sits in the
        // high word and is read back signed, so -240 gives -2.
        Send(WM_MOUSEWHEEL, MakeWParam(MK_CONTROL, static_cast<uint32_t>(d[0])), MakeLParam(500, 350));
        EXPECT_EQ(ProbeLog(), (Log{"p wheel " + std::to_string(d[1]) + " 10,10 hit",
                                   "p wheel " + std::to_string(d[1]) + " 10,10 broadcast"}))
            << d[0];
        EXPECT_EQ(probe->lastModifiers, kModifierCtrl);
    }
}

// Digits and capital letters keep their own value, the other known keys are numbered from 10000,
// and an unknown key gives 0. F12 is the last function key mapped, so VK_F1 + 12 gives 0.
// Lowercase 'a' is no letter key here: as a virtual key, that value is a numpad digit.
TEST(GuiKeyCodes, VirtualKeysMapToFrameworkCodes) {
    const std::pair<int, unsigned> cases[] = {
        {'0', '0'},         {'9', '9'},         {'A', 'A'},           {'Z', 'Z'},          {VK_LEFT, 10000},
        {VK_RIGHT, 10001},  {VK_UP, 10002},     {VK_DOWN, 10003},     {VK_HOME, 10004},    {VK_END, 10005},
        {VK_PRIOR, 10006},  {VK_NEXT, 10007},   {VK_INSERT, 10008},   {VK_DELETE, 10009},  {VK_SPACE, 10010},
        {VK_BACK, 10011},   {VK_RETURN, 10012}, {VK_TAB, 10013},      {VK_ESCAPE, 10014},  {VK_F1, 10015},
        {VK_F12, 10026},    {VK_OEM_2, 10027},  {VK_OEM_MINUS, 10029}, {VK_OEM_PLUS, 10030}, {VK_NUMPAD0 + 5, 0},
        {VK_F1 + 12, 0},    {VK_SHIFT, 0},      {'a', 0},             {VK_OEM_COMMA, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyToKeyCode(c.first), c.second) << c.first;
}

TEST_F(GuiManagerTest, KeyMessagesCarryCodesAndKeyboardModifiers) {
    headless::SetKeyDown(VK_SHIFT, true);
    headless::SetKeyDown(VK_MENU, true);
    CCursorManager::GetInstance().SetMouseInputLocked(true); // keys are not locked
    Send(WM_KEYDOWN, VK_F12, 7);
    EXPECT_EQ(probe->lastModifiers, kModifierShift | kModifierAlt);
    Send(WM_SYSKEYDOWN, 'Q', 0);
    Send(WM_KEYUP, VK_ESCAPE, 0);
    // A key without a code is still sent, as 0. The dead character below is dropped and leaves no
    // entry.
    Send(WM_SYSKEYUP, VK_NUMPAD0, 0);
    Send(WM_CHAR, 'x', 0);
    Send(WM_DEADCHAR, 'x', 0);
    // Keys have no point and thus no hit pass, only the broadcast.
    EXPECT_EQ(ProbeLog(), (Log{"p key 10026 broadcast", "p key 81 broadcast", "p keyup 10014 broadcast",
                               "p keyup 0 broadcast", "p char 120 broadcast"}));
    headless::SetKeyDown(VK_CONTROL, true);
    EXPECT_EQ(CGuiManager::GetKeyModifiers(), kModifierShift | kModifierCtrl | kModifierAlt);
}

TEST_F(GuiManagerTest, WindowedMovesClampIntoTheViewAndSetTheCursor) {
    CCursorManager& cursors = CCursorManager::GetInstance();
    // Starts from another shape, so that the pointer shape found after the move is shown to be the
    // move's doing.
    cursors.SetCursor(kCursorHand);
    // The left bar counts as the view's left edge.
    Send(WM_MOUSEMOVE, 0, MakeLParam(50, 300));
    // Client x 50 is left of the view's 100 and is clamped to root 0, while y is (300 - 50) / 2 =
    // 125. The pad is hit, and the broadcast then goes to the probe on the higher layer first.
    EXPECT_EQ(log, (Log{"pad move 0,125 hit", "p move -90,35 broadcast", "pad move 0,125 broadcast"}));
    EXPECT_EQ(bf::test::PointText(cursors.GetMousePosition()), "0,125");
    EXPECT_EQ(cursors.GetCursor(), kCursorPointer);

    log.clear();
    Send(WM_MOUSEMOVE, 0, MakeLParam(300, 250));
    EXPECT_EQ(ProbeLog(), (Log{"p move 10,10 hit", "p move 10,10 broadcast"}));
}

TEST_F(GuiManagerTest, FullScreenMovesOutsideTheViewWarpTheCursorInside) {
    core::CApplication app;
    renderer->fullscreen = true;
    // The fractional edge narrows the whole pixels inside: the left edge 100.5 goes up to 101 and
    // the right edge 900.5 down to 900. In y, 0 and 600 both still count as inside.
    manager->SetViewport(CRectF(100.5f, 0, 800, 600), CVector2(1, 1));
    const struct {
        int x, y;
        int warpX, warpY; // client point the cursor is sent to
    } cases[] = {{100, 300, 101, 300}, {901, 300, 900, 300}, {500, 601, 500, 600}, {-5, -5, 101, 0}};
    for (const auto& c : cases) {
        log.clear();
        // Negative coordinates travel as 16-bit halves of lParam and must be read back signed, or
        // (-5, -5) would land far to the right and below.
        Send(WM_MOUSEMOVE, 0, MakeLParam(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y)));
        EXPECT_TRUE(log.empty()) << c.x;
        Point cursor;
        GetCursorPos(cursor);
        // GetCursorPos answers in screen pixels, so the window's origin (200, 100) is added to the
        // expected client point.
        EXPECT_EQ(cursor.x, c.warpX + 200) << c.x;
        EXPECT_EQ(cursor.y, c.warpY + 100) << c.x;
        // The move to the warped point is inside and is dispatched.
        Send(WM_MOUSEMOVE, 0, MakeLParam(static_cast<uint32_t>(c.warpX), static_cast<uint32_t>(c.warpY)));
        EXPECT_FALSE(log.empty()) << c.x;
    }
}

TEST_F(GuiManagerTest, LockedMouseAndReplaysSilenceWindowMessages) {
    CCursorManager::GetInstance().SetMouseInputLocked(true);
    Send(WM_LBUTTONDOWN, 0, MakeLParam(300, 250));
    Send(WM_MOUSEMOVE, 0, MakeLParam(300, 250));
    // The lock also stops direct calls, whereas a replay stops only the window messages. A press
    // refused either way must not take the capture, as nothing would count its release.
    manager->OnMouseDown(CPoint(100, 100), 0, 0, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager->GetCaptureCount(), 0);
    CCursorManager::GetInstance().SetMouseInputLocked(false);

    CInputReplayer::GetInstance().Start();
    Send(WM_LBUTTONDOWN, 0, MakeLParam(300, 250));
    Send(WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager->GetCaptureCount(), 0);
    // The replayer's own calls go through.
    manager->OnMouseDown(CPoint(100, 100), 0, 0, 0);
    manager->OnKeyDown('A', 0, 0);
    EXPECT_EQ(ProbeLog(), (Log{"p down 10,10 hit", "p down 10,10 broadcast", "p key 65 broadcast"}));
    // The replayer is a singleton too; left running, it would go on silencing window messages.
    CInputReplayer::GetInstance().Stop();
}

TEST_F(GuiManagerTest, PointsConvertThroughTheViewScaleAndRoot) {
    root->SetPosition(10, 0);
    // The view comes off first, then the scale, then the root's position: (300 - 100) / 2 - 10 =
    // 90 and (250 - 50) / 2 = 100. The way back undoes these steps in reverse.
    EXPECT_EQ(bf::test::PointText(manager->ScreenToRoot(CPoint(300, 250))), "90,100");
    EXPECT_EQ(bf::test::PointText(manager->RootToScreen(CPoint(90, 100))), "300,250");
    // A fractional origin is truncated; odd pixels fall to the lower unit.
    manager->SetViewport(CRectF(99.7f, 0, 800, 600), CVector2(2, 2));
    // The origin 99.7 becomes 99, so x is 203 / 2 = 101 after rounding down, less the root's 10,
    // and y is 3 / 2 = 1.
    EXPECT_EQ(bf::test::PointText(manager->ScreenToRoot(CPoint(302, 3))), "91,1");
    // A zero scale gives 0 rather than an undefined division.
    manager->SetViewport(CRectF(0, 0, 0, 0), CVector2(0, 0));
    // The scaled part is 0 on both axes, and the root's position is still taken off, which leaves
    // -10 in x.
    EXPECT_EQ(bf::test::PointText(manager->ScreenToRoot(CPoint(302, 3))), "-10,0");

    // Without a root both conversions hand the point back unchanged, even though the view still
    // has its zero scale.
    manager->ReleaseWindows();
    EXPECT_EQ(bf::test::PointText(manager->ScreenToRoot(CPoint(302, 3))), "302,3");
    EXPECT_EQ(bf::test::PointText(manager->RootToScreen(CPoint(5, 6))), "5,6");
}

TEST_F(GuiManagerTest, ListenersHearPointerInputInWindowPixels) {
    auto gesture = std::make_shared<CRecordingGesture>();
    EXPECT_TRUE(manager->GetGestures().Add(gesture, "probe"));
    // The same gesture is refused a second time, even without a name, so it cannot hear an event
    // twice.
    EXPECT_FALSE(manager->GetGestures().Add(gesture));
    Send(WM_LBUTTONDOWN, 0, MakeLParam(300, 250));
    Send(WM_LBUTTONUP, 0, MakeLParam(302, 250));
    manager->Update();
    gesture->SetState(4); // finished: reset by the next press only
    manager->Update();
    manager->OnMouseMove(CPoint(0, 0), 0, 0);
    // Listeners get window pixels even from a direct call in root units: 100 * 2 + 100 = 300 and
    // 100 * 2 + 50 = 250. The reset comes before the press is passed on, so the gesture starts
    // afresh with it.
    manager->OnMouseDown(CPoint(100, 100), 0, 0, 9);
    EXPECT_EQ(gesture->heard, (std::vector<std::string>{"down 300,250 t0", "up 302,250", "update", "reset",
                                                         "down 300,250 t9"}));
    manager->GetGestures().Remove("probe");
    EXPECT_TRUE(manager->GetGestures().IsEmpty());
}

TEST_F(GuiManagerTest, ModalChildrenAreReachedThroughTheInterface) {
    auto dialog = MakeWindow("dialog", &log);
    root->OpenChildWindow(dialog);
    EXPECT_EQ(manager->GetChildWindow(root), core::CWindowPtr(dialog));
    // A window with no modal child and a null window both give a null pointer.
    EXPECT_FALSE(manager->GetChildWindow(dialog));
    EXPECT_FALSE(manager->GetChildWindow(core::CWindowPtr()));
}

TEST(DoubleClickDetector, NearClicksWithinTheTimeWindowMatch) {
    CDoubleClickDetector detector;
    EXPECT_FALSE(detector.RecordClickAt(CPoint(10, 10), 1000));
    EXPECT_TRUE(detector.RecordClickAt(CPoint(20, 10), 1200));
    EXPECT_EQ(bf::test::PointText(detector.GetLastDoubleClick()), "20,10");
    // Nearness is measured from the double click at (20, 10): 30 pixels away still counts, 60 does
    // not.
    EXPECT_TRUE(detector.IsNearLastDoubleClick(CPoint(50, 10)));
    EXPECT_FALSE(detector.IsNearLastDoubleClick(CPoint(80, 10)));
    EXPECT_FALSE(detector.RecordClickAt(CPoint(200, 10), 1300)); // too far
    EXPECT_FALSE(detector.RecordClickAt(CPoint(20, 10), 1600));  // too late
    EXPECT_EQ(bf::test::PointText(detector.GetLastDoubleClick()), "-1,-1");
    // (-1, -1) stands for no double click, so it must not count as near even to the very same
    // point.
    EXPECT_FALSE(detector.IsNearLastDoubleClick(CPoint(-1, -1)));
}

TEST_F(GuiManagerTest, PointEventSendersCarryTheirArgumentsThroughBothPasses) {
    // A widget of its own, since these events carry floats and a value. It fills the root at its
    // origin, so it hears root coordinates as they are.
    struct CPointProbe : CWidget {
        CPointProbe() : CWidget(bf::test::Name("points"), 0, kEventPointDeltaA | kEventPointScale) {}
        bool OnPointDeltaEventA(const CPoint& p, float dx, float dy, int value, bool broadcast) override {
            // The two offsets are logged as their sum, 1.5 + 2.0, which to_string prints with six
            // decimals as 3.500000.
            heard.push_back("delta " + bf::test::PointText(p) + " " + std::to_string(dx + dy) + " " +
                            std::to_string(value) + (broadcast ? " broadcast" : " hit"));
            return false;
        }
        bool OnPointScaleEvent(const CPoint& p, float scale, int value, bool broadcast) override {
            heard.push_back("scale " + bf::test::PointText(p) + " " + std::to_string(scale) + " " +
                            std::to_string(value) + (broadcast ? " broadcast" : " hit"));
            return false;
        }
        std::vector<std::string> heard;
    };
    const boost::intrusive_ptr<CPointProbe> points(new CPointProbe);
    points->SetSize(400, 300);
    root->AddChild(points);
    manager->SendPointDeltaEventA(CPoint(300, 250), 1.5f, 2.0f, 7);
    manager->SendPointScaleEvent(CPoint(300, 250), 0.5f, 3);
    manager->SendPointEventA(CPoint(300, 250)); // not subscribed, not overridden: nothing
    EXPECT_EQ(points->heard,
              (std::vector<std::string>{"delta 100,100 3.500000 7 hit", "delta 100,100 3.500000 7 broadcast",
                                        "scale 100,100 0.500000 3 hit", "scale 100,100 0.500000 3 broadcast"}));
}
