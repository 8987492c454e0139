// The swapping puzzles in a play window: the two-pick swap they share and
// the tile picture in a close-up. A block after the puzzle logs "mark won".
#include <gtest/gtest.h>

#include <string>

#include "game/minigames/BullPuzzleMinigame.h"
#include "game/minigames/kit/SwapPicks.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace game::test {
namespace {

TEST(SwapPicks, SelectClearAndSwap)
{
    CSwapPicks picks;
    int other = CSwapPicks::kNone;
    EXPECT_EQ(picks.Pick(3, other), CSwapPicks::Selected);
    EXPECT_EQ(picks.GetSelected(), 3);
    EXPECT_EQ(picks.Pick(3, other), CSwapPicks::Cleared);
    EXPECT_EQ(picks.GetSelected(), CSwapPicks::kNone);
    picks.Pick(3, other);
    EXPECT_EQ(picks.Pick(5, other), CSwapPicks::Swap);
    EXPECT_EQ(other, 3);
    EXPECT_EQ(picks.GetSelected(), CSwapPicks::kNone);
}

// Tile k's home: a 5 x 3 grid of 100 x 100 cells in the 600 x 400 close-up.
bf::CPoint Home(int k)
{
    return bf::CPoint(50 + (k % 5) * 100, 50 + (k / 5) * 100);
}

std::string TileScene()
{
    std::string loose, placed;
    for (int k = 0; k < CBullPuzzleMinigame::kTiles; ++k) {
        loose += Image(Numbered("", k + 1), Numbered("l", k), Home(k).x - 45, Home(k).y - 45, 90, 90);
        placed += Image(Numbered("", k + 1), Numbered("p", k), Home(k).x - 45, Home(k).y - 45, 90, 90);
    }
    return Group("plitki", "gl", loose) + Group("plitki2", "gp", placed) + Image("shadow", "sh", 550, 350, 90, 90);
}

// Where each tile stands after the scramble, by the tile whose home it is.
constexpr int kScrambled[CBullPuzzleMinigame::kTiles] = {11, 14, 5, 6, 7, 2, 3, 4, 13, 0, 12, 9, 10, 8, 1};

class TilesTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        UsePlainTexture();
    }
    void Start()
    {
        UseEdition(kCollectorsEdition);
        StartQuest(ProbeQuestXml("", "", MinigameBlock("mg", "bull_puzzle_minigame", Argument("bt_sound", "click")) + kWon,
                                 TileScene()));
        ClickScene(1150, 50);
        for (int i = 0; i < 30; ++i)
            Frame();
        ASSERT_EQ(TopScene(), "C1");
        ASSERT_EQ(Manager().GetActiveCount(), 1);
    }
    CBullPuzzleMinigame& Tiles() { return First<CBullPuzzleMinigame>(); }
    // The index of the tile that now stands on tile k's home.
    int TileOn(int k)
    {
        for (int t = 0; t < CBullPuzzleMinigame::kTiles; ++t) {
            const bf::CVector2 at = Tiles().GetTile(t).loose->GetPosition();
            if (int(at.x) == Home(k).x && int(at.y) == Home(k).y)
                return t;
        }
        return -1;
    }
    // Clicks on the tiles standing on the two homes, then the glide's time.
    void Swap(int a, int b)
    {
        EXPECT_FALSE(ClickScene(Home(a).x, Home(a).y)) << "the click goes on to the scene";
        ClickScene(Home(b).x, Home(b).y);
        for (int i = 0; i < 35; ++i)
            Frame();
    }
};

TEST_F(TilesTest, TheScrambleLeavesNoTileInPlaceAndSwapsPutThemBack)
{
    Start();
    for (int t = 0; t < CBullPuzzleMinigame::kTiles; ++t) {
        EXPECT_FALSE(Tiles().IsInPlace(t)) << t;
        EXPECT_EQ(TileOn(kScrambled[t]), t) << t;
        EXPECT_TRUE(Tiles().GetTile(t).loose->HasFlag(qe::ObjectHidden)) << "drawn by the minigame only";
    }
    // Tile by tile: the tile standing on a home swaps with the tile that
    // belongs there, which then stands in place and can no longer be
    // picked. The swap that puts the last tiles in place solves the puzzle.
    for (int home = 0; home < CBullPuzzleMinigame::kTiles - 1; ++home) {
        const bf::CVector2 at = Tiles().GetTile(home).loose->GetPosition();
        int standing = 0;
        while (int(at.x) != Home(standing).x || int(at.y) != Home(standing).y)
            ++standing;
        if (standing == home)
            continue;
        Swap(home, standing);
        if (Manager().GetHeldCount() == 0)
            break;
        ASSERT_TRUE(Tiles().IsInPlace(home)) << home;
        ClickScene(Home(home).x, Home(home).y);
        EXPECT_EQ(Tiles().GetSelected(), CSwapPicks::kNone);
    }
    EXPECT_TRUE(Won());
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
}

TEST_F(TilesTest, ClicksDuringAGlideAndTheSelection)
{
    Start();
    // Select, deselect, select again.
    ClickScene(Home(0).x, Home(0).y);
    EXPECT_EQ(Tiles().GetSelected(), kScrambled[0] == 0 ? -1 : TileOn(0));
    ClickScene(Home(0).x, Home(0).y);
    EXPECT_EQ(Tiles().GetSelected(), CSwapPicks::kNone);
    const int a = TileOn(0), b = TileOn(1);
    ClickScene(Home(0).x, Home(0).y);
    ClickScene(Home(1).x, Home(1).y);
    Frame(100);
    EXPECT_TRUE(Tiles().IsMoving(a));
    EXPECT_TRUE(Tiles().IsMoving(b));
    // Moving tiles cannot be picked; others can be swapped meanwhile.
    const int c = TileOn(2), d = TileOn(3);
    ClickScene(Home(2).x, Home(2).y);
    ClickScene(Home(3).x, Home(3).y);
    EXPECT_TRUE(Tiles().IsMoving(c));
    for (int i = 0; i < 35; ++i)
        Frame();
    EXPECT_EQ(TileOn(1), a) << "an ended glide stands exactly on its target";
    EXPECT_EQ(TileOn(0), b);
    EXPECT_EQ(TileOn(3), c);
    EXPECT_EQ(TileOn(2), d);
}

TEST_F(TilesTest, ASkipSolvesWithoutTheAchievementAndTheHintIsTheShadow)
{
    Start();
    EXPECT_EQ(Tiles().GetHintObject(qe::RecordName())->GetName(), qe::RecordName("shadow"));
    Skip();
    EXPECT_TRUE(Won());
    EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
}

} // namespace
} // namespace game::test
