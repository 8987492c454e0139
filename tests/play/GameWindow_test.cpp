/*
 * Plays small fixture scenes through the game window and checks which input, time and messages get
 * through in each state. Tests usually call Start(), send a click or message, then run Frame(),
 * since scripts and deferred windows act during a frame and not inside the input call. The scene's
 * scripts leave lines in a log that TakeLog() returns, and the cursor and the child window show
 * the rest. A busy quest, a completed level and an open menu window each hold back part of the
 * game, and several tests check both the refusal and the recovery.
 */
#include "game/play/GameWindow.h"
#include "game/play/overlays/PauseMenu.h"

#include "game/ui/AchievementsWindow.h"
#include "game/ui/CollectionsWindow.h"
#include "game/ui/DifficulityDialog.h"
#include "game/ui/GuideWindow.h"
#include "gui/GuiManager.h"
#include "PlayTestSupport.h"
#include "quest/ClipObject.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;

class GameWindowTest : public PlayFixture {};

// Squares of the fixture's start scenes.
constexpr int kFinishX = 50, kBusyX = 150, kMarkX = 250, kDoorX = 350, kRowY = 50;

// Each row starts a new game, brings it into the wanted state and clicks the same square. The
// return value and the log are checked apart, because a click can be taken without reaching the
// scene, as the right button shows.
TEST_F(GameWindowTest, ClicksReachTheSceneOnlyOnTheFirstLeftPassOfAnIdleRunningLevel)
{
    const struct {
        bool busy;
        bool levelComplete;
        int button;
        bool broadcast;
        bool taken;
        bool sceneGetsIt;
    } cases[] = {
        {false, false, 0, false, true, true},
        {false, false, 0, true, false, false},
        {true, false, 0, false, false, false},
        {false, true, 0, false, false, false},
        // The right button is always taken and never reaches the scene.
        {false, false, 1, false, true, false},
        {false, false, 1, true, true, false},
        {true, false, 1, false, true, false},
        // Other buttons go nowhere.
        {false, false, 2, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "busy " << c.busy << " complete " << c.levelComplete << " button "
                                        << c.button << " broadcast " << c.broadcast);
        Start();
        if (c.busy) {
            // The script begins in the frame after the click, so the busy state can only be
            // asserted once Frame() has run.
            ASSERT_TRUE(Click(kBusyX, kRowY));
            Frame();
            ASSERT_TRUE(window->GetQuest()->IsBusy());
        }
        if (c.levelComplete)
            window->SetLevelComplete();
        // Drops what the setup logged, leaving only the tested click's own output.
        TakeLog();
        EXPECT_EQ(window->OnMouseDown(bf::CPoint(kMarkX, kRowY), c.button, 0, c.broadcast), c.taken);
        Frame();
        EXPECT_EQ(TakeLog(), c.sceneGetsIt ? Log{"mark L1"} : Log{});
    }
}

TEST_F(GameWindowTest, DoubleClicksAndHoverFollowTheSameRefusals)
{
    Start();
    EXPECT_TRUE(window->OnDoubleClick(bf::CPoint(kMarkX, kRowY), 0, false));
    EXPECT_FALSE(window->OnDoubleClick(bf::CPoint(kMarkX, kRowY), 0, true));
    Frame();
    // One line for two double clicks: the broadcast one was refused and left nothing for the frame
    // to run.
    EXPECT_EQ(TakeLog(), Log{"mark L1"});

    // Hover over a scene link: the pointer stays while the link has no
    // arrow to show; the last position is kept even when refused.
    window->SetLevelComplete();
    window->OnMouseMove(bf::CPoint(kDoorX, kRowY), 0, false);
    EXPECT_EQ(window->GetLastMousePosition().x, kDoorX);
}

TEST_F(GameWindowTest, ASceneLinkOpensItsSceneAndHoverPicksTheTargetsCursor)
{
    Start();
    EXPECT_EQ(TopScene(), "SL1");
    ASSERT_TRUE(Click(kDoorX, kRowY));
    Frame();
    // The link only starts a transition; the target becomes the top scene when that is finished.
    FinishTransition();
    EXPECT_EQ(TopScene(), "TL1");
    // The effects view has to follow the top view to the new scene.
    EXPECT_EQ(window->GetEffectsView().GetScene(), window->GetTopView().GetScene());
    Hover(50, 50);
    EXPECT_EQ(Cursor(), CGameCursors::kTake) << "the tk_ object under the pointer";
    Hover(700, 700);
    EXPECT_EQ(Cursor(), bf::kCursorPointer);
    ASSERT_TRUE(Click(50, 50));
    Frame();
    EXPECT_EQ(TakeLog(), Log{"mark coin"});
}

TEST_F(GameWindowTest, BusyScriptsShowTheHourglassAndHoverComesBackWhenTheyEnd)
{
    Start();
    Hover(kMarkX, kRowY);
    EXPECT_EQ(Cursor(), bf::kCursorHand);
    ASSERT_TRUE(Click(kBusyX, kRowY));
    Frame();
    EXPECT_EQ(Cursor(), bf::kCursorHourglass);
    // This move is refused, yet its position is remembered. That is what later brings back the
    // hand without another move: the last position is the mark square, not the busy square that
    // was clicked.
    window->OnMouseMove(bf::CPoint(kMarkX, kRowY), 0, false);
    EXPECT_EQ(Cursor(), bf::kCursorHourglass) << "no hover while busy";
    // The limit of 60 frames keeps a script that never ends from hanging the test; the assertion
    // below then reports it.
    for (int i = 0; i < 60 && window->GetQuest()->IsBusy(); ++i)
        Frame();
    ASSERT_FALSE(window->GetQuest()->IsBusy());
    Frame();
    EXPECT_EQ(Cursor(), bf::kCursorHand) << "hover at the last position once idle";
}

TEST_F(GameWindowTest, AMenuWindowFreezesTheGameButItselfStillUpdates)
{
    Start();
    ASSERT_TRUE(Click(kBusyX, kRowY));
    Frame();
    // Read while the script is running and before the menu opens, as the value that must stand
    // still.
    const int countdown = window->GetAutosaveCountdown();
    window->OnMessage("open_ach_wnd", nullptr);
    ASSERT_TRUE(window->IsMenuWindowOpen());
    ASSERT_NE(dynamic_cast<CAchievementsWindow*>(window->GetChildWindow().get()), nullptr);
    // Sixty frames are as many as the hourglass test allows this same script to finish in, so a
    // quest still busy afterwards was held by the menu and not merely slow.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_TRUE(window->GetQuest()->IsBusy()) << "the scripts stood still";
    EXPECT_EQ(window->GetAutosaveCountdown(), countdown);
    // The modal window's own update runs: a child marked removed goes.
    window->GetChildWindow()->AddFlags(bf::gui::kWidgetRemoved);
    Frame();
    EXPECT_EQ(window->GetChildWindow(), nullptr);
    // The close message is sent separately from the removal of the child. After it a single frame
    // is enough to make the countdown fall again.
    window->OnMessage("ingame_menu_wnd_closed", nullptr);
    EXPECT_FALSE(window->IsMenuWindowOpen());
    Frame();
    EXPECT_LT(window->GetAutosaveCountdown(), countdown);
}

TEST_F(GameWindowTest, MenuWindowsOpenAndCloseByTheirMessages)
{
    const struct {
        const char* open;
        const char* close;
        // A plain function pointer, which the captureless lambdas below convert to. The cast of a
        // null child gives null, so a window that never opened fails the check too.
        bool (*isShown)(bf::gui::CBaseWindow*);
    } cases[] = {
        {"open_guide_window", "close_guide_window",
         [](bf::gui::CBaseWindow* w) { return dynamic_cast<CGuideWindow*>(w) != nullptr; }},
        {"open_col_wnd", "close_col_wnd",
         [](bf::gui::CBaseWindow* w) { return dynamic_cast<CCollectionsWindow*>(w) != nullptr; }},
        {"open_ach_wnd", "ingame_menu_wnd_closed",
         [](bf::gui::CBaseWindow* w) { return dynamic_cast<CAchievementsWindow*>(w) != nullptr; }},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        window->OnMessage(c.open, nullptr);
        EXPECT_TRUE(window->IsMenuWindowOpen());
        EXPECT_TRUE(c.isShown(window->GetChildWindow().get()));
        window->UpdateLayout();
        window->OnMessage(c.close, nullptr);
        // Closing takes effect within the message itself: both checks hold without a frame in
        // between.
        EXPECT_FALSE(window->IsMenuWindowOpen());
        EXPECT_EQ(window->GetChildWindow(), nullptr);
    }
    // The menu button's pause menu, closed by its continue.
    window->OnMessage("menu_button", nullptr);
    EXPECT_TRUE(window->IsMenuWindowOpen());
    EXPECT_NE(dynamic_cast<CPauseMenu*>(window->GetChildWindow().get()), nullptr);
    window->OnMessage("ingame_menu_wnd_closed", nullptr);
    EXPECT_FALSE(window->IsMenuWindowOpen());
    // The damaged-save dialog's OK asks for the difficulty at the next
    // update, in the middle of the screen.
    window->OnMessage("corrupt_dlg_ok", nullptr);
    EXPECT_EQ(window->GetChildWindow(), nullptr);
    // The dialog does not exist until this frame; right after the message the child is still null.
    Frame();
    auto* dialog = dynamic_cast<CDifficulityDialog*>(window->GetChildWindow().get());
    ASSERT_NE(dialog, nullptr);
    // Centred across a width of 1366: a dialog 600 wide would stand at 383.
    EXPECT_FLOAT_EQ(dialog->GetPosition().x, (1366 - dialog->GetSize().x) / 2);
}

TEST_F(GameWindowTest, BeforeAGameStartsTheWindowRunsAndDrawsNothingOfAScene)
{
    // Make() without Start() gives a window that has no quest yet, so clicks must be refused and a
    // frame must cope with the null quest.
    LoadQuest(FixtureQuestXml());
    Make();
    EXPECT_FALSE(window->IsGameStarted());
    EXPECT_FALSE(Click(kMarkX, kRowY));
    Frame();
    EXPECT_EQ(window->GetQuest(), nullptr);
    EXPECT_EQ(TopScene(), "");
}

TEST_F(GameWindowTest, TheDifficultyMarkerShowsOnlyAtCasual)
{
    // Set before Start(), so the scene comes up with difficulty 0 already in force.
    Profile().SetDifficulty(0);
    Start();
    qe::CClipObject* marker = nullptr;
    ASSERT_TRUE(window->GetTopView().GetScene()->TryGetClipObject(qe::RecordName("HOG"), marker));
    EXPECT_EQ(marker->GetClip().GetColor().alpha, 255);
    Profile().SetDifficulty(1);
    // A changed profile is carried into the running scene by this call. The marker is then hidden
    // through its colour, not removed, so the pointer found earlier can still be read.
    window->ApplyDifficultyToScene();
    EXPECT_EQ(marker->GetClip().GetColor().alpha, 0);
    EXPECT_EQ(marker->GetClip().GetColor().red, 0);
}

TEST_F(GameWindowTest, OnlyTheNewestLiveWindowIsTheInstance)
{
    LoadQuest(FixtureQuestXml());
    boost::intrusive_ptr<CGameWindow> first(new CGameWindow());
    EXPECT_EQ(CGameWindow::GetInstance(), first.get());
    {
        boost::intrusive_ptr<CGameWindow> second(new CGameWindow());
        EXPECT_EQ(CGameWindow::GetInstance(), second.get());
    }
    // The first window is still alive here, but the instance does not fall back to it: once the
    // newest is gone, there is none.
    EXPECT_EQ(CGameWindow::GetInstance(), nullptr) << "never a destroyed window";
    first.reset();
    EXPECT_EQ(CGameWindow::GetInstance(), nullptr);
}

TEST_F(GameWindowTest, TheAutosaveAfterAnHourOfPlayUnlocksItsAchievementInTheCollectorsEdition)
{
    // The standard edition goes first, where the achievement must stay locked even after the long
    // play time.
    for (const int edition : {kStandardEdition, kCollectorsEdition}) {
        SCOPED_TRACE(edition);
        UseEdition(edition);
        Start();
        // One frame as long as the whole interval runs the countdown out; reading the full
        // interval afterwards shows that it was restarted.
        Frame(CGameWindow::kAutosaveInterval);
        EXPECT_EQ(window->GetAutosaveCountdown(), CGameWindow::kAutosaveInterval);
        EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(achievement::kLongPlay)) << "too early";
        // The time passes first, and the achievement is looked at only after the next full
        // interval, when the countdown runs out again.
        Advance(CGameWindow::kLongPlayTime);
        Frame(CGameWindow::kAutosaveInterval);
        EXPECT_EQ(Profile().GetAchievements().IsUnlocked(achievement::kLongPlay),
                  edition == kCollectorsEdition);
    }
}

// Turns on the debug setting for the tests that use it; the plain fixture shows the same keys
// being refused.
class DebugGameWindowTest : public PlayFixture {
protected:
    std::string GameSettings() const override { return "debug=\"1\""; }
};

TEST_F(GameWindowTest, DeveloperKeysNeedTheDebugSetting)
{
    Start();
    EXPECT_FALSE(window->OnKeyDown(static_cast<int>(bf::kKeyF1), 0, 0, false));
    EXPECT_FALSE(window->AreCheatMarkersShown());
    EXPECT_FALSE(window->OnKeyDown(static_cast<int>(bf::kKeySpace), 0, 0, false));
}

TEST_F(DebugGameWindowTest, F1TogglesTheCheatMarkersAndSpaceIsTaken)
{
    Start();
    // The return value says the key was taken, the getter what it did; pressing twice proves a
    // toggle and not a one-way switch.
    EXPECT_TRUE(window->OnKeyDown(static_cast<int>(bf::kKeyF1), 0, 0, false));
    EXPECT_TRUE(window->AreCheatMarkersShown());
    EXPECT_TRUE(window->OnKeyDown(static_cast<int>(bf::kKeyF1), 0, 0, false));
    EXPECT_FALSE(window->AreCheatMarkersShown());
    EXPECT_TRUE(window->OnKeyDown(static_cast<int>(bf::kKeySpace), 0, 0, false));
}

} // namespace
} // namespace game::test
