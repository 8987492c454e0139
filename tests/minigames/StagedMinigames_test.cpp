// The staged minigames in a play window: equation wheels, lamps and wires,
// memory pairs and the clock race. Each is built from a fixture scene of
// plain images and areas; a block after it logs "mark won".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/minigames/CalcMinigame.h"
#include "game/minigames/ClockRaceMinigame.h"
#include "game/minigames/LampsNWires.h"
#include "game/minigames/MemoryMinigame.h"
#include "game/play/scene/MinisceneView.h"
#include "gui/CursorManager.h"
#include "platform/NullDevice.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;

const std::string kWon = "<auto_action_block guid=\"won\" id=\"won\"><commands><mark v=\"won\"/></commands>"
                         "<unblock_inputs><i guid=\"mg\"/></unblock_inputs></auto_action_block>";

std::string Numbered(const std::string& prefix, int n, const std::string& suffix = "")
{
    return prefix + std::to_string(n) + suffix;
}

// An opaque white image of w x h centred on (x, y), hidden when asked.
std::string ImageAt(const std::string& id, const std::string& guid, int x, int y, int w, int h, bool hidden = false)
{
    return "<image id=\"" + id + "\" guid=\"" + guid + "\" image_id=\"plain\" object_flags=\"" + (hidden ? "2" : "0") +
           "\" offset=\"" + std::to_string(x) + " " + std::to_string(y) + "\" size=\"" + std::to_string(w) + " " +
           std::to_string(h) + "\" color=\"#255 255 255 255\"/>";
}

// The screen rectangle the renderer drew in the last recorded draws, as
// left, top, right, bottom.
struct Box {
    float left, top, right, bottom;
};
Box DrawnBox(const platform::NullDraw& draw)
{
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const platform::Vertex& v : draw.vertices) {
        box.left = std::min(box.left, v.x);
        box.top = std::min(box.top, v.y);
        box.right = std::max(box.right, v.x);
        box.bottom = std::max(box.bottom, v.y);
    }
    return box;
}

class StagedTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        UsePlainTexture();
    }
    // The level's start scene holds the objects and a block of the type.
    void StartPuzzle(const std::string& type, const std::string& arguments, const std::string& objects)
    {
        StartQuest(ProbeQuestXml(MinigameBlock("mg", type, arguments) + kWon, objects));
        ASSERT_EQ(Manager().GetHeldCount(), 1);
        ASSERT_EQ(Manager().GetActiveCount(), 1);
    }
    void Release(int x, int y) { window->OnMouseUp(bf::CPoint(x, y), 0, 0, false); }
    void Frames(int n, int ms = 16)
    {
        for (int i = 0; i < n; ++i)
            Frame(ms);
    }
    // Frames until the block completes; whether it logged its win.
    bool Won()
    {
        Frames(3);
        const Log log = TakeLog();
        return std::find(log.begin(), log.end(), "mark won") != log.end() && Manager().GetHeldCount() == 0 &&
               !window->GetQuest()->IsBusy();
    }
    void Skip() { Manager().SkipActive(window->GetTopView().GetScene()); }
    void Reactivate() { window->OnSceneChanged(); }
    qe::CScene& Scene() { return *window->GetTopView().GetScene(); }
    bool Drawn(const char* group, const char* image) { return Scene().GetGroupObject(group)->GetImageObject(image)->IsDrawn(); }
    bool Drawn(const char* image) { return Scene().GetImageObject(image)->IsDrawn(); }
};

// --- equation wheels ------------------------------------------------------

// Wheels at x = 100, 200, 300 (y = 200); locks, marks, signs and answers
// in a row below.
std::string CalcScene()
{
    std::string areas;
    std::string xml;
    for (int j = 1; j <= 3; ++j) {
        std::string digits;
        for (int d = 0; d < 10; ++d)
            digits += ImageAt(Numbered("", d), Numbered("w", j, Numbered("_", d)), 100 * j, 200, 60, 60);
        xml += Group(Numbered("", j), Numbered("gw", j), digits);
        areas += Area(Numbered("", j), Numbered("a", j), 100 * j - 30, 170, 60, 60);
    }
    xml += Group("areas", "ga", areas);
    xml += ImageAt("1_lock", "l1", 500, 400, 40, 40) + ImageAt("2_lock", "l2", 600, 400, 40, 40);
    xml += ImageAt("1_open", "o1", 500, 500, 40, 40) + ImageAt("2_open", "o2", 600, 500, 40, 40);
    xml += Group("znaki1", "z1", ImageAt("plus", "z1p", 150, 300, 20, 20) + ImageAt("mult", "z1m", 150, 300, 20, 20));
    xml += Group("znaki2", "z2", ImageAt("mult", "z2m", 250, 300, 20, 20) + ImageAt("minus", "z2n", 250, 300, 20, 20));
    xml += Group("otvet", "ot",
                 ImageAt("16", "a16", 400, 300, 20, 20) + ImageAt("26", "a26", 400, 300, 20, 20) +
                     ImageAt("40", "a40", 400, 300, 20, 20));
    return xml;
}

class CalcTest : public StagedTest {
protected:
    void Start() { StartPuzzle("calc_mg", Argument("bt_sound", "click"), CalcScene()); }
    CCalcMinigame& Calc() { return First<CCalcMinigame>(); }
    // Clicks on wheel j (1 to 3), n times.
    void Roll(int j, int n)
    {
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(Click(100 * j, 200));
    }
    void Dial(int a, int b, int c)
    {
        Roll(1, a);
        Roll(2, b);
        Roll(3, c);
    }
    // The looks of the level: locks, marks, signs, answer.
    void ExpectLooks(int level)
    {
        SCOPED_TRACE(level);
        EXPECT_EQ(Drawn("1_lock"), level < 1);
        EXPECT_EQ(Drawn("2_lock"), level < 2);
        EXPECT_EQ(Drawn("1_open"), level >= 1);
        EXPECT_EQ(Drawn("2_open"), level >= 2);
        EXPECT_EQ(Drawn("znaki1", "plus"), level != 1);
        EXPECT_EQ(Drawn("znaki1", "mult"), level == 1);
        EXPECT_EQ(Drawn("znaki2", "mult"), level != 1);
        EXPECT_EQ(Drawn("znaki2", "minus"), level == 1);
        EXPECT_EQ(Drawn("otvet", "16"), level == 0);
        EXPECT_EQ(Drawn("otvet", "26"), level == 1);
        EXPECT_EQ(Drawn("otvet", "40"), level == 2);
        EXPECT_EQ(Scene().GetImageObject("1_lock")->GetPosition().x, 500);
    }
};

TEST_F(CalcTest, MultiplicationComesFirst)
{
    struct Case {
        int code, a, b, c, value;
    };
    const Case cases[] = {
        {0, 1, 2, 3, 6},  {1, 1, 2, 3, 0},  {2, 9, 9, 1, 18}, {3, 1, 2, 3, 2},  {4, 9, 2, 3, 4},
        {5, 9, 2, 3, 3},  {6, 2, 3, 4, 10}, {7, 4, 7, 2, 26}, {8, 2, 3, 4, 24}, {9, 2, 3, 4, 0},
        {-1, 2, 3, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCalcMinigame::Evaluate(c.code, c.a, c.b, c.c), c.value) << c.code;
}

TEST_F(CalcTest, ThreeEquationsSolveItWithTheLocksSlidingBetween)
{
    Start();
    ExpectLooks(0);
    // (2 + 2) x 4 is 16, 2 + 2 x 4 is not.
    Dial(2, 2, 4);
    EXPECT_EQ(Calc().GetLevel(), 0);
    Reactivate();
    Dial(1, 3, 5);
    ASSERT_EQ(Calc().GetLevel(), 1);
    ASSERT_TRUE(Calc().IsSliding());
    // The slide takes the clicks; the digits that made it stay up.
    EXPECT_TRUE(Click(100, 200));
    EXPECT_EQ(Calc().GetDigit(0), 1);
    Frame(250);
    EXPECT_EQ(Scene().GetImageObject("1_lock")->GetPosition().x, 564);
    EXPECT_TRUE(Drawn("1_lock"));
    EXPECT_TRUE(Drawn("znaki1", "plus"));
    EXPECT_TRUE(Drawn("otvet", "16"));
    Frame(250);
    EXPECT_FALSE(Calc().IsSliding());
    ExpectLooks(1);
    EXPECT_EQ(Calc().GetDigit(2), 0);
    EXPECT_TRUE(Drawn("1", "0"));
    Dial(4, 7, 2);
    ASSERT_EQ(Calc().GetLevel(), 2);
    Frame(600);
    ExpectLooks(2);
    Dial(4, 4, 9);
    EXPECT_TRUE(Calc().IsSolved());
    EXPECT_FALSE(Click(100, 200));
    EXPECT_TRUE(Won());
}

TEST_F(CalcTest, AViewChangeMidSlideOrALoadShowsTheLevelItChecks)
{
    Start();
    Dial(1, 3, 5);
    Frame(200);
    // Back to the first equation, the lock home and shown again.
    Reactivate();
    EXPECT_FALSE(Calc().IsSliding());
    EXPECT_EQ(Calc().GetLevel(), 0);
    ExpectLooks(0);
    Frame(600);
    ExpectLooks(0);
    Dial(1, 3, 5);
    Frame(600);
    Dial(4, 7, 2);
    Frame(600);
    ExpectLooks(2);
    // The save holds the scene's looks of the third equation; the loaded
    // minigame starts at the first and shows it.
    ASSERT_TRUE(window->SaveState());
    window->WriteSaveFile();
    Make();
    ASSERT_EQ(window->LoadSavedGame(), CGameWindow::kSaveLoaded);
    Frame();
    ASSERT_EQ(Manager().GetActiveCount(), 1);
    EXPECT_EQ(Calc().GetLevel(), 0);
    ExpectLooks(0);
    Dial(1, 3, 5);
    EXPECT_EQ(Calc().GetLevel(), 1);
}

TEST_F(CalcTest, TheHandOverAWheelAndTheHintAtTheFirst)
{
    Start();
    Hover(200, 200);
    EXPECT_EQ(Cursor(), bf::kCursorHand);
    EXPECT_EQ(Calc().GetHintObject(qe::RecordName()), Scene().GetGroupObject("areas")->GetAreaObject("1"));
    // Away from the wheels the click goes on to the scene.
    EXPECT_FALSE(Manager().OnClick(bf::CPoint(700, 700)));
    Skip();
    EXPECT_TRUE(Won());
}

// --- lamps and wires ------------------------------------------------------

// Lamp n (0 to 8) has its light centred at (200 + 100 c, 200 + 100 r).
constexpr int kGrid = 200;
constexpr int kUnit = 100;

bf::CPoint LampCentre(int lamp)
{
    return bf::CPoint(kGrid + kUnit * (lamp % 3), kGrid + kUnit * (lamp / 3));
}

std::string LampsScene()
{
    std::string xml;
    std::string lights, spare, burnt;
    for (int n = 1; n <= 9; ++n) {
        const bf::CPoint c = LampCentre(n - 1);
        lights += ImageAt(Numbered("", n), Numbered("ls", n), c.x, c.y, 111, 115);
        spare += ImageAt(Numbered("", n), Numbered("lt", n), c.x, c.y, 20, 20);
        burnt += ImageAt(Numbered("", n), Numbered("lb", n), c.x, c.y, 20, 20);
        std::string digits;
        for (int d = 0; d <= 8; ++d)
            digits += ImageAt(Numbered("", d), Numbered("d", n, Numbered("_", d)), c.x + 30, c.y + 30, 10, 10);
        xml += Group(Numbered("cifry_", n), Numbered("gd", n), digits);
    }
    xml += Group("lampy_svet_1", "g1", lights) + Group("lampy_svet_2", "g2", spare) +
           Group("lampy_gorelie", "g3", burnt);
    std::string wires;
    for (int w = 1; w <= 20; ++w)
        wires += ImageAt(Numbered("", w), Numbered("wi", w), 30 * w, 700, 10, 10);
    xml += Group("provoda", "gp", wires);
    xml += Group("lampy_malye", "gm",
                 ImageAt("lamp0", "m0", 800, 50, 20, 20) + ImageAt("lamp1", "m1", 850, 50, 20, 20) +
                     ImageAt("lamp2", "m2", 900, 50, 20, 20));
    xml += Group("knopka_mayak", "gk",
                 ImageAt("knopka_1_def", "k0", 900, 200, 60, 60) + ImageAt("knopka_1_sel", "k1", 900, 200, 60, 60) +
                     ImageAt("knopka_1_push", "k2", 900, 200, 60, 60));
    xml += Group("knopka_reset", "gr",
                 ImageAt("reset_def", "r0", 900, 400, 60, 60) + ImageAt("reset_sel", "r1", 900, 400, 60, 60) +
                     ImageAt("reset_push", "r2", 900, 400, 60, 60));
    return xml;
}

using Wire = std::pair<int, int>;

// Stage by stage, wires that give every lamp its count.
const std::vector<Wire> kSolutions[3] = {
    {{6, 7}, {7, 8}, {3, 6}, {5, 8}, {4, 5}, {1, 4}},
    {{0, 1}, {0, 3}, {1, 3}, {1, 4}, {1, 5}, {3, 4}, {3, 6}, {3, 7}, {4, 5}, {4, 7}, {4, 8}, {5, 8}, {7, 8}},
    {{3, 7}, {4, 7}, {5, 7}, {6, 7}, {2, 5}, {2, 4}, {0, 1}, {1, 3}, {1, 4}, {3, 4}},
};

class LampsTest : public StagedTest {
protected:
    void Start()
    {
        StartPuzzle("back_45_mg", Argument("sound_ok", "click") + Argument("sound_fail", "click"), LampsScene());
    }
    CLampsNWires& Lamps() { return First<CLampsNWires>(); }
    // A point in the wire's zone: the middle of an across or down wire, a
    // third of the way along a diagonal from its upper end.
    static bf::CPoint OnWire(const Wire& wire)
    {
        const bf::CPoint a = LampCentre(wire.first), b = LampCentre(wire.second);
        if (a.x == b.x || a.y == b.y)
            return bf::CPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
        return bf::CPoint(a.x + (b.x - a.x) * 3 / 10, a.y + 30);
    }
    void Lay(const Wire& wire)
    {
        const bf::CPoint p = OnWire(wire);
        Hover(p.x, p.y);
        ASSERT_EQ(Lamps().GetHoveredWire(), wire);
        Click(p.x, p.y);
    }
    void PressButton(int y)
    {
        Hover(900, y);
        EXPECT_TRUE(Click(900, y));
        Release(900, y);
    }
    void Beacon() { PressButton(200); }
    // Lays the stage's wires and checks them; frames until the next stage.
    void PassStage(int stage)
    {
        for (const Wire& wire : kSolutions[stage])
            Lay(wire);
        Beacon();
        ASSERT_EQ(Lamps().GetState(), CLampsNWires::Passed);
        while (Lamps().GetState() == CLampsNWires::Passed)
            Frame();
    }
};

TEST_F(LampsTest, TheWireUnderThePointer)
{
    const bf::CPoint origin(kGrid, kGrid), span(2 * kUnit, 2 * kUnit);
    struct Case {
        int x, y;
        Wire wire;
    };
    const Case cases[] = {
        {250, 205, {0, 1}},  // across, near the top line
        {250, 400, {6, 7}},  // across on the bottom line
        {205, 250, {0, 3}},  // down, near the left line
        {195, 250, {0, 3}},  // down, just outside the grid's left edge
        {230, 230, {0, 4}},  // the falling diagonal by the top-left corner
        {370, 230, {2, 4}},  // the rising diagonal by the top-right corner
        {330, 270, {2, 4}},  // ... and by its bottom-left corner
        {220, 210, {0, 4}},  // one distance exactly twice the other: diagonal
        {250, 230, {0, 4}},  // exactly half a unit in: the left side
        {251, 230, {1, 3}},  // just past it: the right side
        {150, 150, {-1, -1}},
        {450, 450, {-1, -1}},
        {100000, 205, {-1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLampsNWires::WireAt(origin, span, bf::CPoint(c.x, c.y)), c.wire) << c.x << " " << c.y;
    // Lights on one line give no grid.
    EXPECT_EQ(CLampsNWires::WireAt(origin, bf::CPoint(1, 200), bf::CPoint(200, 250)), Wire(-1, -1));
}

TEST_F(LampsTest, AWireIsLaidAndTakenAwayWithItsPreview)
{
    Start();
    qe::CSceneObject* wire = Lamps().GetWireImage(0, 1);
    EXPECT_FALSE(wire->IsDrawn());
    Hover(250, 200);
    EXPECT_TRUE(wire->IsDrawn());
    EXPECT_FLOAT_EQ(wire->GetAlpha(), 0.5f);
    // A click on a wire is not consumed.
    EXPECT_FALSE(Click(250, 200));
    EXPECT_TRUE(Lamps().GetLamp(0).HasLink(1));
    EXPECT_TRUE(Lamps().GetLamp(1).HasLink(0));
    EXPECT_FLOAT_EQ(wire->GetAlpha(), 1);
    Hover(200, 250);
    EXPECT_TRUE(wire->IsDrawn());
    Hover(250, 200);
    Click(250, 200);
    EXPECT_EQ(Lamps().GetLamp(0).CountLinks(), 0);
    EXPECT_TRUE(wire->IsDrawn());
    EXPECT_FLOAT_EQ(wire->GetAlpha(), 0.5f);
    Hover(200, 250);
    EXPECT_FALSE(wire->IsDrawn());
    Hover(700, 700);
    EXPECT_EQ(Lamps().GetHoveredWire(), Wire(-1, -1));
}

TEST_F(LampsTest, ButtonLooksFollowThePointerAndThePress)
{
    Start();
    const auto look = [&](const char* name) { return Drawn("knopka_mayak", name); };
    EXPECT_TRUE(look("knopka_1_def"));
    EXPECT_FALSE(look("knopka_1_sel"));
    Hover(900, 200);
    EXPECT_EQ(Lamps().GetBeacon().GetLook(), 1);
    EXPECT_TRUE(look("knopka_1_sel"));
    EXPECT_FALSE(look("knopka_1_def"));
    EXPECT_TRUE(Click(900, 200));
    EXPECT_TRUE(look("knopka_1_push"));
    // Pressed, then off the button: normal, and a release there is no click.
    Hover(700, 700);
    EXPECT_EQ(Lamps().GetBeacon().GetLook(), 0);
    EXPECT_TRUE(look("knopka_1_def"));
    Release(900, 200);
    EXPECT_EQ(Lamps().GetState(), CLampsNWires::Playing);
    // Right presses are swallowed.
    EXPECT_TRUE(Manager().OnMouseDown(bf::CPoint(10, 10), 1));
}

TEST_F(LampsTest, AFailedCheckRunsFrameByFrameAndTheNextClickClearsTheBoard)
{
    Start();
    Lay({0, 1});
    Lay({1, 4});
    Beacon();
    ASSERT_EQ(Lamps().GetState(), CLampsNWires::Failed);
    for (int n = 0; n < 9; ++n) {
        EXPECT_TRUE(Lamps().GetLight(n)->IsDrawn());
        EXPECT_FLOAT_EQ(Lamps().GetLight(n)->GetAlpha(), 0);
    }
    // The lights come up for 25 frames.
    int frames = 0;
    while (Lamps().GetState() == CLampsNWires::Failed && frames < 100) {
        Frame();
        ++frames;
        if (Lamps().GetState() == CLampsNWires::Failed) {
            EXPECT_NEAR(Lamps().GetLight(4)->GetAlpha(), 0.04f * float(frames), 1e-4);
        }
    }
    EXPECT_EQ(frames, 25);
    ASSERT_EQ(Lamps().GetState(), CLampsNWires::Bursting);
    // Lamp 0 wants no wire and has one; lamp 2 wants none and has none.
    EXPECT_TRUE(Lamps().GetBurnt(0)->IsDrawn());
    EXPECT_FALSE(Lamps().GetBurnt(2)->IsDrawn());
    Frames(8);
    EXPECT_EQ(Lamps().GetState(), CLampsNWires::ShowingFailure);
    EXPECT_FLOAT_EQ(Lamps().GetLight(0)->GetAlpha(), 0);
    EXPECT_FLOAT_EQ(Lamps().GetLight(0)->GetSize().x, 6 * 111);
    EXPECT_FLOAT_EQ(Lamps().GetLight(2)->GetAlpha(), 1);
    // Waiting: wires cannot be laid.
    Hover(205, 250);
    Click(205, 250);
    EXPECT_EQ(Lamps().GetLamp(0).CountLinks(), 1);
    PressButton(400);
    EXPECT_EQ(Lamps().GetState(), CLampsNWires::Playing);
    EXPECT_EQ(Lamps().GetStage(), 0);
    for (int n = 0; n < 9; ++n) {
        EXPECT_EQ(Lamps().GetLamp(n).CountLinks(), 0);
        EXPECT_FALSE(Lamps().GetLight(n)->IsDrawn());
        EXPECT_FALSE(Lamps().GetBurnt(n)->IsDrawn());
    }
    EXPECT_FLOAT_EQ(Lamps().GetLight(0)->GetSize().x, 111);
    EXPECT_FALSE(Lamps().GetWireImage(0, 1)->IsDrawn());
    EXPECT_TRUE(Drawn("cifry_2", "1"));
}

TEST_F(LampsTest, ThreeStagesLightTheProgressLampsAndSolveIt)
{
    Start();
    EXPECT_TRUE(Drawn("cifry_5", "2"));
    EXPECT_EQ(Lamps().GetHintObject(qe::RecordName()), Lamps().GetProgressLamp(0));
    // The reset button clears what was laid.
    Lay({0, 1});
    PressButton(400);
    EXPECT_EQ(Lamps().GetLamp(0).CountLinks(), 0);
    PassStage(0);
    EXPECT_EQ(Lamps().GetStage(), 1);
    EXPECT_TRUE(Lamps().GetProgressLamp(0)->IsDrawn());
    EXPECT_FALSE(Lamps().GetProgressLamp(1)->IsDrawn());
    EXPECT_TRUE(Drawn("cifry_5", "5"));
    EXPECT_FALSE(Drawn("cifry_5", "2"));
    PassStage(1);
    for (const Wire& wire : kSolutions[2])
        Lay(wire);
    Beacon();
    // The last stage's lights stay up.
    Frames(60);
    EXPECT_FLOAT_EQ(Lamps().GetLight(0)->GetAlpha(), 1);
    EXPECT_FALSE(Won());
    Frames(20);
    EXPECT_TRUE(Won());
}

TEST_F(LampsTest, ASkipThenTheLastStageEndingLeavesTheScriptsFree)
{
    Start();
    PassStage(0);
    PassStage(1);
    for (const Wire& wire : kSolutions[2])
        Lay(wire);
    Beacon();
    // Up to the frame before the one in which the stage ends.
    while (!(Lamps().GetProgress() + 0.04f >= 3.0f))
        Frame();
    Skip();
    // The board is as it was.
    EXPECT_TRUE(Lamps().GetWireImage(3, 7)->IsDrawn());
    EXPECT_TRUE(Won());
    Frames(5);
    EXPECT_FALSE(window->GetQuest()->IsBusy());
}

// --- memory pairs ---------------------------------------------------------

// Tile n (1 to 20) in a grid of five by four, 100 wide, from (100, 100).
bf::CPoint TileCentre(int n)
{
    return bf::CPoint(100 + 120 * ((n - 1) % 5), 100 + 120 * ((n - 1) / 5));
}

std::string MemoryScene()
{
    std::string xml;
    std::string areas;
    for (int n = 1; n <= 20; ++n) {
        const bf::CPoint c = TileCentre(n);
        std::string frames;
        for (int f = 1; f <= 5; ++f)
            frames += ImageAt(Numbered("", f), Numbered("t", n, Numbered("_", f)), c.x, c.y, 100, 100);
        xml += Group(Numbered("part", n), Numbered("gt", n), frames);
        areas += Area(Numbered("", n), Numbered("ta", n), c.x - 50, c.y - 50, 100, 100);
    }
    return xml + Group("areas", "ga", areas);
}

// The same in the close-up "C1" (600 x 400), tiles 60 wide from (40, 40).
std::string CloseupMemoryScene()
{
    std::string xml;
    std::string areas;
    for (int n = 1; n <= 20; ++n) {
        const int x = 40 + 70 * ((n - 1) % 5), y = 40 + 70 * ((n - 1) / 5);
        std::string frames;
        for (int f = 1; f <= 5; ++f)
            frames += ImageAt(Numbered("", f), Numbered("t", n, Numbered("_", f)), x, y, 60, 60);
        xml += Group(Numbered("part", n), Numbered("gt", n), frames);
        areas += Area(Numbered("", n), Numbered("ta", n), x - 30, y - 30, 60, 60);
    }
    return xml + Group("areas", "ga", areas);
}

class MemoryTest : public StagedTest {
protected:
    void Start() { StartPuzzle("memory_minigame", "", MemoryScene()); }
    CMemoryMinigame& Memory() { return First<CMemoryMinigame>(); }
    bool Turn(int n)
    {
        const bf::CPoint c = TileCentre(n);
        return Click(c.x, c.y);
    }
    // Frames until no tile turns.
    void Settle() { Frames(20); }
    int State(int n) { return Memory().GetTile(n - 1).state; }
    // Turns up the scene's ten pairs one after the other, each until the
    // puzzle is solved or 20 frames have passed.
    void TurnEveryPair()
    {
        const int pairs[10][2] = {{1, 4},  {2, 9},  {3, 12},  {5, 18},  {6, 20},
                                  {7, 16}, {8, 14}, {10, 19}, {15, 17}, {11, 13}};
        for (const auto& pair : pairs) {
            Turn(pair[0]);
            Settle();
            Turn(pair[1]);
            for (int i = 0; i < 20 && !Memory().IsSolved(); ++i)
                Frame();
        }
    }
};

TEST_F(MemoryTest, APairStaysOpenAndClicksWaitForTheTurn)
{
    Start();
    EXPECT_TRUE(Turn(1));
    EXPECT_TRUE(Memory().IsBusy());
    // In the frame of the click and while the tile turns, clicks and hover
    // are refused.
    EXPECT_FALSE(Turn(4));
    Frame();
    EXPECT_FALSE(Turn(4));
    Hover(TileCentre(7).x, TileCentre(7).y);
    EXPECT_NE(Cursor(), bf::kCursorHand);
    Settle();
    EXPECT_EQ(State(1), CMemoryMinigame::Tile::FaceUp);
    EXPECT_TRUE(Drawn("part1", "5"));
    EXPECT_FALSE(Drawn("part1", "1"));
    Hover(TileCentre(4).x, TileCentre(4).y);
    EXPECT_EQ(Cursor(), bf::kCursorHand);
    EXPECT_TRUE(Turn(4));
    Settle();
    EXPECT_EQ(State(1), CMemoryMinigame::Tile::Matched);
    EXPECT_EQ(State(4), CMemoryMinigame::Tile::Matched);
    EXPECT_EQ(Memory().GetMatchedCount(), 2);
    // A matched tile is never clicked again.
    EXPECT_FALSE(Turn(1));
    // The only open tile clicked again turns back.
    EXPECT_TRUE(Turn(2));
    Settle();
    EXPECT_TRUE(Turn(2));
    Settle();
    EXPECT_EQ(State(2), CMemoryMinigame::Tile::FaceDown);
    EXPECT_EQ(Memory().GetFirstOpen(), -1);
    EXPECT_TRUE(Drawn("part2", "1"));
}

TEST_F(MemoryTest, AWrongPairTurnsBackAfterItsWaitOrAtAClick)
{
    struct Case {
        const char* what;
        int click;  // 0: none, wait
        int first;  // the first open tile afterwards
    };
    const Case cases[] = {{"wait", 0, -1}, {"one of the pair", 2, -1}, {"a third tile", 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Turn(1);
        Settle();
        Turn(2);
        Settle();
        ASSERT_TRUE(Memory().IsWaiting());
        EXPECT_EQ(State(2), CMemoryMinigame::Tile::FaceUp);
        if (c.click == 0) {
            // 0.7 of the milliseconds past 1000: open about 1.4 seconds.
            Frames(80);
            EXPECT_TRUE(Memory().IsWaiting());
            Frames(10);
            EXPECT_FALSE(Memory().IsWaiting());
        } else {
            EXPECT_TRUE(Turn(c.click));
            EXPECT_FALSE(Memory().IsWaiting());
        }
        Settle();
        EXPECT_EQ(State(1), CMemoryMinigame::Tile::FaceDown);
        EXPECT_EQ(State(2), CMemoryMinigame::Tile::FaceDown);
        EXPECT_EQ(Memory().GetFirstOpen(), c.first);
        if (c.first >= 0) {
            EXPECT_EQ(State(c.click), CMemoryMinigame::Tile::FaceUp);
        }
    }
}

TEST_F(MemoryTest, TheLastPairHidesEveryTileAndSolvesIt)
{
    Start();
    TurnEveryPair();
    ASSERT_TRUE(Memory().IsSolved());
    for (int n = 1; n <= 20; ++n)
        for (const char* frame : {"1", "2", "3", "4", "5"})
            EXPECT_FALSE(Drawn(Numbered("part", n).c_str(), frame));
    EXPECT_TRUE(Won());
}

// The win does not tell the panel that the minigame closed: its caption and
// the hint's skip mode stay until the manager removes the finished puzzle.
TEST_F(MemoryTest, TheCaptionStaysUntilThePuzzleIsRemoved)
{
    ASSERT_TRUE(bf::test::WriteFileBytes("properties/minigame_scenes.xml",
                                         "<?xml version=\"1.0\"?><scenes><scene id=\"S1\" TextKey=\"6600\"/></scenes>"));
    Start();
    CGamePanel& panel = window->GetGamePanel();
    ASSERT_EQ(panel.GetInventory().GetCaption(), 6600);
    ASSERT_TRUE(panel.GetHint().IsMinigameMode());
    TurnEveryPair();
    ASSERT_TRUE(Memory().IsSolved());
    EXPECT_EQ(panel.GetInventory().GetCaption(), 6600) << "the win keeps the caption";
    EXPECT_TRUE(panel.GetHint().IsMinigameMode());
    EXPECT_TRUE(Won());
    EXPECT_EQ(panel.GetInventory().GetCaption(), 0) << "the removal clears it";
    EXPECT_FALSE(panel.GetHint().IsMinigameMode());
}

TEST_F(MemoryTest, LeavingAndComingBackDealsAFreshBoard)
{
    Start();
    Turn(1);
    Settle();
    Turn(4);
    Settle();
    Turn(2);
    Settle();
    Reactivate();
    EXPECT_EQ(Memory().GetMatchedCount(), 0);
    EXPECT_EQ(Memory().GetFirstOpen(), -1);
    for (int n : {1, 2, 4}) {
        EXPECT_EQ(State(n), CMemoryMinigame::Tile::FaceDown);
        EXPECT_TRUE(Drawn(Numbered("part", n).c_str(), "1"));
    }
    // The hint's skip solves it.
    Skip();
    EXPECT_TRUE(Won());
}

TEST_F(MemoryTest, TheGlowIsDrawnWhereTheViewShowsTheTile)
{
    // A plain view.
    Start();
    EXPECT_TRUE(DrawMinigames().empty());
    Turn(7);
    Settle();
    std::vector<platform::NullDraw> draws = DrawMinigames();
    ASSERT_EQ(draws.size(), 1u);
    Box box = DrawnBox(draws[0]);
    const bf::CPoint c = TileCentre(7);
    EXPECT_NEAR(box.left, float(c.x - 50), 1);
    EXPECT_NEAR(box.bottom, float(c.y + 50), 1);
    EXPECT_EQ(draws[0].vertices[0].diffuse >> 24, 75u);
    EXPECT_EQ(draws[0].destBlend, uint32_t(platform::D3DBLEND_ONE));

    // A close-up caught half closed.
    StartQuest(ProbeQuestXml("", "", MinigameBlock("mg", "memory_minigame", "") + kWon, CloseupMemoryScene()));
    ClickScene(1150, 50);
    Frames(30);
    ASSERT_EQ(TopScene(), "C1");
    auto& closeup = dynamic_cast<CMinisceneView&>(window->GetTopView());
    const bf::CVector2 tile = closeup.SceneToScreen(bf::CVector2(40, 40));
    ASSERT_TRUE(ClickScene(40, 40));
    Settle();
    closeup.BeginClose();
    Frames(5);
    ASSERT_GT(closeup.GetFactor(), 0.3f);
    ASSERT_LT(closeup.GetFactor(), 0.9f);
    draws = DrawMinigames();
    ASSERT_EQ(draws.size(), 1u);
    box = DrawnBox(draws[0]);
    const bf::CVector2 from = closeup.SceneToScreen(bf::CVector2(10, 10));
    const bf::CVector2 to = closeup.SceneToScreen(bf::CVector2(70, 70));
    EXPECT_NE(from.x, tile.x - 30);
    EXPECT_NEAR(box.left, from.x, 1);
    EXPECT_NEAR(box.top, from.y, 1);
    EXPECT_NEAR(box.right, to.x, 1);
    EXPECT_NEAR(box.bottom, to.y, 1);
}

// --- clock race -----------------------------------------------------------

// The hands turn about (679, 300); the car, 100 x 40, stands at (679, 500)
// (its range 549 to 809); the start button sits on the hands' centre.
std::string ClockScene()
{
    std::string numbers;
    for (int d = 0; d < 10; ++d)
        numbers += ImageAt(Numbered("", d), Numbered("n", d), 50, 50, 20, 30);
    return Group("strelki", "gs", ImageAt("car", "car", 679, 500, 100, 40) + ImageAt("strelki", "hands", 679, 300, 10, 10)) +
           Group("center", "gc",
                 ImageAt("but_def", "b0", 679, 300, 60, 60, true) + ImageAt("but_sel", "b1", 679, 300, 64, 64, true) +
                     ImageAt("play", "b2", 679, 300, 20, 20, true)) +
           Group("numbers", "gn", numbers);
}

class ClockTest : public StagedTest {
protected:
    void Start() { StartPuzzle("clock_race_mg", "", ClockScene()); }
    CClockRaceMinigame& Race() { return First<CClockRaceMinigame>(); }
    float CarX() { return Race().GetCar().image->GetPosition().x; }
    void StartRace()
    {
        Hover(679, 300);
        EXPECT_EQ(Cursor(), bf::kCursorHand);
        // The press also goes on to the scene.
        EXPECT_FALSE(Manager().OnClick(bf::CPoint(679, 300)));
        ASSERT_EQ(Race().GetState(), CClockRaceMinigame::Racing);
    }
};

TEST_F(ClockTest, TheCarFollowsThePointersMovementWithinItsRange)
{
    Start();
    EXPECT_EQ(Race().GetCar().leftmost, 549);
    EXPECT_EQ(Race().GetCar().rightmost, 809);
    EXPECT_FLOAT_EQ(CarX(), 809);
    // Outside the button a click starts nothing.
    Manager().OnClick(bf::CPoint(100, 700));
    EXPECT_EQ(Race().GetState(), CClockRaceMinigame::Waiting);
    StartRace();
    Hover(629, 300);
    EXPECT_FLOAT_EQ(CarX(), 759);
    Hover(0, 300);
    EXPECT_FLOAT_EQ(CarX(), 549);
    Hover(10, 300);
    EXPECT_FLOAT_EQ(CarX(), 559);
}

TEST_F(ClockTest, ATouchSendsTheCarAndTheHandsHomeAndShowsTheButtonAgain)
{
    Start();
    StartRace();
    // The car under the hands' centre, where the longest hand sweeps.
    Hover(549, 300);
    ASSERT_FLOAT_EQ(CarX(), 679);
    int frames = 0;
    while (Race().GetState() == CClockRaceMinigame::Racing && frames < 400) {
        Frame(20);
        ++frames;
        EXPECT_TRUE(bf::CCursorManager::GetInstance().IsHidden());
    }
    ASSERT_EQ(Race().GetState(), CClockRaceMinigame::Crashed);
    EXPECT_GT(Race().GetHands().angle, 0);
    // The button is not drawn while the car drives home.
    EXPECT_TRUE(DrawMinigames().empty());
    Frames(3, 20);
    EXPECT_GT(CarX(), 679);
    EXPECT_LT(CarX(), 809);
    for (int i = 0; i < 200 && Race().GetState() == CClockRaceMinigame::Crashed; ++i)
        Frame(20);
    EXPECT_EQ(Race().GetState(), CClockRaceMinigame::Waiting);
    EXPECT_FLOAT_EQ(CarX(), 809);
    EXPECT_EQ(Race().GetHands().angle, 0);
    EXPECT_EQ(Race().GetRevolutions(), 0);
    // The start button and its play sign.
    EXPECT_EQ(DrawMinigames().size(), 1u);
    // The first mouse move shows the pointer again.
    Hover(100, 700);
    EXPECT_FALSE(bf::CCursorManager::GetInstance().IsHidden());
}

TEST_F(ClockTest, TwelveCleanTurnsWinWithTheCounterOnTheButton)
{
    Start();
    StartRace();
    while (Race().GetRevolutions() < 11)
        Frame(100);
    ASSERT_EQ(Race().GetState(), CClockRaceMinigame::Racing);
    // "11": two digits beside each other, centred on the button.
    std::vector<platform::NullDraw> draws = DrawMinigames();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 18u);
    const auto quad = [&](int n) {
        platform::NullDraw one;
        one.vertices.assign(draws[0].vertices.begin() + 6 * n, draws[0].vertices.begin() + 6 * n + 6);
        return DrawnBox(one);
    };
    EXPECT_NEAR(quad(0).left, 649, 1);
    EXPECT_NEAR(quad(1).left, 659, 1);
    EXPECT_NEAR(quad(2).left, 679, 1);
    while (Race().GetState() == CClockRaceMinigame::Racing)
        Frame(100);
    EXPECT_EQ(Race().GetState(), CClockRaceMinigame::Finished);
    EXPECT_TRUE(Won());
}

TEST_F(ClockTest, ComingBackResetsTheRace)
{
    Start();
    StartRace();
    Hover(600, 300);
    Frames(10, 100);
    Reactivate();
    EXPECT_EQ(Race().GetState(), CClockRaceMinigame::Waiting);
    EXPECT_FLOAT_EQ(CarX(), 809);
    EXPECT_EQ(Race().GetHands().angle, 0);
    EXPECT_EQ(Race().GetHintObject(qe::RecordName()), nullptr);
}

} // namespace
} // namespace game::test
