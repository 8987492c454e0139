// The widget test windows in the template previewer. The first, driven by
// the pointer: its Play button takes the over look under the pointer and the
// pressed look while held, a click on it plays the button's press sound, and
// the disabled Locked button keeps its grey look throughout. The second: a
// name typed into its edit field with recorded keys (a click for the focus,
// Ctrl+A over the old name, letters, an arrow, Backspace, End) shows in the
// field, and nothing else in the window changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
constexpr int kKeyDown = 5;
constexpr int kChar = 7;
constexpr int kCtrl = 2;
// The framework's codes of the keys, as the GUI manager hands them on.
constexpr uint16_t kKeyLeft = 10000;
constexpr uint16_t kKeyEnd = 10005;
constexpr uint16_t kKeyBackspace = 10011;
constexpr const char* kSettings = "Lantern Hollow Games/Lantern Hollow/saves/settings.xml";

// Design rectangles (1366x768) of the two buttons as the window lays them
// out: Play, then a 10 high spacer, then Locked, both 240x48.
struct Area {
    int left, top, right, bottom;
};
constexpr Area kPlay{563, 262, 803, 310};
constexpr Area kLocked{563, 320, 803, 368};
// Where the pointer goes: the Play button's left end, clear of its caption.
constexpr int kPointerX = 590, kPointerY = 286;

// The frames are taken well after each state began (60 frames a second at
// most, so frame 250 comes 4 s or more after the start) and before the next
// event: the held press and the end of a click last until the program quits.
constexpr uint32_t kBeforeFrame = 10;
constexpr uint32_t kLateFrame = 250;

// The previewer showing the window, with the recording's events.
ProgramRun PreviewerRun(const char* window, std::vector<std::string> records)
{
    // Far later: the replay stays on until the program quits.
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.arguments = {"-widget_id", window, "-widget_template", "window"};
    run.recording = RecordingFile(records);
    run.userFiles = {{kSettings, "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\"/>\n"}};
    return run;
}

ProgramRun PreviewerRun(bool release)
{
    std::vector<std::string> records = {
        Record(2000, kMouseMove, 0, 0, Point(kPointerX, kPointerY)),
        Record(2500, kMouseDown, 0, 0, Point(kPointerX, kPointerY)),
    };
    if (release)
        records.push_back(Record(2600, kMouseUp, 0, 0, Point(kPointerX, kPointerY)));
    return PreviewerRun("widget_test_window", records);
}

// The pixels of the design area's rectangle as the frame shows it scaled.
std::vector<uint32_t> Pixels(const Picture& frame, const Area& area)
{
    const float scale = float(frame.width) / 1366.0f;
    std::vector<uint32_t> pixels;
    for (uint32_t y = uint32_t(float(area.top) * scale); y < uint32_t(float(area.bottom) * scale); ++y)
        for (uint32_t x = uint32_t(float(area.left) * scale); x < uint32_t(float(area.right) * scale); ++x)
            pixels.push_back(frame.At(x, y));
    return pixels;
}

// How many pixels of the rectangle differ by more than the rasteriser's
// rounding between two frames.
size_t Changed(const Picture& a, const Picture& b, const Area& area)
{
    const std::vector<uint32_t> pa = Pixels(a, area), pb = Pixels(b, area);
    size_t changed = 0;
    for (size_t i = 0; i < pa.size() && i < pb.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(int((pa[i] >> shift) & 0xFF) - int((pb[i] >> shift) & 0xFF)) > 16) {
                ++changed;
                break;
            }
    return changed;
}

// Samples louder than silence in a 16-bit wave file's data.
size_t LoudSamples(const std::string& wave)
{
    const size_t data = wave.find("data");
    size_t loud = 0;
    for (size_t at = data == std::string::npos ? wave.size() : data + 8; at + 1 < wave.size(); at += 2) {
        const int16_t sample = int16_t(uint8_t(wave[at]) | uint8_t(wave[at + 1]) << 8);
        loud += std::abs(int(sample)) > 300;
    }
    return loud;
}

TEST(WidgetWindowProgram, PlayButtonFollowsThePointerAndAClickPlaysItsSound)
{
    // Held: the frame before the pointer comes and the one while pressed.
    ProgramRun held = PreviewerRun(false);
    held.frames = {kBeforeFrame, kLateFrame};
    const ProgramResult pressed = RunGame(held);
    EXPECT_EQ(pressed.exitCode, 0) << pressed.output;
    ASSERT_EQ(pressed.frames.count(kBeforeFrame), 1u) << pressed.output;
    ASSERT_EQ(pressed.frames.count(kLateFrame), 1u) << pressed.output;

    // Clicked: the pointer stays over the button after the release. The
    // mix goes to a wave file, where the press sound is the only sound.
    TempDir audio;
    WriteFileBytes(audio / "alsoft.conf", "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n"
                                          "frequency = 44100\n\n[wave]\nfile = " + audio / "mix.wav" + "\n");
    ProgramRun click = PreviewerRun(true);
    click.frames = {kLateFrame};
    click.environment = {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", audio / "alsoft.conf"}};
    const ProgramResult clicked = RunGame(click);
    EXPECT_EQ(clicked.exitCode, 0) << clicked.output;
    ASSERT_EQ(clicked.frames.count(kLateFrame), 1u) << clicked.output;

    const Picture& normal = pressed.frames.at(kBeforeFrame);
    const Picture& down = pressed.frames.at(kLateFrame);
    const Picture& over = clicked.frames.at(kLateFrame);
    EXPECT_TRUE(MatchesReference(normal, "widget_window_normal"));
    EXPECT_TRUE(MatchesReference(down, "widget_window_pressed"));
    EXPECT_TRUE(MatchesReference(over, "widget_window_over"));

    // Play's right end, away from its caption and the pointer, shows each
    // look in turn; Locked stays as it was.
    const Area playEnd{740, kPlay.top + 4, kPlay.right - 8, kPlay.bottom - 4};
    const size_t endPixels = Pixels(normal, playEnd).size();
    EXPECT_GT(Changed(normal, over, playEnd), endPixels / 2);
    EXPECT_GT(Changed(normal, down, playEnd), endPixels / 2);
    EXPECT_GT(Changed(over, down, playEnd), endPixels / 2);
    EXPECT_EQ(Changed(normal, over, kLocked), 0u);
    EXPECT_EQ(Changed(normal, down, kLocked), 0u);
    const Area lockedEnd{740, kLocked.top + 4, kLocked.right - 8, kLocked.bottom - 4};
    for (uint32_t pixel : Pixels(normal, lockedEnd)) {
        const int r = int(pixel >> 16), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
        EXPECT_LE(std::max({r, g, b}) - std::min({r, g, b}), 24) << std::hex << pixel << " is not grey";
    }

    // The release inside the pressed button played its "click".
    EXPECT_GT(LoudSamples(ReadFileBytes(audio / "mix.wav")), 100u);
}

// The second window's edit field, 300 x 34 below the list, and the list's
// lines left of its scroll bar.
constexpr Area kEdit{533, 343, 833, 377};
constexpr Area kListLines{533, 190, 810, 330};

TEST(WidgetWindowProgram, ANameTypedIntoTheEditField)
{
    // A click on the field's right end gives it the focus; Ctrl+A takes
    // the whole old name, so the letters replace it: "Mirra", one step
    // left, Backspace takes the second "r", End, then " Fox".
    const int x = 800, y = 360;
    std::vector<std::string> records = {
        Record(2000, kMouseMove, 0, 0, Point(x, y)),
        Record(2100, kMouseDown, 0, 0, Point(x, y)),
        Record(2150, kMouseUp, 0, 0, Point(x, y)),
        Record(2300, kKeyDown, kCtrl, 'A', 0),
    };
    int at = 2400;
    const auto type = [&](const std::u16string& text) {
        for (char16_t unit : text)
            records.push_back(Record(at += 60, kChar, 0, unit, 0));
    };
    type(u"Mirra");
    records.push_back(Record(at += 60, kKeyDown, 0, kKeyLeft, 0));
    records.push_back(Record(at += 60, kKeyDown, 0, kKeyBackspace, 0));
    records.push_back(Record(at += 60, kKeyDown, 0, kKeyEnd, 0));
    type(u" Fox");
    ProgramRun run = PreviewerRun("widget_test_window_2", records);
    run.frames = {kBeforeFrame, kLateFrame};
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.count(kBeforeFrame), 1u) << result.output;
    ASSERT_EQ(result.frames.count(kLateFrame), 1u) << result.output;

    const Picture& before = result.frames.at(kBeforeFrame);
    const Picture& typed = result.frames.at(kLateFrame);
    EXPECT_TRUE(MatchesReference(typed, "widget_window_typed_name"));
    // The field's text changed; the list above it did not.
    const Area text{kEdit.left + 10, kEdit.top + 6, kEdit.left + 150, kEdit.bottom - 6};
    EXPECT_GT(Changed(before, typed, text), 50u);
    EXPECT_EQ(Changed(before, typed, kListLines), 0u);
}

} // namespace
} // namespace bf::test
