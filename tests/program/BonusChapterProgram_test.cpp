// The collector's edition's bonus chapter in the game program, through the
// input replayer: a player who has finished the main story chooses the bonus
// chapter in Play's chooser; the attic comes up, the key by the boxes goes
// into the strip and opens the chest, and a moment later the chapter ends:
// the main menu returns and the profile records the bonus chapter as finished. Frame N is
// at 16 N ms of the game's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseMove = 2;

// The chooser (690 x 420 in the middle) and its bonus panel (290 x 300 from
// (351, 72) in it).
constexpr int kBonusX = (1366 - 690) / 2 + 351 + 145, kBonusY = (768 - 420) / 2 + 72 + 150;
// The attic's key and chest.
constexpr int kKeyX = 470, kKeyY = 590;
constexpr int kChestX = 1010, kChestY = 560;
constexpr int kChestTime = 17000;

std::vector<std::pair<std::string, std::string>> MainStoryFinishedFiles()
{
    std::vector<std::pair<std::string, std::string>> files = NewGameUserFiles();
    // The story finished and the bonus chapter unlocked (extras 16 + 128).
    files[0].second = "<?xml version=\"1.0\"?>\n<Profile name=\"Ann\" uid=\"abcd1234\" tutorial=\"1\" "
                      "unlock_extras=\"144\" curlevel=\"3\"/>\n";
    return files;
}

TEST(BonusChapterProgram, TheChestOpenedByTheKeyEndsTheChapter)
{
    std::vector<std::string> records;
    AppendPlay(records);
    const auto press = [&](int time, int x, int y) {
        records.push_back(Record(time - 300, kMouseMove, 0, 0, Point(x, y)));
        AppendClick(records, time, x, y);
    };
    press(10800, kBonusX, kBonusY);
    press(13000, kKeyX, kKeyY);
    press(14500, kFoundBoxOkX, kFoundBoxOkY);
    records.push_back(Record(15500, kMouseMove, 0, 0, Point(683, 760)));
    press(16000, kStripCellX, kStripCellY);
    press(kChestTime, kChestX, kChestY);
    const std::vector<int> times = {12500, 13800, 16300, kChestTime + 1000, kChestTime + 3500};
    std::vector<uint32_t> frames;
    for (int time : times)
        frames.push_back(uint32_t(time / kFrameMs));
    const ProgramResult result =
        RunNewGame(records, frames, "BF_BONUS_PROGRAM_DIR", "bonus", MainStoryFinishedFiles(), true);
    ASSERT_EQ(result.frames.size(), times.size());
    const auto at = [&](int time) -> const Picture& { return result.frames.at(uint32_t(time / kFrameMs)); };

    const Picture key = ReadDemoPicture("items/obj_key.png");
    const Picture chest = ReadDemoPicture("scenes/ce_chest_open.png");
    EXPECT_GT(ShareShowing(at(12500), key, kKeyX, kKeyY), 0.6);
    EXPECT_LT(ShareShowing(at(13800), key, kKeyX, kKeyY), 0.3);
    // The open chest is much like the closed one: it is compared where it
    // differs from the attic as first seen.
    EXPECT_GT(ShareShowing(at(kChestTime + 1000), chest, kChestX, 520, &at(12500)), 0.6);
    // The chapter is over: the menu is back, and the profile says so.
    EXPECT_LT(ShareShowing(at(kChestTime + 3500), chest, kChestX, 520, &at(12500)), 0.3);
    const auto profile = result.userFiles.find("Lantern Hollow Games/Lantern Hollow/saves/abcd1234.prf");
    ASSERT_NE(profile, result.userFiles.end());
    EXPECT_NE(profile->second.find("curlevel=\"2\""), std::string::npos) << profile->second;
    // Every picture, text and sound the chapter asked for was there.
    EXPECT_EQ(result.log.find("not found"), std::string::npos) << result.log;
}

} // namespace
} // namespace bf::test
