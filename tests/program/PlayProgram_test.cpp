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

constexpr int kMouseMove = 2;

// Where the demo's study holds the shelf to look at (the flame's place is
// in MenuLayout.h).
constexpr int kShelfX = 712, kShelfY = 330;
// The click that takes the flame comes long after the first captures.
constexpr int kTakeTime = 30000;

// Where the frame shows most of the picture (design coordinates of its
// middle).
struct Place {
    int x = 0, y = 0;
};
// middle) within the distance of a point.
Place BestPlace(const Picture& frame, const Picture& picture, int nearX, int nearY, int distance,
                const Picture* under = nullptr)
{
    double best = -1;
    Place place;
    for (int y = std::max(0, nearY - distance); y < std::min(768, nearY + distance); ++y)
        for (int x = std::max(0, nearX - distance); x < std::min(1366, nearX + distance); ++x) {
            const double share = ShareShowing(frame, picture, x, y, under);
            if (share > best) {
                best = share;
                place = Place{x, y};
            }
        }
    return place;
}

TEST(PlayProgram, NewGameDrawsTheStudyAndItsObjectsAnswerThePointer)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    records.push_back(Record(12500, kMouseMove, 0, 0, Point(kFlameX, kFlameY)));
    AppendClick(records, kTakeTime, kFlameX, kFlameY);
    records.push_back(Record(kTakeTime + 500, kMouseMove, 0, 0, Point(kShelfX, kShelfY)));
    const ProgramResult result = RunNewGame(records, 800, 2400, 200, "BF_PLAY_PROGRAM_DIR", "play");
    ASSERT_FALSE(result.frames.empty());

    const Picture flame = ReadDemoPicture("items/obj_flame.png");
    const Picture fist = ReadDemoPicture("cursors/gui_cursors_hand_fist.png");
    const Picture magnifier = ReadDemoPicture("cursors/gui_cursors_magnifier.png");
    // The study with the flame in its place and the fist as the cursor
    // until the click; then the flame is gone and the cursor, over the
    // shelf, is the looking glass. A drawn cursor stands at the pointer by
    // its own hot spot, not its middle: each is looked for close to its
    // point, the fist in the first frame and the glass in the last. The
    // glass is dark ink round a half-clear lens, so it is compared as drawn
    // over the first frame's shelf, where no cursor stands.
    const Picture& first = result.frames.begin()->second;
    const Place fistPlace = BestPlace(first, fist, kFlameX, kFlameY, 24);
    const Place glassPlace = BestPlace(result.frames.rbegin()->second, magnifier, kShelfX, kShelfY, 24, &first);
    int before = 0, after = 0;
    for (const auto& [number, frame] : result.frames) {
        SCOPED_TRACE(number);
        const double flameShare = ShareShowing(frame, flame, kFlameX, kFlameY);
        const double fistShare = ShareShowing(frame, fist, fistPlace.x, fistPlace.y);
        const double glassShare = ShareShowing(frame, magnifier, glassPlace.x, glassPlace.y, &first);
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
