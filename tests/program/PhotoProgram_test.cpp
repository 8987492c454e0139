// The photo game in the game program, through the input replayer: a new
// game's study gives the key that opens the hall, whose door leads to the
// puzzle hall and its sign to the photographer's hide. There play is
// pressed, a shot too early misses and turns the shutter off, and five
// shots in the green moments photograph the five animals; the fifth lights
// the sign's lamp as the close-up closes. Each pass comes in for two
// seconds wherever it meets, so the shots' times do not depend on the
// random meeting point; the run starts the generator from a fixed seed all
// the same, so that its pictures repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

// A press whose button goes down at `down`, the pointer there 100 ms before.
void PressAt(std::vector<std::string>& records, int down, int x, int y)
{
    AppendPress(records, down - 100, x, y);
}

// The hide (quest.xml's Closeup_Photo, drawn by data/puzzles/make_photo.py):
// the animals' track, the photographs' slots, the camera's buttons; the
// hall's sign and its lamp.
constexpr int kTrackY = 330, kMeetLeft = 300, kMeetRight = 1066;
constexpr int kSlotX[5] = {254, 369, 484, 599, 714};
constexpr int kSlotY = 520;
constexpr int kPlayX = 880, kShotX = 1080, kButtonY = 520;
constexpr int kSignX = 330, kSignY = 110, kLampX = 430, kLampY = 118;

// The presses (button down times) after the way to the puzzle hall: its
// sign at kSign, play at kPlay, a miss a second later; then a shot in the
// middle of each green moment (which lasts about 14 frames). The first
// pass meets 2 s after play, held 160 ms by the miss; each later pass
// starts when the photograph before has faded in (a third of a second)
// and meets 2 s after. Screenshots of every frame around the first two
// green moments placed each shot six frames into its moment.
constexpr int kSign = 26100, kPlay = 28100, kMiss = kPlay + 1000, kFirstShot = kPlay + 2250;
constexpr int kBetweenShots = 336 + 2000 + 84;
constexpr int Shot(int k)
{
    return kFirstShot + k * kBetweenShots;
}

std::vector<std::string> PhotoRecords()
{
    std::vector<std::string> records;
    AppendWayToPuzzleHall(records);
    PressAt(records, kSign, kSignX, kSignY);
    PressAt(records, kPlay, kPlayX, kButtonY);
    PressAt(records, kMiss, kShotX, kButtonY);
    for (int k = 0; k < 5; ++k)
        PressAt(records, Shot(k), kShotX, kButtonY);
    // The recording's end, long after.
    records.push_back(Record(600000, 2, 0, 0, Point(10, 10)));
    return records;
}

// The best share of the picture showing along the track.
double BestOnTrack(const Picture& frame, const Picture& picture)
{
    double best = 0;
    for (int x = kMeetLeft; x <= kMeetRight; ++x)
        best = std::max(best, ShareShowing(frame, picture, x, kTrackY));
    return best;
}

TEST(PhotoProgram, FiveShotsInTheGreenMomentsTakeThePhotographsAndLightTheLamp)
{
    // A present shows the game a few frames before it: the present of the
    // first good shot's frame shows the green moment still untaken.
    const uint32_t hall = FrameAt(kSign - 300), ready = FrameAt(kPlay - 200), missed = FrameAt(kMiss + 400),
                   green = FrameAt(Shot(0)), first = FrameAt(Shot(0) + 600), done = FrameAt(Shot(4) + 2500);
    ProgramRun run;
    run.recording = RecordingFile(PhotoRecords());
    run.userFiles = NewGameUserFiles();
    run.environment = {{"BF_TEST_SEED", "1"}};
    run.frames = {hall, ready, missed, green, first, done};
    const ProgramResult result = RunGame(run);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.size(), run.frames.size()) << result.output;
    if (const char* dir = std::getenv("BF_PHOTO_PROGRAM_DIR"))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/photo-" + std::to_string(number) + ".png", frame);

    const Picture lamp = ReadDemoPicture("puzzles/ph_lamp_on.png");
    EXPECT_GT(ShareShowing(result.frames.at(hall), ReadDemoPicture("puzzles/ph_to_photo.png"), kSignX, kSignY), 0.8);
    EXPECT_LT(ShareShowing(result.frames.at(hall), lamp, kLampX, kLampY), 0.2);

    // Before play: the play button on, the shutter off, five empty slots.
    const Picture slot = ReadDemoPicture("puzzles/ph_slot.png");
    EXPECT_GT(ShareShowing(result.frames.at(ready), ReadDemoPicture("puzzles/ph_play_on.png"), kPlayX, kButtonY), 0.8);
    EXPECT_GT(ShareShowing(result.frames.at(ready), ReadDemoPicture("puzzles/ph_shot_off.png"), kShotX, kButtonY), 0.8);
    for (int x : kSlotX)
        EXPECT_GT(ShareShowing(result.frames.at(ready), slot, x, kSlotY), 0.7) << x;

    // The early shot turned the shutter off; play is off for good.
    EXPECT_GT(ShareShowing(result.frames.at(missed), ReadDemoPicture("puzzles/ph_shot_off.png"), kShotX, kButtonY),
              0.8);
    EXPECT_GT(ShareShowing(result.frames.at(missed), ReadDemoPicture("puzzles/ph_play_off.png"), kPlayX, kButtonY),
              0.8);

    // Just before the first good shot the viewfinder is green on the fox,
    // and the shutter is on again.
    EXPECT_GT(BestOnTrack(result.frames.at(green), ReadDemoPicture("puzzles/ph_finder_green.png")), 0.8);
    EXPECT_GT(ShareShowing(result.frames.at(green), ReadDemoPicture("puzzles/ph_shot_on.png"), kShotX, kButtonY), 0.8);

    // The fox's photograph is pinned in the first slot; the second waits.
    EXPECT_GT(ShareShowing(result.frames.at(first), ReadDemoPicture("puzzles/ph_photo_1.png"), kSlotX[0], kSlotY), 0.8);
    EXPECT_GT(ShareShowing(result.frames.at(first), slot, kSlotX[1], kSlotY), 0.7);

    // Back in the hall after the fifth: the sign's lamp is lit.
    EXPECT_GT(ShareShowing(result.frames.at(done), lamp, kLampX, kLampY), 0.8);
    EXPECT_GT(ShareShowing(result.frames.at(done), ReadDemoPicture("puzzles/ph_to_photo.png"), kSignX, kSignY), 0.5);
}

} // namespace
} // namespace bf::test
