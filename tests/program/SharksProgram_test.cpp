// The sea game in the game program, through the input replayer: a new
// game's way to the puzzle hall, its porthole sign to the sea, the start
// button, the clock counting down from 59 and the first wave of animals
// rising behind their waves. Which lanes and animals a wave brings is not
// foretold: the ambient sounds draw their pauses from the same generator
// when a sound ends, which the audio device decides in real time. So the
// run stops at the first wave; hits and endings are the unit suite's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

// The sign in the puzzle hall and the start button (quest.xml's Puzzle_Hall
// and Closeup_Sharks, drawn 1:1 on the screen).
constexpr int kSignX = 1070, kSignY = 590;
constexpr int kStartX = 1078, kStartY = 90;

constexpr int kSea = 26000, kStart = 28000;
void AppendWayToTheSea(std::vector<std::string>& records)
{
    AppendWayToPuzzleHall(records);
    AppendPress(records, kSea, kSignX, kSignY);
    AppendPress(records, kStart, kStartX, kStartY);
}

// Frame pixels of the sea between the scoreboard and the panel (design
// rows 165 to 620, where the animals rise) that differ clearly between two
// frames of the same size.
int ChangedSeaPixels(const Picture& a, const Picture& b)
{
    const double scale = double(a.width) / 1366;
    int changed = 0;
    for (uint32_t y = uint32_t(165 * scale); y < uint32_t(620 * scale) && y < a.height && y < b.height; ++y)
        for (uint32_t x = 0; x < a.width && x < b.width; ++x)
            changed += Distance(a.At(x, y), b.At(x, y)) > 60;
    return changed;
}

TEST(SharksProgram, TheStartButtonCountsDownAndTheFirstWaveRises)
{
    std::vector<std::string> records;
    AppendWayToTheSea(records);
    // The press lands at kStart + 100; the first wave comes 1 to 2 s later
    // and stays up 1.5 s, well seen from a quarter to one and a quarter
    // seconds after it comes: in one of the two frames, wherever it falls.
    constexpr int kCounting = kStart + 600, kBeforeWave = kStart + 1000;
    constexpr int kEarlyWave = kStart + 1700, kLateWave = kStart + 2600;
    const std::vector<uint32_t> frames = {FrameAt(kSea - 500), FrameAt(kStart - 200), FrameAt(kCounting),
                                          FrameAt(kBeforeWave), FrameAt(kEarlyWave), FrameAt(kLateWave)};
    const ProgramResult result = RunNewGame(records, frames, "BF_SHARKS_PROGRAM_DIR", "sea");
    ASSERT_EQ(result.frames.size(), frames.size());
    const auto frame = [&result](int at) -> const Picture& { return result.frames.at(FrameAt(at)); };
    const auto shows = [&frame](int at, const char* picture, int x, int y) {
        return ShareShowing(frame(at), ReadDemoPicture(std::string("puzzles/") + picture), x, y);
    };
    EXPECT_GT(shows(kSea - 500, "sd_to_sharks.png", kSignX, kSignY), 0.8);
    // Waiting: the start button, the board dark.
    EXPECT_GT(shows(kStart - 200, "sd_start.png", kStartX, kStartY), 0.8);
    EXPECT_LT(shows(kStart - 200, "sd_digit_0.png", 520, 100), 0.2);
    // Counting down: the in-game look, the score at 00 and the clock at 59.
    EXPECT_GT(shows(kCounting, "sd_playing.png", kStartX, kStartY), 0.8);
    for (const auto& [picture, x] : {std::pair{"sd_digit_0.png", 520}, std::pair{"sd_digit_0.png", 570},
                                     std::pair{"sd_digit_5.png", 830}, std::pair{"sd_digit_9.png", 880}})
        EXPECT_GT(shows(kCounting, picture, x, 100), 0.8) << picture << " at " << x;
    // The sea is empty until the first wave; then its animals stand above
    // their waves.
    EXPECT_LT(ChangedSeaPixels(frame(kCounting), frame(kBeforeWave)), 50);
    EXPECT_GT(std::max(ChangedSeaPixels(frame(kBeforeWave), frame(kEarlyWave)),
                       ChangedSeaPixels(frame(kBeforeWave), frame(kLateWave))),
              400);
}

} // namespace
} // namespace bf::test
