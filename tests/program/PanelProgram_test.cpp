// The panel in play, through the input replayer: a new main story's study;
// the key is taken (its found box), then the lantern; the lantern is held
// from the strip and tried on the door (the wrong-action reaction), sent
// back with a right click; the key opens the door to the hall, and the
// hall's fireplace only earns a remark: the level goes on.
#include <gtest/gtest.h>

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
constexpr const char* kSaves = "Lantern Hollow Games/Lantern Hollow/saves/";

// The difficulty dialog and the start notice, as the play suite clicks them.
constexpr int kDifficultyOkX = (1366 - 520) / 2 + 80 + 75, kDifficultyOkY = (768 - 400) / 2 + 290 + 25;
constexpr int kNoticeOkX = 683, kNoticeOkY = (768 - 300) / 2 + 200 + 25;
// The study's key, lantern and door, the hall's fireplace.
constexpr int kKeyX = 420, kKeyY = 600;
constexpr int kLanternX = 1110, kLanternY = 570;
constexpr int kDoorX = 1100, kDoorY = 335;
constexpr int kFireX = 940, kFireY = 460;
// The strip's first two cells.
constexpr int kCellY = 768 - 135 + 88;
constexpr int kCell0X = 683 - 404 + 60 + 48, kCell1X = kCell0X + 98;

// The time (ms) of the first step; one follows every 2 s.
constexpr int kStart = 14000;

void Click(std::vector<std::string>& records, int time, int x, int y, int button = 0)
{
    records.push_back(Record(time, kMouseDown, 0, uint16_t(button), Point(x, y)));
    records.push_back(Record(time + 30, kMouseUp, 0, uint16_t(button), Point(x, y)));
}

// The present shown at a time, at 60 a second (the checks follow the order
// of what is seen, so the exact rate does not matter).
uint32_t FrameAtSixtyHertz(int ms)
{
    return uint32_t(ms * 60 / 1000);
}

// The share of the picture's lit pixels that the frame shows as they are,
// the picture's top-left corner at (x, y) in design coordinates.
double ShareAt(const Picture& frame, const Picture& picture, int x, int y)
{
    const float scale = float(frame.width) / 1366.0f;
    int lit = 0, matching = 0;
    for (uint32_t py = 1; py + 1 < picture.height; py += 3)
        for (uint32_t px = 1; px + 1 < picture.width; px += 3) {
            const uint32_t colour = picture.At(px, py);
            if (Distance(colour, 0) < 60)
                continue;
            ++lit;
            matching += Distance(colour, frame.At(uint32_t((float(x) + float(px)) * scale),
                                                  uint32_t((float(y) + float(py)) * scale))) <= 40;
        }
    return lit ? double(matching) / lit : 0;
}

Picture ReadPicture(const std::string& path)
{
    Picture picture;
    EXPECT_TRUE(ReadPng(FixturePath("../../data/" + path), picture)) << path;
    return picture;
}

TEST(PanelProgram, TakesItemsTriesAWrongOneOpensTheDoorAndWarmsAtTheFire)
{
    std::vector<std::string> records;
    for (int i = 0; i < 5; ++i)
        Click(records, 300 + 200 * i, 683, 384);
    Click(records, 1800, 683, 384);
    const Button play = LayoutButton(ReadFileBytes(FixturePath("../../data/properties/mm_layout.xml")), "Play");
    Click(records, 10000, play.left + 20, play.top + 20);
    Click(records, 10800, kDifficultyOkX, kDifficultyOkY);
    Click(records, 11600, kNoticeOkX, kNoticeOkY);
    struct Step {
        int x, y, button;
    };
    const std::vector<Step> steps = {
        {kKeyX, kKeyY, 0},         // 0: the key into the found box
        {kFoundBoxOkX, kFoundBoxOkY, 0}, // 1: the box closes, the key flies
        {kLanternX, kLanternY, 0}, // 2: the lantern
        {kFoundBoxOkX, kFoundBoxOkY, 0}, // 3
        {kCell1X, kCellY, 0},      // 4: the lantern to the cursor
        {kDoorX, kDoorY, 0},       // 5: the wrong item on the door
        {600, 400, 1},             // 6: back into its cell
        {kCell0X, kCellY, 0},      // 7: the key to the cursor
        {kDoorX, kDoorY, 0},       // 8: the door opens the hall
        {kFireX, kFireY, 0},       // 9: the fireplace: a remark, no end
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const int time = kStart + int(i) * 2000;
        // A strip that slid away comes back when the pointer reaches the
        // bottom edge.
        if (steps[i].y == kCellY)
            records.push_back(Record(time - 700, kMouseMove, 0, 0, Point(683, 760)));
        AppendPress(records, time, steps[i].x, steps[i].y, steps[i].button);
    }
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = {
        {std::string(kSaves) + "abcd1234.prf", "<?xml version=\"1.0\"?>\n<Profile name=\"Ann\" uid=\"abcd1234\" tutorial=\"1\"/>\n"},
        {std::string(kSaves) + "settings.xml", "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" "
                                               "preserve_aspect_ratio=\"true\" current_profile_uid=\"abcd1234\"/>\n"},
    };
    // Every 12th present from the first step on; the presents run behind
    // the clock by a little more the longer the game runs, so the checks
    // follow the order of what is seen rather than its times.
    for (uint32_t number = FrameAtSixtyHertz(kStart) - 20; number <= 2200; number += 12)
        run.frames.push_back(number);
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.size(), run.frames.size()) << result.output;
    if (const char* dir = std::getenv("BF_PANEL_PROGRAM_DIR"))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/panel-" + std::to_string(number) + ".png", frame);

    const Picture box = ReadPicture("gui/gamepanel/gui_gamepanel_youfind.png");
    const Picture key = ReadPicture("items/obj_key.png");
    std::string scenes;
    bool boxSeen = false, keyInStrip = false, bubbleSeen = false;
    for (const auto& [number, frame] : result.frames) {
        const bool boxShown = ShareAt(frame, box, 683 - 200, 200) > 0.8;
        // The found box hides the scene; it comes up in the study only.
        const char scene = boxShown ? 's' : SceneOf(frame);
        const bool keyShown = ShareAt(frame, key, kCell0X - 48, kCellY - 24) > 0.6;
        const bool bubble = BrightPixels(frame, 0, 20) > 20;
        std::printf("frame %u: scene %c box %d key in strip %d bubble %d\n", number, scene, boxShown, keyShown, bubble);
        // Frames of a fade through black between scenes show none of them.
        if (scene != '?' && (scenes.empty() || scenes.back() != scene))
            scenes += scene;
        if (scene == 's') {
            boxSeen = boxSeen || boxShown;
            keyInStrip = keyInStrip || (keyShown && !boxShown);
            bubbleSeen = bubbleSeen || bubble;
        }
    }
    // The found box and then the key in its cell; the wrong item's bubble;
    // the study and the hall after the key, each once and in this order:
    // the fireplace leaves the player in the hall.
    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(keyInStrip);
    EXPECT_TRUE(bubbleSeen);
    EXPECT_EQ(scenes, "sh");
    EXPECT_TRUE(LogHasLines(result.log, {"app init complete..."}));
}

} // namespace
} // namespace bf::test
