// The minigame manager in a play window: which minigames are held and
// active as the top view changes, the order in which events reach them,
// removal once their block is done, the hint's skip, and the save section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/MinigameManager.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;

class MinigameManagerTest : public MinigameFixture {
protected:
    std::string Probe(const std::string& guid, const std::string& tag, const std::string& more = "")
    {
        return ProbeBlock(guid, Argument("tag", tag) + more);
    }
};

TEST_F(MinigameManagerTest, MinigamesOfTheTopSceneAreActiveAndChangeWithIt)
{
    StartQuest(ProbeQuestXml(Probe("m1", "a", Argument("takes", "0")), "", Probe("m2", "b")));
    // Both start with the level; "a" is activated when its scene comes on
    // top, "b" waits in the close-up's scene.
    ASSERT_EQ(Manager().GetHeldCount(), 2);
    ASSERT_EQ(Manager().GetActiveCount(), 1);
    EXPECT_EQ(Held(0).GetTag(), "a");
    // Each minigame the manager takes asks the play window, as its host.
    EXPECT_EQ(Held(0).GetHost(), static_cast<CMinigameHost*>(window.get()));
    EXPECT_EQ(Held(1).GetHost(), static_cast<CMinigameHost*>(window.get()));
    Log log = TakeProbeLog();
    EXPECT_EQ(Log(log.begin(), log.begin() + 4), (Log{"a init", "b init", "a activate", "a layout"}));

    // A close-up over the scene deactivates "a" and activates "b".
    ASSERT_TRUE(Click(1150, 50));
    for (int i = 0; i < 60 && TopScene() != "C1"; ++i)
        Frame();
    ASSERT_EQ(TopScene(), "C1");
    ASSERT_EQ(Manager().GetActiveCount(), 1);
    EXPECT_EQ(static_cast<CProbeMinigame*>(Manager().GetActive(0))->GetTag(), "b");
    log = TakeProbeLog();
    const auto at = std::find(log.begin(), log.end(), "a deactivate");
    ASSERT_NE(at, log.end());
    EXPECT_EQ(Log(at, at + 3), (Log{"a deactivate", "b activate", "b layout"}));

    // The same top view again: deactivated and activated again.
    window->OnSceneChanged();
    log = TakeProbeLog();
    EXPECT_EQ(log, (Log{"b deactivate", "b activate", "b layout"}));
}

// A minigame that starts while its scene is shown (its block unblocked by a
// click there) is running when the manager takes it over: the panel shows
// the scene's minigame caption and the hint becomes the skip.
TEST_F(MinigameManagerTest, AMinigameStartedInTheShownSceneGetsItsCaption)
{
    ASSERT_TRUE(bf::test::WriteFileBytes("properties/minigame_scenes.xml",
                                         "<?xml version=\"1.0\"?><scenes><scene id=\"S1\" TextKey=\"6600\"/></scenes>"));
    StartQuest(ProbeQuestXml("<action_block guid=\"pull\" id=\"pull\" object=\"lever\" active_object=\"\">"
                             "<correct_commands><mark v=\"pulled\"/></correct_commands></action_block>"
                             "<minigame_block guid=\"m1\" id=\"m1\" minigame=\"probe\"><arguments>" +
                                 Argument("tag", "a") + "</arguments><unblock_inputs><i guid=\"pull\"/>"
                                 "</unblock_inputs></minigame_block>",
                             Area("lever", "S1l", 500, 0, 100, 100)));
    ASSERT_EQ(Manager().GetHeldCount(), 0);
    ASSERT_TRUE(Click(550, 50));
    Frame();
    ASSERT_EQ(Manager().GetActiveCount(), 1);
    EXPECT_EQ(window->GetGamePanel().GetInventory().GetCaption(), 6600);
    EXPECT_TRUE(window->GetGamePanel().GetHint().IsMinigameMode());
}

TEST_F(MinigameManagerTest, FiftyHeldAndFiveActiveAtMost)
{
    std::string blocks;
    for (int i = 0; i < 52; ++i)
        blocks += Probe("m" + std::to_string(i), "p" + std::to_string(i));
    StartQuest(ProbeQuestXml(blocks));
    EXPECT_EQ(Manager().GetHeldCount(), 50);
    EXPECT_EQ(Manager().GetActiveCount(), 5);
    window->OnSceneChanged();
    // The first five in creation order, again.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Manager().GetActive(i), Manager().GetHeld(i));
}

TEST_F(MinigameManagerTest, EventsGoInActivationOrderUntilOneTakesThem)
{
    StartQuest(ProbeQuestXml(Probe("m1", "a", Argument("takes", "0")) + Probe("m2", "b") + Probe("m3", "c")));
    TakeProbeLog();
    EXPECT_TRUE(Manager().OnClick(bf::CPoint(10, 10)));
    EXPECT_EQ(TakeProbeLog(), (Log{"a click", "b click"}));
    EXPECT_TRUE(Manager().OnMouseMove(bf::CPoint(10, 10)));
    EXPECT_EQ(TakeProbeLog(), (Log{"a move", "b move"}));
    // The base's defaults take every release: "c" never sees it either.
    EXPECT_TRUE(Manager().OnMouseUp(bf::CPoint(10, 10), 0));
    EXPECT_TRUE(TakeProbeLog().empty());
}

TEST_F(MinigameManagerTest, AClickNoMinigameTakesReachesTheScene)
{
    StartQuest(ProbeQuestXml(Probe("m1", "a", Argument("takes", "0"))));
    ASSERT_TRUE(Click(1250, 50));
    for (int i = 0; i < 60 && TopScene() != "T1"; ++i)
        Frame();
    EXPECT_EQ(TopScene(), "T1");
}

TEST_F(MinigameManagerTest, ASolvedMinigameGoesOnlyOnceItsBlockIsDone)
{
    StartQuest(ProbeQuestXml(Probe("m1", "a", Argument("wins", "1"))));
    TakeProbeLog();
    ASSERT_TRUE(Manager().OnClick(bf::CPoint(10, 10)));
    // Solved, but the block completes at its next update: until then the
    // minigame is held, updated and drawn.
    EXPECT_EQ(Manager().GetHeldCount(), 1);
    EXPECT_TRUE(window->GetQuest()->IsBusy());
    Manager().Update();
    Manager().Draw(*m_Renderer);
    EXPECT_EQ(TakeProbeLog(), (Log{"a click", "a update", "a draw"}));
    Frame();
    EXPECT_EQ(Manager().GetHeldCount(), 0);
    EXPECT_EQ(Manager().GetActiveCount(), 0);
    EXPECT_EQ(TakeProbeLog().back(), "a deleted");
    Frame();
    EXPECT_FALSE(window->GetQuest()->IsBusy());
}

TEST_F(MinigameManagerTest, AMinigameFinishedWhileInactiveIsRemovedAllTheSame)
{
    StartQuest(ProbeQuestXml("", "", Probe("m1", "b", Argument("wins", "1"))));
    ASSERT_EQ(Manager().GetHeldCount(), 1);
    ASSERT_EQ(Manager().GetActiveCount(), 0);
    Held(0).ReportSolved();
    Frame();
    EXPECT_EQ(Manager().GetHeldCount(), 0);
    // A snapshot after it lists no minigame.
    qe::CStateWriter writer;
    writer.Allocate(64);
    Manager().SaveState(writer);
    EXPECT_EQ(writer.GetLength(), 4);
}

TEST_F(MinigameManagerTest, SkipThenAWinInOneFrameReportsOnceAndLeavesTheScriptsIdle)
{
    UseEdition(kCollectorsEdition);
    StartQuest(ProbeQuestXml(Probe("m1", "a", Argument("wins", "1")) + Probe("m2", "b")));
    TakeProbeLog();
    Manager().SkipActive(window->GetTopView().GetScene());
    Manager().OnClick(bf::CPoint(10, 10));
    EXPECT_EQ(TakeProbeLog(), (Log{"a arranged", "b arranged", "a click"}));
    EXPECT_TRUE(Held(0).IsSolved());
    EXPECT_TRUE(Held(1).IsSolved());
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Manager().GetHeldCount(), 0);
    EXPECT_FALSE(window->GetQuest()->IsBusy());
    // A skipped win within the first minute unlocks nothing.
    EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
}

TEST_F(MinigameManagerTest, TheBlocksOwnCommandsRunOnceAtTheWinAndHoldTheScriptsBusy)
{
    const std::string commands = "<sequence><mark v=\"closing\"/><wait n=\"3\"/></sequence>";
    for (const bool skipped : {false, true}) {
        StartQuest(ProbeQuestXml(ProbeBlock("m1", Argument("wins", "1"), commands)));
        TakeLog();
        if (skipped)
            Manager().SkipActive(window->GetTopView().GetScene());
        Manager().OnClick(bf::CPoint(10, 10));
        EXPECT_EQ(TakeLog(), (Log{"mark closing"})) << skipped;
        Frame();
        EXPECT_EQ(Manager().GetHeldCount(), 0) << skipped;
        EXPECT_TRUE(window->GetQuest()->IsBusy()) << "the tree still waits";
        for (int i = 0; i < 4; ++i)
            Frame();
        EXPECT_FALSE(window->GetQuest()->IsBusy()) << skipped;
        EXPECT_TRUE(TakeLog().empty()) << "run once";
    }
}

TEST_F(MinigameManagerTest, AQuickWinByPlayUnlocksTheAchievementASlowOneDoesNot)
{
    UseEdition(kCollectorsEdition);
    StartQuest(ProbeQuestXml(Probe("m1", "a", Argument("wins", "1"))));
    Advance(achievement::kQuickSolveTime);
    Manager().OnClick(bf::CPoint(10, 10));
    EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));

    StartQuest(ProbeQuestXml(Probe("m1", "a", Argument("wins", "1"))));
    Advance(achievement::kQuickSolveTime - 1000);
    Manager().OnClick(bf::CPoint(10, 10));
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
}

TEST_F(MinigameManagerTest, TheSaveSectionRoundTripsAndRefusesWhatDoesNotMatch)
{
    StartQuest(ProbeQuestXml(Probe("m1", "a") + Probe("m2", "b")));
    Manager().OnClick(bf::CPoint(10, 10));
    Manager().OnClick(bf::CPoint(10, 10));
    qe::CStateWriter writer;
    writer.Allocate(Manager().GetStateSize());
    Manager().SaveState(writer);
    ASSERT_FALSE(writer.HasFailed());
    // The count, then GUID and state for each.
    ASSERT_EQ(writer.GetLength(), 4 + 2 * (8 + 4));
    const std::vector<uint8_t> good(writer.GetData(), writer.GetData() + writer.GetLength());
    const auto load = [this](std::vector<uint8_t> bytes) {
        qe::CStateReader reader(bytes.data(), int(bytes.size()));
        return Manager().LoadState(reader);
    };
    EXPECT_TRUE(load(good));
    EXPECT_EQ(Held(0).GetClicks(), 2);

    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        size_t cut;
    } cases[] = {
        {"another count", 0, 3, 0},
        {"a negative count", 3, 0x80, 0},
        {"a GUID of no minigame", 4, 0x5a, 0},
        {"a refused state", 12 + 3, 0x80, 0},
        {"short", 0, good[0], 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        bytes[c.at] = c.value;
        bytes.resize(bytes.size() - c.cut);
        EXPECT_FALSE(load(bytes));
    }
    EXPECT_EQ(Manager().GetStateSize(), 13204);
}

TEST_F(MinigameManagerTest, ClearDeletesEveryMinigame)
{
    StartQuest(ProbeQuestXml(Probe("m1", "a"), "", Probe("m2", "b")));
    TakeProbeLog();
    Manager().Clear();
    EXPECT_EQ(Manager().GetHeldCount(), 0);
    EXPECT_EQ(Manager().GetActiveCount(), 0);
    EXPECT_EQ(TakeProbeLog(), (Log{"a deleted", "b deleted"}));
}

} // namespace
} // namespace game::test
