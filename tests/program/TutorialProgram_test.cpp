// The tutorial played to its end as a new player plays it, through the
// input replayer: Yes to the question, the task button, the case on the
// shelf, the wire in it, the found box, the wire in the strip, three looks
// at the wire, the door's lock with the wire in hand, and the case once more.
// Every step shows its bubble and its arrow at the thing to click; after the
// last step clicks reach the study again, and a right click puts a held item
// back into its cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

// The study's case on the shelf and its key on the floor; the framed
// close-ups' corner (900 x 480 views in the middle of the play area).
constexpr int kCaseX = 858, kCaseY = 275;
constexpr int kKeyX = 420, kKeyY = 600;
constexpr int kCloseupX = 233, kCloseupY = 79;
// The question's Yes button and the task button on the strip.
constexpr int kYesX = 423 + 260 - 12 - 75, kYesY = 234 + 200 + 25;
constexpr int kTaskX = 683 - 325 + 65, kTaskY = 636 + 22;
// The bubble's picture is 490 x 180, the arrow's clip 80 x 80 (a quarter of
// it is 20).
constexpr int kBubbleWidth = 490, kBubbleHeight = 180;

void RightClick(std::vector<std::string>& records, int time, int x, int y)
{
    records.push_back(Record(time, 0, 0, 1, Point(x, y)));
    records.push_back(Record(time + 30, 1, 0, 1, Point(x, y)));
}

// Pixels of the arrow's gold within 45 of (x, y), in design coordinates.
int ArrowPixels(const Picture& frame, int x, int y)
{
    const float scale = float(frame.width) / 1366.0f;
    int count = 0;
    for (int py = y - 45; py <= y + 45; ++py)
        for (int px = x - 45; px <= x + 45; ++px) {
            const int fx = int(float(px) * scale), fy = int(float(py) * scale);
            if (fx < 0 || fy < 0 || fx >= int(frame.width) || fy >= int(frame.height))
                continue;
            count += Distance(frame.At(uint32_t(fx), uint32_t(fy)), 0xF8D040) <= 40;
        }
    return count;
}

// Nearly white pixels (the bubble's text) in a rectangle of design
// coordinates.
int WhitePixels(const Picture& frame, int x, int y, int width, int height)
{
    const float scale = float(frame.width) / 1366.0f;
    int count = 0;
    for (int py = y; py < y + height; ++py)
        for (int px = x; px < x + width; ++px) {
            const int fx = int(float(px) * scale), fy = int(float(py) * scale);
            if (fx < 0 || fy < 0 || fx >= int(frame.width) || fy >= int(frame.height))
                continue;
            const uint32_t c = frame.At(uint32_t(fx), uint32_t(fy));
            count += ((c >> 16) & 0xFF) > 220 && ((c >> 8) & 0xFF) > 220 && (c & 0xFF) > 220;
        }
    return count;
}

struct Step {
    const char* what;
    int clickTime, x, y; // the click that ends the step
    int bubbleX, bubbleY; // the bubble's corner while the step waits
    int arrowX, arrowY;  // the arrow's middle
};

TEST(TutorialProgram, ANewPlayerIsLedToTheEndAndThenPlaysOnHisOwn)
{
    // Where the step table puts bubble and arrow for this study: the arrow
    // a quarter of its size off the target, the bubble beside it.
    const std::vector<Step> steps = {
        {"task button", 16000, kTaskX, kTaskY, 463, 438, 443, 638},
        {"case", 19500, kCaseX, kCaseY, kCaseX - 40 - kBubbleWidth, kCaseY - 40 - kBubbleHeight, kCaseX - 20,
         kCaseY - 20},
        {"wire in the case", 22000, kCloseupX + 450, kCloseupY + 240, 403, 359, 663, 339},
        {"wire in the strip", 26000, kStripCellX, kStripCellY, 467, 501, 447, 701},
        {"wire looked over", 28500, kCloseupX + 450, kCloseupY + 240, 403, 139, 663, 339},
        {"keyhole", 34000, kCloseupX + 440, kCloseupY + 150, 463, 269, kCloseupX + 440 + 20, kCloseupY + 150 + 20},
        {"case again", 37000, kCaseX, kCaseY, kCaseX - 40 - kBubbleWidth, kCaseY - 40 - kBubbleHeight,
         kCaseX - 20, kCaseY - 20},
    };
    std::vector<std::string> records;
    AppendNewGame(records);
    AppendPress(records, 13900, kYesX, kYesY);
    for (const Step& step : steps)
        AppendPress(records, step.clickTime - 100, step.x, step.y);
    // Between the steps: anywhere after the task button (its list shown),
    // the found box's button, the two more looks at the wire.
    AppendPress(records, 17400, 683, 250);
    AppendPress(records, 23900, kFoundBoxOkX, kFoundBoxOkY);
    AppendPress(records, 29600, kCloseupX + 450, kCloseupY + 240);
    AppendPress(records, 30800, kCloseupX + 450, kCloseupY + 240);
    // On his own: the empty case's close-up closed by a click beside it, the
    // key taken through its found box, taken from the strip and put back
    // with a right click.
    AppendPress(records, 38900, 1300, 400);
    AppendPress(records, 40900, kKeyX, kKeyY);
    AppendPress(records, 42900, kFoundBoxOkX, kFoundBoxOkY);
    records.push_back(Record(44300, 2, 0, 0, Point(683, 760)));
    AppendPress(records, 44900, kStripCellX, kStripCellY);
    records.push_back(Record(45600, 2, 0, 0, Point(683, 300)));
    RightClick(records, 47000, 683, 300);
    // The replayer takes its records in time order.
    auto timeOf = [](const std::string& record) {
        int32_t time = 0;
        std::memcpy(&time, record.data(), sizeof time);
        return time;
    };
    std::stable_sort(records.begin(), records.end(),
                     [&](const std::string& a, const std::string& b) { return timeOf(a) < timeOf(b); });

    // A frame shortly before each step's click, when its bubble has faded in.
    std::vector<uint32_t> frames;
    for (const Step& step : steps)
        frames.push_back(FrameAt(step.clickTime - 400));
    const int kJustAfterLastStep = 38400;  // the empty case's close-up, no bubble
    const int kKeyInCell = 44700;          // the key back from its found box
    const int kKeyHeld = 46600;            // the key at the pointer
    const int kKeyReturned = 48600;        // the key back in its cell
    for (int time : {kJustAfterLastStep, kKeyInCell, kKeyHeld, kKeyReturned})
        frames.push_back(FrameAt(time));
    std::vector<std::pair<std::string, std::string>> files = NewGameUserFiles();
    files[0].second = "<?xml version=\"1.0\"?>\n<Profile name=\"Ann\" uid=\"abcd1234\"/>\n";
    const ProgramResult result = RunNewGame(records, frames, "BF_TUTORIAL_PROGRAM_DIR", "tutorial", files);
    ASSERT_EQ(result.frames.size(), frames.size());

    // The states in the order the clicks lead through them, to the end.
    EXPECT_TRUE(LogHasLines(result.log, {"tutorial: state 1", "tutorial: state 0", "tutorial: state 2",
                                         "tutorial: state 3", "tutorial: state 4", "tutorial: state 5",
                                         "tutorial: state 6", "tutorial: state 7", "tutorial: state 0",
                                         "tutorial: state 8", "tutorial: state 0"}))
        << result.log;
    EXPECT_EQ(result.log.find("tutorial: state 101"), std::string::npos);
    EXPECT_EQ(result.log.find("not found"), std::string::npos) << result.log;

    const Picture bubble = ReadDemoPicture("gui/gamepanel/ach_bkg.png");
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const Picture& frame = result.frames.at(frames[i]);
        EXPECT_GT(ShareShowing(frame, bubble, step.bubbleX + kBubbleWidth / 2, step.bubbleY + kBubbleHeight / 2),
                  0.8)
            << step.what;
        EXPECT_GT(WhitePixels(frame, step.bubbleX + 40, step.bubbleY + 10, kBubbleWidth - 80, kBubbleHeight - 20), 150)
            << step.what;
        EXPECT_GT(ArrowPixels(frame, step.arrowX, step.arrowY), 300) << step.what;
    }

    // The wire waits in the strip's first cell whole, centred on it.
    const Picture wire = ReadDemoPicture("items/obj_wire_inv.png");
    EXPECT_GT(ShareShowing(result.frames.at(frames[3]), wire, kStripCellX, kStripCellY), 0.7);

    // After the last step no bubble and no arrow stand in the way.
    const Picture& after = result.frames.at(FrameAt(kJustAfterLastStep));
    EXPECT_LT(WhitePixels(after, kCaseX - 40 - kBubbleWidth, kCaseY - 40 - kBubbleHeight, kBubbleWidth, kBubbleHeight),
              30);
    EXPECT_LT(ArrowPixels(after, kCaseX - 20, kCaseY - 20), 40);

    // The key reached the strip through the scene and its found box; held at
    // the pointer its cell is empty, and the right click put it back.
    const Mean inCell = MeanColour(result.frames.at(FrameAt(kKeyInCell)), kStripCellX - 40, kStripCellY - 30, 80, 60);
    const Mean held = MeanColour(result.frames.at(FrameAt(kKeyHeld)), kStripCellX - 40, kStripCellY - 30, 80, 60);
    const Mean back =
        MeanColour(result.frames.at(FrameAt(kKeyReturned)), kStripCellX - 40, kStripCellY - 30, 80, 60);
    auto apart = [](const Mean& a, const Mean& b) {
        return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
    };
    std::printf("cell with key (%d %d %d), held (%d %d %d), back (%d %d %d)\n", inCell.red, inCell.green,
                inCell.blue, held.red, held.green, held.blue, back.red, back.green, back.blue);
    EXPECT_GT(apart(inCell, held), 12);
    EXPECT_LT(apart(inCell, back), 6);
    const Picture key = ReadDemoPicture("items/obj_key.png");
    EXPECT_LT(ShareShowing(result.frames.at(FrameAt(kKeyReturned)), key, 683, 300), 0.3);
}

} // namespace
} // namespace bf::test
