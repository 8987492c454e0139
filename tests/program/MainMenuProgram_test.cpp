// From the start to the main menu: the logo splash skipped by clicks, the
// click-to-continue invitation, the intro video, then the menu screen, whose
// buttons are drawn where "properties/mm_layout.xml" declares them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

constexpr int kMouseDown = 0;
constexpr int kMouseUp = 1;
constexpr int kMouseMove = 2;
constexpr const char* kSettings = "Lantern Hollow Games/Lantern Hollow/saves/settings.xml";

// How many of a grid of points inside the button's rectangle show its
// picture as drawn at its point: the frame shows the design area scaled.
int PointsShowingPicture(const Picture& frame, const Button& button, const std::string& texture)
{
    Picture picture;
    if (!ReadPng(FixturePath("../../data/gui/mainmenu/" + texture + ".png"), picture)) {
        ADD_FAILURE() << "cannot read " << texture;
        return 0;
    }
    const float scale = float(frame.width) / 1366.0f;
    int matching = 0;
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 5; ++column) {
            const int x = button.left + 14 + (button.width - 28) * column / 6;
            const int y = button.top + 10 + (button.height - 20) * row / 4;
            const uint32_t expected = picture.At(uint32_t(x - button.x), uint32_t(y - button.y));
            const uint32_t seen = frame.At(uint32_t(float(x) * scale), uint32_t(float(y) * scale));
            matching += Distance(expected, seen) <= 40;
        }
    }
    return matching;
}

void Click(std::vector<std::string>& records, int time, int x, int y)
{
    records.push_back(Record(time, kMouseDown, 0, 0, Point(x, y)));
    records.push_back(Record(time + 30, kMouseUp, 0, 0, Point(x, y)));
}

TEST(MainMenuProgram, FromTheSplashToTheMenu)
{
    const std::string layout = ReadFileBytes(FixturePath("../../data/properties/mm_layout.xml"));
    const Button play = LayoutButton(layout, "Play");
    std::vector<std::string> records;
    // Five clicks skip the five logos, the sixth starts the intro video.
    for (int i = 0; i < 5; ++i)
        Click(records, 300 + 200 * i, 683, 384);
    Click(records, 1800, 683, 384);
    // Over Play once the menu is up; a move far later keeps the replay on.
    records.push_back(Record(9500, kMouseMove, 0, 0, Point(play.left + 20, play.top + 20)));
    // Exit asks first: its question stays open over the menu.
    const Button exitButton = LayoutButton(layout, "Exit");
    records.push_back(Record(9800, kMouseDown, 0, 0, Point(exitButton.left + 150, exitButton.top + 30)));
    records.push_back(Record(9830, kMouseUp, 0, 0, Point(exitButton.left + 150, exitButton.top + 30)));
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = {{kSettings, "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\"/>\n"}};
    run.frames = {12, 1000};
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.log.find("[message]"), std::string::npos) << result.log;
    ASSERT_EQ(result.frames.count(12), 1u) << result.output;
    ASSERT_EQ(result.frames.count(1000), 1u) << result.output;

    // The splash: black around the first logo in the middle.
    const Picture& splash = result.frames.at(12);
    EXPECT_EQ(splash.At(5, splash.height - 5), 0x000000u);
    // The lantern of the first logo, fading in, lights the middle.
    EXPECT_NE(splash.At(splash.width / 2, splash.height * 230 / 558), 0x000000u);

    // The menu: every button's picture inside the rectangle its layout
    // declares, Play in its highlighted look under the pointer.
    const Picture& menu = result.frames.at(1000);
    ASSERT_GT(menu.width, 0u);
    for (const char* id : {"Play", "Options", "Profiles", "Guide", "Exit"}) {
        SCOPED_TRACE(id);
        const Button button = LayoutButton(layout, id);
        const std::string& shown = std::string(id) == "Play" ? button.sel : button.def;
        EXPECT_GE(PointsShowingPicture(menu, button, shown), 13);
        // Moved off its place (left, over the landscape, clear of every
        // button), the picture does not match.
        Button moved = button;
        moved.left -= 400;
        moved.x -= 400;
        EXPECT_LT(PointsShowingPicture(menu, moved, shown), 8);
    }
    // The question: the parchment panel centred on the screen, its Yes and
    // No buttons side by side 25 apart, 100 above its bottom.
    Picture panel, strip;
    ASSERT_TRUE(ReadPng(FixturePath("../../data/gui/dialogs/gui_dlg_back.png"), panel));
    ASSERT_TRUE(ReadPng(FixturePath("../../data/gui/dialogs/gui_dlg_button.png"), strip));
    const int left = (1366 - 520) / 2, top = (768 - 300) / 2;
    const float scale = float(menu.width) / 1366.0f;
    const auto seen = [&](float x, float y) { return menu.At(uint32_t(x * scale), uint32_t(y * scale)); };
    for (const auto& [x, y] : {std::pair{40, 40}, {480, 40}, {40, 260}, {480, 260}, {260, 30}})
        EXPECT_LE(Distance(panel.At(uint32_t(x), uint32_t(y)), seen(float(left + x), float(top + y))), 40)
            << x << "," << y;
    for (float buttonLeft : {520 / 2.0f - 150 - 12.5f, 520 / 2.0f + 12.5f})
        for (const auto& [x, y] : {std::pair{8, 25}, {140, 25}, {75, 8}})
            EXPECT_LE(Distance(strip.At(uint32_t(x), uint32_t(y)), seen(float(left) + buttonLeft + float(x), float(top + 200 + y))), 40)
                << buttonLeft << ": " << x << "," << y;
    // The highlighted look differs from the normal one where Play is drawn.
    EXPECT_LT(PointsShowingPicture(menu, LayoutButton(layout, "Play"), LayoutButton(layout, "Play").def), 8);
}

} // namespace
} // namespace bf::test
