// The main menu asks for its intro as "video/TM_MeinMenu_Fin.webm"; the
// demo holds "video/tm_meinmenu_fin.webm". File names fold case, so the
// intro plays after the click-to-continue: a picture that moves, with the
// menu's buttons not yet drawn, until the menu fades in.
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

// The intro starts with the sixth click, at 1.8 s; it runs six seconds.
constexpr uint32_t kEarly = FrameAt(3300), kLater = FrameAt(4800), kMenu = FrameAt(9500);

// How many of a grid of points of the button's picture the frame shows as
// they are (the frame shows the design area scaled).
int PointsShowingButton(const Picture& frame, const Button& button)
{
    const Picture picture = ReadDemoPicture("gui/mainmenu/" + button.def + ".png");
    const float scale = float(frame.width) / 1366.0f;
    int matching = 0;
    for (uint32_t y = picture.height / 4; y < picture.height; y += picture.height / 4)
        for (uint32_t x = 20; x + 20 < picture.width; x += 20)
            matching += picture.AlphaAt(x, y) > 250 &&
                        Distance(picture.At(x, y), frame.At(uint32_t(float(button.x + int(x)) * scale),
                                                            uint32_t(float(button.y + int(y)) * scale))) <= 40;
    return matching;
}

TEST(IntroVideoProgram, TheIntroPlaysBeforeTheMenu)
{
    std::vector<std::string> records;
    for (int i = 0; i < 5; ++i)
        AppendClick(records, 300 + 200 * i, 683, 384);
    AppendClick(records, 1800, 683, 384);
    records.push_back(Record(600000, 2, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = {{"Lantern Hollow Games/Lantern Hollow/saves/settings.xml",
                      "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\"/>\n"}};
    run.frames = {kEarly, kLater, kMenu};
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.log.find("[message]"), std::string::npos) << result.log;
    ASSERT_EQ(result.frames.size(), 3u) << result.output;
    if (const char* dir = std::getenv("BF_INTRO_FRAMES"))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/intro-" + std::to_string(number) + ".png", frame);

    const Button play = LayoutButton(ReadFileBytes(FixturePath("../../data/properties/mm_layout.xml")), "Play");
    const Picture& early = result.frames.at(kEarly);
    const Picture& later = result.frames.at(kLater);
    // The menu is up at the end, its button drawn.
    const Picture& menu = result.frames.at(kMenu);
    EXPECT_GE(PointsShowingButton(menu, play), 30);
    // Before, the intro's picture: not the menu screen, and moving as it
    // draws back from the lantern.
    int moved = 0, unlikeMenu = 0, lit = 0, all = 0;
    for (uint32_t y = 4; y < early.height; y += 8)
        for (uint32_t x = 4; x < early.width; x += 8) {
            ++all;
            moved += Distance(early.At(x, y), later.At(x, y)) > 30;
            unlikeMenu += Distance(early.At(x, y), menu.At(x, y)) > 30;
            lit += Distance(early.At(x, y), 0) > 40;
        }
    EXPECT_GT(unlikeMenu * 2, all) << unlikeMenu << " of " << all;
    EXPECT_GT(moved * 10, all) << moved << " of " << all;
    EXPECT_GT(lit * 2, all) << "a dark frame";
}

} // namespace
} // namespace bf::test
