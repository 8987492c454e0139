// The gallery's puzzles in the game program, through the input replayer:
// a new game's study gives the key that opens the hall, whose door leads
// to the puzzle hall and its sign to the gallery. There the gems are
// swapped by clicks until every row and column holds each colour once, and
// in a second game the blocks of both boards are dragged until each green
// block stands at its exit, and in a third the fragments are carried from
// the tray into the frame. Each solved puzzle's own block lights its
// frame's lamp as its close-up closes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseDown = 0;
constexpr int kMouseUp = 1;
constexpr int kMouseMove = 2;

void Move(std::vector<std::string>& records, int time, int x, int y)
{
    records.push_back(Record(time, kMouseMove, 0, 0, Point(x, y)));
}

// The gallery's frames and their lamps (quest.xml's Puzzle_Gallery).
constexpr int kFrameX[3] = {305, 585, 865};
constexpr int kFrameY = 265, kLampY = 431;

// From the start of a new game to the gallery, at kGallery: the study's
// key through its found box to the door; the hall's door to the puzzle
// hall; its sign to the gallery.
constexpr int kGallery = 26000;
void AppendWayToGallery(std::vector<std::string>& records)
{
    AppendWayToPuzzleHall(records);
    AppendPress(records, kGallery, 1040, 110);
}

void ExpectLamps(const ProgramResult& result, const std::vector<int>& times, const int (&doneBy)[3])
{
    const Picture lamp = ReadDemoPicture("puzzles/pz_lamp_on.png");
    for (int at : times) {
        SCOPED_TRACE(at);
        for (int frame = 0; frame < 3; ++frame) {
            const bool lit = ShareShowing(result.frames.at(FrameAt(at)), lamp, kFrameX[frame], kLampY) > 0.8;
            EXPECT_EQ(lit, doneBy[frame] != 0 && doneBy[frame] <= at) << frame;
        }
    }
}

// The gem grid (full screen): cell c's middle; swaps within columns that
// complete every row, the last one solving the grid.
int GemX(int cell)
{
    return 393 + 145 * (cell % 5);
}
int GemY(int cell)
{
    return 150 + 100 * (cell / 5);
}
constexpr std::pair<int, int> kGemSwaps[] = {{16, 21}, {7, 12},  {12, 22}, {17, 22}, {8, 18},
                                             {13, 18}, {18, 23}, {9, 24},  {14, 19}};

TEST(GalleryProgram, TheGemsAreSwappedIntoPlaceAndLightTheirLamp)
{
    constexpr int kGems = 29000, kGemsDone = 43000;
    std::vector<std::string> records;
    AppendWayToGallery(records);
    AppendPress(records, kGems - 1000, kFrameX[1], kFrameY);
    // Two picks 400 ms apart, then the quarter-second slide.
    int time = kGems;
    int sliding = 0;
    for (const auto& [a, b] : kGemSwaps) {
        AppendPress(records, time, GemX(a), GemY(a));
        AppendPress(records, time + 400, GemX(b), GemY(b));
        if (!sliding)
            sliding = time + 400 + 130 + 100;
        time += 1200;
    }
    EXPECT_LT(time, kGemsDone - 1000);

    const std::vector<uint32_t> frames = {FrameAt(kGallery - 200), FrameAt(kGallery + 1500), FrameAt(kGems - 100),
                                          FrameAt(sliding), FrameAt(kGemsDone)};
    const ProgramResult result = RunNewGame(records, frames, "BF_GALLERY_PROGRAM_DIR", "gems");
    ASSERT_EQ(result.frames.size(), frames.size());
    const Picture sign = ReadDemoPicture("puzzles/gl_to_gallery.png");
    EXPECT_GT(ShareShowing(result.frames.at(FrameAt(kGallery - 200)), sign, 1040, 110), 0.8);
    // The grid shows its green gem in the first cell before the first pick.
    const Picture green = ReadDemoPicture("puzzles/gl_gem_G.png");
    EXPECT_GT(ShareShowing(result.frames.at(FrameAt(kGems - 100)), green, GemX(0), GemY(0)), 0.8);
    ExpectLamps(result, {kGallery + 1500, kGemsDone}, {0, kGemsDone, 0});
}

// The sliding boards (full screen): the top-left cell corners and each
// board's drags that lead its green block out: block, down or across,
// cells.
constexpr int kBoardX[2] = {450, 781}, kBoardY = 156;
const std::string kGrids[2] = {".10...10...1255..244332..WW.WWWW.WW", "044..0111.355.23.6623...2WW.WWWW.WW"};
struct Drag {
    char block;
    bool down;
    int cells;
};
const std::vector<Drag> kDrags[2] = {
    {{'0', false, 2}, {'2', true, 2}, {'4', false, -3}, {'5', false, -1}, {'0', true, 3}, {'5', false, 1},
     {'2', true, -4}, {'0', false, -2}, {'0', true, 2}},
    {{'1', false, 1}, {'4', false, 1}, {'0', false, 1}, {'5', false, 1}, {'0', true, 3}, {'1', false, -1},
     {'2', true, -2}, {'6', false, 1}, {'0', false, 1}, {'0', true, 2}},
};

TEST(GalleryProgram, TheBlocksAreDraggedOutAndLightTheirLamp)
{
    constexpr int kBlocks = 29000, kBlocksDone = 58000;
    std::vector<std::string> records;
    AppendWayToGallery(records);
    AppendPress(records, kBlocks - 1000, kFrameX[2], kFrameY);
    // Each drag: pressed on a cell of the block, moved 10 units every 32 ms,
    // let go; the grid below follows the drags to find the blocks' cells.
    int time = kBlocks;
    int dragging = 0;
    for (int board = 0; board < 2; ++board) {
        std::string grid = kGrids[board];
        for (const Drag& drag : kDrags[board]) {
            const int cell = int(grid.find(drag.block));
            int x = kBoardX[board] + 60 * (cell % 5) + 30, y = kBoardY + 60 * (cell / 5) + 30;
            Move(records, time, x, y);
            records.push_back(Record(time + 100, kMouseDown, 0, 0, Point(x, y)));
            time += 132;
            const int step = drag.cells > 0 ? 10 : -10;
            for (int d = 0; d != 60 * drag.cells; d += step, time += 32) {
                (drag.down ? y : x) += step;
                Move(records, time, x, y);
            }
            if (!dragging)
                dragging = time - 64;
            records.push_back(Record(time, kMouseUp, 0, 0, Point(x, y)));
            time += 300;
            // The block's cells after the drag.
            std::string moved = grid;
            for (char& c : moved)
                if (c == drag.block)
                    c = '.';
            for (size_t i = 0; i < grid.size(); ++i)
                if (grid[i] == drag.block)
                    moved[i + size_t(drag.down ? 5 * drag.cells : drag.cells)] = drag.block;
            grid = moved;
        }
    }
    EXPECT_LT(time, kBlocksDone - 1000);

    const std::vector<uint32_t> frames = {FrameAt(kBlocks - 100), FrameAt(dragging), FrameAt(kBlocksDone)};
    const ProgramResult result = RunNewGame(records, frames, "BF_GALLERY_PROGRAM_DIR", "blocks");
    ASSERT_EQ(result.frames.size(), frames.size());
    const Picture green = ReadDemoPicture("puzzles/gl_block_green.png");
    EXPECT_GT(ShareShowing(result.frames.at(FrameAt(kBlocks - 100)), green, kBoardX[0] + 150, kBoardY + 60), 0.7);
    ExpectLamps(result, {kBlocksDone}, {0, 0, kBlocksDone});
}

// The fragment picture (full screen): fragment k's middle in the tray and
// in the frame.
int PileX(int k)
{
    return 230 + 130 * (k % 8) + 65 * (k / 8);
}
int PileY(int k)
{
    return 470 + 100 * (k / 8);
}
int PlaceX(int k)
{
    return 500 + 100 * (k % 5);
}
int PlaceY(int k)
{
    return 150 + 100 * (k / 5);
}

TEST(GalleryProgram, TheFragmentsAreCarriedIntoTheFrameAndLightTheirLamp)
{
    constexpr int kFragments = 29000, kFragmentsDone = 46000;
    std::vector<std::string> records;
    AppendWayToGallery(records);
    AppendPress(records, kFragments - 1000, kFrameX[0], kFrameY);
    // Each fragment taken up in the tray, carried halfway and on, put down.
    int time = kFragments;
    int carried = 0;
    for (int k = 0; k < 15; ++k) {
        AppendPress(records, time, PileX(k), PileY(k));
        Move(records, time + 400, (PileX(k) + PlaceX(k)) / 2, (PileY(k) + PlaceY(k)) / 2);
        if (k == 7)
            carried = time + 500;
        AppendPress(records, time + 600, PlaceX(k), PlaceY(k));
        time += 1000;
    }
    EXPECT_LT(time, kFragmentsDone - 1000);

    const std::vector<uint32_t> frames = {FrameAt(kFragments - 100), FrameAt(carried), FrameAt(kFragmentsDone)};
    const ProgramResult result = RunNewGame(records, frames, "BF_GALLERY_PROGRAM_DIR", "fragments");
    ASSERT_EQ(result.frames.size(), frames.size());
    // The first fragment lies in the tray; halfway, the eighth is carried
    // between the tray and the frame while the first seven are in place.
    const Picture first = ReadDemoPicture("puzzles/gl_frag_1.png");
    EXPECT_GT(ShareShowing(result.frames.at(FrameAt(kFragments - 100)), first, PileX(0), PileY(0)), 0.8);
    EXPECT_GT(ShareShowing(result.frames.at(FrameAt(carried)), first, PlaceX(0), PlaceY(0)), 0.8);
    const Picture eighth = ReadDemoPicture("puzzles/gl_frag_8.png");
    EXPECT_GT(ShareShowing(result.frames.at(FrameAt(carried)), eighth, (PileX(7) + PlaceX(7)) / 2,
                           (PileY(7) + PlaceY(7)) / 2),
              0.8);
    ExpectLamps(result, {kFragmentsDone}, {kFragmentsDone, 0, 0});
}

} // namespace
} // namespace bf::test
