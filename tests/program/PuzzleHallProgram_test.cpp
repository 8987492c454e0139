// The puzzle hall in the game program, through the input replayer: a new
// game takes the study's key into the strip and opens the door with it, the
// hall's side door leads to the puzzle hall, the phone's plaque opens the
// phone close-up, and the number dialled on its keys solves it: the block's
// commands light the plaque's lamp and close the close-up.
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

// The study's key and door.
constexpr int kKeyX = 420, kKeyY = 600;
constexpr int kDoorX = 1100, kDoorY = 335;
// The phone's plaque in the puzzle hall and the lamp under it.
constexpr int kPlaqueX = 890, kPlaqueY = 290;
constexpr int kLampX = 890, kLampY = 431;
// The phone's close-up (600 x 400) is framed in the middle of the area
// between the top band (50) and the panel (180); its keys' middles are in
// its own coordinates.
constexpr int kCloseupLeft = (1366 - 600) / 2, kCloseupTop = 50 + (768 - 50 - 180 - 400) / 2;
struct Key {
    const char* picture;
    int x, y;
};
constexpr Key kTwo{"puzzles/pz_key_2_up.png", kCloseupLeft + 292, kCloseupTop + 102};
constexpr Key kZero{"puzzles/pz_key_0_up.png", kCloseupLeft + 292, kCloseupTop + 312};
constexpr Key kFour{"puzzles/pz_key_4_up.png", kCloseupLeft + 212, kCloseupTop + 172};

TEST(PuzzleHallProgram, ThePhoneDialledByClicksLightsItsLampAndCloses)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    const auto press = [&](int time, int x, int y) {
        records.push_back(Record(time - 300, kMouseMove, 0, 0, Point(x, y)));
        AppendClick(records, time, x, y);
    };
    press(14000, kKeyX, kKeyY);
    press(16000, kFoundBoxOkX, kFoundBoxOkY);
    records.push_back(Record(17200, kMouseMove, 0, 0, Point(683, 760)));
    press(18000, kStripCellX, kStripCellY);
    press(19000, kDoorX, kDoorY);
    // The fades through black to the hall, then to the puzzle hall.
    press(22000, kPuzzleDoorX, kPuzzleDoorY);
    press(25000, kPlaqueX, kPlaqueY);
    // The number, a key every 700 ms.
    const Key number[] = {kTwo, kZero, kTwo, kFour};
    for (int i = 0; i < 4; ++i)
        press(27000 + 700 * i, number[i].x, number[i].y);
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));

    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = NewGameUserFiles();
    // The puzzle hall, the phone open, each key pressed, and after the win.
    const int times[] = {24500, 26500, 27300, 28000, 28700, 29400, 31000};
    for (int time : times)
        run.frames.push_back(FrameAt(time));
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.size(), run.frames.size()) << result.output;
    if (const char* dir = std::getenv("BF_PUZZLE_HALL_DIR"))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/puzzle-hall-" + std::to_string(number) + ".png", frame);
    const auto at = [&](int time) -> const Picture& { return result.frames.at(FrameAt(time)); };

    const Picture lamp = ReadDemoPicture("puzzles/pz_lamp_on.png");
    const Picture two = ReadDemoPicture(kTwo.picture), four = ReadDemoPicture(kFour.picture);
    // The puzzle hall with the phone's lamp out, no close-up yet.
    EXPECT_LT(ShareShowing(at(24500), lamp, kLampX, kLampY), 0.3);
    EXPECT_LT(ShareShowing(at(24500), two, kTwo.x, kTwo.y), 0.3);
    // The phone's keys in the close-up until the last one.
    for (int time : {26500, 27300, 28000, 28700})
        EXPECT_GT(ShareShowing(at(time), four, kFour.x, kFour.y), 0.6) << time;
    // Solved: the close-up gone, the lamp lit.
    EXPECT_LT(ShareShowing(at(31000), four, kFour.x, kFour.y), 0.3);
    EXPECT_GT(ShareShowing(at(31000), lamp, kLampX, kLampY), 0.6);
}

} // namespace
} // namespace bf::test
