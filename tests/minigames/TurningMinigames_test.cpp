// The turning minigames in a play window: the pipe tiles, the glass pieces
// carried and turned, the rings swapped about their pivots and the ring
// lock with its pin; and the carry and looping-sound blocks they share.
// Each puzzle is built in the level's start scene, with a block after it
// that logs "mark won".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/minigames/kit/CarryAndSnap.h"
#include "game/minigames/LockMinigame.h"
#include "game/minigames/PartsPuzzleMinigame.h"
#include "game/minigames/RotatingCodes.h"
#include "game/minigames/TubesMinigame.h"
#include "game/play/scene/GameCursors.h"
#include "gui/CursorManager.h"
#include "platform/MessageBox.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "tests/minigames/MinigameTestSupport.h"
#include "tests/play/PlaySoundsTestSupport.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;

// The sounds of the type still playing once the audio manager has ended
// those that were stopped.
std::vector<int> PlayingNow(PlaySounds& sounds, const char* type)
{
    sounds.Audio().Update();
    return sounds.Playing(type);
}

class TurningTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        UsePlainTexture();
    }
    qe::CScene& Scene() { return *window->GetTopView().GetScene(); }
};

// --- carry and the looping sound -----------------------------------------

TEST(CarryTest, KeepsTheOffsetAndLeavesAPieceLaidDownHovered)
{
    CCarry carry;
    EXPECT_FALSE(carry.TakeUp());
    carry.Hover(3, bf::CVector2(100.7f, 50.2f), bf::CPoint(90, 60));
    EXPECT_TRUE(carry.TakeUp());
    EXPECT_EQ(carry.GetHeld(), 3);
    EXPECT_EQ(carry.GetHovered(), CCarry::kNone);
    const bf::CPoint to = carry.CarriedTo(bf::CPoint(200, 200));
    EXPECT_EQ(to.x, 210);
    EXPECT_EQ(to.y, 190);
    carry.PutDown();
    EXPECT_FALSE(carry.IsCarrying());
    EXPECT_EQ(carry.GetHovered(), 3);
    EXPECT_TRUE(carry.TakeUp());
    carry.Placed();
    EXPECT_FALSE(carry.IsCarrying());
    EXPECT_EQ(carry.GetHovered(), CCarry::kNone);

    EXPECT_TRUE(IsWithinSnap(bf::CVector2(9, 12), bf::CVector2(0, 0), 15));
    EXPECT_FALSE(IsWithinSnap(bf::CVector2(9, 12.1f), bf::CVector2(0, 0), 15));
}

TEST_F(TurningTest, TheLoopingSoundPlaysOnceAndStopsWhenTheMovesStop)
{
    PlaySounds sounds({"loop"});
    CLoopingSoundCountdown loop;
    loop.SetSound("loop");
    loop.OnMove();
    loop.OnMove();
    loop.OnMove();
    EXPECT_EQ(sounds.Started(), (Log{"loop"}));
    EXPECT_EQ(loop.GetCount(), 4);
    for (int i = 0; i < 3; ++i)
        loop.Step();
    EXPECT_EQ(PlayingNow(sounds, "loop").size(), 1u);
    loop.Step();
    EXPECT_TRUE(PlayingNow(sounds, "loop").empty());
    // Again from the start, then stopped at once.
    loop.OnMove();
    EXPECT_EQ(sounds.Started(), (Log{"loop"}));
    loop.Stop();
    EXPECT_EQ(loop.GetCount(), 0);
    EXPECT_TRUE(PlayingNow(sounds, "loop").empty());
}

// --- tubes -------------------------------------------------------------

constexpr int kTile = 40;
int TileLeft(int index)
{
    return 100 + (index % 5) * 50;
}
int TileTop(int index)
{
    return 100 + (index / 5) * 50;
}

std::string TubesScene()
{
    std::string tiles;
    for (int i = 0; i < 25; ++i)
        tiles += Image(Numbered("", i + 1), Numbered("t", i), TileLeft(i), TileTop(i), kTile, kTile);
    return Group("tubes", "gt", tiles);
}

// The clicks per tile of the shortest way from the start layout to a flow
// from row 3's right edge to row 2's left edge.
const std::vector<std::pair<int, int>> kTubeSolution = {{8, 2}, {9, 3}, {11, 3}, {12, 2}, {14, 1}, {16, 1}, {19, 1}};

class TubesTest : public TurningTest {
protected:
    bool Turn(int index) { return ClickScene(TileLeft(index) + 5, TileTop(index) + 5); }
    CTubesMinigame& Tubes() { return First<CTubesMinigame>(); }
};

TEST_F(TubesTest, SolvedWhenTheLastTurnEndsNotAtTheClick)
{
    StartPuzzle("tubes_mg", "", TubesScene());
    EXPECT_FALSE(Tubes().CheckFlow());
    EXPECT_EQ(Tubes().GetHintObject(""), Scene().GetGroupObject("tubes")->GetImageObject("1"));
    for (const auto& [tile, clicks] : kTubeSolution) {
        for (int i = 0; i < clicks; ++i) {
            ASSERT_TRUE(Turn(tile));
            // Still turning: refused, passed on to the scene.
            EXPECT_FALSE(Turn(tile));
            Frame(300);
        }
    }
    EXPECT_TRUE(Tubes().IsSolved());
    EXPECT_TRUE(Won());
}

TEST_F(TubesTest, TheCheckWaitsForEveryTurnToEnd)
{
    StartPuzzle("tubes_mg", "", TubesScene());
    // Four turns bring a corner back to its type, and its image to its
    // start angle plus four quarter turns: the angle is not wrapped.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Turn(0));
        Frame(300);
    }
    EXPECT_EQ(Tubes().GetTile(0).type, CTubesMinigame::kTopLeft);
    EXPECT_FLOAT_EQ(Tubes().GetTile(0).image->GetAngle(), 4 * 1.57075f);
    // All but the last click of the way.
    for (const auto& [tile, clicks] : kTubeSolution)
        for (int i = 0; i < clicks - (tile == 19); ++i) {
            Turn(tile);
            Frame(300);
        }
    // The last turn, and another tile's turn started during it: the flow
    // is walked only once the other one has ended too.
    ASSERT_TRUE(Turn(19));
    Frame(100);
    ASSERT_TRUE(Turn(0));
    Frame(200);
    EXPECT_FALSE(Tubes().GetTile(19).turn.IsTurning());
    EXPECT_FALSE(Tubes().IsSolved());
    Frame(100);
    EXPECT_TRUE(Tubes().IsSolved());
    EXPECT_FALSE(Turn(5)) << "no clicks once solved";
    EXPECT_TRUE(Won());
}

TEST_F(TubesTest, ArrangementsThatMustNotSolve)
{
    StartPuzzle("tubes_mg", "", TubesScene());
    auto& tubes = Tubes();
    using T = CTubesMinigame;
    // The way of the solution: up from the inlet, along row 1, down and
    // along row 3, up into row 2 and out.
    const std::vector<std::pair<int, int>> way = {{19, T::kTopRight},   {14, T::kVertical},  {9, T::kBottomLeft},
                                                  {8, T::kBottomRight}, {13, T::kTopLeft},   {12, T::kBottomRight},
                                                  {17, T::kTopLeft},    {16, T::kTopRight},  {11, T::kBottomLeft}};
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> types;
        bool solves;
    };
    const Case cases[] = {
        {"the way", {}, true},
        // Row 0 leftwards, then down into the outlet tile, which would turn
        // it out through the left edge were it not a corner.
        {"outlet entered from above",
         {{12, T::kTopRight}, {7, T::kVertical}, {2, T::kBottomLeft}, {1, T::kHorizontal}, {0, T::kBottomRight},
          {5, T::kVertical}, {10, T::kTopLeft}},
         false},
        {"off the top", {{8, T::kTopRight}, {3, T::kVertical}}, false},
        {"off the right", {{9, T::kBottomRight}}, false},
        {"off the bottom", {{19, T::kBottomRight}, {24, T::kVertical}}, false},
        {"dead end", {{12, T::kTopLeft}}, false},
    };
    EXPECT_FALSE(tubes.CheckFlow()) << "the start layout";
    for (const Case& c : cases) {
        for (int i = 0; i < 25; ++i)
            tubes.SetType(i, T::StartType(i));
        for (const auto& [tile, type] : way)
            tubes.SetType(tile, type);
        for (const auto& [tile, type] : c.types)
            tubes.SetType(tile, type);
        EXPECT_EQ(tubes.CheckFlow(), c.solves) << c.what;
    }
}

TEST_F(TubesTest, EachActivationRestoresTheStartLayoutAndAScaledViewIsFollowed)
{
    StartPuzzle("tubes_mg", "", TubesScene());
    auto& tubes = Tubes();
    Turn(8);
    Frame(100);
    Turn(9);
    // Deactivated mid-turn and shown again: types and images agree again.
    Reactivate();
    for (int i : {8, 9}) {
        EXPECT_EQ(tubes.GetTile(i).type, CTubesMinigame::StartType(i));
        EXPECT_EQ(tubes.GetTile(i).image->GetAngle(), 0.0f);
    }
    Frame(300);
    EXPECT_EQ(tubes.GetTile(8).image->GetAngle(), 0.0f);

    ScaledView view(2, bf::CVector2(80, 90));
    tubes.Activate(view);
    const bf::CPoint over = view.Screen(float(TileLeft(12) + 30), float(TileTop(12) + 30));
    bf::CCursorManager::GetInstance().SetCursor(bf::kCursorPointer);
    EXPECT_TRUE(tubes.OnMouseMove(over));
    EXPECT_EQ(Cursor(), bf::kCursorHand);
    EXPECT_TRUE(tubes.OnClick(over));
    EXPECT_EQ(tubes.GetTile(12).type, CTubesMinigame::kTopRight);
    EXPECT_TRUE(tubes.GetTile(12).turn.IsTurning());
    // On tile 0 were the point not taken through the view.
    EXPECT_FALSE(tubes.OnClick(bf::CPoint(110, 110)));
}

// --- glass parts ---------------------------------------------------------

constexpr int kPiece = 40;
// Loose pieces lie in a row at y = 500; their places in a row at y = 100.
bf::CPoint LooseAt(int piece)
{
    return bf::CPoint(100 + piece * 100, 500);
}
bf::CPoint PlaceOf(int piece)
{
    return bf::CPoint(700 + piece * 60, 100);
}

std::string GlassScene()
{
    std::string loose, fixed;
    for (int i = 0; i < 6; ++i) {
        loose += Image(Numbered("", i + 1), Numbered("l", i), LooseAt(i).x - kPiece / 2, LooseAt(i).y - kPiece / 2,
                       kPiece, kPiece);
        fixed += Image(Numbered("", i + 1), Numbered("f", i), PlaceOf(i).x - kPiece / 2, PlaceOf(i).y - kPiece / 2,
                       kPiece, kPiece);
    }
    return Group("stekla_def", "gl", loose) + Group("stekla_fixed", "gf", fixed);
}

class GlassTest : public TurningTest {
protected:
    CPartsPuzzleMinigame& Glass() { return First<CPartsPuzzleMinigame>(); }
    // The pointer onto the piece's middle (wherever it lies now) and a
    // click there.
    void TakeUp(int piece)
    {
        const bf::CVector2 at = Glass().GetPiece(piece).loose->GetPosition();
        Hover(int(at.x), int(at.y));
        ASSERT_TRUE(Click(int(at.x), int(at.y)));
        ASSERT_EQ(Glass().GetCarry().GetHeld(), piece);
    }
    void TurnHeld(int quarters)
    {
        for (int i = 0; i < quarters; ++i) {
            Click(1000, 300, 1);
            Frame(600);
        }
    }
    // Carries the held piece's middle to the point and clicks.
    void PutDownAt(int x, int y)
    {
        Hover(x, y);
        Click(x, y);
    }
};

TEST_F(GlassTest, EachPieceUprightAndNearItsPlaceSnapsInAndTheSixthSolves)
{
    PlaySounds sounds({"23_put_element"});
    StartPuzzle("part_puzzle", "", GlassScene());
    auto& glass = Glass();
    const int quarters[6] = {1, 3, 2, 3, 2, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(glass.GetPiece(i).angle, CPartsPuzzleMinigame::StartAngle(i)) << i;
        EXPECT_FALSE(glass.GetPiece(i).fixed->IsDrawn());
    }
    EXPECT_EQ(glass.GetHintObject(""), glass.GetPiece(0).loose);
    for (int i = 0; i < 6; ++i) {
        TakeUp(i);
        EXPECT_EQ(Cursor(), CGameCursors::kTake);
        TurnHeld(quarters[i]);
        EXPECT_EQ(glass.GetPiece(i).angle, 0.0f) << i;
        // 15 units away (9 and 12) still snaps.
        PutDownAt(PlaceOf(i).x + 9, PlaceOf(i).y - 12);
        EXPECT_FALSE(glass.GetPiece(i).isLoose) << i;
        EXPECT_TRUE(glass.GetPiece(i).fixed->IsDrawn());
        EXPECT_FALSE(glass.GetPiece(i).loose->IsDrawn());
        EXPECT_EQ(sounds.Started(), (Log{"23_put_element"})) << i;
        // The hint stays on the first piece while unsolved.
        if (i < 5) {
            EXPECT_EQ(glass.GetHintObject(""), glass.GetPiece(0).loose);
        }
    }
    EXPECT_TRUE(glass.IsSolved());
    EXPECT_TRUE(Won());
}

TEST_F(GlassTest, WhatOnlyPutsAPieceDownAndWhatARightClickIgnores)
{
    StartPuzzle("part_puzzle", "", GlassScene());
    auto& glass = Glass();
    // A right click with nothing held is taken and does nothing.
    Click(1000, 300, 1);
    Frame(600);
    EXPECT_EQ(glass.GetPiece(0).angle, CPartsPuzzleMinigame::StartAngle(0));

    // Near its place but not upright: put down, hovered, taken up again.
    TakeUp(0);
    PutDownAt(PlaceOf(0).x, PlaceOf(0).y);
    EXPECT_TRUE(glass.GetPiece(0).isLoose);
    EXPECT_EQ(glass.GetCarry().GetHovered(), 0);
    EXPECT_TRUE(Click(PlaceOf(0).x, PlaceOf(0).y));
    ASSERT_EQ(glass.GetCarry().GetHeld(), 0);

    // A second right click while the piece turns is ignored, and a piece
    // still turning is only put down, even at its place.
    Click(1000, 300, 1);
    Frame(200);
    Click(1000, 300, 1);
    PutDownAt(PlaceOf(0).x, PlaceOf(0).y);
    EXPECT_TRUE(glass.GetPiece(0).isLoose);
    Frame(400);
    EXPECT_EQ(glass.GetPiece(0).angle, 0.0f);

    // Upright but 16 units away: only put down.
    EXPECT_TRUE(Click(PlaceOf(0).x, PlaceOf(0).y));
    PutDownAt(PlaceOf(0).x + 16, PlaceOf(0).y);
    EXPECT_TRUE(glass.GetPiece(0).isLoose);
    // Four more quarter turns bring it back to exactly 0.
    EXPECT_TRUE(Click(PlaceOf(0).x + 16, PlaceOf(0).y));
    TurnHeld(4);
    EXPECT_EQ(glass.GetPiece(0).angle, 0.0f);
    PutDownAt(PlaceOf(0).x, PlaceOf(0).y);
    EXPECT_FALSE(glass.GetPiece(0).isLoose);
    // Away from every piece the move is the scene's.
    EXPECT_FALSE(glass.OnMouseMove(bf::CPoint(1300, 700)));
}

TEST_F(GlassTest, ActivationMakesEveryPieceLooseWhereItLiesAndASkipThenAWinReportsOnce)
{
    UseEdition(kCollectorsEdition);
    StartPuzzle("part_puzzle", "", GlassScene());
    auto& glass = Glass();
    TakeUp(0);
    TurnHeld(1);
    PutDownAt(PlaceOf(0).x, PlaceOf(0).y);
    ASSERT_FALSE(glass.GetPiece(0).isLoose);
    const bf::CVector2 placedAt = glass.GetPiece(0).loose->GetPosition();
    // Carrying piece 1 when the scene is left and shown again.
    TakeUp(1);
    PutDownAt(900, 600);
    TakeUp(1);
    Hover(800, 600);
    Reactivate();
    EXPECT_FALSE(glass.GetCarry().IsCarrying());
    EXPECT_TRUE(glass.GetPiece(0).isLoose);
    EXPECT_TRUE(glass.GetPiece(0).loose->IsDrawn());
    EXPECT_FALSE(glass.GetPiece(0).fixed->IsDrawn());
    EXPECT_EQ(glass.GetPiece(0).angle, CPartsPuzzleMinigame::StartAngle(0));
    EXPECT_EQ(glass.GetPiece(0).loose->GetPosition().x, placedAt.x);
    EXPECT_EQ(glass.GetPiece(1).loose->GetPosition().x, 800);
    Hover(900, 600);
    EXPECT_EQ(glass.GetPiece(1).loose->GetPosition().x, 800) << "carried no more";

    // Five placed, the hint's skip, then the sixth in the same frame.
    const int quarters[6] = {1, 3, 2, 3, 2, 1};
    for (int i = 0; i < 5; ++i) {
        TakeUp(i);
        TurnHeld(quarters[i]);
        PutDownAt(PlaceOf(i).x, PlaceOf(i).y);
    }
    TakeUp(5);
    TurnHeld(1);
    Hover(PlaceOf(5).x, PlaceOf(5).y);
    // The skip holds the scripts busy, so the play window passes no click
    // on: the minigame gets it straight.
    Skip();
    EXPECT_TRUE(glass.OnClick(PlaceOf(5)));
    EXPECT_FALSE(glass.GetPiece(5).isLoose);
    EXPECT_TRUE(Won());
    EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
}

// --- rotating codes ------------------------------------------------------

constexpr int kX0 = 300, kStep = 150, kY0 = 400;

std::string CodesScene(bool withSigns = true)
{
    std::string rings, signs;
    for (int n = 1; n <= 6; ++n) {
        rings += Image(Numbered("part_", n), Numbered("p", n), 50, 650, 60, 60);
        signs += Image(Numbered("znak_", n), Numbered("z", n), 50, 650, 30, 30);
    }
    for (int k = 1; k <= 5; ++k)
        rings += Image(Numbered("centr_", k), Numbered("c", k), kX0 + (k - 1) * kStep - 10, kY0 - 10, 20, 20);
    return Group("krugi", "gk", rings) + (withSigns ? Group("znaki", "gz", signs) : "");
}

class CodesTest : public TurningTest {
protected:
    CRotatingCodes& Codes() { return First<CRotatingCodes>(); }
    // A click at pivot k's point, offset; the answer is always false.
    void ClickPivot(int k, int dx = 0, int dy = 0) { EXPECT_FALSE(Click(kX0 + k * kStep + dx, kY0 + dy)); }
    void RunSwap()
    {
        for (int i = 0; i < 51; ++i)
            Frame();
    }
};

TEST_F(CodesTest, TheFewestSwapsSolveAtTheEndOfTheLastSwap)
{
    PlaySounds sounds({"codes_turn"});
    StartPuzzle("rotating_codes", Argument("my_sound_rotate", "codes_turn"), CodesScene());
    auto& codes = Codes();
    for (int i = 0; i < 6; ++i) {
        const bf::CVector2 at = codes.GetRing(i).part->GetPosition();
        EXPECT_EQ(at.x, float(kX0 + i * kStep - kStep / 2)) << i;
        EXPECT_EQ(at.y, float(kY0));
        EXPECT_EQ(codes.GetRing(i).sign->GetPosition().x, at.x);
    }
    // Bubble sort of the start codes, one pivot per swap.
    std::vector<int> codesAt;
    for (int i = 0; i < 6; ++i)
        codesAt.push_back(codes.GetRing(i).code);
    std::vector<int> pivots;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int k = 0; k + 1 < 6; ++k)
            if (codesAt[size_t(k)] > codesAt[size_t(k + 1)]) {
                std::swap(codesAt[size_t(k)], codesAt[size_t(k + 1)]);
                pivots.push_back(k);
                swapped = true;
            }
    }
    ASSERT_EQ(pivots.size(), 10u);
    for (size_t n = 0; n < pivots.size(); ++n) {
        const int k = pivots[n];
        const qe::CSceneObject* moving = codes.GetRing(k).part;
        ClickPivot(k, 20, -30);
        EXPECT_EQ(sounds.Started(), (Log{"codes_turn"}));
        EXPECT_EQ(codes.GetActivePivot(), k);
        EXPECT_EQ(codes.GetRing(k + 1).part, moving);
        // Half-way round, the ring passes below the pivot.
        for (int i = 0; i < 25; ++i)
            Frame();
        EXPECT_GT(moving->GetPosition().y, float(kY0 + kStep / 2 - 5));
        for (int i = 0; i < 25; ++i)
            Frame();
        EXPECT_TRUE(codes.IsSwapping()) << "the 51st update ends it";
        EXPECT_FALSE(codes.IsBlockDone());
        Frame();
        EXPECT_FALSE(codes.IsSwapping());
        EXPECT_EQ(moving->GetAngle(), 0.0f);
        EXPECT_NEAR(moving->GetPosition().x, codes.RestPlace(k + 1).x, 0.01f);
        EXPECT_EQ(moving->GetPosition().y, float(kY0));
        if (n + 1 < pivots.size()) {
            EXPECT_FALSE(codes.IsInOrder());
        }
    }
    EXPECT_TRUE(codes.IsInOrder());
    EXPECT_TRUE(Won());
}

TEST_F(CodesTest, ClicksFarFromEveryPivotOrDuringASwapDoNothing)
{
    PlaySounds sounds({"codes_turn"});
    StartPuzzle("rotating_codes", Argument("sound_rotate", "codes_turn"), CodesScene());
    auto& codes = Codes();
    // 0.85 step (127.5) is too far; the nearer pivot wins a tie-free choice.
    ClickPivot(0, -128, 0);
    ClickPivot(2, 0, 128);
    EXPECT_FALSE(codes.IsSwapping());
    ClickPivot(2, 70, 0);
    EXPECT_EQ(codes.GetActivePivot(), 2);
    sounds.Started();
    const qe::CSceneObject* third = codes.GetRing(3).part;
    Frame();
    ClickPivot(0);
    EXPECT_EQ(codes.GetActivePivot(), 2);
    EXPECT_TRUE(sounds.Started().empty());
    // Shown again mid-swap: the start order, in place, at rest.
    Reactivate();
    EXPECT_FALSE(codes.IsSwapping());
    EXPECT_NE(codes.GetRing(3).part, third);
    EXPECT_EQ(codes.GetRing(2).part, third);
    EXPECT_EQ(third->GetPosition().x, codes.RestPlace(2).x);
    EXPECT_EQ(third->GetAngle(), 0.0f);
    EXPECT_EQ(codes.GetHintObject(""), nullptr);
}

TEST_F(CodesTest, WithoutItsSignsItSaysSoAndStaysInertUntilSkipped)
{
    platform::ClearRecordedMessageBoxes();
    StartPuzzle("rotating_codes", "", CodesScene(false));
    auto& codes = Codes();
    Log boxes;
    for (const auto& box : platform::GetRecordedMessageBoxes())
        if (box.text.find("rotating_codes") != std::string::npos)
            boxes.push_back(box.caption + ": " + box.text);
    EXPECT_EQ(boxes, (Log{"Error: Minigame 'rotating_codes': the scene 'S1' has no group \"znaki\""}));
    EXPECT_TRUE(codes.IsInert());
    ClickPivot(1);
    Frame();
    EXPECT_FALSE(codes.IsSwapping());
    Reactivate();
    Skip();
    EXPECT_TRUE(Won());
}

// --- ring lock -----------------------------------------------------------

constexpr float kCentreX = 683, kCentreY = 366;
const float kRadius[3] = {64, 113, 160};

std::string LockScene()
{
    std::string xml;
    for (int i = 0; i < 3; ++i) {
        const int size = int(2 * kRadius[i]) + 40;
        xml += Image(Numbered("krug", i + 1), Numbered("k", i), int(kCentreX) - size / 2, int(kCentreY) - size / 2,
                     size, size);
    }
    return xml + Image("shtift", "pin", 678, 600, 10, 10) + Image("shpilka", "hp", 200, 600, 40, 10);
}

class LockTest : public TurningTest {
protected:
    void SetUp() override
    {
        TurningTest::SetUp();
        UseEdition(kCollectorsEdition);
        sounds = std::make_unique<PlaySounds>(std::vector<std::string>{"rotate_circle", "right_combination"});
        StartPuzzle("lock_mg", "", LockScene());
        // A view eight times the scene's size, so that whole screen pixels
        // are fine enough to aim at a ring's home.
        lock().Activate(view);
    }
    void TearDown() override
    {
        sounds.reset();
        TurningTest::TearDown();
    }
    CLockMinigame& lock() { return First<CLockMinigame>(); }
    bool MoveTo(const bf::CVector2& scene)
    {
        const bool taken = lock().OnMouseMove(view.Screen(scene.x, scene.y));
        Frame();
        return taken;
    }
    // The point at radius r from the centre, turned by angle from straight
    // below.
    static bf::CVector2 OnCircle(float r, float angle)
    {
        return bf::CVector2(kCentreX - r * std::sin(angle), kCentreY + r * std::cos(angle));
    }
    // Grabs ring i at its notch and leads it home in small steps; the move
    // after the last step locks it.
    void Align(int i)
    {
        float angle = lock().GetRing(i).angle;
        ASSERT_TRUE(MoveTo(OnCircle(kRadius[i], angle)));
        ASSERT_EQ(lock().GetGrabbedRing(), i);
        const float home = angle > 3.14159f ? 2 * 3.14159265f : 0;
        for (int n = 0; n < 200 && !lock().GetRing(i).locked; ++n) {
            angle += std::clamp(home - angle, -0.08f, 0.08f);
            MoveTo(OnCircle(kRadius[i], angle));
        }
        EXPECT_TRUE(lock().GetRing(i).locked) << i;
        EXPECT_TRUE(lock().GetRing(i).IsAligned()) << lock().GetRing(i).angle;
        EXPECT_EQ(lock().GetGrabbedRing(), -1);
    }
    void Frames(int n, int ms = 16)
    {
        for (int i = 0; i < n; ++i)
            Frame(ms);
    }

    ScaledView view{8, bf::CVector2(600, 300)};
    std::unique_ptr<PlaySounds> sounds;
};

TEST_F(LockTest, RingsAreGrabbedOnlyAtTheirNotchAndFollowThePointer)
{
    const auto& ring = lock().GetRing(1);
    EXPECT_NEAR(ring.angle, 5.340707f, 1e-5f);
    const bf::CVector2 notch = OnCircle(kRadius[1], ring.angle);
    EXPECT_NEAR(ring.notch.x, notch.x, 0.01f);
    EXPECT_NEAR(ring.notch.y, notch.y, 0.01f);
    // 21 units off the notch: nothing.
    EXPECT_FALSE(MoveTo(notch.Add(bf::CVector2(21, 0))));
    EXPECT_EQ(lock().GetGrabbedRing(), -1);
    // 11 units along the ring from the notch.
    const float start = ring.angle;
    EXPECT_TRUE(MoveTo(OnCircle(kRadius[1], start + 0.1f)));
    EXPECT_EQ(lock().GetGrabbedRing(), 1);
    EXPECT_TRUE(sounds->Started().empty()) << "grabbing plays nothing";
    // A step of less than 0.01 radians waits; the next one counts from the
    // same place.
    EXPECT_FALSE(MoveTo(OnCircle(kRadius[1], start + 0.105f)));
    EXPECT_EQ(ring.angle, start);
    EXPECT_TRUE(MoveTo(OnCircle(kRadius[1], start + 0.15f)));
    EXPECT_NEAR(ring.angle, start + 0.05f, 0.002f);
    EXPECT_NEAR(ring.image->GetAngle(), ring.angle, 1e-6f);
    EXPECT_EQ(sounds->Started(), (Log{"rotate_circle"}));
    // Too fast: the notch falls behind and the ring stays where it is.
    const float left = ring.angle;
    EXPECT_FALSE(MoveTo(OnCircle(kRadius[1], left + 0.5f)));
    EXPECT_EQ(lock().GetGrabbedRing(), -1);
    EXPECT_EQ(ring.angle, left);
    EXPECT_FALSE(ring.locked);
    // The turning sound stopped in the frame after the last turning move.
    EXPECT_FALSE(lock().GetRotateSound().IsPlaying());
    EXPECT_TRUE(PlayingNow(*sounds, "rotate_circle").empty());
}

TEST_F(LockTest, ThePinWaitsForTheOuterRingFirstThenRunsThroughAlignedOnes)
{
    const auto& pin = lock().GetPin();
    EXPECT_EQ(pin.image->GetPosition().y, 550);
    Align(0);
    Frames(40);
    EXPECT_EQ(pin.stop, 0) << "the inner ring locks, but the pin waits for the outer one";
    EXPECT_EQ(sounds->Started(), (Log{"rotate_circle"}));
    // A locked ring is not grabbed again.
    EXPECT_FALSE(MoveTo(OnCircle(kRadius[0], 0)));

    Align(2);
    EXPECT_EQ(pin.stop, 1);
    const Log started = sounds->Started();
    EXPECT_EQ(std::count(started.begin(), started.end(), "right_combination"), 1);
    Frames(10);
    EXPECT_GT(pin.image->GetPosition().y, 503) << "on its way";
    Frames(30);
    EXPECT_EQ(pin.image->GetPosition().y, 503);
    EXPECT_EQ(pin.stop, 1) << "waits for the middle ring";

    Align(1);
    // Through stop 2 without waiting, with a second sound at its start; a
    // stop takes half a second, and the minigame goes with its block in
    // the frame after the pin's arrival.
    for (int i = 0; i < 40 && !lock().IsSolved(); ++i)
        Frame(33);
    ASSERT_TRUE(lock().IsSolved());
    EXPECT_EQ(pin.stop, 3);
    EXPECT_EQ(sounds->Started().size(), 3u);
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
    EXPECT_TRUE(Won());
}

TEST_F(LockTest, TheTurningLoopStopsOnDeactivateAndWhenTheMinigameGoes)
{
    for (const bool deactivate : {true, false}) {
        if (!deactivate) {
            StartPuzzle("lock_mg", "", LockScene());
            lock().Activate(view);
        }
        const float angle = lock().GetRing(2).angle;
        MoveTo(OnCircle(kRadius[2], angle));
        for (int i = 1; i <= 5; ++i)
            lock().OnMouseMove(view.Screen(OnCircle(kRadius[2], angle + 0.05f * float(i)).x,
                                           OnCircle(kRadius[2], angle + 0.05f * float(i)).y));
        ASSERT_EQ(PlayingNow(*sounds, "rotate_circle").size(), 1u);
        if (deactivate) {
            lock().Deactivate();
            EXPECT_EQ(lock().GetRotateSound().GetCount(), 0);
            EXPECT_EQ(lock().GetGrabbedRing(), -1);
        } else {
            Manager().Clear();
        }
        EXPECT_TRUE(PlayingNow(*sounds, "rotate_circle").empty()) << deactivate;
    }
}

TEST_F(LockTest, ComingBackScramblesTheRingsAndASkipThenTheWinReportsOnce)
{
    Align(2);
    Frames(40);
    ASSERT_EQ(lock().GetPin().stop, 1);
    Reactivate();
    lock().Activate(view);
    EXPECT_EQ(lock().GetPin().stop, 0);
    EXPECT_EQ(lock().GetPin().image->GetPosition().y, 550);
    EXPECT_FALSE(lock().GetRing(2).locked);
    EXPECT_NEAR(lock().GetRing(2).angle, 2.5132737f, 1e-5f);
    EXPECT_EQ(lock().GetHintObject(""), nullptr);

    // The inner rings first: the pin then runs from the outer one's lock
    // to its last stop without waiting.
    for (int i : {0, 1, 2})
        Align(i);
    for (int n = 0; n < 200 && lock().GetPin().stop < 3; ++n)
        Frame();
    ASSERT_EQ(lock().GetPin().stop, 3);
    ASSERT_FALSE(lock().IsSolved());
    // The skip, then the pin's arrival in the next frame.
    Skip();
    Frame(600);
    EXPECT_TRUE(Won());
    EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve));
}

} // namespace
} // namespace game::test
