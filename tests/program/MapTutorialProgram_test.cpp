// The travel map and the tutorial in play, through the input replayer. A
// new player says Yes to the tutorial and is led by its bubble and arrow
// from the task button to the case on the shelf, the wire in it, the strip,
// the wire's own close-up and the door's lock, which the third look at the
// wire opens with the wire in hand. A player who has done the
// tutorial walks from the study to the hall, opens the map with the
// compass and travels back to the study by its sign.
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

constexpr int kMouseMove = 2;

// The play window's places: the study's key, door and shelf case; the framed close-ups' middle (900 x 480 views at (233, 79)); the compass.
constexpr int kKeyX = 420, kKeyY = 600;
constexpr int kDoorX = 1100, kDoorY = 335;
constexpr int kCaseX = 858, kCaseY = 275;
constexpr int kCloseupX = 233, kCloseupY = 79;
constexpr int kCompassX = 683 - 512 + 51, kCompassY = 697 + 25;
// The question's Yes button: a 520 x 300 dialog in the middle, its buttons
// 150 x 50 in a row 100 above its bottom, 25 apart.
constexpr int kYesX = 423 + 260 - 12 - 75, kYesY = 234 + 200 + 25;
// The task button on the strip.
constexpr int kTaskX = 683 - 325 + 65, kTaskY = 636 + 22;

// The bubble with its top-left corner at (x, y) shows in one of the frames
// from `from` to `to` (root times).
bool BubbleShown(const ProgramResult& result, const Picture& bubble, int x, int y, int from, int to)
{
    double best = 0;
    for (const auto& [number, frame] : result.frames)
        if (number >= FrameAt(from) && number <= FrameAt(to))
            best = std::max(best, ShareShowing(frame, bubble, x + int(bubble.width / 2), y + int(bubble.height / 2)));
    std::printf("bubble at (%d, %d) between %d and %d ms: %.2f\n", x, y, from, to, best);
    return best > 0.8;
}

// The best share of a picture drawn with its middle at (x, y) in the frames
// from `from` to `to`.
double BestShare(const ProgramResult& result, const Picture& picture, int x, int y, int from, int to)
{
    double best = 0;
    for (const auto& [number, frame] : result.frames)
        if (number >= FrameAt(from) && number <= FrameAt(to))
            best = std::max(best, ShareShowing(frame, picture, x, y));
    return best;
}

TEST(MapTutorialProgram, ANewPlayerIsLedThroughTheTutorialsFirstSteps)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    struct Step {
        int time, x, y;
    };
    const std::vector<Step> steps = {
        {14000, kYesX, kYesY},                           // the question: Yes (state 2 follows)
        {16000, kTaskX, kTaskY},                         // the task button (page 1)
        {17500, 683, 250},                               // anywhere (state 3)
        {19500, kCaseX, kCaseY},                         // the case (state 4, its close-up)
        {22000, kCloseupX + 450, kCloseupY + 240},       // the wire (state 5, the found box)
        {24000, kFoundBoxOkX, kFoundBoxOkY},               // the box closes (page 1)
        {26000, kStripCellX, kStripCellY},                        // the wire's close-up (state 6)
        {28500, kCloseupX + 450, kCloseupY + 240},       // three looks at the wire (state 7)
        {29700, kCloseupX + 450, kCloseupY + 240},
        {30900, kCloseupX + 450, kCloseupY + 240},       // (the lock's close-up, the wire in hand)
        {36500, kCloseupX + 440, kCloseupY + 150},       // the keyhole (state 0, then 8)
    };
    for (const Step& step : steps)
        AppendPress(records, step.time - 100, step.x, step.y);
    // A player new to the game: no tutorial flag in the profile.
    std::vector<std::pair<std::string, std::string>> files = NewGameUserFiles();
    files[0].second = "<?xml version=\"1.0\"?>\n<Profile name=\"Ann\" uid=\"abcd1234\"/>\n";
    const ProgramResult result = RunNewGame(records, FrameAt(13000), FrameAt(39000), 6,
                                            "BF_MAP_TUTORIAL_PROGRAM_DIR", "tutorial", files);

    // The states in the order the clicks lead through them.
    EXPECT_TRUE(LogHasLines(result.log, {"tutorial: state 1", "tutorial: state 0", "tutorial: state 2",
                                         "tutorial: state 3", "tutorial: state 4", "tutorial: state 5",
                                         "tutorial: state 6", "tutorial: state 7", "tutorial: state 0",
                                         "tutorial: state 8"}))
        << result.log;
    EXPECT_EQ(result.log.find("tutorial: state 101"), std::string::npos);
    // The bubble of each step where its table puts it (the arrow 80 x 80,
    // the bubble 490 x 180): over the task button, left of the case, under
    // the wire in the case, over the strip's first cell, over the wire's
    // close-up.
    const Picture bubble = ReadDemoPicture("gui/gamepanel/ach_bkg.png");
    EXPECT_TRUE(BubbleShown(result, bubble, 463, 438, 14600, 15900));
    EXPECT_TRUE(BubbleShown(result, bubble, 328, 55, 17700, 19300));
    EXPECT_TRUE(BubbleShown(result, bubble, 403, 359, 20800, 21800));
    EXPECT_TRUE(BubbleShown(result, bubble, 467, 501, 24800, 25800));
    EXPECT_TRUE(BubbleShown(result, bubble, 403, 139, 27200, 28300));
    // The wire lies in the case until it is taken.
    const Picture wire = ReadDemoPicture("items/obj_wire.png");
    EXPECT_GT(BestShare(result, wire, kCloseupX + 450, kCloseupY + 240, 20800, 21800), 0.6);
}

TEST(MapTutorialProgram, TheCompassOpensTheMapAndItsSignTravelsBackToTheStudy)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    AppendPress(records, 14000, kKeyX, kKeyY);
    AppendPress(records, 16000, kFoundBoxOkX, kFoundBoxOkY);
    // The strip comes back when the pointer reaches the bottom edge.
    records.push_back(Record(17300, kMouseMove, 0, 0, Point(683, 760)));
    AppendPress(records, 18000, kStripCellX, kStripCellY);
    AppendPress(records, 20000, kDoorX, kDoorY);
    AppendPress(records, 24000, kCompassX, kCompassY);
    // The study's sign: its vignette (170 x 100) at (215, 215).
    AppendPress(records, 26500, 300, 265);
    const ProgramResult result =
        RunNewGame(records, FrameAt(22000), FrameAt(29500), 6, "BF_MAP_TUTORIAL_PROGRAM_DIR", "map");

    // Before the compass the hall; then the map with the study's and the
    // hall's vignettes, the pin on the hall's ribbon; then the study again.
    const Picture study = ReadDemoPicture("gui/map/gui_map_loc_study.png");
    const Picture hall = ReadDemoPicture("gui/map/gui_map_loc_hall.png");
    const Picture pin = ReadDemoPicture("gui/map/gui_map_signs_pin.png");
    EXPECT_LT(BestShare(result, study, 300, 265, 22000, 23800), 0.3);
    EXPECT_GT(BestShare(result, study, 300, 265, 24800, 26300), 0.8);
    EXPECT_GT(BestShare(result, hall, 683, 288, 24800, 26300), 0.8);
    EXPECT_GT(BestShare(result, pin, 588 + 190 - 28 + 20, 341 - 24 + 30, 24800, 26300), 0.8);
    EXPECT_LT(BestShare(result, study, 300, 265, 28500, 29500), 0.3);
    // The study after the journey: its bright window, and its helper where
    // the study shows him.
    const Picture helper = ReadDemoPicture("items/obj_pacan.png");
    bool studySeen = false;
    for (const auto& [number, frame] : result.frames)
        if (number >= FrameAt(28500))
            studySeen = studySeen || (SceneOf(frame) == 's' && ShareShowing(frame, helper, 230, 600) > 0.6);
    EXPECT_TRUE(studySeen);
}

} // namespace
} // namespace bf::test
