// An item used where only a plain click is wanted, through the input
// replayer: in a new main story's study the key is taken through its found
// box and held from the strip, then used on the lantern, which the player
// takes with an empty hand. Nothing takes the click, so the panel's bubble
// makes its wrong-action remark; the lantern stays where it is and the key
// stays in the hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MenuLayout.h"

namespace bf::test {
namespace {

// The study's key and lantern ("key" and "tk_lantern" in quest.xml).
constexpr int kKeyX = 420, kKeyY = 600;
constexpr int kLanternX = 1110, kLanternY = 570;
// The lantern is tried at this time (ms of the game's clock).
constexpr int kTry = 21000;

TEST(WrongActionProgram, AHeldItemOnAClickOnlyObjectGetsTheRemark)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    AppendPress(records, 14000, kKeyX, kKeyY);
    AppendPress(records, 16000, kFoundBoxOkX, kFoundBoxOkY);
    // The strip comes up when the pointer reaches the bottom edge.
    records.push_back(Record(17300, 2, 0, 0, Point(683, 760)));
    AppendPress(records, 18000, kStripCellX, kStripCellY);
    AppendPress(records, kTry, kLanternX, kLanternY);
    const ProgramResult result =
        RunNewGame(records, FrameAt(kTry - 1500), FrameAt(kTry + 2500), 6, "BF_WRONG_ACTION_PROGRAM_DIR", "wrong");
    ASSERT_FALSE(result.frames.empty());

    const Picture lamp = ReadDemoPicture("items/obj_lamp.png");
    const Picture key = ReadDemoPicture("items/obj_key.png");
    bool bubbleBefore = false, bubbleAfter = false, lanternStayed = true, keyHeld = false;
    for (const auto& [number, frame] : result.frames) {
        const bool bubble = BrightPixels(frame, 0, 20) > 20;
        const double lantern = ShareShowing(frame, lamp, kLanternX, kLanternY);
        // The held key is drawn at the pointer, over the lantern.
        const double held = ShareShowing(frame, key, kLanternX, kLanternY);
        std::printf("frame %u: bubble %d lantern %.2f key at pointer %.2f\n", number, bubble, lantern, held);
        // Until the click the strip and the pointer move about; from the
        // click on the pointer rests on the lantern.
        if (number < FrameAt(kTry)) {
            bubbleBefore = bubbleBefore || bubble;
            continue;
        }
        if (number < FrameAt(kTry + 400))
            continue;
        bubbleAfter = bubbleAfter || bubble;
        keyHeld = keyHeld || held > 0.5;
        // The lantern is only partly covered by the key at the pointer.
        lanternStayed = lanternStayed && lantern > 0.3;
    }
    EXPECT_FALSE(bubbleBefore) << "nothing to remark on before the try";
    EXPECT_TRUE(bubbleAfter) << "the wrong-action remark";
    EXPECT_TRUE(lanternStayed) << "the lantern was not taken";
    EXPECT_TRUE(keyHeld) << "the key stays in the hand";
}

} // namespace
} // namespace bf::test
