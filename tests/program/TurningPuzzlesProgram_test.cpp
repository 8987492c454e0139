// The workshop's turning puzzles in the game program, through the input
// replayer: a new game's study gives the key that opens the hall, whose
// door leads to the puzzle hall and its sign to the workshop. There the
// pipes are turned by clicks until the water's way is open and the glass
// pieces are carried, turned with the right button and put into the
// window; in a second game the rings are swapped into the plaque's order
// and the lock's rings are led round to the pin. Each solved puzzle's own
// block lights its station's lamp as its close-up closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseDown = 0;
constexpr int kMouseUp = 1;
constexpr int kMouseMove = 2;

void Move(std::vector<std::string>& records, int time, int x, int y)
{
    records.push_back(Record(time, kMouseMove, 0, 0, Point(x, y)));
}

void Click(std::vector<std::string>& records, int time, int x, int y, int button = 0)
{
    records.push_back(Record(time, kMouseDown, 0, uint16_t(button), Point(x, y)));
    records.push_back(Record(time + 30, kMouseUp, 0, uint16_t(button), Point(x, y)));
}

// The workshop's stations and their lamps (quest.xml's Puzzle_Workshop).
int StationX(int n)
{
    return 286 + 228 * n;
}
constexpr int kStationY = 265, kLampY = 431;

// The pipes' close-up (900 x 480) is framed in the middle of the area
// between the top band of 50 and the panel's 180; tile i's middle on the
// screen. The clicks per tile that open the water's way.
constexpr int kTubesLeft = 683 - 450, kTubesTop = 50 + (768 - 50 - 180) / 2 - 240;
int TileX(int i)
{
    return kTubesLeft + 290 + 80 * (i % 5);
}
int TileY(int i)
{
    return kTubesTop + 80 + 80 * (i / 5);
}
const std::vector<std::pair<int, int>> kTubeClicks = {{8, 2}, {9, 3}, {11, 3}, {12, 2}, {14, 1}, {16, 1}, {19, 1}};

// The glass close-up is full screen: its loose pieces' and their places'
// middles, and the quarter turns each loose piece is off.
const int kLoose[6][2] = {{770, 250}, {920, 230}, {1070, 260}, {810, 440}, {960, 460}, {1110, 440}};
int PlaceX(int i)
{
    return 270 + 140 * (i % 3);
}
int PlaceY(int i)
{
    return 260 + 140 * (i / 3);
}
const int kQuarters[6] = {1, 3, 2, 3, 2, 1};

// The ring row (full screen): pivot k's middle; the codes of the rings in
// their start order, whose adjacent swaps in bubble order sort them.
int PivotX(int k)
{
    return 303 + 190 * k;
}
constexpr int kPivotY = 420;
std::vector<int> SortingSwaps()
{
    std::vector<int> codes = {3, 4, 5, 1, 0, 2}, pivots;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int k = 0; k + 1 < 6; ++k)
            if (codes[size_t(k)] > codes[size_t(k + 1)]) {
                std::swap(codes[size_t(k)], codes[size_t(k + 1)]);
                pivots.push_back(k);
                swapped = true;
            }
    }
    return pivots;
}

// The ring lock (full screen): its centre, the rings' notch radii and the
// angles they are scrambled to.
constexpr float kLockX = 683, kLockY = 366;
const float kNotchRadius[3] = {64, 113, 160};
const float kScramble[3] = {3.7699106f, 5.340707f, 2.5132737f};

// Moves along ring i's notch from its scrambled angle home, a small step
// every 32 ms, then once more a pixel aside, which locks it; the time after.
int LeadRingHome(std::vector<std::string>& records, int time, int i)
{
    const float r = kNotchRadius[i];
    float angle = kScramble[i];
    const float home = angle > 3.14159f ? 2 * 3.14159265f : 0;
    for (bool last = false; !last; time += 32) {
        Move(records, time, int(std::lround(kLockX - r * std::sin(angle))), int(std::lround(kLockY + r * std::cos(angle))));
        last = angle == home;
        angle += std::clamp(home - angle, -0.08f, 0.08f);
    }
    Move(records, time, int(kLockX) + 1, int(kLockY + r));
    return time + 32;
}

// From the start of a new game to the workshop, at kWorkshop: the study's
// key through its found box to the door; the hall's door to the puzzle
// hall; its sign to the workshop.
constexpr int kWorkshop = 26000;
void AppendWayToWorkshop(std::vector<std::string>& records)
{
    AppendWayToPuzzleHall(records);
    AppendPress(records, kWorkshop, 683, 110);
}

// In each frame at a time, the lamps of the stations lit that were solved
// by then (doneBy[n] is station n's time; 0 for one left unsolved).
void ExpectLampsLit(const ProgramResult& result, const std::vector<int>& times, const int (&doneBy)[4])
{
    const Picture lamp = ReadDemoPicture("puzzles/pz_lamp_on.png");
    for (int at : times) {
        SCOPED_TRACE(at);
        for (int station = 0; station < 4; ++station) {
            const bool lit = ShareShowing(result.frames.at(FrameAt(at)), lamp, StationX(station), kLampY) > 0.8;
            EXPECT_EQ(lit, doneBy[station] != 0 && doneBy[station] <= at) << station;
        }
    }
}

TEST(TurningPuzzlesProgram, ThePipesAndTheGlassAreSolvedAndLightTheirLamps)
{
    constexpr int kTubes = 29000, kTubesDone = 35500, kGlass = 37000, kGlassDone = 53000;
    std::vector<std::string> records;
    AppendWayToWorkshop(records);
    AppendPress(records, kTubes - 1000, StationX(0), kStationY);

    // The pipes: a click every 400 ms, longer than a tile's turn.
    int time = kTubes;
    int halfway = 0;
    for (const auto& [tile, clicks] : kTubeClicks)
        for (int c = 0; c < clicks; ++c, time += 400) {
            AppendPress(records, time - 100, TileX(tile), TileY(tile));
            if (tile == 11 && c == 0)
                halfway = time + 150;
        }
    EXPECT_LT(time, kTubesDone - 1000);

    // The glass: each piece taken up at its middle, turned upright with
    // right clicks 600 ms apart, carried to its place and put in.
    AppendPress(records, kGlass - 1000, StationX(1), kStationY);
    time = kGlass;
    int carried = 0;
    for (int i = 0; i < 6; ++i) {
        AppendPress(records, time, kLoose[i][0], kLoose[i][1]);
        time += 300;
        for (int q = 0; q < kQuarters[i]; ++q, time += 600)
            Click(records, time, kLoose[i][0], kLoose[i][1], 1);
        Move(records, time, (kLoose[i][0] + PlaceX(i)) / 2, (kLoose[i][1] + PlaceY(i)) / 2);
        if (i == 3)
            carried = time + 200;
        AppendPress(records, time + 400, PlaceX(i), PlaceY(i));
        time += 800;
    }
    EXPECT_LT(time, kGlassDone - 1000);

    const std::vector<uint32_t> frames = {FrameAt(kWorkshop - 200),  FrameAt(kWorkshop + 1500), FrameAt(kTubes - 100),
                                          FrameAt(halfway),
                                          FrameAt(kTubesDone),       FrameAt(kGlass - 100), FrameAt(carried),
                                          FrameAt(kGlassDone)};
    const ProgramResult result = RunNewGame(records, frames, "BF_TURNING_PROGRAM_DIR", "pipes-glass");
    ASSERT_EQ(result.frames.size(), frames.size());
    ExpectLampsLit(result, {kWorkshop + 1500, kTubesDone, kGlassDone}, {kTubesDone, kGlassDone, 0, 0});
    // The puzzle hall shows its sign to the workshop; the pipes' board is
    // open before the first click.
    const Picture sign = ReadDemoPicture("puzzles/pw_to_workshop.png");
    EXPECT_GT(ShareShowing(result.frames.at(FrameAt(kWorkshop - 200)), sign, 683, 110), 0.8);
    const Picture straight = ReadDemoPicture("puzzles/pw_tube_straight.png");
    EXPECT_GT(ShareShowing(result.frames.at(FrameAt(kTubes - 100)), straight, TileX(1), TileY(1)), 0.8);
}

TEST(TurningPuzzlesProgram, TheRingsAndTheLockAreSolvedAndLightTheirLamps)
{
    constexpr int kCodes = 29000, kCodesDone = 40500, kLock = 42000, kLockDone = 51000;
    std::vector<std::string> records;
    AppendWayToWorkshop(records);

    // The rings: a click beside the pivot of each swap, once the last
    // swap's 51 frames are over.
    AppendPress(records, kCodes - 1000, StationX(2), kStationY);
    int time = kCodes;
    int swapping = 0;
    for (int k : SortingSwaps()) {
        AppendPress(records, time, PivotX(k), kPivotY + 40);
        if (!swapping)
            swapping = time + 100 + 400;
        time += 1000;
    }
    EXPECT_LT(time, kCodesDone - 500);

    // The lock: the outer ring, the middle one, the inner one; the pin then
    // climbs its three stops.
    AppendPress(records, kLock - 1000, StationX(3), kStationY);
    time = kLock;
    int leading = 0;
    for (int i : {2, 1, 0}) {
        time = LeadRingHome(records, time, i) + 300;
        // The pin has reached its second stop by the end of the pause.
        if (!leading)
            leading = time + 300;
    }
    EXPECT_LT(time + 2000, kLockDone);

    const std::vector<uint32_t> frames = {FrameAt(kCodes - 100), FrameAt(swapping), FrameAt(kCodesDone),
                                          FrameAt(kLock - 100),  FrameAt(leading),  FrameAt(kLockDone)};
    const ProgramResult result = RunNewGame(records, frames, "BF_TURNING_PROGRAM_DIR", "rings-lock");
    ASSERT_EQ(result.frames.size(), frames.size());
    ExpectLampsLit(result, {kCodesDone, kLockDone}, {0, 0, kCodesDone, kLockDone});
    // Once the outer ring is home the pin's rod shows in its notch, where
    // the lock's dark channel was before.
    const auto rodShows = [&](int at) {
        const Picture& frame = result.frames.at(FrameAt(at));
        const float scale = float(frame.width) / 1366.0f;
        return Distance(frame.At(uint32_t(kLockX * scale), uint32_t(522 * scale)), 0) > 120;
    };
    EXPECT_FALSE(rodShows(kLock - 100));
    EXPECT_TRUE(rodShows(leading));
}

} // namespace
} // namespace bf::test
