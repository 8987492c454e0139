/*
 * Plays quests through the play window from level to level, into the menu, and back into a new
 * game in the same window. A level is ended by a click on its finish square or directly by
 * SetLevelComplete, and the frames run after that start the next level or queue the menu as the
 * new root. The tests read the outcome from the level and scene names, the log of marked clicks,
 * the profile and the queued root. Reading the queued root also removes it, so each look covers
 * only what was queued since the last one.
 */
#include "game/play/GameWindow.h"

#include "PlayTestSupport.h"
#include "game/shell/MainMenuWindow.h"
#include "quest/Quest.h"

namespace game::test {
namespace {

class LevelFlow : public PlayFixture {
protected:
    // The finish square of the fixture's start scenes.
    void CompleteLevel()
    {
        ASSERT_TRUE(Click(50, 50));
        Frame();
    }
    // Without a quest the name is empty, so a level that failed to start gives a failed comparison
    // instead of a null access.
    std::string Level() { return window->GetQuest() ? window->GetQuest()->GetName().Chars() : ""; }
    bool MenuQueued() { return dynamic_cast<CMainMenuWindow*>(TakeQueuedRoot().get()) != nullptr; }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
};

TEST_F(LevelFlow, EachCompletedLevelStartsTheNextInTheSameFrameAtItsStartScene)
{
    Start();
    EXPECT_EQ(Profile().GetCurrentLevel(), kMainStoryRunning);
    EXPECT_EQ(Level(), "L1");
    EXPECT_EQ(TopScene(), "SL1");
    CompleteLevel();
    Frame();
    EXPECT_EQ(Level(), "L2");
    EXPECT_EQ(TopScene(), "SL2");
    EXPECT_FALSE(window->IsLevelComplete());
    EXPECT_FALSE(MenuQueued());
    // The new level takes clicks at once.
    ASSERT_TRUE(Click(250, 50));
    Frame();
    // The entry names the level, which proves that the click reached the scene of L2 and not the
    // one it replaced.
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"mark L2"});
}

TEST_F(LevelFlow, TheLastLevelLeavesNoSaveAndNoBackupAndGoesBackToTheMenu)
{
    Start();
    CompleteLevel();
    Frame();
    CompleteLevel();
    Frame();
    ASSERT_EQ(Level(), "L3");
    // The files are written only now, in L3, so their removal can come from nothing but the end of
    // the last level.
    std::filesystem::create_directories(std::filesystem::path(SaveFile()).parent_path());
    ASSERT_TRUE(bf::test::WriteFileBytes(SaveFile(), "save"));
    ASSERT_TRUE(bf::test::WriteFileBytes(SaveFile() + ".bp", "backup"));
    CompleteLevel();
    Frame();
    EXPECT_FALSE(Exists(SaveFile()));
    EXPECT_FALSE(Exists(SaveFile() + ".bp"));
    EXPECT_FALSE(window->IsSnapshotTaken());
    EXPECT_TRUE(MenuQueued());
}

TEST_F(LevelFlow, TheBonusChapterIsTheLevelCeAndEndsInTheMenu)
{
    Start(true);
    EXPECT_EQ(Level(), "CE");
    EXPECT_EQ(Profile().GetCurrentLevel(), kBonusRunning);
    CompleteLevel();
    Frame();
    EXPECT_EQ(Profile().GetCurrentLevel(), kBonusFinished);
    EXPECT_TRUE(MenuQueued());
}

TEST_F(LevelFlow, ALevelThatCannotStartRunsNothingAndReturnsToTheMenu)
{
    // No "CE" level in the quest.
    Start(false);
    LoadQuest(FixtureQuestXml(false));
    window->StartGame(true);
    EXPECT_EQ(window->GetQuest(), nullptr);
    EXPECT_EQ(TopScene(), "");
    // The player is told which level (the fixture has no fonts, which the
    // panel reports too).
    int told = 0;
    // Each matching box adds 1, so the sum shows that the level was reported exactly once,
    // whatever other boxes were recorded.
    for (const platform::RecordedMessageBox& box : platform::GetRecordedMessageBoxes())
        told += box.caption == "Error" && box.text.find("level 'CE'") != std::string::npos;
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(MenuQueued()) << "the menu that started the game makes the window the root first";
    EXPECT_FALSE(Click(250, 50));
    Frame();
    EXPECT_TRUE(MenuQueued());
    EXPECT_TRUE(TakeLog().empty());

    // A quest without a start scene, as the next level.
    LoadQuest("<quest><Structure><level id=\"A\"><scene id=\"S\" guid=\"S\" flags=\"1\" size=\"10 10\"/></level>"
              "<level id=\"B\"><scene id=\"X\" guid=\"X\" flags=\"0\" size=\"10 10\"/></level></Structure></quest>");
    Make().StartGame(false);
    ASSERT_EQ(Level(), "A");
    // This small quest has no finish square to click, so the level is ended directly; level A has
    // a start scene and B has none, so the failure comes at the change of level.
    window->SetLevelComplete();
    Frame();
    EXPECT_EQ(window->GetQuest(), nullptr);
    EXPECT_TRUE(MenuQueued());
}

TEST_F(LevelFlow, EndOfTheMainStoryUnlocksOnceAndAlwaysReturnsToTheMenu)
{
    UseEdition(kCollectorsEdition);
    Profile().SetDifficulty(2);
    Start();
    window->FinishMainGame();
    EXPECT_TRUE(Profile().HasExtrasFlag(kExtrasBonusUnlocked | kExtrasBonusAnimation | kExtrasUnlockPending));
    EXPECT_EQ(Profile().GetCurrentLevel(), kMainStoryFinished);
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(11)) << "no hints used";
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(12)) << "expert without a change";
    EXPECT_TRUE(MenuQueued());

    // Both values are set back so that a second unlock would show: it would move the level to
    // kMainStoryFinished and raise the pending flag again.
    Profile().SetCurrentLevel(kMainStoryRunning);
    Profile().ClearExtrasFlags(kExtrasUnlockPending);
    window->FinishMainGame();
    EXPECT_EQ(Profile().GetCurrentLevel(), kMainStoryRunning) << "the second time changes nothing";
    EXPECT_FALSE(Profile().HasExtrasFlag(kExtrasUnlockPending));
    EXPECT_TRUE(MenuQueued());
}

TEST_F(LevelFlow, AchievementsByEditionAndTheirConditions)
{
    // The two rows for 3 differ only in the edition. One hidden-object hint blocks 16 but a
    // skipped cutscene does not; for 18 it is the other way round. Each index has its refused row
    // first, so an unlock left from an earlier row could not spoil that check.
    const struct {
        int edition;
        int index;
        int hogHints;
        int skips;
        bool unlocked;
    } cases[] = {
        {kStandardEdition, 3, 0, 0, false},
        {kCollectorsEdition, 3, 0, 0, true},
        {kCollectorsEdition, 16, 1, 0, false},
        {kCollectorsEdition, 16, 0, 1, true},
        {kCollectorsEdition, 18, 0, 1, false},
        {kCollectorsEdition, 18, 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "edition " << c.edition << " achievement " << c.index);
        UseEdition(c.edition);
        // Hints can only be added here, so the count has to start from 0 for each row: the fourth
        // expects none after the third added one.
        for (int i = 0; i < c.hogHints; ++i)
            Profile().AddHogHint();
        Profile().SetCutsceneSkips(c.skips);
        Start();
        window->UnlockAchievement(c.index);
        EXPECT_EQ(Profile().GetAchievements().IsUnlocked(c.index), c.unlocked);
    }
}

TEST_F(LevelFlow, AReusedWindowStartsANewGameFromAClearState)
{
    Start();
    // An open menu window and a completed level are the two states that must not carry over into
    // the next game; both are checked after StartGame.
    window->OnMessage("open_ach_wnd", nullptr);
    window->SetLevelComplete();
    window->BackToMainMenu();
    EXPECT_TRUE(MenuQueued());
    // The menu continues (no save here), then begins a new game in the same
    // window.
    std::remove(SaveFile().c_str());
    std::remove((SaveFile() + ".bp").c_str());
    EXPECT_EQ(window->LoadSavedGame(), 0);
    window->StartGame(false);
    Frame();
    EXPECT_FALSE(window->IsLevelComplete());
    EXPECT_FALSE(window->IsMenuWindowOpen());
    EXPECT_EQ(Level(), "L1");
    ASSERT_TRUE(Click(250, 50));
    Frame();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"mark L1"});
    // The level starts over while the old one was still shown: the old
    // scenes outlive the views that showed them.
    ASSERT_TRUE(Click(350, 50));
    Frame();
    FinishTransition();
    ASSERT_EQ(TopScene(), "TL1");
    // No frame runs between this call and the check, so the start scene has to replace TL1 within
    // StartGame itself. The Frame that follows runs the window once after the swap.
    window->StartGame(false);
    EXPECT_EQ(TopScene(), "SL1");
    Frame();
}

TEST_F(LevelFlow, TheMenuBackFromAGameStartsTheNextOneInTheSameWindow)
{
    Start();
    // A plain pointer holds no reference, so it can identify the window later without keeping it
    // alive.
    CGameWindow* first = window.get();
    window->SetLevelComplete();
    window->OnMessage("back_to_main", nullptr);
    // The root is taken directly because the test goes on to use the menu, and MenuQueued would
    // drop it.
    boost::intrusive_ptr<CMainMenuWindow> menu = boost::dynamic_pointer_cast<CMainMenuWindow>(TakeQueuedRoot());
    ASSERT_NE(menu, nullptr);
    // The GUI manager lets the play window go; the menu keeps it.
    window.reset();
    ASSERT_EQ(CGameWindow::GetInstance(), first);

    // Continue: a damaged save (and backup) asks first; its OK begins a new
    // main story in the same window.
    std::filesystem::create_directories(std::filesystem::path(SaveFile()).parent_path());
    ASSERT_TRUE(bf::test::WriteFileBytes(SaveFile(), "save"));
    ASSERT_TRUE(bf::test::WriteFileBytes(SaveFile() + ".bp", "backup"));
    menu->OnMessage("start_se", nullptr);
    EXPECT_NE(menu->GetChildWindow(), nullptr) << "the damaged-save dialog";
    // Nothing may be queued while the dialog waits for its answer; the play window becomes the
    // root only after the OK.
    EXPECT_EQ(TakeQueuedRoot(), nullptr);
    menu->OnMessage("corrupt_dlg_ok", nullptr);
    window = boost::dynamic_pointer_cast<CGameWindow>(TakeQueuedRoot());
    ASSERT_EQ(window.get(), first);
    // The window now has its own reference here, so the menu can go without taking the game with
    // it.
    menu.reset();
    Frame();
    EXPECT_FALSE(window->IsLevelComplete());
    EXPECT_EQ(Level(), "L1");
    ASSERT_TRUE(Click(250, 50));
    Frame();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"mark L1"});
}

} // namespace
} // namespace game::test
