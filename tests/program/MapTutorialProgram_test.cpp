// The travel map and the tutorial in play, through the input replayer. A
// new player says Yes to the tutorial and is led by its bubble and arrow
// from the task button to the case on the shelf, the wire in it, the strip,
// the wire's own close-up and the door's lock, which the third look at the
// wire opens with the wire in hand; a click on the bare wall on the way
// leaves the step where it is. A player who has done the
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
// The study's bare wall between the shelf and the door: no target of any
// step.
constexpr int kOffTargetX = 940, kOffTargetY = 120;

// Pixels near the tutorial arrow's two fill colours (its yellow and its
// light edge) in the 60 x 60 square around (x, y), in design coordinates.
// The demo's scenes have next to none of them where the arrow points.
int ArrowPixels(const Picture& frame, int x, int y)
{
    const float scale = float(frame.width) / 1366.0f;
    int count = 0;
    for (int py = y - 30; py < y + 30; py += 2)
        for (int px = x - 30; px < x + 30; px += 2) {
            const uint32_t c = frame.At(uint32_t(float(px) * scale), uint32_t(float(py) * scale));
            count += Distance(c, 0xF8D040) <= 30 || Distance(c, 0xFFF0A0) <= 30;
        }
    return count;
}

// What one tutorial step shows: its bubble (490 x 180) with the top-left
// corner at bubble, its text inside, and the arrow's middle at arrow.
struct Spot {
    int x, y;
};
struct StepView {
    const char* name;
    Spot bubble, arrow;
};

// How much of a step a frame shows: the share of the bubble's picture,
// the white pixels of text in the bubble's text area (above its skip
// label), the arrow's pixels.
struct StepSeen {
    double bubble = 0;
    int text = 0, arrow = 0;
    bool All() const { return bubble > 0.8 && text > 150 && arrow > 150; }
};
StepSeen Seen(const Picture& frame, const Picture& bubble, const StepView& step)
{
    StepSeen seen;
    seen.bubble = ShareShowing(frame, bubble, step.bubble.x + int(bubble.width / 2),
                               step.bubble.y + int(bubble.height / 2));
    seen.text = BrightPixels(frame, step.bubble.y + 50, step.bubble.y + 125, step.bubble.x + 40,
                             step.bubble.x + 450);
    seen.arrow = ArrowPixels(frame, step.arrow.x, step.arrow.y);
    return seen;
}

// The frames from `from` to `to` (root times) that show all of the step.
int FramesShowing(const ProgramResult& result, const Picture& bubble, const StepView& step, int from, int to)
{
    int showing = 0, frames = 0;
    StepSeen best;
    for (const auto& [number, frame] : result.frames)
        if (number >= FrameAt(from) && number <= FrameAt(to)) {
            const StepSeen seen = Seen(frame, bubble, step);
            ++frames;
            showing += seen.All();
            if (seen.bubble > best.bubble)
                best = seen;
        }
    std::printf("%s between %d and %d ms: %d of %d frames; best bubble %.2f, text %d, arrow %d\n", step.name, from,
                to, showing, frames, best.bubble, best.text, best.arrow);
    return showing;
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
        {18300, kOffTargetX, kOffTargetY},               // the wall: off the target, state 3 stays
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
    // Each step's bubble with its text, and its arrow, where the step's
    // table puts them: over the task button, left of the case, under the
    // wire in the case, over the strip's first cell, over the wire's
    // close-up, under the lock's keyhole, and left of the case again.
    const Picture bubble = ReadDemoPicture("gui/gamepanel/ach_bkg.png");
    const StepView task{"task button", {463, 438}, {444, 643}};
    const StepView caseOnShelf{"case", {328, 55}, {849, 252}};
    const StepView wireInCase{"wire in the case", {403, 359}, {661, 341}};
    const StepView stripCell{"strip cell", {467, 501}, {434, 687}};
    const StepView wireCloseup{"wire's close-up", {403, 139}, {662, 339}};
    const StepView keyhole{"keyhole", {463, 269}, {687, 244}};
    const StepView caseAgain{"case again", {328, 55}, {851, 256}};
    EXPECT_GT(FramesShowing(result, bubble, task, 14600, 15900), 0);
    EXPECT_GT(FramesShowing(result, bubble, caseOnShelf, 17700, 18200), 0);
    EXPECT_GT(FramesShowing(result, bubble, wireInCase, 20800, 21800), 0);
    EXPECT_GT(FramesShowing(result, bubble, stripCell, 24800, 25800), 0);
    EXPECT_GT(FramesShowing(result, bubble, wireCloseup, 27200, 28300), 0);
    EXPECT_GT(FramesShowing(result, bubble, keyhole, 32000, 36300), 0);
    EXPECT_GT(FramesShowing(result, bubble, caseAgain, 38000, 39000), 0);
    // The click on the wall leaves the tutorial where it was: every frame
    // up to the case's click shows the case's step, and none the next step
    // (the dark study matches much of its dark bubble, but not its arrow).
    int afterOffClick = 0;
    for (const auto& [number, frame] : result.frames)
        if (number >= FrameAt(18500) && number <= FrameAt(19300)) {
            ++afterOffClick;
            EXPECT_TRUE(Seen(frame, bubble, caseOnShelf).All()) << "frame " << number;
            const StepSeen next = Seen(frame, bubble, wireInCase);
            EXPECT_FALSE(next.All()) << "frame " << number;
            EXPECT_LT(next.arrow, 50) << "frame " << number;
        }
    EXPECT_GT(afterOffClick, 5);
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
    // The study after the journey: its bright window, its helper where the
    // study shows him, and the case on its shelf (both drawn only in the
    // study).
    const Picture helper = ReadDemoPicture("items/obj_pacan.png");
    const Picture studyCase = ReadDemoPicture("scenes/study_case.png");
    bool studySeen = false;
    for (const auto& [number, frame] : result.frames)
        if (number >= FrameAt(28500)) {
            const double helperShare = ShareShowing(frame, helper, 230, 600);
            const double caseShare = ShareShowing(frame, studyCase, kCaseX, kCaseY);
            std::printf("frame %u: scene %c, helper %.2f, case %.2f\n", number, SceneOf(frame), helperShare, caseShare);
            studySeen = studySeen || (SceneOf(frame) == 's' && helperShare > 0.6 && caseShare > 0.6);
        }
    EXPECT_TRUE(studySeen);
}

} // namespace
} // namespace bf::test
