// The fragment picture in a play window: fragments taken up from the pile,
// carried and put down near or far from their places, the picture's win,
// the skip, and the pile given back whole on every activation. A block
// after the puzzle logs "mark won".
#include <gtest/gtest.h>

#include <string>

#include "game/minigames/Back35MG.h"
#include "tests/minigames/MinigameTestSupport.h"
#include "tests/play/PlaySoundsTestSupport.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;
using Fragment = Back35MG::Fragment;

// Fragment k's place: a 5 x 3 grid of 70 x 70 pictures; its pile position
// a row of 50 x 50 fragments below the picture.
bf::CPoint Place(int k)
{
    return bf::CPoint(500 + (k % 5) * 80, 150 + (k / 5) * 80);
}
bf::CPoint Pile(int k)
{
    return bf::CPoint(250 + k * 60, 560);
}

std::string FragmentScene()
{
    std::string parts;
    for (int k = 0; k < Back35MG::kFragments; ++k) {
        parts += Image(Numbered("", k + 1, "a"), Numbered("l", k), Pile(k).x - 25, Pile(k).y - 25, 50, 50);
        parts += Image(Numbered("", k + 1), Numbered("p", k), Place(k).x - 35, Place(k).y - 35, 70, 70);
    }
    return Group("parts", "gp", parts) + Group("cover", "gc", Image("frame", "cf", 450, 100, 500, 300));
}

class FragmentTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        UsePlainTexture();
        UseEdition(kCollectorsEdition);
        StartPuzzle("back_35_mg", "", FragmentScene());
    }
    Back35MG& Puzzle() { return First<Back35MG>(); }
    const Fragment& Piece(int k) { return Puzzle().GetFragment(k); }
    // Takes the fragment at the scene point up and puts it down where the
    // pointer moved by (dx, dy).
    void Carry(const bf::CPoint& from, int dx, int dy)
    {
        EXPECT_TRUE(ClickScene(from.x, from.y));
        HoverScene(from.x + dx, from.y + dy);
        EXPECT_TRUE(ClickScene(from.x + dx, from.y + dy)) << "the drop is taken";
    }
    // Every fragment in the pile and the picture empty, as at the start.
    void ExpectWholePile()
    {
        for (int k = 0; k < Back35MG::kFragments; ++k) {
            const Fragment& piece = Piece(k);
            EXPECT_EQ(piece.GetState(), Fragment::InPile) << k;
            EXPECT_EQ(piece.GetLoose()->GetPosition().x, float(Pile(k).x)) << k;
            EXPECT_EQ(piece.GetLoose()->GetPosition().y, float(Pile(k).y)) << k;
            EXPECT_EQ(piece.GetLoose()->GetAlpha(), -1.0f) << k;
            EXPECT_EQ(piece.GetPlaced()->GetPosition().x, float(Place(k).x)) << k;
            EXPECT_EQ(piece.GetPlaced()->GetPosition().y, float(Place(k).y)) << k;
            EXPECT_EQ(piece.GetPlaced()->GetAlpha(), 0.0f) << k;
        }
        for (int g = 0; g < Back35MG::kGroups; ++g)
            EXPECT_EQ(Puzzle().GetPlacedCount(g), 0) << g;
        EXPECT_EQ(Puzzle().GetCarried(), CCarry::kNone);
    }
};

TEST_F(FragmentTest, EachFragmentNearItsPlaceSnapsInAndTheLastSolves)
{
    PlaySounds sounds({"23_put_element"});
    ExpectWholePile();
    EXPECT_NE(Puzzle().GetHintObject(""), nullptr);
    for (int k = 0; k < Back35MG::kFragments; ++k) {
        const int dx = Place(k).x - Pile(k).x, dy = Place(k).y - Pile(k).y;
        ASSERT_TRUE(ClickScene(Pile(k).x, Pile(k).y));
        EXPECT_EQ(Puzzle().GetCarried(), k);
        EXPECT_EQ(Piece(k).GetPlaced()->GetAlpha(), 1.0f);
        EXPECT_EQ(Piece(k).GetLoose()->GetAlpha(), 0.0f);
        // Put down 10 units away (6 and 8): it snaps exactly into place.
        HoverScene(Pile(k).x + dx + 6, Pile(k).y + dy + 8);
        EXPECT_EQ(Piece(k).GetPlaced()->GetPosition().x, float(Place(k).x + 6));
        ClickScene(20, 400);
        EXPECT_EQ(Piece(k).GetState(), Fragment::Placed) << k;
        EXPECT_EQ(Piece(k).GetPlaced()->GetPosition().x, float(Place(k).x));
        EXPECT_EQ(Piece(k).GetPlaced()->GetPosition().y, float(Place(k).y));
        EXPECT_EQ(Piece(k).GetPlaced()->GetAlpha(), 1.0f) << "a placed fragment stays in the picture";
        EXPECT_EQ(sounds.Started(), (Log{"23_put_element"})) << k;
        EXPECT_EQ(Puzzle().GetPlacedCount(k / 5), k % 5 + 1);
        // A placed fragment can no longer be taken up.
        if (k < Back35MG::kFragments - 1) {
            EXPECT_FALSE(ClickScene(Place(k).x, Place(k).y));
        }
    }
    EXPECT_TRUE(Puzzle().IsSolved());
    EXPECT_EQ(Puzzle().GetHintObject(""), nullptr);
    EXPECT_TRUE(Won());
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
}

TEST_F(FragmentTest, AFragmentPutDownFarLiesThereAndCanBeTakenUpAgain)
{
    PlaySounds sounds({"23_put_element"});
    const int dx = Place(0).x - Pile(0).x, dy = Place(0).y - Pile(0).y;
    // Just over 10 units away (6 and 9): it stays where it was put down.
    Carry(Pile(0), dx + 6, dy + 9);
    EXPECT_EQ(Puzzle().GetCarried(), CCarry::kNone);
    EXPECT_NE(Piece(0).GetState(), Fragment::Placed);
    EXPECT_EQ(Piece(0).GetLoose()->GetPosition().x, float(Place(0).x + 6));
    EXPECT_EQ(Piece(0).GetLoose()->GetPosition().y, float(Place(0).y + 9));
    EXPECT_EQ(Piece(0).GetLoose()->GetAlpha(), 1.0f);
    EXPECT_EQ(Piece(0).GetPlaced()->GetAlpha(), 0.0f);
    EXPECT_TRUE(sounds.Started().empty());
    // Taken up again where it lies, and put in place.
    Carry(bf::CPoint(Place(0).x + 6, Place(0).y + 9), -6, -9);
    EXPECT_EQ(Piece(0).GetState(), Fragment::Placed);

    // Fragment 3 put onto fragment 2 in the pile: a click there takes the
    // lower-numbered one.
    Carry(Pile(2), Pile(1).x - Pile(2).x, 0);
    EXPECT_TRUE(ClickScene(Pile(1).x, Pile(1).y));
    EXPECT_EQ(Puzzle().GetCarried(), 1);
    // The carried fragment's point stays inside the carrying area.
    HoverScene(1300, 20);
    EXPECT_EQ(Piece(1).GetPlaced()->GetPosition().x, float(Back35MG::kCarryRight));
    EXPECT_EQ(Piece(1).GetPlaced()->GetPosition().y, float(Back35MG::kCarryTop));
    // Any click puts it down, even one far outside it.
    EXPECT_TRUE(ClickScene(20, 400));
    EXPECT_EQ(Puzzle().GetCarried(), CCarry::kNone);
    EXPECT_EQ(Piece(1).GetLoose()->GetPosition().x, float(Back35MG::kCarryRight));
    // A click on nothing is not taken.
    EXPECT_FALSE(ClickScene(20, 400));
}

TEST_F(FragmentTest, EveryActivationGivesBackTheWholePile)
{
    const int dx = Place(4).x - Pile(4).x, dy = Place(4).y - Pile(4).y;
    Carry(Pile(4), dx, dy);
    Carry(Pile(7), 40, -300);
    ASSERT_TRUE(ClickScene(Pile(9).x, Pile(9).y));
    HoverScene(600, 300);
    ASSERT_EQ(Puzzle().GetCarried(), 9);
    for (int round = 0; round < 2; ++round) {
        Reactivate();
        Frame();
        ExpectWholePile();
        // The dropped points were never taken as places: fragment 8 still
        // snaps only at its own place.
        Carry(Pile(7), Place(7).x - Pile(7).x, Place(7).y - Pile(7).y);
        EXPECT_EQ(Piece(7).GetState(), Fragment::Placed) << round;
        Carry(Pile(3), 5, -200);
    }
    Reactivate();
    ExpectWholePile();
}

TEST_F(FragmentTest, ASkipPutsEveryFragmentInPlaceWithoutTheAchievement)
{
    Carry(Pile(0), Place(0).x - Pile(0).x, Place(0).y - Pile(0).y);
    ASSERT_TRUE(ClickScene(Pile(1).x, Pile(1).y));
    Skip();
    for (int k = 0; k < Back35MG::kFragments; ++k) {
        EXPECT_EQ(Piece(k).GetPlaced()->GetPosition().x, float(Place(k).x)) << k;
        EXPECT_EQ(Piece(k).GetPlaced()->GetAlpha(), 1.0f) << k;
        if (k > 0) {
            EXPECT_EQ(Piece(k).GetState(), Fragment::PlacedBySkip) << k;
            EXPECT_EQ(Piece(k).GetLoose()->GetAlpha(), 0.0f) << k;
        }
    }
    EXPECT_EQ(Puzzle().GetCarried(), CCarry::kNone);
    EXPECT_FALSE(ClickScene(Pile(2).x, Pile(2).y));
    EXPECT_TRUE(Won());
    EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
}

} // namespace
} // namespace game::test
