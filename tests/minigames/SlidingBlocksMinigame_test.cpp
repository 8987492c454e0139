// The sliding blocks in a play window: blocks dragged along their axes as
// far as the free cells go, snapped to whole cells, both boards solved by
// drags, the reset button, the looping drag sound and the skip. A block
// after the puzzle logs "mark won".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/minigames/Back51MG.h"
#include "tests/minigames/MinigameTestSupport.h"
#include "tests/play/PlaySoundsTestSupport.h"

namespace game::test {
namespace {

constexpr const char* kDragSound = "37_rotate_cyrcle";

// The boards at the start, left then right, and where each board's top-left
// cell corner lies; block images cover 63 units per cell.
const std::string kGrids[2] = {".10...10...1255..244332..WW.WWWW.WW", "044..0111.355.23.6623...2WW.WWWW.WW"};
const bf::CPoint kOrigin[2] = {bf::CPoint(450, 156), bf::CPoint(781, 156)};
constexpr int kBlocks[2] = {5, 6};

struct Box {
    int column = 5, row = 7, width = 0, height = 0;
};

Box StartBox(int board, int number)
{
    Box box;
    int right = -1, bottom = -1;
    for (int cell = 0; cell < Back51MG::kGridCells; ++cell) {
        if (kGrids[board][size_t(cell)] != char('0' + number))
            continue;
        box.column = std::min(box.column, cell % 5);
        box.row = std::min(box.row, cell / 5);
        right = std::max(right, cell % 5);
        bottom = std::max(bottom, cell / 5);
    }
    box.width = right - box.column + 1;
    box.height = bottom - box.row + 1;
    return box;
}

bf::CPoint StartCentre(int board, int number)
{
    const Box box = StartBox(board, number);
    return bf::CPoint(kOrigin[board].x + 60 * box.column + 30 * box.width,
                      kOrigin[board].y + 60 * box.row + 30 * box.height);
}

std::string BlockScene()
{
    std::string groups;
    for (int board = 0; board < 2; ++board) {
        std::string blocks;
        for (int number = 0; number <= kBlocks[board]; ++number) {
            const Box box = StartBox(board, number);
            const bf::CPoint at = StartCentre(board, number);
            const int w = 63 * box.width, h = 63 * box.height;
            blocks += Image(number == 0 ? "zeleniy" : std::to_string(number), Numbered("b", board * 10 + number),
                            at.x - w / 2, at.y - h / 2, w, h);
        }
        groups += Group(board == 0 ? "leviy" : "praviy", Numbered("g", board), blocks);
    }
    return groups + Group("block", "gb", Image("1", "m1", 500, 50, 40, 40) + Image("2", "m2", 900, 50, 40, 40)) +
           Group("reset", "gr", Image("reset_sel", "rs", 100, 300, 80, 40) + Image("reset_def", "rd", 100, 300, 80, 40)) +
           Image("back", "bk", 0, 0, 1366, 768);
}

// Drags that solve each board: block, axis (0 across, 1 down) and cells.
struct Move {
    int number, vertical, cells;
};
const std::vector<Move> kSolutions[2] = {
    {{0, 0, 2}, {2, 1, 2}, {4, 0, -3}, {5, 0, -1}, {0, 1, 3}, {5, 0, 1}, {2, 1, -4}, {0, 0, -2}, {0, 1, 2}},
    {{1, 0, 1}, {4, 0, 1}, {0, 0, 1}, {5, 0, 1}, {0, 1, 3}, {1, 0, -1}, {2, 1, -2}, {6, 0, 1}, {0, 0, 1}, {0, 1, 2}},
};

class SlidingBlocksTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        UsePlainTexture();
        UseEdition(kCollectorsEdition);
        StartPuzzle("tabletki_mg", "", BlockScene());
    }
    Back51MG& Blocks() { return First<Back51MG>(); }
    bf::CVector2 At(int board, int number) { return Blocks().GetBoard(board).GetBlock(number).image->GetPosition(); }
    void ReleaseScene(int x, int y)
    {
        const bf::CVector2 screen = window->GetTopView().SceneToScreen(bf::CVector2(float(x), float(y)));
        const bf::CPoint point(int(screen.x + 0.5f), int(screen.y + 0.5f));
        window->OnMouseUp(point, 0, 0, false);
        window->OnMouseUp(point, 0, 0, true);
    }
    // Presses the block's centre, moves the pointer by (dx, dy) in steps
    // of at most 20 units and lets go there.
    void Drag(int board, int number, int dx, int dy)
    {
        const bf::CVector2 from = At(board, number);
        const int x = int(from.x), y = int(from.y);
        EXPECT_FALSE(ClickScene(x, y)) << "the press goes on to the scene";
        ASSERT_EQ(Blocks().GetBoard(board).GetGrabbed(), number);
        const int steps = std::max(1, (std::max(std::abs(dx), std::abs(dy)) + 19) / 20);
        for (int s = 1; s <= steps; ++s)
            HoverScene(x + dx * s / steps, y + dy * s / steps);
        ReleaseScene(x + dx, y + dy);
    }
    void Play(int board, const Move& move)
    {
        Drag(board, move.number, move.vertical ? 0 : 60 * move.cells, move.vertical ? 60 * move.cells : 0);
    }
};

TEST_F(SlidingBlocksTest, DragsSolveBothBoardsAndTheDragSoundLoopsWhileTheyMove)
{
    PlaySounds sounds({kDragSound});
    EXPECT_NE(Blocks().GetHintObject(""), nullptr);
    for (int board = 0; board < 2; ++board) {
        const bf::CVector2 startGreen = At(board, 0);
        for (size_t m = 0; m < kSolutions[board].size(); ++m) {
            ASSERT_FALSE(Blocks().GetBoard(board).IsDone()) << board << " " << m;
            const bf::CVector2 before = At(board, kSolutions[board][m].number);
            Play(board, kSolutions[board][m]);
            const bf::CVector2 after = At(board, kSolutions[board][m].number);
            EXPECT_EQ(std::abs(after.x - before.x) + std::abs(after.y - before.y),
                      60.0f * float(std::abs(kSolutions[board][m].cells)))
                << board << " " << m;
            if (board == 0 && m == 0) {
                const std::vector<int> playing = sounds.Playing(kDragSound);
                ASSERT_EQ(playing.size(), 1u) << "one loop for the whole drag";
                EXPECT_EQ(sounds.Audio().GetSoundRepeat(playing[0]), -1);
                for (int i = 0; i < 10; ++i)
                    Frame();
                sounds.Audio().Update();
                EXPECT_EQ(Blocks().GetDragSound().GetCount(), 0);
                EXPECT_TRUE(sounds.Playing(kDragSound).empty()) << "the loop stops when the moves stop";
            }
        }
        if (board == 0) {
            EXPECT_TRUE(Blocks().GetBoard(0).IsDone());
            EXPECT_EQ(Blocks().GetFlags(), Back51MG::Playable | Back51MG::LeftDone);
            EXPECT_EQ(Blocks().GetHintObject(""), nullptr);
            // The done board takes no more presses.
            ClickScene(int(At(0, 1).x), int(At(0, 1).y));
            EXPECT_FALSE(Blocks().GetBoard(0).HasGrabbed());
        }
        EXPECT_EQ(At(board, 0).x, startGreen.x + 60.0f * float(2 - StartBox(board, 0).column));
    }
    EXPECT_TRUE(Won());
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
}

TEST_F(SlidingBlocksTest, LimitsSnapsAndTheGreenBlocksAxis)
{
    // Right block 1 (row 1, columns 1 to 3): one free cell to its right,
    // the green block to its left.
    const bf::CVector2 one = At(1, 1);
    Drag(1, 1, 200, 0);
    EXPECT_EQ(At(1, 1).x, one.x + 60);
    Drag(1, 1, -200, 0);
    EXPECT_EQ(At(1, 1).x, one.x) << "back into its free start cell only";
    EXPECT_EQ(Blocks().GetBoard(1).GridAt(1, 1), 1);
    EXPECT_EQ(Blocks().GetBoard(1).GridAt(4, 1), Back51MG::kFree);
    // Let go 29 units on it goes back; 30 units on it moves one cell.
    Drag(1, 1, 29, 0);
    EXPECT_EQ(At(1, 1).x, one.x);
    Drag(1, 1, 30, 0);
    EXPECT_EQ(At(1, 1).x, one.x + 60);
    EXPECT_EQ(Blocks().GetBoard(1).GridAt(1, 1), Back51MG::kFree);
    EXPECT_EQ(Blocks().GetBoard(1).GridAt(4, 1), 1);
    // A vertical block stays in its column: left block 2 (column 2) moves
    // down two cells into the exit and no further.
    const bf::CVector2 two = At(0, 2);
    Drag(0, 2, 40, 300);
    EXPECT_EQ(At(0, 2).x, two.x);
    EXPECT_EQ(At(0, 2).y, two.y + 120);
    // The left green block: a first move more than 3 units across goes
    // across however far it goes down; down is blocked anyway.
    // (Block 2 below it is gone now.)
    const bf::CVector2 green = At(0, 0);
    const int x = int(green.x), y = int(green.y);
    ClickScene(x, y);
    HoverScene(x + 5, y + 40);
    EXPECT_EQ(At(0, 0).y, green.y);
    EXPECT_EQ(At(0, 0).x, green.x + 5);
    ReleaseScene(x + 5, y + 40);
    EXPECT_EQ(At(0, 0).x, green.x) << "5 units snap back";
    ClickScene(x, y);
    HoverScene(x + 2, y + 60);
    ReleaseScene(x + 2, y + 60);
    EXPECT_EQ(At(0, 0).x, green.x);
    EXPECT_EQ(At(0, 0).y, green.y + 60) << "within 3 units across it goes down";
}

TEST_F(SlidingBlocksTest, TheResetButtonRestartsOnlyTheUnsolvedBoard)
{
    for (const Move& move : kSolutions[0])
        Play(0, move);
    ASSERT_TRUE(Blocks().GetBoard(0).IsDone());
    const bf::CVector2 solvedGreen = At(0, 0);
    const bf::CVector2 one = At(1, 1);
    Drag(1, 1, 60, 0);
    ASSERT_NE(At(1, 1).x, one.x);
    EXPECT_TRUE(ClickScene(140, 320));
    ReleaseScene(700, 700);
    EXPECT_EQ(At(1, 1).x, one.x);
    EXPECT_EQ(Blocks().GetBoard(1).GridAt(1, 1), 1);
    EXPECT_EQ(At(0, 0).x, solvedGreen.x);
    EXPECT_EQ(At(0, 0).y, solvedGreen.y);
    EXPECT_EQ(Blocks().GetFlags(), Back51MG::Playable | Back51MG::LeftDone);
    qe::CScene& scene = *window->GetTopView().GetScene();
    EXPECT_EQ(scene.GetGroupObject("block")->GetImageObject("1")->GetAlpha(), 0.0f);
    EXPECT_EQ(scene.GetGroupObject("block")->GetImageObject("2")->GetAlpha(), 1.0f);
    EXPECT_EQ(scene.GetGroupObject("reset")->GetImageObject("reset_sel")->GetAlpha(), 1.0f);
    // Leaving the scene restarts both.
    Reactivate();
    EXPECT_FALSE(Blocks().GetBoard(0).IsDone());
    EXPECT_EQ(At(0, 0).y, float(StartCentre(0, 0).y));
    EXPECT_EQ(Blocks().GetFlags(), Back51MG::Playable);
}

TEST_F(SlidingBlocksTest, TheDragLoopStopsWhenThePuzzleIsLeftOrDeleted)
{
    PlaySounds sounds({kDragSound});
    const bf::CVector2 one = At(1, 1);
    ClickScene(int(one.x), int(one.y));
    HoverScene(int(one.x) + 20, int(one.y));
    ASSERT_EQ(sounds.Playing(kDragSound).size(), 1u);
    Reactivate();
    sounds.Audio().Update();
    EXPECT_TRUE(sounds.Playing(kDragSound).empty());
    EXPECT_EQ(Blocks().GetDragSound().GetCount(), 0);
    EXPECT_EQ(At(1, 1).x, one.x);

    ClickScene(int(one.x), int(one.y));
    HoverScene(int(one.x) + 20, int(one.y));
    ASSERT_EQ(sounds.Playing(kDragSound).size(), 1u);
    // A skip solves both boards and keeps the activation time.
    Skip();
    EXPECT_TRUE(Won());
    sounds.Audio().Update();
    EXPECT_TRUE(sounds.Playing(kDragSound).empty()) << "the deleted puzzle left nothing playing";
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
}

} // namespace
} // namespace game::test
