// The journal in the game program, through the input replayer: in a new
// game's study the key writes three notes; the panel's diary button opens
// the book on the newest pages (2 and 3, only the left arrow shown), the
// left arrow turns back to pages 1 and 2 (only the right arrow), and the
// close button fades the book out over the study again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseMove = 2;

// The study's key, and the diary button's book
// (its rectangle 100 x 90 at W / 2 - 512, 630).
constexpr int kKeyX = 420, kKeyY = 600;
constexpr int kDiaryX = 683 - 512 + 50, kDiaryY = 675;
// The middles of the book's arrows (80 x 46 at 273 and 1003, 627) and of
// its close button (48 x 48 at 1133, 62).
constexpr int kLeftArrowX = 313, kRightArrowX = 1043, kArrowY = 650;
constexpr int kCloseX = 1157, kCloseY = 86;
// The notes' sketches (clips.xml's note_arrival, note_study and note_key),
// each at its clip's point on a page of 360 x 540 from (280, 70) on the
// left and (730, 70) on the right.
constexpr int kLeftPageX = 280 + 180, kRightPageX = 730 + 180;
constexpr int kHouseY = 70 + 180, kKeyPicY = 70 + 150, kKeypadY = 70 + 180;

TEST(JournalProgram, TheDiaryOpensTheBookAndItsArrowsTurnThePages)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    // Frame N is at 16 N ms of the game's clock.
    records.push_back(Record(24900, kMouseMove, 0, 0, Point(kKeyX, kKeyY)));
    AppendClick(records, 25000, kKeyX, kKeyY);
    records.push_back(Record(26900, kMouseMove, 0, 0, Point(kFoundBoxOkX, kFoundBoxOkY)));
    AppendClick(records, 27000, kFoundBoxOkX, kFoundBoxOkY);
    records.push_back(Record(29900, kMouseMove, 0, 0, Point(kDiaryX, kDiaryY)));
    AppendClick(records, 30000, kDiaryX, kDiaryY);
    records.push_back(Record(33900, kMouseMove, 0, 0, Point(kLeftArrowX, kArrowY)));
    AppendClick(records, 34000, kLeftArrowX, kArrowY);
    // The pointer leaves the arrow, so that it shows its normal look.
    records.push_back(Record(34500, kMouseMove, 0, 0, Point(683, 300)));
    records.push_back(Record(37900, kMouseMove, 0, 0, Point(kCloseX, kCloseY)));
    AppendClick(records, 38000, kCloseX, kCloseY);
    const ProgramResult result = RunNewGame(records, 1800, 2600, 25, "BF_JOURNAL_PROGRAM_DIR", "journal");
    ASSERT_FALSE(result.frames.empty());

    const Picture close = ReadDemoPicture("gui/journal/gui_journal_buttons_b_close_def.png");
    const Picture left = ReadDemoPicture("gui/journal/gui_journal_buttons_b_arow_left_def.png");
    const Picture right = ReadDemoPicture("gui/journal/gui_journal_buttons_b_arow_right_def.png");
    const Picture flame = ReadDemoPicture("items/obj_flame.png");
    const Picture house = ReadDemoPicture("gui/journal/note_pic_house.png");
    const Picture key = ReadDemoPicture("gui/journal/note_pic_key.png");
    const Picture keypad = ReadDemoPicture("gui/journal/note_pic_keypad.png");
    // Each frame is the open book on its newest pages (its left arrow
    // only), the book on its first pages (its right arrow only), each with
    // the notes its pages show, the study
    // (its flame as drawn) or none of them (a fade); the order of what was
    // seen, each once in a row.
    std::string order;
    std::string last;
    for (const auto& [number, captured] : result.frames) {
        std::string shown;
        if (ShareShowing(captured, close, kCloseX, kCloseY) > 0.8) {
            const bool leftShown = ShareShowing(captured, left, kLeftArrowX, kArrowY) > 0.8;
            const bool rightShown = ShareShowing(captured, right, kRightArrowX, kArrowY) > 0.8;
            // Which notes the two pages show, by their sketches.
            const auto onPage = [&](const Picture& sketch, int x, int y) {
                return ShareShowing(captured, sketch, x, y) > 0.6;
            };
            const std::string notes =
                onPage(house, kLeftPageX, kHouseY) && onPage(key, kRightPageX, kKeyPicY)      ? "arrival+study"
                : onPage(key, kLeftPageX, kKeyPicY) && onPage(keypad, kRightPageX, kKeypadY) ? "study+key"
                                                                                             : "?";
            if (leftShown && !rightShown)
                shown = "pages-2-3:" + notes;
            else if (rightShown && !leftShown)
                shown = "pages-1-2:" + notes;
        } else if (ShareShowing(captured, flame, kFlameX, kFlameY) > 0.6) {
            shown = "study";
        }
        NoteShown(order, last, shown);
    }
    EXPECT_EQ(order, "study pages-2-3:study+key pages-1-2:arrival+study study");
    // The notes are the quest's own: no clip is missing.
    EXPECT_EQ(result.log.find("does not load"), std::string::npos) << result.log;
}

} // namespace
} // namespace bf::test
