// The collector's edition's collectible in the game program, through the
// input replayer: in a new game's study the box's close-up shows the medal;
// a click takes it, the collection popup comes up in the top-left corner
// while the medal fades, and the close-up shows the bare box once it is
// gone. The standard edition's close-up shows its coin but never offers the medal. Frame N is at
// 16 N ms of the game's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseMove = 2;

// The study's box; the medal in its close-up (900 x 480 from (233, 79) on
// the screen, the close-up's point (650, 360)).
constexpr int kBoxX = 703, kBoxY = 396;
constexpr int kMedalX = 233 + 650, kMedalY = 79 + 360;
// The coin in the same close-up (its point (450, 300)), in both editions.
constexpr int kCoinX = 233 + 450, kCoinY = 79 + 300;
// The collection popup's background in the top-left corner.
constexpr int kPopupX = 245, kPopupY = 90;

std::vector<std::string> TakeTheMedal(bool ceChooser)
{
    std::vector<std::string> records;
    if (ceChooser)
        AppendCollectorsNewGame(records);
    else
        AppendNewGame(records);
    records.push_back(Record(15500, kMouseMove, 0, 0, Point(kBoxX, kBoxY)));
    AppendClick(records, 16000, kBoxX, kBoxY);
    records.push_back(Record(17500, kMouseMove, 0, 0, Point(kMedalX, kMedalY)));
    AppendClick(records, 18000, kMedalX, kMedalY);
    return records;
}

// The presents at these times of the game's clock.
std::vector<uint32_t> FramesAt(const std::vector<int>& times)
{
    std::vector<uint32_t> frames;
    for (int time : times)
        frames.push_back(uint32_t(time / kFrameMs));
    return frames;
}

TEST(CollectibleProgram, TheMedalInTheBoxIsTakenOnceInTheCollectorsEdition)
{
    const std::vector<int> times = {17300, 18300, 19500, 21000};
    const ProgramResult result =
        RunNewGame(TakeTheMedal(true), FramesAt(times), "BF_COLLECTIBLE_PROGRAM_DIR", "collectible",
                   NewGameUserFiles(), true);
    ASSERT_EQ(result.frames.size(), times.size());
    const Picture medal = ReadDemoPicture("items/obj_medal.png");
    const Picture popup = ReadDemoPicture("gui/gamepanel/ach_bkg.png");
    const auto at = [&](int time) -> const Picture& { return result.frames.at(uint32_t(time / kFrameMs)); };
    EXPECT_GT(ShareShowing(at(17300), medal, kMedalX, kMedalY), 0.6);
    // The popup's browns are close to the wall's: it is compared where it
    // differs from the study as seen before the take.
    EXPECT_GT(ShareShowing(at(19500), popup, kPopupX, kPopupY, &at(17300)), 0.6);
    EXPECT_LT(ShareShowing(at(19500), medal, kMedalX, kMedalY), 0.3);
    EXPECT_LT(ShareShowing(at(21000), medal, kMedalX, kMedalY), 0.3);
    // The player's profile holds the camera collection's second piece.
    const std::string profile = result.userFiles.at(NewGameUserFiles()[0].first);
    EXPECT_NE(profile.find("collections=\"001000"), std::string::npos) << profile;
}

TEST(CollectibleProgram, TheStandardEditionNeverOffersTheMedal)
{
    const std::vector<int> times = {17300, 19500};
    const ProgramResult result =
        RunNewGame(TakeTheMedal(false), FramesAt(times), "BF_COLLECTIBLE_PROGRAM_DIR", "standard");
    ASSERT_EQ(result.frames.size(), times.size());
    const Picture medal = ReadDemoPicture("items/obj_medal.png");
    const Picture popup = ReadDemoPicture("gui/gamepanel/ach_bkg.png");
    const auto at = [&](int time) -> const Picture& { return result.frames.at(uint32_t(time / kFrameMs)); };
    // The close-up is open, its coin showing, before and after the click
    // where the medal would be; the click takes nothing.
    const Picture coin = ReadDemoPicture("items/obj_coin.png");
    EXPECT_GT(ShareShowing(at(17300), coin, kCoinX, kCoinY), 0.6);
    EXPECT_GT(ShareShowing(at(19500), coin, kCoinX, kCoinY), 0.6);
    EXPECT_LT(ShareShowing(at(17300), medal, kMedalX, kMedalY), 0.3);
    EXPECT_LT(ShareShowing(at(19500), popup, kPopupX, kPopupY, &at(17300)), 0.3);
    const std::string profile = result.userFiles.at(NewGameUserFiles()[0].first);
    EXPECT_EQ(profile.find("collections=\"001"), std::string::npos) << profile;
}

} // namespace
} // namespace bf::test
