// Hints and navigation arrows in play, through the input replayer: in a new
// main story's study the hint button puts its glow on the flame to take; the
// key opens the hall; over the hall's way back to the study its arrow
// stands in for the cursor, and the study's arrow leads back to the hall;
// the hall's arrow leads on to the puzzle hall, where the sweets'
// close-up turns the hint into a skip that, once recharged, solves the
// puzzle and lights its plaque's lamp.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

constexpr int kMouseMove = 2;
// The root clock's step per frame in this run: a frame is time / kStepMs.
constexpr int kStepMs = 40;

// The hint button (its rectangle from x 1073, y 618, 121 x 105).
constexpr int kHintX = 1133, kHintY = 670;
// The study's flame, key and door; the hall's way to the study and to the puzzle hall; the puzzle
// hall's last plaque (the sweets) and its lamp.
constexpr int kFlameX = 960, kFlameY = 596;
constexpr int kKeyX = 420, kKeyY = 600;
constexpr int kDoorX = 1100, kDoorY = 335;
constexpr int kToStudyX = 255, kToStudyY = 360;
constexpr int kToPuzzlesX = kPuzzleDoorX, kToPuzzlesY = kPuzzleDoorY;
constexpr int kPlaqueX = 1000, kPlaqueY = 290;
constexpr int kLampX = 1000, kLampY = 431;

// When things happen (ms of the root clock).
constexpr int kBeforeHint = 13600, kHint = 14000, kGlowSeen = 14800;
constexpr int kHallHover = 25000, kHallArrowSeen = 25600, kBackToStudy = 26000;
constexpr int kStudyHover = 28500, kStudyArrowSeen = 29100, kBackToHall = 29500;
constexpr int kPuzzleHover = 32000, kPuzzleArrowSeen = 32600, kToPuzzles = 33000;
constexpr int kPlaque = 35500, kInCloseup = 37500;
// A press on the skip while it still recharges, and a look after it.
constexpr int kEarlySkip = 40000, kEarlySeen = 41500;
// The skip recharges for 20 s from the close-up's opening.
constexpr int kSkip = 58500, kSkipSeen = 58900, kSolvedSeen = 61500;

void Move(std::vector<std::string>& records, int time, int x, int y)
{
    records.push_back(Record(time, kMouseMove, 0, 0, Point(x, y)));
}

// Pixels of a square around a point (design coordinates) whose colour is
// within the tolerance of the given one.
int PixelsNear(const Picture& frame, int x, int y, int half, uint32_t colour, int tolerance)
{
    const float scale = float(frame.width) / 1366.0f;
    int count = 0;
    for (int py = y - half; py < y + half; py += 2)
        for (int px = x - half; px < x + half; px += 2)
            if (px >= 0 && py >= 0 && px < 1366 && py < 768)
                count += Distance(frame.At(uint32_t(float(px) * scale), uint32_t(float(py) * scale)), colour) <=
                         tolerance;
    return count;
}

TEST(HintProgram, AGlowOnTheKeyArrowsBetweenTheRoomsAndASkippedPuzzle)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    Move(records, kBeforeHint, 900, 200);
    AppendPress(records, kHint, kHintX, kHintY);
    AppendPress(records, 16000, kKeyX, kKeyY);
    AppendPress(records, 18000, kFoundBoxOkX, kFoundBoxOkY);
    Move(records, 19300, 683, 760);
    AppendPress(records, 20000, kStripCellX, kStripCellY);
    AppendPress(records, 22000, kDoorX, kDoorY);
    Move(records, kHallHover, kToStudyX, kToStudyY);
    AppendClick(records, kBackToStudy, kToStudyX, kToStudyY);
    Move(records, kStudyHover, kDoorX, kDoorY);
    AppendClick(records, kBackToHall, kDoorX, kDoorY);
    Move(records, kPuzzleHover, kToPuzzlesX, kToPuzzlesY);
    AppendClick(records, kToPuzzles, kToPuzzlesX, kToPuzzlesY);
    AppendPress(records, kPlaque, kPlaqueX, kPlaqueY);
    Move(records, kInCloseup, 900, 200);
    AppendPress(records, kEarlySkip, kHintX, kHintY);
    Move(records, kEarlySkip + 300, 900, 200);
    AppendPress(records, kSkip, kHintX, kHintY);
    Move(records, kSkip + 300, 900, 200);
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));

    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = NewGameUserFiles();
    run.environment = {{"BF_TEST_FRAME_MS", std::to_string(kStepMs)}};
    const std::vector<int> times = {kBeforeHint, kGlowSeen,         kHallHover - 400, kHallArrowSeen,
                                    kStudyArrowSeen, kPuzzleArrowSeen, kToPuzzles + 2000, kInCloseup,
                                    kEarlySeen,  kSkipSeen,         kSolvedSeen};
    for (int time : times)
        run.frames.push_back(FrameAt(time, kStepMs));
    run.timeoutSeconds = 300;
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.size(), run.frames.size()) << result.output;
    if (const char* dir = std::getenv("BF_HINT_PROGRAM_DIR"))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/hint-" + std::to_string(number * kStepMs) + ".png", frame);
    const auto at = [&](int time) -> const Picture& { return result.frames.at(FrameAt(time, kStepMs)); };

    std::string scenes;
    for (int time : times)
        scenes += SceneOf(at(time));
    // The close-up covers the puzzle hall until the skip has closed it.
    EXPECT_EQ(scenes, "sshhshp???p");

    // The button ready before the hint; the glow's ring over the flame after.
    const Picture button = ReadDemoPicture("gui/hint/gui_hint_button.png");
    EXPECT_GT(ShareShowing(at(kBeforeHint), button, 1073 + 60, 618 + 52), 0.8);
    // The glow's ring (gui_hint_glow, some 110 to 134 across, added to what
    // is under it) is centred on the flame: 45 px from it on every side the
    // study brightens, 110 px away to the left, above and below it does
    // not (a glow beside the flame would light one side only).
    const auto brightening = [&](int x, int y) {
        const Mean after = MeanColour(at(kGlowSeen), x - 8, y - 8, 16, 16);
        const Mean before = MeanColour(at(kBeforeHint), x - 8, y - 8, 16, 16);
        return (after.red + after.green + after.blue - before.red - before.green - before.blue) / 3;
    };
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        EXPECT_GT(brightening(kFlameX + 45 * dx, kFlameY + 45 * dy), 60) << "the ring at " << dx << ", " << dy;
        if (dx <= 0)
            EXPECT_LT(brightening(kFlameX + 110 * dx, kFlameY + 110 * dy), 20) << "outside at " << dx << ", " << dy;
    }
    const uint32_t ring = 0xFFF8D0;
    const int before = PixelsNear(at(kBeforeHint), kFlameX, kFlameY, 70, ring, 40);
    const int glow = PixelsNear(at(kGlowSeen), kFlameX, kFlameY, 70, ring, 40);
    std::printf("glow pixels near the flame: %d before the hint, %d after\n", before, glow);
    EXPECT_GT(glow, before + 100);

    // Over a link the arrow stands where the mouse is; away from it none.
    const uint32_t brass = 0xF4CC60;
    const int noArrow = PixelsNear(at(kHallHover - 400), kToStudyX, kToStudyY, 45, brass, 30);
    const int hallArrow = PixelsNear(at(kHallArrowSeen), kToStudyX, kToStudyY, 45, brass, 30);
    const int studyArrow = PixelsNear(at(kStudyArrowSeen), kDoorX, kDoorY, 45, brass, 30);
    const int puzzleArrow = PixelsNear(at(kPuzzleArrowSeen), kToPuzzlesX, kToPuzzlesY, 45, brass, 30);
    std::printf("arrow pixels: %d without, %d to the study, %d to the hall, %d to the puzzle hall\n", noArrow,
                hallArrow, studyArrow, puzzleArrow);
    for (int arrow : {hallArrow, studyArrow, puzzleArrow})
        EXPECT_GT(arrow, noArrow + 150);

    // In the close-up the button is the skip; the skip solves the puzzle,
    // whose lamp lights in the puzzle hall.
    const Picture recharging = ReadDemoPicture("gui/hint/gui_skip_button_dim.png");
    EXPECT_GT(ShareShowing(at(kInCloseup), recharging, 1073 + 60, 618 + 52), 0.6);
    // Pressed while it still recharges, it does nothing: the close-up stays
    // open (above) and the button dim.
    EXPECT_GT(ShareShowing(at(kEarlySeen), recharging, 1073 + 60, 618 + 52), 0.6);
    const Picture lamp = ReadDemoPicture("puzzles/pz_lamp_on.png");
    EXPECT_LT(ShareShowing(at(kToPuzzles + 2000), lamp, kLampX, kLampY), 0.5);
    EXPECT_GT(ShareShowing(at(kSolvedSeen), lamp, kLampX, kLampY), 0.8);

    EXPECT_TRUE(LogHasLines(result.log, {"app init complete..."}));
    EXPECT_EQ(result.log.find("Can't load"), std::string::npos) << result.log;
    EXPECT_EQ(result.log.find("Navigation arrows"), std::string::npos) << result.log;
}

} // namespace
} // namespace bf::test
