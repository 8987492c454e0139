// The demo's close-ups in the game program, through the input replayer: in
// a new game's study, a click on the box opens its framed close-up and a
// click beside the frame closes it; a click on the window opens the
// full-screen view of the garden, which a click elsewhere leaves open and
// its close button in the top-right corner closes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseMove = 2;

// Where the study's box and window take their clicks.
constexpr int kBoxX = 703, kBoxY = 396;
constexpr int kWindowX = 300, kWindowY = 270;
// The middle of the close button (64 x 64) of the framed box close-up once
// open, on the top-right corner of its view (900 x 480 in the middle of the
// area between the top band of 50 and the panel's 180), and of the
// full-screen close-up's, in the top-right corner of the screen.
constexpr int kBoxButtonX = 233 + 900, kBoxButtonY = 79;
constexpr int kButtonX = 1366 - 32, kButtonY = 32;

TEST(CloseupProgram, TheBoxOpensFramedAndTheWindowFullScreen)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    // The study shows for some seconds after its fade-in, each close-up for
    // ten; frame N is at 16 N ms of the game's clock.
    records.push_back(Record(25000, kMouseMove, 0, 0, Point(kBoxX, kBoxY)));
    AppendClick(records, 26000, kBoxX, kBoxY);
    AppendClick(records, 36000, 60, 640);
    records.push_back(Record(45500, kMouseMove, 0, 0, Point(kWindowX, kWindowY)));
    AppendClick(records, 46000, kWindowX, kWindowY);
    AppendClick(records, 51000, 60, 640);
    AppendClick(records, 56000, kButtonX, kButtonY);
    const ProgramResult result = RunNewGame(records, 100, 4000, 100, "BF_CLOSEUP_PROGRAM_DIR", "closeup");
    ASSERT_FALSE(result.frames.empty());

    const Picture button = ReadDemoPicture("gui/achievements/gui_gamepanel_gamepanel_closereg_button_def.png");
    const Picture flame = ReadDemoPicture("items/obj_flame.png");
    // Each frame is the study (its flame as drawn), the framed box or the
    // full-screen window (each by its close button) or neither (the menu,
    // an animation); the order of what was seen, each once in a row.
    std::string order;
    std::string last;
    for (const auto& [number, captured] : result.frames) {
        std::string shown;
        if (ShareShowing(captured, button, kBoxButtonX, kBoxButtonY) > 0.8)
            shown = "box";
        else if (ShareShowing(captured, button, kButtonX, kButtonY) > 0.8)
            shown = "window";
        else if (ShareShowing(captured, flame, kFlameX, kFlameY) > 0.6)
            shown = "study";
        NoteShown(order, last, shown);
    }
    EXPECT_EQ(order, "study box study window study");
}

} // namespace
} // namespace bf::test
