// How the demo's windows and panel look in the game program, through the
// input replayer: the main menu's greeting, the parchment dialogs, the found
// box, the strip's items, the pause menu, a small framed close-up with its
// instruction, the hidden-object list and the collector's edition's
// chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

constexpr int kKeyX = 420, kKeyY = 600;
constexpr int kDoorX = 1100, kDoorY = 335;
constexpr int kMenuX = 683 - 519 + 55, kMenuY = 729 + 18;
// The pause menu (420 x 420, centred 80 above the middle) and its Continue.
constexpr int kPauseLeft = (1366 - 420) / 2, kPauseTop = (768 - 420) / 2 - 80;
constexpr int kContinueX = kPauseLeft + 100 + 110, kContinueY = kPauseTop + 95 + 25;
// The annex's equations plaque, whose close-up is 600 x 400, and the
// hall's door to the storeroom.
constexpr int kEquationPlaqueX = 280, kEquationPlaqueY = 305;
constexpr int kStoreroomX = 770, kStoreroomY = 435;

// Whether a design point of the frame is the dialogs' parchment.
bool Paper(const Picture& frame, int x, int y)
{
    const float scale = float(frame.width) / 1366.0f;
    const uint32_t c = frame.At(uint32_t(float(x) * scale), uint32_t(float(y) * scale));
    return ((c >> 16) & 0xFF) > 190 && ((c >> 8) & 0xFF) > 170 && (c & 0xFF) > 120;
}

// Nearly white pixels in a rectangle of design coordinates.
int WhitePixels(const Picture& frame, int x, int y, int width, int height)
{
    const float scale = float(frame.width) / 1366.0f;
    int count = 0;
    for (int py = y; py < y + height; ++py)
        for (int px = x; px < x + width; ++px) {
            const uint32_t c = frame.At(uint32_t(float(px) * scale), uint32_t(float(py) * scale));
            count += ((c >> 16) & 0xFF) > 220 && ((c >> 8) & 0xFF) > 220 && (c & 0xFF) > 220;
        }
    return count;
}

struct Captured {
    ProgramResult result;
    const Picture& At(int time) const { return result.frames.at(FrameAt(time)); }
};

Captured Play(const std::vector<std::string>& records, const std::vector<int>& times, const std::string& prefix,
              bool collectorsEdition = false)
{
    std::vector<uint32_t> frames;
    for (int time : times)
        frames.push_back(FrameAt(time));
    Captured run;
    run.result = RunNewGame(records, frames, "BF_LOOK_PROGRAM_DIR", prefix, NewGameUserFiles(), collectorsEdition);
    return run;
}

// The way from a new game to the hall with the key taken and used.
void AppendWayToHall(std::vector<std::string>& records)
{
    AppendNewGame(records);
    AppendPress(records, 14000, kKeyX, kKeyY);
    AppendPress(records, 16000, kFoundBoxOkX, kFoundBoxOkY);
    records.push_back(Record(17300, 2, 0, 0, Point(683, 760)));
}

TEST(LookProgram, MenuDialogsFoundBoxStripPauseMenuAndASmallCloseup)
{
    std::vector<std::string> records;
    AppendWayToHall(records);
    AppendPress(records, 18500, kMenuX, kMenuY);
    AppendPress(records, 20000, kContinueX, kContinueY);
    records.push_back(Record(21300, 2, 0, 0, Point(683, 760)));
    AppendPress(records, 22000, kStripCellX, kStripCellY);
    AppendPress(records, 23500, kDoorX, kDoorY);
    AppendPress(records, 27000, kPuzzleDoorX, kPuzzleDoorY);
    AppendPress(records, 30000, kAnnexHatchX, kAnnexHatchY);
    AppendPress(records, 32000, kEquationPlaqueX, kEquationPlaqueY);
    const Captured run = Play(records, {9000, 10600, 15200, 17900, 19400, 34000}, "tour");
    ASSERT_EQ(run.result.frames.size(), 6u);

    // The found box (400 x 260 from y 200 in the middle) names the key in
    // white on its dark wood, 45 below its top.
    const Picture& found = run.At(15200);
    EXPECT_GT(WhitePixels(found, 583, 232, 200, 26), 40);
    const Mean beside = MeanColour(found, 500, 232, 60, 26);
    EXPECT_LT(beside.red, 110);
    EXPECT_LT(beside.green, 90);

    // The pause menu's parchment and its buttons stand in the middle of
    // the screen: along the row through Continue, the paper's ends and the
    // button's ends are as far from the middle on each side.
    const Picture& pause = run.At(19400);
    const int row = kContinueY;
    int paperLeft = -1, paperRight = -1, buttonLeft = -1, buttonRight = -1;
    for (int x = 300; x < 1066; ++x)
        if (Paper(pause, x, row)) {
            if (paperLeft < 0)
                paperLeft = x;
            paperRight = x;
        }
    for (int x = paperLeft + 20; x < paperRight - 20; ++x)
        if (!Paper(pause, x, row)) {
            if (buttonLeft < 0)
                buttonLeft = x;
            buttonRight = x;
        }
    std::printf("pause paper %d..%d, button %d..%d\n", paperLeft, paperRight, buttonLeft, buttonRight);
    EXPECT_NEAR((paperLeft + paperRight) / 2.0, 683, 4);
    EXPECT_NEAR((buttonLeft + buttonRight) / 2.0, 683, 4);
    EXPECT_GT(buttonRight - buttonLeft, 150);

    // The equations' instruction in the strip (its box 694 x 96 from
    // (329, 666)) is wrapped and centred both ways: its text lies around
    // the box's middle, clear of the task button's tab over the box's
    // top-left corner.
    const Picture& closeup = run.At(34000);
    int left = 1366, right = -1, top = 768, bottom = -1;
    const float scale = float(closeup.width) / 1366.0f;
    for (int y = 684; y < 762; ++y)
        for (int x = 329; x < 1023; ++x) {
            const uint32_t c = closeup.At(uint32_t(float(x) * scale), uint32_t(float(y) * scale));
            if (((c >> 16) & 0xFF) > 220 && ((c >> 8) & 0xFF) > 220 && (c & 0xFF) > 220) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    std::printf("instruction %d..%d x %d..%d\n", left, right, top, bottom);
    ASSERT_GT(right, left);
    EXPECT_NEAR((left + right) / 2.0, 329 + 347, 12);
    EXPECT_NEAR((top + bottom) / 2.0, 666 + 48, 12);
    EXPECT_GT(left, 490);
}

TEST(LookProgram, TheStoreroomsList)
{
    std::vector<std::string> records;
    AppendWayToHall(records);
    AppendPress(records, 18000, kStripCellX, kStripCellY);
    AppendPress(records, 19500, kDoorX, kDoorY);
    AppendPress(records, 23000, kStoreroomX, kStoreroomY);
    const Captured run = Play(records, {26500}, "hog");
    ASSERT_EQ(run.result.frames.size(), 1u);
}

TEST(LookProgram, TheChooser)
{
    std::vector<std::string> records;
    AppendPlay(records);
    const Captured run = Play(records, {10700}, "chooser", true);
    ASSERT_EQ(run.result.frames.size(), 1u);
}

} // namespace
} // namespace bf::test
