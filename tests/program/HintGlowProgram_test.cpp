// The hint's glow in the cellar, through the input replayer: the things to
// find there are groups (a shadow, a picture for the panel, the thing
// itself), and the glow marks the first thing to take where it lies, not
// the scene's origin in the top-left corner of the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

// The hint button (its rectangle from x 1073, y 618, 121 x 105).
constexpr int kHintX = 1133, kHintY = 670;
// The hall's trapdoor to the cellar; the cellar's key ("c_key" in
// quest.xml, the first thing its scripts let the player take).
constexpr int kTrapdoorX = 540, kTrapdoorY = 580;
constexpr int kCellarKeyX = 1010, kCellarKeyY = 414;

constexpr int kToCellar = 24000, kBeforeHint = 27600, kHint = 28000, kGlowSeen = 28800;

// Points of a square around a point (design coordinates) where the two
// frames differ.
int ChangedNear(const Picture& before, const Picture& after, int x, int y, int half)
{
    const float scale = float(after.width) / 1366.0f;
    int count = 0;
    for (int py = y - half; py < y + half; py += 3)
        for (int px = x - half; px < x + half; px += 3)
            if (px >= 0 && py >= 0 && px < 1366 && py < 768) {
                const uint32_t sx = uint32_t(float(px) * scale), sy = uint32_t(float(py) * scale);
                count += Distance(before.At(sx, sy), after.At(sx, sy)) > 24;
            }
    return count;
}

TEST(HintGlowProgram, TheCellarsGlowMarksAThingToTakeWhereItLies)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    // The key through its found box onto the study's door: the hall.
    AppendPress(records, 14000, 420, 600);
    AppendPress(records, 16000, kFoundBoxOkX, kFoundBoxOkY);
    records.push_back(Record(17300, 2, 0, 0, Point(683, 760)));
    AppendPress(records, 18000, kStripCellX, kStripCellY);
    AppendPress(records, 20000, 1100, 335);
    // Down the trapdoor, then the hint with the pointer on it.
    AppendPress(records, kToCellar, kTrapdoorX, kTrapdoorY);
    records.push_back(Record(kBeforeHint - 300, 2, 0, 0, Point(kHintX, kHintY)));
    AppendPress(records, kHint, kHintX, kHintY);
    const ProgramResult result = RunNewGame(records, {FrameAt(kBeforeHint), FrameAt(kGlowSeen)}, "BF_HINT_GLOW_FRAMES",
                                            "glow");
    EXPECT_EQ(result.log.find("[message]"), std::string::npos) << result.log;
    ASSERT_EQ(result.frames.size(), 2u);
    const Picture& before = result.frames.at(FrameAt(kBeforeHint));
    const Picture& after = result.frames.at(FrameAt(kGlowSeen));
    // The cellar: its ladder's dark shaft in the middle, no study or hall.
    const Mean shaft = MeanColour(before, 660, 40, 40, 200);
    EXPECT_LT(shaft.red + shaft.green + shaft.blue, 3 * 110) << "not the cellar";

    // The glow lights up round the key, and nothing changes in the corner.
    EXPECT_GT(ChangedNear(before, after, kCellarKeyX, kCellarKeyY, 60), 40);
    EXPECT_LT(ChangedNear(before, after, 140, 140, 90), 5);
}

} // namespace
} // namespace bf::test
