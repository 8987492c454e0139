// The demo's hidden-object rooms in the game program, through the input
// replayer: a new game's study gives the key that opens the hall; the
// hall's narrow door leads to the storeroom, where five things of the list
// are found (one by its wider click area, a group by its child, a clip),
// each leaving its place, and their names, only theirs, are struck through; the doorway leads back, the hall's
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
constexpr int kStoreroomX = 770, kStoreroomY = 435;
constexpr int kCellarX = 540, kCellarY = 580;
// The storeroom's cup and the first name of its list, under which the
// stroke is drawn; the item panel's cells (seven shown, 97 apart).
constexpr int kCupX = 420, kCupY = 88;
constexpr int kNameX = (1366 - 808) / 2 + (808 - 820) / 4 + 130, kNameY = 768 - 135 + (135 - 10) / 4 + 5;
constexpr int kHogCellY = 768 - 135 + 83;
// The list's twelve names stand in four columns 176 apart, three rows 31
// apart, in the order of the list down each column; the five found here.
constexpr int kNameColumns = 4, kNameRows = 3;
int NameX(int column)
{
    return kNameX + 176 * column;
}
int NameY(int row)
{
    return kNameY + 31 * row;
}
constexpr struct {
    int column, row;
    const char* name;
} kFound[] = {{0, 0, "tea cup"}, {1, 0, "green bottle"}, {3, 1, "gold coin"}, {1, 2, "oil lamp"}, {3, 2, "candle flame"}};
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
    AppendPress(records, 30000, 360, 200);
    AppendPress(records, 31500, 1140, 62);
    AppendPress(records, 33000, 520, 360);
    AppendPress(records, 35000, 240, 400);
    // The cellar: the cup and the key into their cells, the key to the hand
    // and onto the box.
    AppendPress(records, 38000, kCellarX, kCellarY);
    AppendPress(records, 41000, 240, 270);
    AppendPress(records, 42500, 950, 414);
    AppendPress(records, 44000, HogCellX(0), kHogCellY);
    AppendPress(records, 45500, 1040, 510);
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

    // Before the first find no name is struck; after the five finds the
    // five names are, and only they.
    for (int column = 0; column < kNameColumns; ++column)
        for (int row = 0; row < kNameRows; ++row) {
            bool found = false;
            for (const auto& f : kFound)
                found = found || (f.column == column && f.row == row);
            EXPECT_LT(InkPixels(at(26800), NameX(column), NameY(row)), 10) << column << ", " << row;
            if (found)
                EXPECT_GT(InkPixels(at(34800), NameX(column), NameY(row)), 30) << column << ", " << row;
            else
                EXPECT_LT(InkPixels(at(34800), NameX(column), NameY(row)), 10) << column << ", " << row;
        }
    // Each found thing left its place: the bottle, the lamp (found by its
    // "object" child), the small coin (found by its wider area, so clicked
    // beside it) and the candle's flame (a clip).
    const Picture bottle = ReadDemoPicture("items/hog_bottle.png");
    const Picture lamp = ReadDemoPicture("items/obj_lamp.png");
    EXPECT_GT(ShareShowing(at(26800), bottle, 830, 70), 0.8);
    EXPECT_LT(ShareShowing(at(34800), bottle, 830, 70), 0.2);
    EXPECT_GT(ShareShowing(at(26800), lamp, 1140, 62), 0.8);
    EXPECT_LT(ShareShowing(at(34800), lamp, 1140, 62), 0.2);
    const Mean coinBefore = MeanColour(at(26800), 370, 210, 40, 40), coinAfter = MeanColour(at(34800), 370, 210, 40, 40);
    EXPECT_GT(coinBefore.red, 100) << "the gold coin";
    EXPECT_LT(coinAfter.red, 80) << "the shelf behind it";
    const Mean flameBefore = MeanColour(at(26800), 505, 335, 30, 50), flameAfter = MeanColour(at(34800), 505, 335, 30, 50);
    EXPECT_GT(flameBefore.red, 150) << "the candle's flame";
    EXPECT_LT(flameAfter.red, 100) << "the wall behind it";

    // The cellar's panel: the cup waits as its shadow in the second cell,
    // then shows there once taken; the key in the first cell until it opens
    // the box.
    EXPECT_GT(ShareShowing(at(40800), cup, 240, 270), 0.8);
    EXPECT_LT(ShareShowing(at(40800), cup, HogCellX(1), kHogCellY), 0.3);
    EXPECT_GT(ShareShowing(at(42200), cup, HogCellX(1), kHogCellY), 0.8);
    EXPECT_LT(ShareShowing(at(42200), cup, 240, 270), 0.2);
    EXPECT_GT(ShareShowing(at(43800), key, HogCellX(0), kHogCellY), 0.8);
    EXPECT_LT(ShareShowing(at(47000), key, HogCellX(0), kHogCellY), 0.3);
    EXPECT_GT(ShareShowing(at(47000), cup, HogCellX(1), kHogCellY), 0.8);
    // The key's cell takes the next thing of the queue, the coin, shown by
    // its grey, half-transparent shadow until it is found: the middle of
    // the cell turns from the key's gold to grey.
    const Mean keyCell = MeanColour(at(43800), HogCellX(0) - 12, kHogCellY - 12, 24, 24);
    const Mean shadowCell = MeanColour(at(47000), HogCellX(0) - 12, kHogCellY - 12, 24, 24);
    EXPECT_GT(keyCell.red - keyCell.blue, 40) << "the key's gold";
    EXPECT_LT(shadowCell.red - shadowCell.blue, 40) << "the coin's grey shadow";
    EXPECT_GT(shadowCell.blue, 80) << "the coin's grey shadow";

    // The lists and the rooms' things were all found.
    for (const char* complaint : {"Can't load 'properties/hogs.xml'", "can't find level", "Can't find object", "state is not found", "No suitable cells"})
        EXPECT_EQ(result.log.find(complaint), std::string::npos) << complaint;
}

} // namespace
} // namespace bf::test
