// The puzzle annex in the game program, through the input replayer: a new
// game's study gives the key that opens the hall, whose door leads to the
// puzzle hall and its hatch to the annex. There the equations are solved
// by clicks on their wheels, and the block's own commands light the
// plaque's lamp as the close-up closes; then the lamps take the first
// stage's wires and pass the beacon's check, two memory tiles are turned,
// and the clock race is started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseMove = 2;

struct Point2 {
    int x, y;
};

// A framed close-up of w x h is centred in the area between the top band
// of 50 and the panel's 180: the screen point of its scene point.
Point2 InCloseup(int w, int h, int x, int y)
{
    return {683 - w / 2 + x, 50 + (768 - 50 - 180) / 2 - h / 2 + y};
}

// The mean of red, green and blue around a point in design coordinates.
int Brightness(const Picture& frame, int x, int y)
{
    const float scale = float(frame.width) / 1366.0f;
    int sum = 0;
    for (int dy = -4; dy <= 4; dy += 4)
        for (int dx = -4; dx <= 4; dx += 4) {
            const uint32_t c = frame.At(uint32_t(float(x + dx) * scale), uint32_t(float(y + dy) * scale));
            sum += int(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
        }
    return sum / 9;
}

// Times (ms) of the steps and of the frames looked at.
constexpr int kEquations = 29000;
constexpr int kLamps = 42500;
constexpr int kPairs = 50000;
constexpr int kClock = 54500;
constexpr int kHall = 25500, kAnnexBefore = 27500, kDialling = 30200, kSliding = 31250, kThirdEquation = 35800, kAnnexAfter = 41500;
constexpr int kWirePreview = 46250, kStagePassed = 47200, kSecondStage = 48300;
constexpr int kPairsBefore = 50800, kPairOpen = 52100;
constexpr int kClockHover = 55560, kRacing = 57600;

TEST(StagedPuzzlesProgram, TheEquationsAreSolvedAndTheOtherPuzzlesPlayed)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    // The study's key through its found box to the door; the hall's door to
    // the puzzle hall; its hatch; the first plaque.
    AppendPress(records, 14000, 420, 600);
    AppendPress(records, 16000, 683, 400);
    records.push_back(Record(17300, kMouseMove, 0, 0, Point(683, 760)));
    AppendPress(records, 18000, 683 - 404 + 60 + 48, 768 - 135 + 88);
    AppendPress(records, 20000, 1100, 335);
    AppendPress(records, 23000, kPuzzleDoorX, kPuzzleDoorY);
    AppendPress(records, 26000, kAnnexHatchX, kAnnexHatchY);
    AppendPress(records, 28000, 280, 305);
    // Wheels at x 100, 240 and 380 of the 600 x 400 board, y 150: a click
    // every 250 ms, a second between the equations for the lock's slide.
    const int turns[3][3] = {{1, 3, 5}, {4, 7, 2}, {4, 4, 9}};
    int time = kEquations;
    for (const auto& level : turns) {
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < level[j]; ++k, time += 250) {
                const Point2 wheel = InCloseup(600, 400, 100 + 140 * j, 150);
                AppendClick(records, time, wheel.x, wheel.y);
            }
        time += 750;
    }
    // The lamps (760 x 500; lamp k at 250 + 130 c, 120 + 130 r): the first
    // stage's wires, each hovered and clicked, then the beacon.
    AppendPress(records, kLamps, 505, 305);
    const int wires[6][2] = {{315, 380}, {445, 380}, {250, 315}, {510, 315}, {445, 250}, {380, 185}};
    time = kLamps + 1000;
    for (const auto& wire : wires) {
        const Point2 at = InCloseup(760, 500, wire[0], wire[1]);
        // The last wire is hovered a while before its click: its preview.
        if (time == kWirePreview - 250) {
            records.push_back(Record(time, kMouseMove, 0, 0, Point(at.x, at.y)));
            AppendClick(records, time + 400, at.x, at.y);
        } else {
            AppendPress(records, time, at.x, at.y);
        }
        time += 500;
    }
    const Point2 beacon = InCloseup(760, 500, 660, 190);
    AppendPress(records, time, beacon.x, beacon.y);
    AppendClick(records, 49000, 150, 300);
    // Two tiles of the pairs (600 x 400; tiles 105 apart from 90, 65).
    AppendPress(records, kPairs, 730, 305);
    const Point2 tile1 = InCloseup(600, 400, 90, 65), tile2 = InCloseup(600, 400, 195, 65);
    AppendClick(records, kPairs + 1000, tile1.x, tile1.y);
    AppendClick(records, kPairs + 1600, tile2.x, tile2.y);
    AppendClick(records, 53500, 150, 300);
    // The full-screen clock: its start button, then the car steered left.
    AppendPress(records, kClock, 955, 305);
    records.push_back(Record(kClockHover - 60, kMouseMove, 0, 0, Point(679, 312)));
    AppendClick(records, kClockHover + 40, 679, 312);
    records.push_back(Record(kClockHover + 500, kMouseMove, 0, 0, Point(400, 312)));

    const std::vector<uint32_t> frames = {
        FrameAt(kHall),        FrameAt(kAnnexBefore), FrameAt(kDialling),   FrameAt(kSliding),     FrameAt(kThirdEquation),
        FrameAt(kAnnexAfter),  FrameAt(kWirePreview), FrameAt(kStagePassed), FrameAt(kSecondStage),
        FrameAt(kPairsBefore), FrameAt(kPairOpen),   FrameAt(kClockHover),  FrameAt(kRacing),
    };
    const ProgramResult result = RunNewGame(records, frames, "BF_STAGED_PROGRAM_DIR", "staged");
    ASSERT_EQ(result.frames.size(), frames.size()) << result.output;
    const auto frame = [&](int ms) -> const Picture& { return result.frames.at(FrameAt(ms)); };

    // The puzzle hall's hatch to the annex.
    EXPECT_GT(ShareShowing(frame(kHall), ReadDemoPicture("puzzles/pz_annex_hatch.png"), kAnnexHatchX, kAnnexHatchY), 0.8);
    // The annex's first lamp lights once the equations are solved.
    const Picture lamp = ReadDemoPicture("puzzles/pz_lamp_on.png");
    EXPECT_LT(ShareShowing(frame(kAnnexBefore), lamp, 280, 470), 0.5);
    EXPECT_GT(ShareShowing(frame(kAnnexAfter), lamp, 280, 470), 0.8);
    // The first equation's answer, then the third's with both locks gone.
    const Point2 answer = InCloseup(600, 400, 525, 150);
    EXPECT_GT(ShareShowing(frame(kDialling), ReadDemoPicture("puzzles/pz_answer_16.png"), answer.x, answer.y), 0.8);
    EXPECT_GT(ShareShowing(frame(kThirdEquation), ReadDemoPicture("puzzles/pz_answer_40.png"), answer.x, answer.y),
              0.8);
    const Picture lock = ReadDemoPicture("puzzles/pz_lock.png");
    const Point2 lock1 = InCloseup(600, 400, 150, 290);
    EXPECT_GT(ShareShowing(frame(kDialling), lock, lock1.x, lock1.y), 0.8);
    EXPECT_LT(ShareShowing(frame(kSliding), lock, lock1.x, lock1.y), 0.5) << "mid-slide";
    EXPECT_LT(ShareShowing(frame(kThirdEquation), lock, lock1.x, lock1.y), 0.5);
    // The middle lamp is dark, then lit by the passed check.
    const Point2 middle = InCloseup(760, 500, 380, 250);
    EXPECT_LT(Brightness(frame(kWirePreview), middle.x, middle.y), 100);
    EXPECT_GT(Brightness(frame(kStagePassed), middle.x, middle.y), 180);
    // The first tile shows its back, then its face.
    const Picture back = ReadDemoPicture("puzzles/pz_tile_back.png");
    EXPECT_GT(ShareShowing(frame(kPairsBefore), back, tile1.x, tile1.y), 0.8);
    EXPECT_LT(ShareShowing(frame(kPairOpen), back, tile1.x, tile1.y), 0.3);
    // The start button under the pointer, then the race's button.
    EXPECT_GT(ShareShowing(frame(kClockHover), ReadDemoPicture("puzzles/pz_clock_btn_sel.png"), 679, 312), 0.6);
    EXPECT_GT(ShareShowing(frame(kRacing), ReadDemoPicture("puzzles/pz_clock_btn_def.png"), 679, 312), 0.5);
}

} // namespace
} // namespace bf::test
