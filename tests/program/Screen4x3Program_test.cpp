// A 4:3 screen: full screen at 1024 x 768 (the size of the offscreen
// desktop) gives a design area of 1024 x 768. The menu and the play screen
// keep their middles: what a 1366 x 768 window shows, cut by 171 columns on
// each side, at full height and at the same scale, with the menu's buttons
// and the panel whole. The same first minutes of a new game are played in
// both, and their frames compared; and on the 4:3 screen every doorway of
// the puzzle hall and of the rooms off it is walked through and back.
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

constexpr int kCut = kCut4x3;
// The presents compared: the menu before Play, the study as the game
// starts, the strip open with the key taken, the hall behind the door.
constexpr uint32_t kMenu = FrameAt(9600), kStudy = FrameAt(13600), kStrip = FrameAt(17900), kHall = FrameAt(23500);

// The first minutes of a new game for a screen whose design area is
// `width` wide: every point of the 1366-wide design moves left by half of
// what the narrower area lacks.
std::vector<std::string> FirstMinutes(int width)
{
    const int shift = (1366 - width) / 2;
    std::vector<std::string> records;
    for (int i = 0; i < 5; ++i)
        AppendClick(records, 300 + 200 * i, 683 - shift, 384);
    AppendClick(records, 1800, 683 - shift, 384);
    const Button play = LayoutButton(ReadFileBytes(FixturePath("../../data/properties/mm_layout.xml")), "Play");
    records.push_back(Record(9000, 2, 0, 0, Point(play.left + 20 - shift, play.top + 20)));
    AppendClick(records, 10000, play.left + 20 - shift, play.top + 20);
    AppendClick(records, 10800, kDifficultyOkX - shift, kDifficultyOkY);
    AppendClick(records, 11600, kNoticeOkX - shift, kNoticeOkY);
    // The key on the floor, its found box, the strip with it.
    AppendPress(records, 14000, 420 - shift, 600);
    AppendPress(records, 16000, kFoundBoxOkX - shift, kFoundBoxOkY);
    records.push_back(Record(17300, 2, 0, 0, Point(683 - shift, 760)));
    // The key from the strip onto the door: the hall.
    AppendPress(records, 18000, kStripCellX - shift, kStripCellY);
    AppendPress(records, 20000, 1100 - shift, 335);
    records.push_back(Record(21500, 2, 0, 0, Point(683 - shift, 300)));
    return records;
}

ProgramResult RunOnScreen(int screenMode, int width)
{
    const std::vector<std::pair<std::string, std::string>> files = NewGameUserFiles(screenMode);
    std::vector<std::string> records = FirstMinutes(width);
    records.push_back(Record(600000, 2, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = files;
    run.environment = {{"BF_TEST_SEED", "7"}};
    run.frames = {kMenu, kStudy, kStrip, kHall};
    ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.log.find("[message]"), std::string::npos) << result.log;
    if (const char* dir = std::getenv("BF_SCREEN_FRAMES"))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/screen" + std::to_string(width) + "-" + std::to_string(number) + ".png",
                     frame);
    return result;
}

// The share of a grid of points of the narrow frame that shows what the
// wide frame shows kCut design columns further right. The wide window is
// fitted into the desktop, so its frame shows the design area scaled. The
// replayer's marker in the top-left corner of the window is left out.
double ShareShowingTheMiddle(const Picture& narrow, const Picture& wide)
{
    const float scaleX = float(wide.width) / 1366.0f, scaleY = float(wide.height) / 768.0f;
    int same = 0, all = 0;
    for (uint32_t y = 2; y < 768; y += 6) {
        for (uint32_t x = 2; x < 1024; x += 6) {
            if (x < 48 && y < 48)
                continue;
            ++all;
            same += Distance(narrow.At(x, y), wide.At(uint32_t(float(x + kCut) * scaleX), uint32_t(float(y) * scaleY))) <= 24;
        }
    }
    return double(same) / all;
}

TEST(Screen4x3Program, TheMenuAndTheFirstMinutesKeepTheirMiddleWhole)
{
    const ProgramResult narrow = RunOnScreen(1, 1024);
    const ProgramResult wide = RunOnScreen(0, 1366);
    ASSERT_EQ(narrow.frames.size(), 4u) << narrow.output;
    ASSERT_EQ(wide.frames.size(), 4u) << wide.output;
    EXPECT_NE(narrow.log.find("InitGraphics called with m_SourceWidth=1366 m_SourceHeight=768 m_Width=1024 "
                              "m_Height=768 m_IsFullscreen=1"),
              std::string::npos);
    for (uint32_t frame : {kMenu, kStudy, kStrip, kHall}) {
        const Picture& a = narrow.frames.at(frame);
        const Picture& b = wide.frames.at(frame);
        ASSERT_EQ(a.width, 1024u);
        ASSERT_EQ(a.height, 768u);
        ASSERT_GT(b.width, 900u);
        ASSERT_NEAR(double(b.width) / b.height, 1366.0 / 768, 0.01) << b.width << " x " << b.height;
        EXPECT_GE(ShareShowingTheMiddle(a, b), 0.9) << "present " << frame;
    }

    // The menu's buttons lie whole on the screen, where the layout puts
    // them less the cut: the right end of each picture too.
    const std::string layout = ReadFileBytes(FixturePath("../../data/properties/mm_layout.xml"));
    const Picture& menu = narrow.frames.at(kMenu);
    for (const char* id : {"Play", "Options", "Profiles", "Guide", "Exit"}) {
        const Button button = LayoutButton(layout, id);
        const Picture picture = ReadDemoPicture("gui/mainmenu/" + button.def + ".png");
        const bool hovered = std::string(id) == "Play";
        const Picture shown = hovered ? ReadDemoPicture("gui/mainmenu/" + button.sel + ".png") : picture;
        ASSERT_LE(button.x - kCut + int(picture.width), 1024) << id;
        int matching = 0, points = 0;
        for (uint32_t y = picture.height / 4; y < picture.height; y += picture.height / 4) {
            for (uint32_t x = 12; x + 8 < picture.width; x += 24) {
                if (shown.AlphaAt(x, y) < 250)
                    continue;
                ++points;
                matching += Distance(menu.At(uint32_t(button.x - kCut) + x, uint32_t(button.y) + y),
                                     shown.At(x, y)) <= 40;
            }
        }
        EXPECT_GT(points, 10) << id;
        EXPECT_GE(matching * 10, points * 9) << id;
    }

    // The study fills the screen down to the panel: no black band under
    // the scene.
    const Picture& study = narrow.frames.at(kStudy);
    int dark = 0;
    for (uint32_t y = 560; y < 600; y += 4)
        for (uint32_t x = 200; x < 824; x += 8)
            dark += Distance(study.At(x, y), 0) < 12;
    EXPECT_LT(dark, 20) << "a black band above the panel";
}

// At 1024 x 768 every way between the hall, the puzzle hall and the rooms
// off it lies on the screen: the hall's door to the puzzle hall, the
// annex's hatch and its doorway back, the parlour's rug and (once the
// storyteller has been clicked through) its doorway back, the walkers'
// hatch and their ladder back; then the doorway back to the hall. Each
// arrival is told by its frame.
TEST(Screen4x3Program, EveryWayOffThePuzzleHallAndBackIsOnTheScreen)
{
    std::vector<std::string> records;
    AppendWayToPuzzleHall(records);
    struct Stop {
        int time, x, y;
        char arrival;
    };
    const std::vector<Stop> stops = {
        {26500, kAnnexHatchX, kAnnexHatchY, 'a'},
        {30000, kAnnexToPuzzlesX, kAnnexToPuzzlesY, 'p'},
        {33500, kRugX, kRugY, 'd'},
        {48500, kParlourToPuzzlesX, kParlourToPuzzlesY, 'p'},
        {52000, kWalkersHatchX, kWalkersHatchY, 'w'},
        {55500, kWalkersToPuzzlesX, kWalkersToPuzzlesY, 'p'},
        {59000, kPuzzleHallToHallX, kPuzzleHallToHallY, 'h'},
    };
    for (const Stop& stop : stops)
        AppendPress(records, stop.time, stop.x, stop.y);
    // The storyteller's three lines, each clicked on; the way back is taken
    // once his closing remark has gone.
    for (int time : {35940, 37940, 40440})
        AppendPress(records, time - 100, 683, 300);
    // The hall before its door, the puzzle hall, then each stop's arrival
    // 3 s after its click.
    const uint32_t kHallSeen = FrameAt(22800), kPuzzleHallSeen = FrameAt(26000);
    std::vector<uint32_t> frames = {kHallSeen, kPuzzleHallSeen};
    for (const Stop& stop : stops)
        frames.push_back(FrameAt(stop.time + 3000));
    const ProgramResult result =
        RunNewGame(Shifted(records, -kCut), frames, "BF_SCREEN_FRAMES", "screen1024-rooms", NewGameUserFiles(1));
    ASSERT_EQ(result.frames.size(), frames.size()) << result.output;
    EXPECT_EQ(result.log.find("[message]"), std::string::npos) << result.log;
    for (const auto& [number, frame] : result.frames) {
        ASSERT_EQ(frame.width, 1024u);
        ASSERT_EQ(frame.height, 768u);
    }

    // The hall shows its door to the puzzle hall whole.
    const Picture& hall = result.frames.at(kHallSeen);
    EXPECT_EQ(SceneOf(hall), 'h');
    EXPECT_GT(ShareShowing(hall, ReadDemoPicture("puzzles/pz_door.png"), kPuzzleDoorX, kPuzzleDoorY), 0.9);
    EXPECT_EQ(SceneOf(result.frames.at(kPuzzleHallSeen)), 'p');
    for (size_t i = 0; i < stops.size(); ++i)
        EXPECT_EQ(SceneOf(result.frames.at(frames[i + 2])), stops[i].arrival) << "after the click at " << stops[i].time;
    // The puzzle hall's hatches and rug lie whole on the screen.
    const Picture& puzzleHall = result.frames.at(kPuzzleHallSeen);
    EXPECT_GT(ShareShowing(puzzleHall, ReadDemoPicture("puzzles/pz_annex_hatch.png"), kAnnexHatchX, kAnnexHatchY), 0.9);
    EXPECT_GT(ShareShowing(puzzleHall, ReadDemoPicture("puzzles/dl_to_dialog.png"), kRugX, kRugY), 0.9);
    EXPECT_GT(ShareShowing(puzzleHall, ReadDemoPicture("puzzles/wk_hatch.png"), kWalkersHatchX, kWalkersHatchY), 0.9);
}

} // namespace
} // namespace bf::test
