// The game panel's buttons and overlays in the game program, through the
// input replayer, in a new game's study (whose scripts give the panel its
// companion and the level's task at the start): the task button opens the
// task list with the task on its form and a click elsewhere closes it; the
// companion's portrait puts the companion at the cursor; a collectible
// shows its popup; the knob of the door glints and the view closes in on
// the door; and the menu button opens the pause menu, which hosts the
// options and the difficulty dialogs, and whose Continue resumes the game.
// The collector's edition adds the collection and guide buttons and shows
// an achievement's popup when the door's opening unlocks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseMove = 2;

// The panel's buttons on the 1366 x 768 design area: the menu button
// (110 x 36 from (W/2 - 519, 729)), the task button on the strip (130 x 45
// from (W/2 - 325, 636)) and the companion's portrait (53 x 60 from
// (W/2 + 397, 708)).
constexpr int kMenuX = 683 - 519 + 55, kMenuY = 729 + 18;
constexpr int kTaskX = 683 - 325 + 65, kTaskY = 636 + 22;
constexpr int kHelperX = 683 + 397 + 26, kHelperY = 708 + 30;
// The pause menu (420 x 420, centred 80 above the middle) and its Continue
// button (220 x 50 from (100, 95) in it).
constexpr int kPauseLeft = (1366 - 420) / 2, kPauseTop = (768 - 420) / 2 - 80;
constexpr int kContinueX = kPauseLeft + 100 + 110, kContinueY = kPauseTop + 95 + 25;
constexpr int kOptionsX = kContinueX, kOptionsY = kContinueY + 75;
constexpr int kDifficultyX = kContinueX, kDifficultyY = kContinueY + 150;
// The options window (540 x 520) over it, centred 80 above the middle, and
// its Cancel button (180 x 50 from (290, 420) in it).
constexpr int kOptionsCancelX = (1366 - 540) / 2 + 290 + 90, kOptionsCancelY = (768 - 520) / 2 - 80 + 420 + 25;
// In the study: the camera piece by the window and the door's knob.
constexpr int kCameraX = 380, kCameraY = 470;
constexpr int kKnobX = 1169, kKnobY = 340;

// A new game with the recording's steps; frames are captured around each
// time asked for (five frames, 4 apart, from 8 before), and written into the
// folder BF_PANEL_BUTTONS_DIR names when it is set.
struct Captured {
    ProgramResult result;
    // The first frame captured at or after the time.
    const Picture& At(int ms) const
    {
        const auto found = result.frames.lower_bound(FrameAt(ms));
        return found == result.frames.end() ? empty : found->second;
    }
    Picture empty;
};

Captured Play(std::vector<std::string> records, const std::vector<int>& times, const std::string& prefix,
              bool collectorsEdition = false)
{
    std::vector<uint32_t> frames;
    for (int time : times)
        frames.push_back(FrameAt(time));
    Captured run;
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));
    ProgramRun program;
    program.recording = RecordingFile(records);
    program.userFiles = NewGameUserFiles();
    program.collectorsEdition = collectorsEdition;
    program.frames = frames;
    run.result = RunGame(program);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_EQ(run.result.frames.size(), frames.size()) << run.result.output;
    if (const char* dir = std::getenv("BF_PANEL_BUTTONS_DIR"))
        for (const auto& [number, frame] : run.result.frames)
            WritePng(std::string(dir) + "/" + prefix + "-" + std::to_string(number) + ".png", frame);
    // Every picture, clip and sound the panel asked for was there.
    EXPECT_EQ(run.result.log.find("not found"), std::string::npos) << run.result.log;
    return run;
}

// Whether a rectangle (design coordinates) shows paper or parchment: the
// task form and the dialogs are bright, the study behind them dark.
bool PaperAt(const Picture& frame, int x, int y, int width, int height)
{
    return MeanColour(frame, x, y, width, height).red > 180;
}

// The task list's form above the strip.
bool FormShown(const Picture& frame)
{
    return PaperAt(frame, 330, 548, 700, 40);
}

// The study's window (its middle) is bright blue unless the view has closed
// in on the door, which pushes it off the left edge.
int WindowBlue(const Picture& frame)
{
    return MeanColour(frame, 200, 150, 200, 250).blue;
}

TEST(PanelButtonsProgram, TaskListHelperPopupAndAttention)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    // The strip comes up as the pointer reaches the bottom edge; the pointer
    // then rests on the task button, which shows its hover look.
    records.push_back(Record(14000, kMouseMove, 0, 0, Point(683, 760)));
    records.push_back(Record(14600, kMouseMove, 0, 0, Point(kTaskX, kTaskY)));
    AppendClick(records, 15000, kTaskX, kTaskY);
    // Any click closes the list.
    AppendClick(records, 17000, 1300, 100);
    AppendClick(records, 19000, kHelperX, kHelperY);
    records.push_back(Record(19500, kMouseMove, 0, 0, Point(700, 450)));
    // The companion fetches the camera piece.
    records.push_back(Record(20800, kMouseMove, 0, 0, Point(kCameraX, kCameraY)));
    AppendClick(records, 21200, kCameraX, kCameraY);
    // The knob glints (six frames of 90 ms), then the view closes in on the
    // door for 300 + 700 + 400 ms.
    records.push_back(Record(26000, kMouseMove, 0, 0, Point(kKnobX, kKnobY)));
    AppendClick(records, 26500, kKnobX, kKnobY);
    const Captured run = Play(records, {13500, 14800, 16000, 18000, 20500, 22200, 26000, 26600, 26800, 27400, 27900,
                                        29500},
                              "panel-buttons");
    ASSERT_FALSE(run.result.frames.empty());
    const auto picture = [](const char* name) { return ReadDemoPicture(std::string("gui/gamepanel/") + name + ".png"); };

    // The panel's buttons in their places (the middles of their pictures).
    struct Shown {
        const char* name;
        int x, y, time;
    };
    const Shown buttons[] = {
        {"local_gp_menu_def", kMenuX, kMenuY, 13500},
        {"gui_gamepanel_dnev", 221, 660, 13500},
        {"gui_gamepanel_compas", 222, 715, 13500},
        {"gui_gamepanel_gp_tobin_def", kHelperX, kHelperY, 13500},
        {"local_gp_task_def", kTaskX, kTaskY, 13500},
        {"local_gp_task_sel", kTaskX, kTaskY, 14800},
    };
    for (const Shown& shown : buttons)
        EXPECT_GT(ShareShowing(run.At(shown.time), picture(shown.name), shown.x, shown.y), 0.6) << shown.name;

    // The task list open with its task, then closed by the click beside it.
    EXPECT_FALSE(FormShown(run.At(14800)));
    EXPECT_TRUE(FormShown(run.At(16000)));
    EXPECT_FALSE(FormShown(run.At(18000)));

    // The companion at the cursor and gone from its place; after fetching
    // the piece it is back, and the collectible's popup shows in the
    // top-left corner for its four seconds.
    const Picture companion = ReadDemoPicture("items/obj_pacan.png");
    const Picture popup = picture("ach_bkg");
    EXPECT_GT(ShareShowing(run.At(20500), companion, 700, 450), 0.6);
    EXPECT_LT(ShareShowing(run.At(20500), companion, 230, 600), 0.3);
    EXPECT_GT(ShareShowing(run.At(22200), companion, 230, 600), 0.6);
    // The popup's browns are close to the wall's: it is compared where it
    // differs from the wall it covers, as seen before it came.
    const Picture& wall = run.At(20500);
    EXPECT_GT(ShareShowing(run.At(22200), popup, 245, 90, &wall), 0.6);
    EXPECT_LT(ShareShowing(run.At(26000), popup, 245, 90, &wall), 0.3);

    // The glint over the knob in one of its frames, then the closer view,
    // then the study as it was.
    double glint = 0;
    for (int time : {26600, 26800})
        for (const char* frame : {"gui_glint_01", "gui_glint_02", "gui_glint_03", "gui_glint_04", "gui_glint_05"})
            glint = std::max(glint, ShareShowing(run.At(time), picture(frame), kKnobX, kKnobY));
    EXPECT_GT(glint, 0.6);
    EXPECT_GT(WindowBlue(run.At(26000)), 90);
    EXPECT_LT(WindowBlue(run.At(27400)), 60);
    EXPECT_LT(WindowBlue(run.At(27900)), 60);
    EXPECT_GT(WindowBlue(run.At(29500)), 90);
}

// The pause menu, left of its title; the options window, above the menu;
// the difficulty dialog, below it.
bool PauseMenuShown(const Picture& frame)
{
    return PaperAt(frame, kPauseLeft + 30, kPauseTop + 60, 60, 30);
}
bool OptionsShown(const Picture& frame)
{
    return PaperAt(frame, 500, 60, 300, 30);
}
bool DifficultyShown(const Picture& frame)
{
    return PaperAt(frame, 500, 535, 300, 30);
}

TEST(PanelButtonsProgram, TheMenuButtonPausesAndContinueResumes)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    records.push_back(Record(14000, kMouseMove, 0, 0, Point(kMenuX, kMenuY)));
    AppendClick(records, 14500, kMenuX, kMenuY);
    // The options over the menu, left by Cancel; the difficulty (the third
    // button of the standard edition), left by its OK.
    AppendClick(records, 16000, kOptionsX, kOptionsY);
    AppendClick(records, 18000, kOptionsCancelX, kOptionsCancelY);
    AppendClick(records, 20000, kDifficultyX, kDifficultyY);
    AppendClick(records, 22000, kDifficultyOkX, kDifficultyOkY);
    records.push_back(Record(23500, kMouseMove, 0, 0, Point(kContinueX, kContinueY)));
    AppendClick(records, 24000, kContinueX, kContinueY);
    // Play goes on: the task button opens the task list.
    records.push_back(Record(25500, kMouseMove, 0, 0, Point(683, 760)));
    records.push_back(Record(26000, kMouseMove, 0, 0, Point(kTaskX, kTaskY)));
    AppendClick(records, 26500, kTaskX, kTaskY);
    const Captured run = Play(records, {13800, 15500, 17000, 19000, 21000, 23000, 25000, 27500}, "pause");
    ASSERT_FALSE(run.result.frames.empty());
    struct Seen {
        int time;
        bool menu, options, difficulty;
    };
    const Seen seen[] = {
        {13800, false, false, false},
        {15500, true, false, false},
        {17000, true, true, false},
        {19000, true, false, false},
        {21000, true, false, true},
        {23000, true, false, false},
        {25000, false, false, false},
    };
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.time);
        const Picture& frame = run.At(s.time);
        EXPECT_EQ(PauseMenuShown(frame), s.menu);
        EXPECT_EQ(OptionsShown(frame), s.options);
        EXPECT_EQ(DifficultyShown(frame), s.difficulty);
    }
    EXPECT_TRUE(FormShown(run.At(27500)));
}

TEST(PanelButtonsProgram, TheCollectorsEditionAddsItsButtonsAndTheAchievementPopup)
{
    std::vector<std::string> records;
    AppendCollectorsNewGame(records);
    // The key into the strip, to the cursor and onto the door, whose
    // opening unlocks the first achievement.
    const auto press = [&](int time, int x, int y) {
        records.push_back(Record(time - 300, kMouseMove, 0, 0, Point(x, y)));
        AppendClick(records, time, x, y);
    };
    press(15000, 420, 600);
    press(17000, 683, 400);
    records.push_back(Record(18200, kMouseMove, 0, 0, Point(683, 760)));
    press(19000, 683 - 404 + 60 + 48, 768 - 135 + 88);
    press(20000, 1100, 335);
    const Captured run = Play(records, {14500, 18800, 22500}, "edition", true);
    ASSERT_FALSE(run.result.frames.empty());
    const auto picture = [](const std::string& path) { return ReadDemoPicture(path + ".png"); };
    // The collection button beside the portrait; the guide button on the
    // strip, right of its tab, while the strip is up.
    EXPECT_GT(ShareShowing(run.At(14500), picture("gui/gamepanel/gui_gamepanel_gp_collection_def"), 683 + 446 + 30,
                           694 + 37),
              0.6);
    EXPECT_GT(ShareShowing(run.At(18800), picture("gui/gamepanel/local_gp_guide_def"), 683 + 325 - 55, 636 + 22),
              0.6);
    // In the hall, the achievement's picture in its frame in the top-left
    // corner.
    EXPECT_GT(ShareShowing(run.At(22500), picture("gui/achievements/ach_pic_0"), 90, 90), 0.6);
    EXPECT_GT(ShareShowing(run.At(22500), picture("gui/gamepanel/ach_ramka"), 90, 90), 0.6);
}

} // namespace
} // namespace bf::test
