// The walkers' room in the game program, through the input replayer: from
// a new game's study, the key opens the door to the hall, the hall's arch
// leads to the puzzle hall and its floor hatch down to the room. Its second
// plaque opens the mirror board, where the key marker is walked along the
// route dot by dot; its fourth the tile picture, whose tiles are swapped
// into place. Each solved board closes and lights its lamp in the room.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseMove = 2;

// The lattice dot (row, column) of the mirror board, which fills the screen.
struct Spot {
    int x, y;
};
Spot Dot(int row, int column)
{
    if (row % 2 == 0)
        return {242 + 89 * column, 51 + 88 * (row / 2)};
    return {287 + 89 * column, 94 + 88 * ((row - 1) / 2)};
}

// The route from the top-right dot, which the marker starts on.
const int kRoute[][2] = {{1, 4},  {2, 4},  {1, 3},  {0, 3},  {1, 2},  {2, 3},  {3, 2},  {2, 2},  {1, 1},  {2, 1},
                         {3, 0},  {4, 0},  {5, 0},  {6, 1},  {5, 1},  {6, 2},  {7, 2},  {6, 3},  {8, 3},  {8, 2},
                         {8, 1},  {10, 1}, {9, 1},  {10, 2}, {11, 2}, {12, 3}, {10, 3}, {9, 3},  {8, 4},  {9, 4},
                         {10, 4}, {11, 4}, {12, 5}};

// Pixels of the board's left half in the gold of the line the minigame
// draws (the lattice's own dots are darker).
int LinePixels(const Picture& frame)
{
    const float scale = float(frame.width) / 1366.0f;
    int gold = 0;
    for (int y = 40; y < 590; y += 2)
        for (int x = 230; x < 745; x += 2)
            gold += Distance(frame.At(uint32_t(float(x) * scale), uint32_t(float(y) * scale)), 0xF0D070) <= 40;
    return gold;
}

// The walkers' room: the brown rails of its ladder below the plaques.
bool ShowsRoom(const Picture& frame)
{
    const Mean rails = MeanColour(frame, 190, 420, 16, 80);
    return rails.red > rails.blue + 10;
}

// From the main menu to the walkers' room: the key into its found box and
// back to the strip, to the cursor and onto the door; the hall's arch; the
// hatch. The time of the last step.
int AppendWayToRoom(std::vector<std::string>& records)
{
    AppendNewGame(records);
    int time = 14000;
    const int kCellY = 768 - 135 + 88, kCell0X = 683 - 404 + 60 + 48;
    AppendPress(records, time, 420, 600);
    AppendPress(records, time += 2000, 683, 400);
    records.push_back(Record(time += 1300, kMouseMove, 0, 0, Point(683, 760)));
    AppendPress(records, time += 700, kCell0X, kCellY);
    AppendPress(records, time += 2000, 1100, 335);
    AppendPress(records, time += 4000, kPuzzleDoorX, kPuzzleDoorY);
    AppendPress(records, time += 4000, 683, 545);
    return time;
}

// Runs the recording with a frame each second from the first step to two
// seconds after the end; BF_WALKER_PROGRAM_DIR keeps the frames.
ProgramResult RunRoom(std::vector<std::string> records, int end, const std::string& prefix)
{
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = NewGameUserFiles();
    for (int ms = 14000; ms <= end + 2000; ms += 1000)
        run.frames.push_back(FrameAt(ms));
    ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.frames.size(), run.frames.size()) << result.output;
    if (const char* dir = std::getenv("BF_WALKER_PROGRAM_DIR"))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/" + prefix + "-" + std::to_string(number) + ".png", frame);
    EXPECT_EQ(result.log.find("commands this build does not have"), std::string::npos);
    return result;
}

// What the frames show in order: the room with the lamp at lampX dark
// ("room") or lit ("lit"), or, after the board opened, what `board` tells.
// Once the board was seen, the room with its lamp dark (the close-up
// closing over it) is not counted.
template <class Board>
std::string Order(const ProgramResult& result, int lampX, uint32_t opened, Board&& board)
{
    const Picture lamp = ReadDemoPicture("puzzles/pz_lamp_on.png");
    std::string order, last;
    for (const auto& [number, frame] : result.frames) {
        std::string shown;
        if (ShowsRoom(frame))
            shown = ShareShowing(frame, lamp, lampX, 431) > 0.8 ? "lit" : "room";
        else if (number > opened)
            shown = board(frame);
        if (shown == "room" && order.find(' ') != std::string::npos)
            shown.clear();
        if (!shown.empty() && shown != last)
            order += (order.empty() ? "" : " ") + shown;
        if (!shown.empty())
            last = shown;
    }
    return order;
}

TEST(WalkerProgram, TheMirrorBoardIsSolvedAlongItsRouteAndLightsItsLamp)
{
    std::vector<std::string> records;
    int time = AppendWayToRoom(records);
    AppendPress(records, time += 4000, 620, 290);
    const int boardOpen = time += 3000;
    for (const auto& step : kRoute) {
        const Spot at = Dot(step[0], step[1]);
        AppendPress(records, time += 400, at.x, at.y);
    }
    const ProgramResult result = RunRoom(records, time + 3000, "mirror");
    // The board with a line drawn, between the room with its lamp dark and
    // the room with it lit: the board's closing commands ran.
    EXPECT_EQ(Order(result, 620, FrameAt(boardOpen),
                    [](const Picture& frame) { return LinePixels(frame) > 300 ? "line" : ""; }),
              "room line lit");
}

// The tile picture's close-up (600 x 400) in the middle of the area between
// the top band (50) and the panel (180).
constexpr int kTilesLeft = (1366 - 600) / 2, kTilesTop = 50 + (768 - 50 - 180 - 400) / 2;

TEST(WalkerProgram, TheTilePictureIsSwappedWholeAndLightsItsLamp)
{
    // The home each tile stands on after the scramble, by tile.
    int at[15] = {11, 14, 5, 6, 7, 2, 3, 4, 13, 0, 12, 9, 10, 8, 1};
    std::vector<std::string> records;
    int time = AppendWayToRoom(records);
    AppendPress(records, time += 4000, 1050, 290);
    const int boardOpen = time += 2000;
    // Home by home: the tile on it swaps with the one that belongs there.
    const auto click = [&](int home, int t) {
        AppendPress(records, t, kTilesLeft + 100 + (home % 5) * 100, kTilesTop + 100 + (home / 5) * 100);
    };
    for (int home = 0; home < 15; ++home) {
        if (at[home] == home)
            continue;
        int standing = 0;
        while (at[standing] != home)
            ++standing;
        click(home, time += 200);
        click(at[home], time += 400);
        std::swap(at[home], at[standing]);
        time += 700;
    }
    const ProgramResult result = RunRoom(records, time + 3000, "tiles");
    // The close-up's panel (a near-black frame in a grey-blue board), then
    // the room with the fourth lamp lit.
    EXPECT_EQ(Order(result, 1050, FrameAt(boardOpen),
                    [](const Picture& frame) {
                        const Mean rim = MeanColour(frame, kTilesLeft + 12, kTilesTop + 100, 20, 200);
                        return rim.blue > rim.red ? "tiles" : "";
                    }),
              "room tiles lit");
}

} // namespace
} // namespace bf::test
