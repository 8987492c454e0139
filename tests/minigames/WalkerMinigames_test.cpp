// The walkers and the pushed pieces in a play window: the path over a
// fixed graph, the symmetry line over a lattice of dots, and the pieces
// pushed off a hidden mosaic; and the walker they share. A block after each
// puzzle logs "mark won".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/minigames/kit/NodeWalker.h"
#include "game/minigames/kit/StandardMinigame.h"
#include "game/minigames/PathMinigame.h"
#include "game/minigames/Razgrebalka.h"
#include "game/minigames/SymmetryMinigame.h"
#include "gui/CursorManager.h"
#include "platform/MessageBox.h"
#include "quest/SceneObject.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace game::test {
namespace {

// A 10 x 10 image centred on the point.
std::string Dot(const std::string& id, const std::string& guid, int x, int y)
{
    return Image(id, guid, x - 5, y - 5, 10, 10);
}

class WalkerTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        UsePlainTexture();
        // The play window's panel finds its clips, so that every message
        // left is the puzzle's.
        bf::test::LoadClipDeclarations(PanelClipsXml());
    }
    void TearDown() override
    {
        bf::test::LoadClipDeclarations("<clips/>");
        MinigameFixture::TearDown();
    }
    // The puzzle with every object it looks up there: no message.
    void StartWalker(const std::string& type, const std::string& arguments, const std::string& objects)
    {
        StartPuzzle(type, arguments, objects);
        // (The fixture has no fonts and no map settings; those messages are
        // not the puzzle's.)
        for (const auto& box : platform::GetRecordedMessageBoxes())
            if (box.text.find("font") == std::string::npos && box.text.find("map_settings") == std::string::npos)
                ADD_FAILURE() << "a message: " << box.text;
    }
};

// --- the shared walker -------------------------------------------------

TEST(NodeWalker, MovesInWholeMillisecondsAndPicksWithinItsRadius)
{
    CNodeWalker walker;
    walker.Place(bf::CVector2(10, 10));
    EXPECT_FALSE(walker.IsMoving());
    EXPECT_FALSE(walker.Step(16));
    walker.Start(bf::CVector2(0, 0), bf::CVector2(100, 0), 250);
    // Ten steps of 25 ms end it exactly at the tenth, where float shares
    // adding 0.1 might not.
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(walker.Step(25)) << i;
    EXPECT_FLOAT_EQ(walker.GetPosition().x, 90);
    EXPECT_TRUE(walker.Step(25));
    EXPECT_FALSE(walker.IsMoving());
    EXPECT_EQ(walker.GetPosition().x, 100);
    // A long frame ends a move on its target, never past it.
    walker.Start(bf::CVector2(0, 0), bf::CVector2(0, 50), 500);
    EXPECT_TRUE(walker.Step(5000));
    EXPECT_EQ(walker.GetPosition().y, 50);

    const bf::CVector2 node(100, 100);
    EXPECT_TRUE(PicksNode(bf::CPoint(130, 100), node, 30, true));
    EXPECT_FALSE(PicksNode(bf::CPoint(131, 100), node, 30, true));
    EXPECT_FALSE(PicksNode(bf::CPoint(116, 100), node, 16, false));
    EXPECT_TRUE(PicksNode(bf::CPoint(115, 100), node, 16, false));
}

// --- path --------------------------------------------------------------

// Node k (object number k + 1) on a grid of eight a row, 100 apart.
bf::CPoint NodePoint(int k)
{
    return bf::CPoint(100 + (k % 8) * 100, 100 + (k / 8) * 100);
}

std::string PathScene()
{
    std::string points, green, blue;
    for (int k = 0; k < CPathMinigame::kNodes; ++k)
        points += Area(Numbered("Object", k + 1), Numbered("p", k), NodePoint(k).x - 10, NodePoint(k).y - 10, 20, 20);
    for (int j = 1; j <= CPathMinigame::kSegments; ++j) {
        green += Dot(Numbered("", j), Numbered("g", j), 1300, 20);
        blue += Dot(Numbered("", j), Numbered("b", j), 1300, 40);
    }
    std::string all;
    for (const char* name : {"hand1", "shadow1", "disc", "point_green", "point_blue", "light_green", "light_blue"})
        all += Dot(name, std::string("a_") + name, 100, 100);
    return Group("points", "gp", points) + Group("green_light", "gg", green) + Group("blue_light", "gb", blue) +
           Group("all", "ga", all) +
           Group("reset", "gr", Dot("sel", "rs", 1200, 650) + Dot("down", "rd", 1200, 650));
}

class PathTest : public WalkerTest {
protected:
    void Start() { StartWalker("path_minigame", "", PathScene()); }
    CPathMinigame& Path() { return First<CPathMinigame>(); }
    // A click at node k (off by dx), then a move's time.
    bool Walk(int k, int dx = 0)
    {
        const bool taken = ClickScene(NodePoint(k).x + dx, NodePoint(k).y);
        Frame(250);
        Frame(250);
        Frame();
        return taken;
    }
    bool Lit(int segment, bool green)
    {
        const CPathMinigame::CSegment& s = Path().GetSegment(segment - 1);
        return !(green ? s.green : s.blue)->HasFlag(qe::ObjectHidden);
    }
};

TEST_F(PathTest, WalkedSegmentsLightBlueThenGreenAndADeadEndStartsOver)
{
    Start();
    for (int j = 1; j <= CPathMinigame::kSegments; ++j)
        EXPECT_FALSE(Lit(j, true) || Lit(j, false)) << j;
    EXPECT_TRUE(Walk(1));
    EXPECT_TRUE(Lit(1, false));
    EXPECT_TRUE(Walk(2));
    EXPECT_TRUE(Lit(1, true));
    EXPECT_FALSE(Lit(1, false));
    EXPECT_TRUE(Lit(8, false)) << "segment 8 joins objects 2 and 3";
    // Across to 19, then along the chain to 31, whose only neighbour is
    // walked: the attempt starts over with 16 nodes visited.
    EXPECT_TRUE(Walk(18));
    EXPECT_TRUE(Lit(14, false));
    for (int k = 19; k <= 29; ++k)
        EXPECT_TRUE(Walk(k)) << k;
    EXPECT_EQ(Path().GetPathLength(), 15);
    EXPECT_TRUE(Walk(30));
    EXPECT_FALSE(Path().IsSolved());
    EXPECT_EQ(Path().GetCurrentNode(), 0);
    EXPECT_EQ(Path().GetPathLength(), 1);
    EXPECT_TRUE(Path().GetLitSegments().empty());
    EXPECT_FALSE(Lit(1, true));
}

TEST_F(PathTest, ClicksTakeOnlyFreeNeighboursWithinThirtyAndNotWhileMoving)
{
    Start();
    // Object1 is never entered; a node not next to the disc is not either.
    EXPECT_FALSE(Walk(0));
    EXPECT_FALSE(Walk(2));
    EXPECT_FALSE(Walk(1, 31));
    EXPECT_TRUE(Walk(1, 30));
    EXPECT_EQ(Path().GetCurrentNode(), 1);
    EXPECT_FALSE(Walk(0)) << "object 1, behind the disc";
    // While the disc moves only the reset button acts, and at once.
    EXPECT_TRUE(ClickScene(NodePoint(2).x, NodePoint(2).y));
    Frame(100);
    EXPECT_TRUE(Path().IsMoving());
    EXPECT_FALSE(ClickScene(NodePoint(3).x, NodePoint(3).y));
    HoverScene(1200, 650);
    EXPECT_TRUE(Path().IsResetHovered());
    EXPECT_EQ(bf::CCursorManager::GetInstance().GetCursor(), bf::kCursorHand);
    EXPECT_TRUE(ClickScene(1200, 650));
    EXPECT_FALSE(Path().IsMoving());
    EXPECT_EQ(Path().GetCurrentNode(), 0);
    Frame(600);
    EXPECT_TRUE(Path().GetLitSegments().empty()) << "the cancelled move lights nothing";
}

TEST_F(PathTest, TheChainInOrderSolvesAndAQuickSolveUnlocksTheAchievement)
{
    for (int edition : {kStandardEdition, kCollectorsEdition}) {
        for (int wait : {0, achievement::kQuickSolveTime}) {
            UseEdition(edition);
            Start();
            Frame(wait);
            for (int k = 1; k < CPathMinigame::kNodes - 1; ++k)
                ASSERT_TRUE(Walk(k)) << k;
            const auto& lit = Path().GetLitSegments();
            EXPECT_EQ(lit.size(), 29u);
            EXPECT_EQ(std::count(lit.begin(), lit.end(), CPathMinigame::kSegments - 1), 0) << "segment 41";
            EXPECT_FALSE(Path().IsSolved());
            // The last move solves it as it ends; the block is then done.
            EXPECT_TRUE(Walk(CPathMinigame::kNodes - 1));
            EXPECT_TRUE(Won());
            // The play window keeps achievements in the collector's edition.
            EXPECT_EQ(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve),
                      wait == 0 && edition == kCollectorsEdition)
                << edition << " " << wait;
        }
    }
}

TEST_F(PathTest, ASkipNeverUnlocksAndAnActivationStartsOver)
{
    UseEdition(kCollectorsEdition);
    Start();
    Walk(1);
    Walk(2);
    Reactivate();
    EXPECT_EQ(Path().GetCurrentNode(), 0);
    EXPECT_EQ(Path().GetPathLength(), 1);
    Skip();
    EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
    EXPECT_TRUE(Won());
}

// --- symmetry ----------------------------------------------------------

std::string SymmetryScene()
{
    std::string line;
    for (const char* name : {"dot", "line_h", "line_v", "line_d1", "line_d2"})
        line += Dot(name, std::string("l_") + name, 20, 700);
    return Group("key", "gk", Dot("key", "kk", 687, 51) + Dot("red", "kr", 690, 51) + Dot("yellow", "ky", 687, 55)) +
           Group("line", "gl", line) + Group("buttons", "gb", Dot("reset", "br", 1250, 650));
}

class SymmetryTest : public WalkerTest {
protected:
    void Start() { StartWalker("symmetry_mg", Argument("bt_sound", "step"), SymmetryScene()); }
    CSymmetryMinigame& Symmetry() { return First<CSymmetryMinigame>(); }
    bool Step(int row, int column, int dx = 0)
    {
        const bf::CVector2 at = CSymmetryMinigame::CellPosition(row, column);
        const bool taken = ClickScene(int(at.x) + dx, int(at.y));
        Frame(125);
        Frame(125);
        Frame();
        return taken;
    }
    std::vector<std::pair<int, int>> Candidates()
    {
        std::vector<std::pair<int, int>> cells;
        for (const auto* cell : Symmetry().GetCandidates())
            cells.emplace_back(cell->row, cell->column);
        return cells;
    }
    std::string Line(int index) { return Symmetry().LineImage(index)->GetName().Chars(); }
};

TEST_F(SymmetryTest, TheRouteSolvesAtTheEndOfItsLastMoveWithItsLinePieces)
{
    Start();
    using Cells = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Candidates(), (Cells{{0, 4}, {1, 4}, {2, 5}}));
    for (int step = 1; step < CSymmetryMinigame::kRouteLength; ++step) {
        const auto& cell = Symmetry().GetRouteCell(step);
        if (step == 1) {
            EXPECT_TRUE(Step(cell.row, cell.column));
        } else if (step < CSymmetryMinigame::kRouteLength - 1) {
            ASSERT_TRUE(Step(cell.row, cell.column)) << step;
        }
        if (step == 1) {
            // From an odd row: the four cells above and below; (0,5) is
            // left behind for good.
            EXPECT_EQ(Candidates(), (Cells{{0, 4}, {2, 4}, {2, 5}}));
        }
    }
    EXPECT_FALSE(Symmetry().IsSolved());
    EXPECT_EQ(Symmetry().GetPathLength(), CSymmetryMinigame::kRouteLength - 1);
    // Pieces: down-left from (0,5), straight down (2,4) from (1,4), up-left,
    // up, then down two rows (6,3) -> (8,3) and across (8,3) -> (8,2).
    EXPECT_EQ(Line(1), "line_d1");
    EXPECT_EQ(Line(2), "line_d1");
    EXPECT_EQ(Line(3), "line_d2");
    EXPECT_EQ(Line(4), "line_d2");
    EXPECT_EQ(Line(19), "line_v");
    EXPECT_EQ(Line(20), "line_h");
    // The last move: solved once it ends, not at the click.
    EXPECT_TRUE(ClickScene(687, 579));
    Frame(125);
    EXPECT_FALSE(Symmetry().IsSolved());
    Frame(125);
    EXPECT_TRUE(Won());
}

TEST_F(SymmetryTest, AWrongStepFailsAtTheEndAndOnlyResetGoesOn)
{
    Start();
    EXPECT_FALSE(Step(1, 4, 16)) << "16 from the dot is too far";
    EXPECT_TRUE(Step(1, 4, 15));
    EXPECT_TRUE(Step(2, 5)) << "a wrong step is taken";
    EXPECT_LT(Symmetry().GetProgress(), 0);
    // Straight down the right edge to (12,5).
    for (int row = 4; row <= 12; row += 2)
        EXPECT_TRUE(Step(row, 5)) << row;
    EXPECT_EQ(Symmetry().GetKeyState(), CSymmetryMinigame::KeyFailed);
    EXPECT_TRUE(Symmetry().GetCandidates().empty());
    EXPECT_FALSE(Step(11, 4));
    EXPECT_FALSE(Symmetry().IsSolved());
    // Reset: the pressed look for a quarter second, back at (0,5), which
    // can never be entered again.
    EXPECT_TRUE(ClickScene(1250, 650));
    EXPECT_TRUE(Symmetry().IsResetPressed());
    EXPECT_EQ(Symmetry().GetKeyState(), CSymmetryMinigame::KeyIdle);
    EXPECT_EQ(Symmetry().GetCurrent().row, 0);
    EXPECT_EQ(Symmetry().GetPathLength(), 0);
    Frame(200);
    EXPECT_TRUE(Symmetry().IsResetPressed());
    Frame(50);
    EXPECT_FALSE(Symmetry().IsResetPressed());
    EXPECT_TRUE(Step(1, 4));
    EXPECT_FALSE(Step(0, 5));
    EXPECT_EQ(Symmetry().GetProgress(), 2);
}

TEST_F(SymmetryTest, TheHintPointsAtTheKeyAndAnActivationClearsTheLine)
{
    Start();
    EXPECT_EQ(Symmetry().GetHintObject(qe::RecordName())->GetName(), qe::RecordName("key"));
    Step(1, 4);
    Step(2, 4);
    ClickScene(int(CSymmetryMinigame::CellPosition(1, 3).x), int(CSymmetryMinigame::CellPosition(1, 3).y));
    Frame(100);
    Reactivate();
    EXPECT_EQ(Symmetry().GetKeyState(), CSymmetryMinigame::KeyIdle);
    EXPECT_EQ(Symmetry().GetPathLength(), 0);
    EXPECT_EQ(Symmetry().GetProgress(), 1);
    EXPECT_TRUE(Step(1, 4)) << "cells of the cleared line can be entered again";
    // The hint's skip solves it through the manager.
    Skip();
    EXPECT_TRUE(Won());
}

// --- pushed pieces -----------------------------------------------------

// Pieces 1 to count in a row at y = 400 from x = 400, 40 apart; the border
// from (300, 100) to (1100, 700) and the mosaic from (420, 390) to
// (720, 500), under the second and third pieces.
std::string PieceScene(int count)
{
    std::string xml;
    for (int k = 1; k <= count; ++k)
        xml += Dot(Numbered("", k), Numbered("pc", k), 400 + 40 * (k - 1), 400);
    return xml + Area("border", "bd", 300, 100, 800, 600) + Image("mozayka1", "mz", 420, 390, 300, 110);
}

class PiecesTest : public WalkerTest {
protected:
    void Start(int count, const std::string& arguments = "")
    {
        StartWalker("razgrebalka", arguments.empty() ? Argument("count", std::to_string(count)) : arguments,
                    PieceScene(count));
        // Screen and scene points agree in this scene.
        const bf::CVector2 screen = window->GetTopView().SceneToScreen(bf::CVector2(123, 456));
        ASSERT_EQ(screen.x, 123);
        ASSERT_EQ(screen.y, 456);
    }
    CRazgrebalka& Pieces() { return First<CRazgrebalka>(); }
    bf::CVector2 At(int k) { return Pieces().GetPiece(k).image->GetPosition(); }
};

TEST_F(PiecesTest, AClickPushesThePiecesWithinAHundredAway)
{
    Start(2);
    // Piece 1 at (400, 400), piece 2 at (440, 400): a click at (300, 400)
    // is exactly 100 from the first and 140 from the second.
    EXPECT_FALSE(Click(300, 400));
    EXPECT_FLOAT_EQ(Pieces().GetPiece(1).velocity.x, 300);
    EXPECT_EQ(Pieces().GetPiece(2).velocity.x, 0);
    Frame(20);
    EXPECT_FLOAT_EQ(At(1).x, 406);
    EXPECT_FLOAT_EQ(Pieces().GetPiece(1).velocity.x, 294);
    EXPECT_EQ(At(2).x, 440);
    // At a steady 60 updates a second it comes to rest some 250 further.
    const float started = At(1).x;
    for (int i = 0; i < 2000 && std::fabs(Pieces().GetPiece(1).velocity.x) >= 0.5f; ++i)
        Frame(17);
    EXPECT_NEAR(At(1).x - started, 0.017f * 294 / 0.02f, 10);
    EXPECT_FALSE(Pieces().IsSolved());
}

TEST_F(PiecesTest, APieceBouncesOffTheBorderAndKeepsSlowing)
{
    Start(1);
    // Pushed left from just right of it: it reaches the border at x = 300.
    Click(410, 400);
    float last = 300;
    bool bounced = false;
    for (int i = 0; i < 200 && !bounced; ++i) {
        Frame(16);
        const float v = Pieces().GetPiece(1).velocity.x;
        if (v > 0) {
            bounced = true;
            EXPECT_NEAR(v, std::fabs(last) * 0.98f, 0.01f);
        }
        last = v;
        EXPECT_GE(At(1).x, 300);
    }
    EXPECT_TRUE(bounced);
}

TEST_F(PiecesTest, OnlyAClickOnTheBareMosaicSolves)
{
    Start(3);
    // On a piece (above the mosaic): taken, pushed, not solved.
    EXPECT_TRUE(Click(441, 401));
    EXPECT_EQ(Pieces().GetHitPiece(), 2);
    Frame();
    EXPECT_FALSE(Pieces().IsSolved());
    // Outside the mosaic: nothing.
    EXPECT_FALSE(Click(900, 650));
    Frame();
    EXPECT_FALSE(Pieces().IsSolved());
    // The bare mosaic: solved at the next update, the click still goes on.
    EXPECT_FALSE(Click(650, 480));
    EXPECT_FALSE(Pieces().IsSolved());
    EXPECT_TRUE(Won());
}

TEST_F(PiecesTest, CountsOutsideOneToAHundredAreKeptInside)
{
    Start(1, Argument("count", "0"));
    EXPECT_EQ(Pieces().GetCount(), 1);
    Start(1, Argument("count", "-7"));
    EXPECT_EQ(Pieces().GetCount(), 1);
    // Above the table: a hundred pieces, the missing ones reported.
    StartQuest(ProbeQuestXml(MinigameBlock("mg", "razgrebalka", Argument("count", "250")), PieceScene(100)));
    EXPECT_EQ(Pieces().GetCount(), 100);
}

TEST_F(PiecesTest, EachPuzzleKeepsItsOwnBorder)
{
    // Two puzzles: the second's border is far away; the first's pieces
    // still bounce inside their own.
    const std::string second = "<minigame_block guid=\"mg2\" id=\"mg2\" minigame=\"razgrebalka\"><arguments>" +
                               Argument("count", "1") + "</arguments></minigame_block>";
    StartQuest(ProbeQuestXml(MinigameBlock("mg", "razgrebalka", Argument("count", "1")) + kWon,
                             PieceScene(1), second,
                             Dot("1", "c1", 100, 100) + Area("border", "cb", 0, 0, 600, 400) +
                                 Image("mozayka1", "cm", 0, 0, 600, 400)));
    ASSERT_EQ(Manager().GetHeldCount(), 2) << "both initialised, the close-up's last";
    ASSERT_EQ(Manager().GetActiveCount(), 1);
    Click(410, 400);
    for (int i = 0; i < 100; ++i)
        Frame(16);
    EXPECT_GE(At(1).x, 300) << "bounced at its own border";
}

} // namespace
} // namespace game::test
