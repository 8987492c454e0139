// The colour grid in a play window: two-pick swaps that slide, the marks
// of complete lines, the win with its two achievements, the skip, the hint
// and a fresh grid on every activation. A block after the puzzle logs
// "mark won".
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/Color.h"
#include "game/minigames/Back47MG.h"
#include "quest/ImageObject.h"
#include "tests/minigames/MinigameTestSupport.h"
#include "tests/play/PlaySoundsTestSupport.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;

// The colours row by row at the start, and each colour's bit.
constexpr const char* kStart = "GBRYPPGGGGBPBBBRRPRRYYYPY";
int Bit(char letter)
{
    return 2 << std::string("GBRYP").find(letter);
}

bf::CPoint Cell(int cell)
{
    return bf::CPoint(200 + 145 * (cell % 5), 100 + 100 * (cell / 5));
}

// Pieces and selection images authored anywhere but "G1", whose place is
// the first cell's.
std::string GridScene()
{
    std::string pieces, selects;
    int counts[5] = {};
    for (int cell = 0; cell < Back47MG::kCells; ++cell) {
        const char letter = kStart[cell];
        const int n = ++counts[std::string("GBRYP").find(letter)];
        const std::string name = std::string(1, letter) + std::to_string(n);
        const int x = name == "G1" ? Cell(0).x - 50 : 20, y = name == "G1" ? Cell(0).y - 40 : 20;
        pieces += Image(name, "p" + name, x, y, 100, 80);
        selects += Image(std::string(1, letter) + "B" + std::to_string(n), "s" + name, 20, 20, 100, 80);
    }
    return Group("puzzles", "gp", pieces) + Group("selects", "gs", selects) + Image("back", "bk", 0, 0, 1366, 768);
}

// Swaps within columns that keep every column complete and end with every
// row complete; the last one solves the grid.
constexpr std::pair<int, int> kSolution[] = {{16, 21}, {7, 12},  {12, 22}, {17, 22}, {8, 18},
                                             {13, 18}, {18, 23}, {9, 24},  {14, 19}};

class ColourGridTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        UsePlainTexture();
        UseEdition(kCollectorsEdition);
    }
    void Start(const std::string& arguments = Argument("bt_sound2", "stop") + Argument("bt_sound", "slide"))
    {
        StartPuzzle("kristali_mg", arguments, GridScene());
    }
    Back47MG& Grid() { return First<Back47MG>(); }
    bool Pick(int cell) { return ClickScene(Cell(cell).x, Cell(cell).y); }
    void Swap(int a, int b)
    {
        EXPECT_TRUE(Pick(a));
        EXPECT_TRUE(Pick(b));
        for (int i = 0; i < 20 && !Grid().IsSolved(); ++i)
            Frame();
        EXPECT_FALSE(Grid().IsSwapping());
    }
    // The cells whose pieces show their selection images.
    std::vector<int> Marked()
    {
        std::vector<int> cells;
        for (int cell = 0; cell < Back47MG::kCells; ++cell)
            if (Grid().PieceIn(cell).select->GetAlpha() == 1.0f)
                cells.push_back(cell);
        return cells;
    }
};

TEST_F(ColourGridTest, SwapsWithinColumnsCompleteTheRowsAndSolve)
{
    PlaySounds sounds({"slide", "stop"});
    Start();
    for (int cell = 0; cell < Back47MG::kCells; ++cell) {
        EXPECT_EQ(Grid().GetCell(cell).colour, Bit(kStart[cell])) << cell;
        EXPECT_EQ(Grid().PieceIn(cell).image->GetPosition().x, float(Cell(cell).x)) << cell;
        EXPECT_EQ(Grid().PieceIn(cell).select->GetPosition().y, float(Cell(cell).y)) << cell;
    }
    // Every column is complete and only the first row: the pieces of the
    // incomplete rows are not marked.
    EXPECT_EQ(Marked(), (std::vector<int>{0, 1, 2, 3, 4}));
    for (const auto& [a, b] : kSolution) {
        ASSERT_FALSE(Grid().IsSolved());
        const qe::CImageObject* first = Grid().PieceIn(a).image;
        Swap(a, b);
        EXPECT_EQ(Grid().PieceIn(b).image, first);
        EXPECT_EQ(first->GetPosition().x, float(Cell(b).x));
        EXPECT_EQ(first->GetPosition().y, float(Cell(b).y));
        EXPECT_EQ(Grid().PieceIn(b).select->GetPosition().y, float(Cell(b).y));
        EXPECT_EQ(sounds.Started(), (Log{"slide", "stop"}));
    }
    EXPECT_TRUE(Grid().IsSolved());
    EXPECT_EQ(Marked().size(), size_t(Back47MG::kCells));
    EXPECT_TRUE(Won());
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(achievement::kNoMinigameSkip));
}

TEST_F(ColourGridTest, ThePickedPieceTheSamePieceTwiceAndClicksDuringASwap)
{
    PlaySounds sounds({"slide", "stop"});
    Start();
    qe::CSceneObject* back = Grid().GetHintObject("");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), qe::RecordName("back"));
    EXPECT_TRUE(Pick(1));
    EXPECT_EQ(Grid().GetSelected(), 1);
    EXPECT_EQ(Grid().PieceIn(1).image->GetColor().ToArgb(), 0xFFCCCCFFu);
    EXPECT_EQ(Grid().PieceIn(1).select->GetAlpha(), 0.0f) << "the picked piece is unmarked";
    EXPECT_TRUE(Pick(1));
    EXPECT_EQ(Grid().GetSelected(), -1);
    EXPECT_EQ(Grid().PieceIn(1).image->GetColor().ToArgb(), 0xFFFFFFFFu);
    EXPECT_EQ(Marked(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(sounds.Started().empty());
    // Between the pieces nothing is hit.
    EXPECT_FALSE(ClickScene(Cell(0).x + 72, Cell(0).y));

    Pick(0);
    Pick(6);
    Frame();
    ASSERT_TRUE(Grid().IsSwapping());
    EXPECT_EQ(Grid().GetHintObject(""), nullptr);
    EXPECT_FALSE(Pick(2)) << "a click during the swap goes on to the scene";
    EXPECT_EQ(Grid().GetSelected(), -1);
    // The swap speeds up: a quarter of the way in time is a sixteenth of it.
    const float x = Grid().PieceIn(0).image->GetPosition().x;
    EXPECT_GT(x, float(Cell(0).x));
    EXPECT_LT(x, float(Cell(0).x) + 145.0f / 4);
}

TEST_F(ColourGridTest, EveryActivationRestoresColoursPiecesAndPicturesTogether)
{
    Start();
    const qe::CImageObject* g1 = Grid().PieceIn(0).image;
    Swap(0, 5);
    ASSERT_EQ(Grid().GetCell(0).colour, Bit('P'));
    Pick(3);
    for (int round = 0; round < 2; ++round) {
        Reactivate();
        Frame();
        EXPECT_EQ(Grid().GetSelected(), -1);
        for (int cell = 0; cell < Back47MG::kCells; ++cell) {
            EXPECT_EQ(Grid().GetCell(cell).colour, Bit(kStart[cell])) << cell;
            EXPECT_EQ(Grid().PieceIn(cell).image->GetPosition().x, float(Cell(cell).x)) << cell;
            EXPECT_EQ(Grid().PieceIn(cell).image->GetPosition().y, float(Cell(cell).y)) << cell;
        }
        EXPECT_EQ(Grid().PieceIn(0).image, g1);
        EXPECT_EQ(Marked(), (std::vector<int>{0, 1, 2, 3, 4}));
    }
}

// An entry keyed "bt_sound2" answers to both words: the first sound keeps
// its own value only when its entry comes later.
struct SoundOrder {
    const char* name;
    bool secondFirst;              // "bt_sound2" (value "b") before "bt_sound" (value "a")
    const char* start;
    const char* end;
};

class ColourGridSoundOrderTest : public ColourGridTest, public ::testing::WithParamInterface<SoundOrder> {};

TEST_P(ColourGridSoundOrderTest, TheSecondSoundsEntryAnswersToBothWords)
{
    const SoundOrder& order = GetParam();
    const std::string first = Argument("bt_sound", "a"), second = Argument("bt_sound2", "b");
    Start(order.secondFirst ? second + first : first + second);
    EXPECT_EQ(Grid().GetStartSound(), qe::RecordName(order.start));
    EXPECT_EQ(Grid().GetEndSound(), qe::RecordName(order.end));
}

INSTANTIATE_TEST_SUITE_P(Entries, ColourGridSoundOrderTest,
                         ::testing::Values(SoundOrder{"SecondFirstKeepsBoth", true, "a", "b"},
                                           SoundOrder{"SecondLastSetsBoth", false, "b", "b"}),
                         [](const ::testing::TestParamInfo<SoundOrder>& info) { return std::string(info.param.name); });

TEST_F(ColourGridTest, ASkipSolvesWithoutChangingTheGridOrTheQuickAchievement)
{
    Start();
    Profile().AddMinigameHint();
    Skip();
    EXPECT_EQ(Grid().GetCell(0).colour, Bit('G'));
    EXPECT_EQ(Grid().GetCell(5).colour, Bit('P'));
    EXPECT_TRUE(Won());
    EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
    EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(achievement::kNoMinigameSkip));
}

} // namespace
} // namespace game::test
