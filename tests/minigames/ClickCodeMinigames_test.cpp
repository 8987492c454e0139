// The click-code minigames in a play window: code wheels, the intercom,
// toggle buttons, rolling wheels, books, the button sequence, the phone
// and the rotating pieces. Each is built from a fixture scene whose objects
// lie in a row at y = 200; a block after it logs "mark won".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/minigames/AnimCodeMinigame.h"
#include "game/minigames/BooksMinigame.h"
#include "game/minigames/CodeMinigame.h"
#include "game/minigames/CorrectButtons.h"
#include "game/minigames/DomofonMinigame.h"
#include "game/minigames/PhoneMinigame.h"
#include "game/minigames/RotateCandyMinigame.h"
#include "game/minigames/SequenceOfButtons.h"
#include "game/play/scene/MinisceneView.h"
#include "gui/CursorManager.h"
#include "platform/MessageBox.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;

// These two place the row and size its square objects; the click helpers and the scene builders
// share them, so a change here moves both together.
constexpr int kRowY = 200;
constexpr int kSize = 60;
// The left edge of the n-th object of the row (from 0).
int Left(int n)
{
    // A step of 80 with objects 60 wide leaves gaps of 20, so a click at one object's middle
    // cannot touch its neighbour. Left(11), the last phone key, is 900.
    return 20 + n * 80;
}

// n areas of the row named first, first + 1, ... with the prefix.
std::string RowAreas(const std::string& prefix, int first, int n, const std::string& guid)
{
    // Names count from first, but places and guids count from 0: with first = 1, the area named 1
    // lies at Left(0).
    std::string xml;
    for (int i = 0; i < n; ++i)
        xml += Area(Numbered(prefix, first + i), Numbered(guid, i), Left(i), kRowY, kSize, kSize);
    return xml;
}

// count images named from first at the n-th place of the row.
std::string Stack(const std::string& prefix, int first, int count, int n, const std::string& guid)
{
    // The images share one rectangle, so a test can tell them apart only by asking which one is
    // drawn.
    std::string xml;
    for (int k = 0; k < count; ++k)
        xml += Image(Numbered(prefix, first + k), Numbered(guid, k), Left(n), kRowY, kSize, kSize);
    return xml;
}

class ClickCodeTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        UsePlainTexture();
    }
    // The n-th object of the row clicked at its middle, then frames
    // enough for a press to end.
    bool Press(int n, int settle = 300)
    {
        // The answer is that of the click alone, taken before the frames run; false means that the
        // click was refused and passed on. A test that needs the press still under way gives a
        // shorter settle.
        const bool taken = ClickScene(Left(n) + kSize / 2, kRowY + kSize / 2);
        Frame(settle);
        return taken;
    }
};

// --- code wheels -------------------------------------------------------

std::string WheelScene(int wheels, int symbols)
{
    // Wheels and their areas are named from 1, symbols from 0. The image for symbol 7 of the
    // second wheel is "7" in group "2", with guid "w2_7", at Left(1). The wheel number in the guid
    // keeps the guids of different wheels apart.
    std::string xml = Group("bt_areas", "ga", RowAreas("", 1, wheels, "wa"));
    for (int j = 1; j <= wheels; ++j)
        xml += Group(Numbered("", j), Numbered("gw", j), Stack("", 0, symbols, j - 1, Numbered("w", j) + "_"));
    return xml;
}

TEST_F(ClickCodeTest, CodeWheelsSolveAtTheClickThatMakesTheKey)
{
    // Key 305 wants three clicks on the first wheel, none on the second and five on the third. The
    // loops make three and four, so a single click is still due when the wheels are found
    // unsolved.
    StartPuzzle("code_minigame", Argument("count", "3") + Argument("key", "305") + Argument("num", "10"),
                WheelScene(3, 10));
    auto& wheels = First<CCodeMinigame>();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Press(0, 16));
    for (int i = 0; i < 4; ++i)
        Press(2, 16);
    EXPECT_EQ(wheels.GetWheel(0).index, 3);
    EXPECT_FALSE(wheels.IsSolved());
    // The hint's skip neither solves nor completes it.
    Skip();
    EXPECT_FALSE(Won());
    // No frame is run between this click and the test below it, so the solution must be found in
    // the click itself.
    EXPECT_TRUE(ClickScene(Left(2) + 5, kRowY + 5));
    EXPECT_TRUE(wheels.IsSolved());
    EXPECT_TRUE(Won());
}

TEST_F(ClickCodeTest, CodeWheelsComeRoundAfterTenClicksAndRestartOnActivation)
{
    // The second wheel is never clicked and stays at 0, so key 99 cannot be met while the first
    // wheel passes 9 on its way round.
    StartPuzzle("code_minigame", Argument("count", "2") + Argument("key", "99"), WheelScene(2, 10));
    const auto& wheel = First<CCodeMinigame>().GetWheel(0);
    for (int i = 0; i < 10; ++i)
        Press(0, 16);
    EXPECT_EQ(wheel.index, 0);
    // One more click after the full round must show symbol 1 and hide symbol 0, which proves that
    // the images follow the index past the wrap.
    Press(0, 16);
    EXPECT_TRUE(wheel.symbols.Get(1)->IsDrawn());
    EXPECT_FALSE(wheel.symbols.Get(0)->IsDrawn());
    HoverScene(Left(0) + 5, kRowY + 5);
    EXPECT_EQ(Cursor(), bf::kCursorHand);
    Reactivate();
    EXPECT_EQ(wheel.index, 0);
    EXPECT_TRUE(wheel.symbols.Get(0)->IsDrawn());
}

TEST_F(ClickCodeTest, CountsOutsideTheirTablesAreClamped)
{
    struct Case {
        const char* type;
        std::string arguments;
        // The lambdas capture nothing, so they convert to this plain function pointer. Each one
        // casts to the class that its own row's type creates, and the two must be changed
        // together.
        int (*count)(CMinigameManager&);
        int expected;
    };
    // No scene objects are given here, because only the counts read from the arguments matter. In
    // the row with two counts the later one is used: 12 is clamped to 10.
    const Case cases[] = {
        {"code_minigame", Argument("count", "14") + Argument("num", "30"),
         [](CMinigameManager& m) { return static_cast<CCodeMinigame*>(m.GetHeld(0))->GetWheelCount(); }, 10},
        {"code_minigame", Argument("count", "2") + Argument("num", "30"),
         [](CMinigameManager& m) { return static_cast<CCodeMinigame*>(m.GetHeld(0))->GetSymbolCount(); }, 10},
        {"anim_code_mg", Argument("count", "-3"),
         [](CMinigameManager& m) { return static_cast<CAnimCodeMinigame*>(m.GetHeld(0))->GetWheelCount(); }, 1},
        {"anim_code_mg", Argument("frames", "99"),
         [](CMinigameManager& m) { return static_cast<CAnimCodeMinigame*>(m.GetHeld(0))->GetFrameCount(); }, 20},
        // Ten digits only with a wrong clip.
        {"domofon", Argument("count", "10"),
         [](CMinigameManager& m) { return static_cast<CDomofonMinigame*>(m.GetHeld(0))->GetDigitCount(); }, 9},
        {"books_mg", Argument("count", "11"),
         [](CMinigameManager& m) { return static_cast<CBooksMinigame*>(m.GetHeld(0))->GetBookCount(); }, 10},
        {"sequence_minigame", Argument("count", "0") + Argument("count", "12"),
         [](CMinigameManager& m) { return static_cast<CSequenceOfButtons*>(m.GetHeld(0))->GetButtonCount(); }, 10},
        {"correct_buttons", Argument("count", "16"),
         [](CMinigameManager& m) { return static_cast<CCorrectButtons*>(m.GetHeld(0))->GetButtonCount(); }, 15},
    };
    for (const Case& c : cases) {
        StartQuest(ProbeQuestXml(MinigameBlock("mg", c.type, c.arguments)));
        // The lambdas take the minigame at index 0, so the test must stop here if the block
        // created none.
        ASSERT_EQ(Manager().GetHeldCount(), 1) << c.type;
        EXPECT_EQ(c.count(Manager()), c.expected) << c.type << " " << c.arguments;
    }
}

// --- intercom ----------------------------------------------------------

// Keys 0 to 9 in the row, a display of count digits below it.
std::string IntercomScene(int count)
{
    // The ten keys fill places 0 to 9 of the row. Each display place is a group of ten digit
    // images lying on each other at y = 400, away from the keys, so a click on a key cannot land
    // on the display.
    std::string keys;
    for (int d = 0; d < 10; ++d)
        keys += Image(Numbered("", d), Numbered("k", d), Left(d), kRowY, kSize, kSize);
    std::string xml = Group("Down", "gd", keys);
    for (int j = 1; j <= count; ++j) {
        std::string digits;
        for (int d = 0; d < 10; ++d)
            digits += Image(Numbered("", d), Numbered("c", j) + Numbered("_", d), Left(j), 400, kSize, kSize);
        xml += Group(Numbered("cifra_", j), Numbered("gc", j), digits);
    }
    return xml;
}

TEST_F(ClickCodeTest, IntercomEntries)
{
    struct Case {
        int count;
        const char* key;
        std::vector<int> digits;
        bool solves;
        // Compared only in the rows that do not solve.
        int enteredAfter;
    };
    // The test runs after each digit and does not wait for a full display: key 12 is met after two
    // of four places. Key 0123 is met by 1, 2, 3 as well, so its leading zero need not be pressed.
    // In the last row the tenth digit only clears the nine before it, so its 1 does not count as
    // an entry.
    const Case cases[] = {
        {4, "1234", {1, 2, 3, 4}, true, 4},
        // A fifth digit after a wrong entry clears the display and is lost.
        {4, "1234", {1, 2, 3, 5, 1}, false, 0},
        {4, "12", {1, 2}, true, 2},
        {4, "0123", {0, 1, 2, 3}, true, 4},
        {4, "0123", {1, 2, 3}, true, 3},
        {9, "1", {2, 2, 2, 2, 2, 2, 2, 2, 2, 1}, false, 0},
    };
    for (const Case& c : cases) {
        StartPuzzle("domofon", Argument("count", std::to_string(c.count)) + Argument("key", c.key),
                    IntercomScene(c.count));
        // StartPuzzle builds a new minigame in each round, so the reference has to be fetched
        // again inside the loop.
        auto& intercom = First<CDomofonMinigame>();
        for (int d : c.digits)
            EXPECT_TRUE(Press(d)) << c.key;
        // A solved minigame goes with its block.
        if (!c.solves) {
            EXPECT_EQ(intercom.GetEntered(), c.enteredAfter) << c.key;
        }
        EXPECT_EQ(Won(), c.solves) << c.key;
    }
}

TEST_F(ClickCodeTest, IntercomShowsTheNewestDigitLastAndRefusesClicksWhileAKeyIsDown)
{
    // Key 999 is out of reach of the digits pressed here, so the minigame stays alive for the
    // checks.
    StartPuzzle("domofon", Argument("count", "3") + Argument("key", "999"), IntercomScene(3));
    auto& intercom = First<CDomofonMinigame>();
    qe::CScene& scene = *window->GetTopView().GetScene();
    EXPECT_TRUE(Press(4, 16));
    // Still down: the click passes on to the scene.
    EXPECT_FALSE(Press(5, 300));
    // The refused press still ran its 300 ms, enough for key 4 to end, so its image in "Down" is
    // not drawn and the next click is taken.
    EXPECT_TRUE(scene.GetGroupObject("Down")->GetImageObject("4")->IsDrawn() == false);
    EXPECT_TRUE(Press(5));
    // Display digits are counted from the newest, the groups from the left: with three places,
    // digit 0 shows in cifra_3 and digit 1 in cifra_2, while cifra_1 is still empty.
    EXPECT_EQ(intercom.GetDisplayDigit(0), 5);
    EXPECT_EQ(intercom.GetDisplayDigit(1), 4);
    EXPECT_TRUE(scene.GetGroupObject("cifra_3")->GetImageObject("5")->IsDrawn());
    EXPECT_TRUE(scene.GetGroupObject("cifra_2")->GetImageObject("4")->IsDrawn());
    EXPECT_FALSE(scene.GetGroupObject("cifra_1")->GetImageObject("4")->IsDrawn());
    // Leaving and coming back clears it.
    Reactivate();
    EXPECT_EQ(intercom.GetEntered(), 0);
    // -1 stands for a place with no digit, since 0 is a digit that can be entered.
    EXPECT_EQ(intercom.GetDisplayDigit(0), -1);
    EXPECT_FALSE(scene.GetGroupObject("cifra_3")->GetImageObject("5")->IsDrawn());
}

// --- toggle buttons ----------------------------------------------------

std::string ToggleScene(int count)
{
    // A button is three images and an area on one rectangle, all with the same name in different
    // groups. The areas are built by hand because RowAreas is tied to y = 200 and this scene uses
    // y = 40.
    std::string normals, downs, hovers;
    for (int j = 1; j <= count; ++j) {
        normals += Image(Numbered("", j), Numbered("n", j), Left(j - 1), 40, kSize, kSize);
        downs += Image(Numbered("", j), Numbered("d", j), Left(j - 1), 40, kSize, kSize);
        hovers += Image(Numbered("", j), Numbered("h", j), Left(j - 1), 40, kSize, kSize);
    }
    std::string areas;
    for (int j = 1; j <= count; ++j)
        areas += Area(Numbered("", j), Numbered("a", j), Left(j - 1), 40, kSize, kSize);
    return Group("bt_areas", "ga", areas) + Group("bt_def", "gn", normals) + Group("bt_down", "gd", downs) +
           Group("bt_sel", "gh", hovers);
}

int KeyLengthBoxes()
{
    int count = 0;
    // Each comparison adds 1 or 0. The text has to match exactly, including its trailing space.
    for (const platform::RecordedMessageBox& box : platform::GetRecordedMessageBoxes())
        count += box.caption == "Error" && box.text == "Wrong key length! ";
    return count;
}

// Plays the toggle buttons inside a close-up instead of the main scene, so clicks and hovers also
// pass through the close-up's transform.
class ToggleButtonsTest : public ClickCodeTest {
protected:
    // The puzzle in the close-up "C1", opened.
    void OpenPuzzle(const std::string& arguments)
    {
        StartQuest(ProbeQuestXml("", "", MinigameBlock("mg", "correct_buttons", arguments) + kWon, ToggleScene(3)));
        ASSERT_TRUE(Click(1150, 50));
        // Frames run until the close-up is on top, its minigame is active and the opening
        // animation is over; a click made earlier could miss. The order of the conditions matters:
        // the cast to CMinisceneView is reached only once the top scene is C1. The limit of 60
        // frames keeps a close-up that does not open from hanging the test.
        for (int i = 0; i < 60 && (TopScene() != "C1" || Manager().GetActiveCount() == 0 ||
                                   static_cast<CMinisceneView&>(window->GetTopView()).IsAnimating());
             ++i)
            Frame();
        ASSERT_EQ(Manager().GetActiveCount(), 1);
    }
    // Counts from 1 like the image names, while GetButton counts from 0: Toggle(2) changes
    // GetButton(1).
    bool Toggle(int j) { return ClickScene(Left(j - 1) + kSize / 2, 40 + kSize / 2); }
};

TEST_F(ToggleButtonsTest, SolvedAtTheClickThatMakesThePatternAlsoByARelease)
{
    // Key 100 wants only the first button down. Button 2 goes down and up again, then 3 and 1 go
    // down, giving 101; releasing 3 makes 100 and solves it.
    OpenPuzzle(Argument("count", "3") + Argument("key", "100") + Argument("select", "1"));
    auto& buttons = First<CCorrectButtons>();
    EXPECT_EQ(KeyLengthBoxes(), 0);
    EXPECT_TRUE(Toggle(2));
    EXPECT_TRUE(Toggle(2));
    EXPECT_EQ(buttons.GetButton(1).isDown, 0);
    EXPECT_TRUE(buttons.GetButton(1).normal->IsDrawn());
    EXPECT_TRUE(Toggle(3));
    EXPECT_TRUE(Toggle(1));
    EXPECT_FALSE(buttons.IsSolved());
    EXPECT_TRUE(Toggle(3));
    EXPECT_TRUE(buttons.IsSolved());
    EXPECT_TRUE(Won());
}

TEST_F(ToggleButtonsTest, HoverMarksTheButtonUnderThePointerInTheCloseUp)
{
    OpenPuzzle(Argument("count", "3") + Argument("key", "011") + Argument("select", "1"));
    auto& buttons = First<CCorrectButtons>();
    // With nothing pressed, the first button already fits the 0 of key 011, so the hint goes to
    // the second, the first one that differs.
    EXPECT_EQ(buttons.GetHintObject(""), buttons.GetButton(1).area);
    HoverScene(Left(2) + 3, 43);
    EXPECT_TRUE(buttons.GetButton(2).hovered);
    EXPECT_FALSE(buttons.GetButton(0).hovered);
    EXPECT_EQ(Cursor(), bf::kCursorHand);
    // Drawing the hover image through the close-up's transform.
    buttons.Draw(*m_Renderer);
    // This point lies below the buttons, which end at y = 100, so the hover must be taken back.
    HoverScene(590, 390);
    EXPECT_FALSE(buttons.GetButton(2).hovered);
}

TEST_F(ToggleButtonsTest, AKeyOfTheWrongLengthIsReportedAndThePuzzleGoesOn)
{
    OpenPuzzle(Argument("count", "3") + Argument("key", "1"));
    // One digit for three buttons brings up a single box when the puzzle opens, and the minigame
    // is still there to be played.
    EXPECT_EQ(KeyLengthBoxes(), 1);
    // Past its end the key wants buttons up.
    EXPECT_TRUE(Toggle(1));
    EXPECT_TRUE(First<CCorrectButtons>().IsSolved());
}

// --- rolling wheels ----------------------------------------------------

TEST_F(ClickCodeTest, RollingWheelsMoveTwoFramesAndAreCheckedWhenARollEnds)
{
    // A roll moves a wheel by two frames, so key 28 takes one roll of the first wheel and 8 / 2 =
    // 4 rolls of the second.
    StartPuzzle("anim_code_mg", Argument("key", "28") + Argument("count", "2") + Argument("frames", "10"),
                WheelScene(2, 10));
    auto& lock = First<CAnimCodeMinigame>();
    EXPECT_TRUE(ClickScene(Left(0) + 5, kRowY + 5));
    // The first of the two frames comes with the click itself, before time passes; the second
    // comes between 50 and 110 ms later.
    EXPECT_EQ(lock.GetFrame(0), 1);
    Frame(50);
    // Rolling: refused and passed on.
    EXPECT_FALSE(ClickScene(Left(1) + 5, kRowY + 5));
    Frame(60);
    EXPECT_EQ(lock.GetFrame(0), 2);
    // 150 ms outlast a roll, so each click finds the wheels at rest; the last roll has to end
    // before the code is tested.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Press(1, 150));
    EXPECT_TRUE(Won());
}

TEST_F(ClickCodeTest, RollingWheelsAcceptARightCodeOnlyAfterARollAndRestartOnActivation)
{
    // The single wheel starts at frame 0, which is already the key. Still it is not solved, as no
    // roll has ended, and there is nothing to hint at until the wheel has left 0.
    StartPuzzle("anim_code_mg", Argument("key", "0") + Argument("count", "1") + Argument("frames", "10"),
                WheelScene(1, 10));
    auto& lock = First<CAnimCodeMinigame>();
    Frame();
    EXPECT_FALSE(lock.IsSolved());
    EXPECT_EQ(lock.GetHintObject(""), nullptr);
    Press(0, 150);
    EXPECT_EQ(lock.GetFrame(0), 2);
    EXPECT_NE(lock.GetHintObject(""), nullptr);
    // Deactivated mid-roll: the wheel comes back at frame 0.
    ClickScene(Left(0) + 5, kRowY + 5);
    Reactivate();
    EXPECT_EQ(lock.GetFrame(0), 0);
    // After the return the wheel still makes one step, from 0 to 1, and then rests there. This
    // puts it on an odd frame for the loop below.
    for (int i = 0; i < 3; ++i)
        Frame(60);
    EXPECT_EQ(lock.GetFrame(0), 1);
    // Ten frames and two steps a roll: from an odd frame 0 is never reached.
    for (int frame : {3, 5, 7, 9, 1}) {
        Press(0, 150);
        EXPECT_EQ(lock.GetFrame(0), frame);
    }
    EXPECT_FALSE(lock.IsSolved());
}

// --- books -------------------------------------------------------------

std::string BookScene(int count)
{
    // Unlike the other scenes, the areas here stand outside a group. Each book is a group with two
    // images on one rectangle; image "1" is the one that fades when the book is pressed.
    std::string xml = RowAreas("", 1, count, "ba");
    for (int n = 1; n <= count; ++n)
        xml += Group(Numbered("kniga", n), Numbered("gk", n),
                     Image("1", Numbered("k", n) + "a", Left(n - 1), kRowY, kSize, kSize) +
                         Image("2", Numbered("k", n) + "b", Left(n - 1), kRowY, kSize, kSize));
    return xml;
}

TEST_F(ClickCodeTest, BooksPressedInOrder)
{
    struct Case {
        const char* key;
        std::vector<int> books;
        bool solves;
        int progress;
    };
    // In the second row 3 is right and 2 is wrong, which drops the progress to 0; the 1 that
    // follows is not the key's first book, so it stays 0. An empty key makes no press right and is
    // never solved.
    const Case cases[] = {
        {"312", {3, 1, 2}, true, 3},
        // A wrong press starts over and does not count as a first press.
        {"312", {3, 2, 1}, false, 0},
        {"312", {3, 2, 3, 1, 2}, true, 3},
        {"", {1, 2, 3}, false, 0},
    };
    for (const Case& c : cases) {
        StartPuzzle("books_mg", Argument("count", "3") + Argument("key", c.key), BookScene(3));
        auto& books = First<CBooksMinigame>();
        for (int n : c.books)
            EXPECT_TRUE(Press(n - 1)) << c.key;
        if (!c.solves) {
            EXPECT_EQ(books.GetCorrectPresses(), c.progress) << c.key;
        }
        EXPECT_EQ(Won(), c.solves) << c.key;
    }
}

TEST_F(ClickCodeTest, APressedBookFadesAndRefusesClicksForAQuarterSecond)
{
    StartPuzzle("books_mg", Argument("count", "2") + Argument("key", "12"), BookScene(2));
    auto& books = First<CBooksMinigame>();
    qe::CScene& scene = *window->GetTopView().GetScene();
    qe::CSceneObject* first = scene.GetGroupObject("kniga1")->GetImageObject("1");
    // Only 100 ms are run, so the book is still faded out and the next click falls inside the
    // quarter second. That second press adds 200 ms, which brings the book back although its click
    // was refused.
    EXPECT_TRUE(Press(0, 100));
    EXPECT_EQ(first->GetAlpha(), 0);
    EXPECT_FALSE(Press(1, 200));
    EXPECT_EQ(first->GetAlpha(), 1);
    EXPECT_EQ(books.GetCorrectPresses(), 1);
    // The hand shows, but the move is left to the scene.
    bf::CCursorManager::GetInstance().SetCursor(bf::kCursorPointer);
    // OnMouseMove is called directly and wants screen coordinates, so the scene point is converted
    // first; adding 0.5 before the cast rounds it to the nearest pixel.
    const bf::CVector2 over = window->GetTopView().SceneToScreen(bf::CVector2(float(Left(1) + 5), kRowY + 5));
    EXPECT_FALSE(books.OnMouseMove(bf::CPoint(int(over.x + 0.5f), int(over.y + 0.5f))));
    EXPECT_EQ(Cursor(), bf::kCursorHand);
    Reactivate();
    EXPECT_EQ(books.GetCorrectPresses(), 0);
}

// --- button sequence ---------------------------------------------------

std::string SequenceScene(int count)
{
    // The up and down images of a button share the name and the rectangle of its area; only their
    // groups tell them apart.
    std::string ups, downs;
    for (int k = 1; k <= count; ++k) {
        ups += Image(Numbered("", k), Numbered("u", k), Left(k - 1), kRowY, kSize, kSize);
        downs += Image(Numbered("", k), Numbered("d", k), Left(k - 1), kRowY, kSize, kSize);
    }
    return Group("bt_areas", "ga", RowAreas("", 1, count, "sa")) + Group("bt_def", "gu", ups) +
           Group("bt_down", "gd", downs);
}

TEST_F(ClickCodeTest, ButtonSequences)
{
    struct Case {
        const char* key;
        std::vector<int> buttons;
        bool solves;
    };
    // In the second row 2 is pressed where 4 is due, so the sequence starts over and the next four
    // presses make the whole key. With key 31 and four buttons, 1 stays due for the third and
    // fourth press, so four right presses are still needed.
    const Case cases[] = {
        {"3142", {3, 1, 4, 2}, true},
        {"3142", {3, 1, 2, 3, 1, 4, 2}, true},
        // A key shorter than the count keeps its last button due.
        {"31", {3, 1, 1, 1}, true},
        {"", {1, 2, 3, 4}, false},
    };
    for (const Case& c : cases) {
        StartPuzzle("sequence_minigame", Argument("count", "4") + Argument("key", c.key), SequenceScene(4));
        for (int k : c.buttons)
            EXPECT_TRUE(Press(k - 1)) << c.key;
        EXPECT_EQ(Won(), c.solves) << c.key;
    }
}

TEST_F(ClickCodeTest, AWrongPressShowsDownThenEveryButtonSpringsBack)
{
    StartPuzzle("sequence_minigame", Argument("count", "4") + Argument("key", "3142"), SequenceScene(4));
    auto& sequence = First<CSequenceOfButtons>();
    // Right presses do not hold up the next click: 16 ms are enough between 3 and 1, and the hint
    // then names 4, the third in the key.
    Press(2, 16);
    Press(0, 16);
    EXPECT_EQ(sequence.GetHintObject(""),
              window->GetTopView().GetScene()->GetGroupObject("bt_areas")->GetAreaObject("4"));
    // Button 2 is wrong here. After 100 ms it is down together with the earlier button 3, at
    // indexes 1 and 2; 200 ms later they are up and the progress is gone.
    Press(1, 100);
    EXPECT_TRUE(sequence.IsButtonDown(1));
    EXPECT_TRUE(sequence.IsButtonDown(2));
    Frame(200);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(sequence.IsButtonDown(i)) << i;
    EXPECT_EQ(sequence.GetProgress(), 0);
}

// --- phone -------------------------------------------------------------

// Digit keys in the row, star and back after them.
std::string PhoneScene()
{
    std::string areas, ups, downs;
    for (int k = 0; k < 12; ++k) {
        // Keys 10 and 11 are star and back. The area has the bare name, while the images add _def
        // and _down to it.
        const std::string base = k < 10 ? Numbered("bt", k) : k == 10 ? "bt_star" : "bt_back";
        areas += Area(base, Numbered("pa", k), Left(k), kRowY, kSize, kSize);
        ups += Image(base + "_def", Numbered("pu", k), Left(k), kRowY, kSize, kSize);
        downs += Image(base + "_down", Numbered("pd", k), Left(k), kRowY, kSize, kSize);
    }
    return Group("bt_areas", "ga", areas) + Group("bt_def", "gu", ups) + Group("bt_down", "gd", downs);
}

TEST_F(ClickCodeTest, PhoneNumbers)
{
    struct Case {
        const char* key;
        std::vector<int> keys;  // 10 star, 11 back
        bool solves;
        int countAfter;
    };
    // Back takes off the last digit: 5, 5, 9, back, 5 leaves 555. Star drops the whole number, so
    // the key is typed again from its start. Ten digits that do not match leave the number empty,
    // and back on an empty number is taken but changes nothing.
    const Case cases[] = {
        {"5551234", {5, 5, 5, 1, 2, 3, 4}, true, 7},
        {"5551234", {5, 5, 9, 11, 5, 1, 2, 3, 4}, true, 7},
        {"5551234", {5, 5, 9, 10, 5, 5, 5, 1, 2, 3, 4}, true, 7},
        // The tenth digit is tested before the number empties.
        {"1234567890", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, true, 10},
        {"42", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, false, 0},
        {"42", {11, 11}, false, 0},
    };
    for (const Case& c : cases) {
        StartPuzzle("phone_minigame", Argument("key", c.key), PhoneScene());
        auto& phone = First<CPhoneMinigame>();
        for (int k : c.keys)
            EXPECT_TRUE(Press(k)) << c.key;
        if (!c.solves) {
            EXPECT_EQ(phone.GetCount(), c.countAfter) << c.key;
        }
        EXPECT_EQ(Won(), c.solves) << c.key;
    }
}

TEST_F(ClickCodeTest, PhoneKeysEndBeforeTheirRightAndBottomEdgesAndRefuseQuickClicks)
{
    StartPuzzle("phone_minigame", Argument("key", "77"), PhoneScene());
    auto& phone = First<CPhoneMinigame>();
    // The key covers x from 580 up to but not including 640: a click at 640 passes on, one at 639
    // is taken. The same holds for its bottom edge.
    EXPECT_FALSE(ClickScene(Left(7) + kSize, kRowY + 5));
    EXPECT_FALSE(ClickScene(Left(7) + 5, kRowY + kSize));
    EXPECT_TRUE(ClickScene(Left(7) + kSize - 1, kRowY + kSize - 1));
    // After 100 ms the key is still down, so the click is refused and the number keeps one digit;
    // 200 ms later the same click is taken and completes 77.
    Frame(100);
    EXPECT_FALSE(ClickScene(Left(7) + 5, kRowY + 5));
    EXPECT_EQ(phone.GetCount(), 1);
    Frame(200);
    EXPECT_TRUE(ClickScene(Left(7) + 5, kRowY + 5));
    EXPECT_TRUE(phone.IsSolved());
    EXPECT_TRUE(Won());
}

TEST_F(ClickCodeTest, ASkipThenAWinningClickInOneFrameLeaveTheScriptsIdle)
{
    StartPuzzle("phone_minigame", Argument("key", "7"), PhoneScene());
    // No Frame call stands between the skip and the click, so both reach the scripts together, and
    // the block after the puzzle must still run.
    Skip();
    ClickScene(Left(7) + 5, kRowY + 5);
    EXPECT_TRUE(First<CPhoneMinigame>().IsSolved());
    EXPECT_TRUE(Won());
}

// --- rotating pieces ---------------------------------------------------

std::string CandyScene()
{
    // Pieces and areas lie outside any group, so the areas take the prefix "a" to keep their names
    // apart from the images.
    std::string xml;
    for (int k = 1; k <= 3; ++k)
        xml += Image(Numbered("", k), Numbered("ci", k), Left(k - 1), kRowY, kSize, kSize) +
               Area(Numbered("a", k), Numbered("ca", k), Left(k - 1), kRowY, kSize, kSize);
    return xml;
}

TEST_F(ClickCodeTest, EachPieceStandsUprightAfterThreeTurnsAndTheLastTurnSolves)
{
    StartPuzzle("ratate_candy", "", CandyScene());
    auto& candy = First<CRotateCandyMinigame>();
    // Each piece starts a quarter turn off, so three more quarters complete the circle and bring
    // the angle back to 0.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(candy.GetAngle(k), CQuarterTurn::kQuarter);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Press(0));
    EXPECT_TRUE(candy.IsUpright(0));
    EXPECT_EQ(candy.GetAngle(0), 0.0f);
    // A fourth turn takes it away; it needs four more.
    for (int i = 0; i < 4; ++i)
        Press(0);
    EXPECT_TRUE(candy.IsUpright(0));
    // Two turns each leave the second and third piece one quarter short of upright.
    for (int i = 0; i < 2; ++i) {
        Press(1);
        Press(2);
    }
    // Two pieces turning at once: the test waits for both.
    EXPECT_TRUE(ClickScene(Left(1) + 5, kRowY + 5));
    Frame(100);
    // Pieces turn independently, so this click is taken while the other piece is moving. At 300 ms
    // the first has arrived but the second, started 100 ms later, has not; only its end brings the
    // solution.
    EXPECT_TRUE(ClickScene(Left(2) + 5, kRowY + 5));
    Frame(200);
    EXPECT_TRUE(candy.IsUpright(1));
    EXPECT_FALSE(candy.IsSolved());
    Frame(100);
    EXPECT_TRUE(candy.IsSolved());
    EXPECT_TRUE(Won());
}

TEST_F(ClickCodeTest, PiecesTurnBackOnActivationAndASkipSolvesThem)
{
    StartPuzzle("ratate_candy", "", CandyScene());
    auto& candy = First<CRotateCandyMinigame>();
    Press(0, 100);
    // A click on a turning piece does nothing.
    EXPECT_FALSE(ClickScene(Left(0) + 5, kRowY + 5));
    Reactivate();
    EXPECT_EQ(candy.GetAngle(0), CQuarterTurn::kQuarter);
    // Activation ends the broken-off turn for good: with 300 ms more, time enough for a whole
    // turn, the piece does not move.
    Frame(300);
    EXPECT_EQ(candy.GetAngle(0), CQuarterTurn::kQuarter);
    // Here a skip does solve the puzzle, unlike with the code wheels: it puts the pieces upright
    // and lets the block go on.
    Skip();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(candy.GetAngle(k), 0.0f);
    EXPECT_TRUE(candy.IsSolved());
    EXPECT_TRUE(Won());
}

} // namespace
} // namespace game::test
