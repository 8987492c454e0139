// From the main menu into play, through the input replayer: Play, the
// difficulty and its notice start a new main story, whose start scene, the
// study, is drawn; the pointer over the flame shows the taking fist, a click
// runs the flame's commands (it goes from the scene), and the shelf then
// shows the looking glass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

constexpr int kMouseDown = 0;
constexpr int kMouseUp = 1;
constexpr int kMouseMove = 2;
constexpr const char* kSaves = "Lantern Hollow Games/Lantern Hollow/saves/";

// Where the demo's study holds the flame to take (its middle) and the shelf
// to look at.
constexpr int kFlameX = 960, kFlameY = 650;
constexpr int kShelfX = 712, kShelfY = 330;
// The difficulty dialog (520 x 400) and the start notice (520 x 300) in the
// middle of the design area, and their OK buttons.
constexpr int kDifficultyOkX = (1366 - 520) / 2 + 80 + 75, kDifficultyOkY = (768 - 400) / 2 + 290 + 25;
constexpr int kNoticeOkX = 683, kNoticeOkY = (768 - 300) / 2 + 200 + 25;
// The click that takes the flame comes long after the first captures.
constexpr int kTakeTime = 30000;

void Click(std::vector<std::string>& records, int time, int x, int y)
{
    records.push_back(Record(time, kMouseDown, 0, 0, Point(x, y)));
    records.push_back(Record(time + 30, kMouseUp, 0, 0, Point(x, y)));
}

// The share of the lit pixels of the picture (its transparent ones read as
// black), drawn with its middle at (x, y) in design coordinates, that the
// frame shows as they are.
double ShareShowing(const Picture& frame, const Picture& picture, int x, int y)
{
    const float scale = float(frame.width) / 1366.0f;
    int lit = 0, matching = 0;
    for (uint32_t py = 1; py + 1 < picture.height; py += 2)
        for (uint32_t px = 1; px + 1 < picture.width; px += 2) {
            const uint32_t colour = picture.At(px, py);
            if (Distance(colour, 0) < 60)
                continue;
            const float fx = (float(x) - float(picture.width) / 2 + float(px)) * scale;
            const float fy = (float(y) - float(picture.height) / 2 + float(py)) * scale;
            ++lit;
            if (fx >= 0 && fy >= 0 && fx < float(frame.width) && fy < float(frame.height))
                matching += Distance(colour, frame.At(uint32_t(fx), uint32_t(fy))) <= 40;
        }
    return lit ? double(matching) / lit : 0;
}

// Where the frame shows most of the picture (design coordinates of its
// middle).
struct Place {
    int x = 0, y = 0;
};
// middle) within the distance of a point.
Place BestPlace(const Picture& frame, const Picture& picture, int nearX, int nearY, int distance)
{
    double best = -1;
    Place place;
    for (int y = std::max(0, nearY - distance); y < std::min(768, nearY + distance); ++y)
        for (int x = std::max(0, nearX - distance); x < std::min(1366, nearX + distance); ++x) {
            const double share = ShareShowing(frame, picture, x, y);
            if (share > best) {
                best = share;
                place = Place{x, y};
            }
        }
    return place;
}

Picture ReadPicture(const std::string& path)
{
    Picture picture;
    EXPECT_TRUE(ReadPng(FixturePath("../../data/" + path), picture)) << path;
    return picture;
}

TEST(PlayProgram, NewGameDrawsTheStudyAndItsObjectsAnswerThePointer)
{
    std::vector<std::string> records;
    // The five logos, the click-to-continue invitation, then the intro.
    for (int i = 0; i < 5; ++i)
        Click(records, 300 + 200 * i, 683, 384);
    Click(records, 1800, 683, 384);
    const Button play = LayoutButton(ReadFileBytes(FixturePath("../../data/properties/mm_layout.xml")), "Play");
    Click(records, 10000, play.left + 20, play.top + 20);
    Click(records, 10800, kDifficultyOkX, kDifficultyOkY);
    Click(records, 11600, kNoticeOkX, kNoticeOkY);
    records.push_back(Record(12500, kMouseMove, 0, 0, Point(kFlameX, kFlameY)));
    Click(records, kTakeTime, kFlameX, kFlameY);
    records.push_back(Record(kTakeTime + 500, kMouseMove, 0, 0, Point(kShelfX, kShelfY)));
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = {
        {std::string(kSaves) + "abcd1234.prf", "<?xml version=\"1.0\"?>\n<Profile name=\"Ann\" uid=\"abcd1234\"/>\n"},
        {std::string(kSaves) + "settings.xml", "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" "
                                               "preserve_aspect_ratio=\"true\" current_profile_uid=\"abcd1234\"/>\n"},
    };
    for (uint32_t frame = 800; frame <= 2400; frame += 200)
        run.frames.push_back(frame);
    run.timeoutSeconds = 300;
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.size(), run.frames.size()) << result.output;
    if (const char* dir = std::getenv("BF_PLAY_PROGRAM_DIR"))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/play-" + std::to_string(number) + ".png", frame);

    const Picture flame = ReadPicture("items/obj_flame.png");
    const Picture fist = ReadPicture("cursors/gui_cursors_hand_fist.png");
    const Picture magnifier = ReadPicture("cursors/gui_cursors_magnifier.png");
    // The study with the flame in its place and the fist as the cursor
    // until the click; then the flame is gone and the cursor, over the
    // shelf, is the looking glass. The drawn cursor stands at the system
    // pointer, which the replayer moves to its points by an offset of the
    // window's: found from the first frame's fist over the flame.
    const Place fistPlace = BestPlace(result.frames.begin()->second, fist, kFlameX, kFlameY, 200);
    const Place glassPlace{kShelfX + fistPlace.x - kFlameX, kShelfY + fistPlace.y - kFlameY};
    int before = 0, after = 0;
    for (const auto& [number, frame] : result.frames) {
        SCOPED_TRACE(number);
        const double flameShare = ShareShowing(frame, flame, kFlameX, kFlameY);
        const double fistShare = ShareShowing(frame, fist, fistPlace.x, fistPlace.y);
        const double glassShare = ShareShowing(frame, magnifier, glassPlace.x, glassPlace.y);
        const bool flameShown = flameShare > 0.5;
        const bool fistShown = fistShare > 0.6;
        const bool glassShown = glassShare > 0.4;
        if (flameShown && fistShown && !glassShown && !after)
            ++before;
        else if (!flameShown && glassShown && !fistShown && before)
            ++after;
        // Between the click and the move to the shelf: the pointer.
        else if (flameShown || fistShown || glassShown || after)
            ADD_FAILURE() << "flame " << flameShare << " fist " << fistShare << " glass " << glassShare;
    }
    EXPECT_GT(before, 0) << "the study with the flame under the fist";
    EXPECT_GT(after, 0) << "the flame taken, the glass over the shelf";
    EXPECT_TRUE(LogHasLines(result.log, {"app init complete..."}));
}

} // namespace
} // namespace bf::test
