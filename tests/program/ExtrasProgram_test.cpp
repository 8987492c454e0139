// The extras of the collector's edition through recorded input: from the
// menu's Extras button to the hub, from the hub's Characters button to the
// character gallery, and a portrait grown to its big picture over the
// darkened screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/Recording.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

constexpr int kMouseDown = 0;
constexpr int kMouseUp = 1;
constexpr int kMouseMove = 2;
constexpr const char* kSaves = "Lantern Hollow Games/Lantern Hollow/saves/";
// The extras windows are 1010 x 680, centred on the 1366 x 768 screen.
constexpr int kWindowX = (1366 - 1010) / 2;
constexpr int kWindowY = (768 - 680) / 2;

void Click(std::vector<std::string>& records, int time, int x, int y)
{
    records.push_back(Record(time, kMouseDown, 0, 0, Point(x, y)));
    records.push_back(Record(time + 30, kMouseUp, 0, 0, Point(x, y)));
}

TEST(ExtrasProgram, TheHubOpensTheCharacterGalleryAndAPortraitGrows)
{
    std::vector<std::string> records;
    // The logos, then the click that starts the intro video.
    for (int i = 0; i < 5; ++i)
        Click(records, 300 + 200 * i, 683, 384);
    Click(records, 1800, 683, 384);
    // Extras in the menu ("properties/mm_layout.xml": 906 496 308 60).
    Click(records, 9500, 1060, 526);
    // The hub's Characters button (its sixth, at 577 441, 230 x 130).
    Click(records, 10500, kWindowX + 577 + 115, kWindowY + 441 + 65);
    // The first portrait (at 77 137, 260 x 180).
    Click(records, 11500, kWindowX + 77 + 130, kWindowY + 137 + 90);
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));

    ProgramRun run;
    run.collectorsEdition = true;
    run.recording = RecordingFile(records);
    run.userFiles = {
        {std::string(kSaves) + "settings.xml",
         "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\"/>\n"},
        {std::string(kSaves) + "abcd1234.prf",
         "<?xml version=\"1.0\"?>\n<Profile name=\"Ann\" uid=\"abcd1234\" unlock_char=\"1\"/>\n"},
    };
    run.frames = {1000};
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.log.find("[message]"), std::string::npos) << result.log;
    EXPECT_EQ(result.log.find("has no window"), std::string::npos) << result.log;
    ASSERT_EQ(result.frames.count(1000), 1u) << result.output;
    const Picture& frame = result.frames.at(1000);
    const float scale = float(frame.width) / 1366.0f;
    const auto seen = [&](int x, int y) { return frame.At(uint32_t(float(x) * scale), uint32_t(float(y) * scale)); };

    // The big picture fills (60, 72, 888, 500) of the gallery over the
    // darkened menu; the pulsing lights under the darkening may differ a little.
    EXPECT_TRUE(MatchesReference(frame, "extras_char_big_view", 40, 20000));
    // The portrait's moon, lit, in the upper right of the picture.
    EXPECT_GT(seen(kWindowX + 60 + 888 * 78 / 100, kWindowY + 72 + 100) & 0xFF, 180u);
    // Outside the gallery, and beyond it on every side, the menu is dark.
    for (const auto& [x, y] : {std::pair{40, 700}, {1330, 300}, {683, 760}, {683, 10}})
        for (int shift : {0, 8, 16})
            EXPECT_LT((seen(x, y) >> shift) & 0xFF, 90u) << x << "," << y;
}

} // namespace
} // namespace bf::test
