// The demo's hidden-object rooms in the game program, through the input
// replayer: a new game's study gives the key that opens the hall; the
// hall's narrow door leads to the storeroom, where five things of the list
// are found (one by its wider click area, a group by its child, a clip) and
// fly to their struck-through names; the doorway leads back, the hall's
// trapdoor down to the cellar, whose item panel takes the cup and the key
// into their cells; the key, held from its cell, opens the box and its cell
// takes the next thing of the queue.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseMove = 2;

// The study's key and door; the hall's doors to the two rooms.
constexpr int kKeyX = 420, kKeyY = 600;
constexpr int kDoorX = 1100, kDoorY = 335;
constexpr int kStoreroomX = 830, kStoreroomY = 435;
constexpr int kCellarX = 540, kCellarY = 580;
// The storeroom's cup and the first name of its list, under which the
// stroke is drawn; the item panel's cells (seven shown, 97 apart).
constexpr int kCupX = 420, kCupY = 88;
constexpr int kNameX = (1366 - 808) / 2 + (808 - 820) / 4 + 130, kNameY = 768 - 135 + (135 - 10) / 4 + 5;
constexpr int kHogCellY = 768 - 135 + 83;
int HogCellX(int cell)
{
    return 1366 / 2 - 404 + 113 + cell * (1 + 96);
}

// Pixels of the stroke's ink red in a band under a name.
int InkPixels(const Picture& frame, int x, int y)
{
    const float scale = float(frame.width) / 1366.0f;
    int ink = 0;
    for (int py = y; py < y + 30; ++py)
        for (int px = x - 60; px < x + 60; ++px) {
            const uint32_t c = frame.At(uint32_t(float(px) * scale), uint32_t(float(py) * scale));
            ink += ((c >> 16) & 0xFF) > 120 && ((c >> 8) & 0xFF) < 70 && (c & 0xFF) < 70;
        }
    return ink;
}

TEST(HogProgram, TheStoreroomsListAndTheCellarsItemPanel)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    AppendPress(records, 15000, kKeyX, kKeyY);
    AppendPress(records, 17000, kFoundBoxOkX, kFoundBoxOkY);
    records.push_back(Record(18800, kMouseMove, 0, 0, Point(683, 760)));
    AppendPress(records, 19500, kStripCellX, kStripCellY);
    AppendPress(records, 21000, kDoorX, kDoorY);
    AppendPress(records, 24000, kStoreroomX, kStoreroomY);
    // The storeroom: the cup, the bottle, the coin by its wider area, the
    // lamp by its "object" child, the candle flame (a clip); then back.
    AppendPress(records, 27000, kCupX, kCupY);
    AppendPress(records, 28500, 830, 70);
    AppendPress(records, 30000, 300, 200);
    AppendPress(records, 31500, 1290, 62);
    AppendPress(records, 33000, 520, 360);
    AppendPress(records, 35000, 90, 400);
    // The cellar: the cup and the key into their cells, the key to the hand
    // and onto the box.
    AppendPress(records, 38000, kCellarX, kCellarY);
    AppendPress(records, 41000, 150, 280);
    AppendPress(records, 42500, 1010, 414);
    AppendPress(records, 44000, HogCellX(0), kHogCellY);
    AppendPress(records, 45500, 1100, 510);
    const ProgramResult result =
        RunNewGame(records, 1500, 3000, 25, "BF_HOG_PROGRAM_DIR", "hog");
    ASSERT_FALSE(result.frames.empty());
    // Every 25th present (400 ms of the game's clock) is captured; the first
    // captured at or after a time of that clock.
    const auto at = [&result](int ms) -> const Picture& {
        auto found = result.frames.lower_bound(uint32_t(ms / kFrameMs));
        if (found == result.frames.end())
            --found;
        return found->second;
    };

    const Picture cup = ReadDemoPicture("items/hog_cup.png");
    const Picture key = ReadDemoPicture("items/obj_key.png");
    const Picture panel = ReadDemoPicture("gui/gamepanel/gui_gamepanel_gamepanel_panel_back.png");
    std::printf("storeroom cup %.2f list %.2f ink %d\n", ShareShowing(at(26800), cup, kCupX, kCupY),
                ShareShowing(at(26800), panel, 683, 768 - 135 / 2), InkPixels(at(26800), kNameX, kNameY));
    // The storeroom with its list; the cup on its shelf, its name not struck.
    EXPECT_GT(ShareShowing(at(26800), cup, kCupX, kCupY), 0.8);
    EXPECT_GT(ShareShowing(at(26800), panel, 683, 768 - 135 / 2), 0.3);
    EXPECT_LT(InkPixels(at(26800), kNameX, kNameY), 10);
    // Found: the cup flies off the shelf and its name is struck through.
    EXPECT_LT(ShareShowing(at(28400), cup, kCupX, kCupY), 0.2);
    EXPECT_GT(InkPixels(at(28400), kNameX, kNameY), 30);

    // The cellar's panel: the cup waits as its shadow in the second cell,
    // then shows there once taken; the key in the first cell until it opens
    // the box.
    EXPECT_GT(ShareShowing(at(40800), cup, 150, 280), 0.8);
    EXPECT_LT(ShareShowing(at(40800), cup, HogCellX(1), kHogCellY), 0.3);
    EXPECT_GT(ShareShowing(at(42200), cup, HogCellX(1), kHogCellY), 0.8);
    EXPECT_LT(ShareShowing(at(42200), cup, 150, 280), 0.2);
    EXPECT_GT(ShareShowing(at(43800), key, HogCellX(0), kHogCellY), 0.8);
    EXPECT_LT(ShareShowing(at(47000), key, HogCellX(0), kHogCellY), 0.3);
    EXPECT_GT(ShareShowing(at(47000), cup, HogCellX(1), kHogCellY), 0.8);

    // The lists and the rooms' things were all found.
    for (const char* complaint : {"Can't load 'properties/hogs.xml'", "can't find level", "Can't find object", "state is not found", "No suitable cells"})
        EXPECT_EQ(result.log.find(complaint), std::string::npos) << complaint;
}

} // namespace
} // namespace bf::test
