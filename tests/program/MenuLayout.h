#pragma once
// What the whole-program suites read of the demo's main-menu layout, the
// recorded way from the start into a new game, and how they compare
// captured pixels with the pictures the demo draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/ProgramRun.h"
#include "support/Recording.h"
#include "support/TestSupport.h"

namespace bf::test {

struct Button {
    int x = 0, y = 0;                   // where the picture is drawn
    int left = 0, top = 0, width = 0, height = 0; // the rectangle that takes clicks
    std::string def, sel;               // the pictures' texture ids
};

inline std::string Attribute(const std::string& text, size_t from, const std::string& name)
{
    const size_t at = text.find(name + "=\"", from);
    if (at == std::string::npos)
        return "";
    const size_t begin = at + name.size() + 2;
    return text.substr(begin, text.find('"', begin) - begin);
}

// The button with that id in the demo's layout file.
inline Button LayoutButton(const std::string& layout, const std::string& id)
{
    const size_t at = layout.find("id=\"" + id + "\"");
    Button b;
    if (at == std::string::npos ||
        std::sscanf(Attribute(layout, at, "pos").c_str(), "%d %d", &b.x, &b.y) != 2 ||
        std::sscanf(Attribute(layout, at, "rect").c_str(), "%d %d %d %d", &b.left, &b.top, &b.width, &b.height) != 4)
        ADD_FAILURE() << "no layout for " << id;
    b.def = Attribute(layout, at, "def");
    b.sel = Attribute(layout, at, "sel");
    return b;
}

// The largest difference of the red, green and blue of two 0xRRGGBB values.
inline int Distance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// The game's clock in a program run moves kFrameMs each frame (RunGame
// steps it so); the present at a time of that clock, for a clock stepped
// by stepMs.
constexpr int kFrameMs = 16;
constexpr uint32_t FrameAt(int ms, int stepMs = kFrameMs)
{
    return uint32_t(ms / stepMs);
}

// A press and release of a button (0 the left, 1 the right) at (x, y),
// 30 ms apart.
inline void AppendClick(std::vector<std::string>& records, int time, int x, int y, int button = 0)
{
    records.push_back(Record(time, 0, 0, uint16_t(button), Point(x, y)));
    records.push_back(Record(time + 30, 1, 0, uint16_t(button), Point(x, y)));
}

// The pointer moves to (x, y).
inline void AppendMove(std::vector<std::string>& records, int time, int x, int y)
{
    records.push_back(Record(time, 2, 0, 0, Point(x, y)));
}

// The difficulty dialog (520 x 400) and the start notice (520 x 300) in the
// middle of the design area, and their OK buttons.
constexpr int kDifficultyOkX = (1366 - 520) / 2 + 80 + 75, kDifficultyOkY = (768 - 400) / 2 + 290 + 25;
constexpr int kNoticeOkX = 683, kNoticeOkY = (768 - 300) / 2 + 200 + 25;
// The found box's button, which takes the item shown, and the inventory
// strip's first cell (the strip comes up when the pointer reaches the
// bottom edge).
constexpr int kFoundBoxOkX = 683, kFoundBoxOkY = 400;
constexpr int kStripCellX = 683 - 404 + 60 + 48, kStripCellY = 768 - 135 + 88;
// The middle of the study's flame ("tk_flame" in quest.xml), above the panel.
constexpr int kFlameX = 960, kFlameY = 596;

// From the start to the main menu's Play: clicks through the five logos,
// the click-to-continue invitation and the intro, then Play at 10 s.
inline void AppendPlay(std::vector<std::string>& records)
{
    for (int i = 0; i < 5; ++i)
        AppendClick(records, 300 + 200 * i, 683, 384);
    AppendClick(records, 1800, 683, 384);
    const Button play = LayoutButton(ReadFileBytes(FixturePath("../../data/properties/mm_layout.xml")), "Play");
    AppendClick(records, 10000, play.left + 20, play.top + 20);
}

// From the start to a new main story: Play, then the difficulty and its
// notice; the game runs from about 12 s on.
inline void AppendNewGame(std::vector<std::string>& records)
{
    AppendPlay(records);
    AppendClick(records, 10800, kDifficultyOkX, kDifficultyOkY);
    AppendClick(records, 11600, kNoticeOkX, kNoticeOkY);
}

// The same in the collector's edition: Play opens the chooser (690 x 420
// in the middle), whose main story panel (290 x 300 from (46, 72) in it)
// starts the new game; the game runs from about 13 s on.
inline void AppendCollectorsNewGame(std::vector<std::string>& records)
{
    AppendPlay(records);
    AppendClick(records, 10800, (1366 - 690) / 2 + 46 + 145, (768 - 420) / 2 + 72 + 150);
    AppendClick(records, 11600, kDifficultyOkX, kDifficultyOkY);
    AppendClick(records, 12400, kNoticeOkX, kNoticeOkY);
}

// The pointer comes to (x, y) first, so that what lies under it answers,
// then a press and release of the button there 100 and 130 ms later.
inline void AppendPress(std::vector<std::string>& records, int time, int x, int y, int button = 0)
{
    AppendMove(records, time, x, y);
    AppendClick(records, time + 100, x, y, button);
}

// Places of the demo's rooms (quest.xml) that the suites click: the hall's
// door to the puzzle hall; the puzzle hall's doorway back to the hall, its
// annex hatch, its parlour rug and its walkers' hatch; the way back
// from each of those rooms; the hall's arch to the garden and the garden's
// signpost back.
constexpr int kPuzzleDoorX = 1128, kPuzzleDoorY = 370;
constexpr int kPuzzleHallToHallX = 1130, kPuzzleHallToHallY = 345;
constexpr int kHallToGardenX = 623, kHallToGardenY = 390;
constexpr int kGardenToHallX = 325, kGardenToHallY = 540;
constexpr int kAnnexHatchX = 278, kAnnexHatchY = 585;
constexpr int kRugX = 480, kRugY = 605;
constexpr int kWalkersHatchX = 683, kWalkersHatchY = 545;
constexpr int kAnnexToPuzzlesX = 1130, kAnnexToPuzzlesY = 320;
constexpr int kParlourToPuzzlesX = 255, kParlourToPuzzlesY = 320;
constexpr int kWalkersToPuzzlesX = 240, kWalkersToPuzzlesY = 310;

// From the start of a new game to the puzzle hall, there from about 24 s
// on: the study's key through its found box to the door; the hall's door
// to the puzzle hall.
inline void AppendWayToPuzzleHall(std::vector<std::string>& records)
{
    AppendNewGame(records);
    AppendPress(records, 14000, 420, 600);
    AppendPress(records, 16000, kFoundBoxOkX, kFoundBoxOkY);
    records.push_back(Record(17300, 2, 0, 0, Point(683, 760)));
    AppendPress(records, 18000, kStripCellX, kStripCellY);
    AppendPress(records, 20000, 1100, 335);
    AppendPress(records, 23000, kPuzzleDoorX, kPuzzleDoorY);
}

// The per-user files of a player "Ann" chosen last, who has been through
// the tutorial already: in a window (screen mode 0), or full screen (1).
inline std::vector<std::pair<std::string, std::string>> NewGameUserFiles(int screenMode = 0)
{
    const std::string saves = "Lantern Hollow Games/Lantern Hollow/saves/";
    return {
        {saves + "abcd1234.prf", "<?xml version=\"1.0\"?>\n<Profile name=\"Ann\" uid=\"abcd1234\" tutorial=\"1\"/>\n"},
        {saves + "settings.xml", "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"" + std::to_string(screenMode) +
                                     "\" preserve_aspect_ratio=\"true\" current_profile_uid=\"abcd1234\"/>\n"},
    };
}

// The columns of the 1366-wide design that a full screen of the offscreen
// desktop (1024 x 768, a design area 1024 wide) leaves out on each side.
constexpr int kCut4x3 = (1366 - 1024) / 2;

// The pointer records moved `dx` design columns: a recording made for the
// 1366-wide design replayed on a narrower one.
inline std::vector<std::string> Shifted(std::vector<std::string> records, int dx)
{
    for (std::string& r : records) {
        uint32_t position = 0;
        for (int i = 0; i < 4; ++i)
            position |= uint32_t(uint8_t(r[8 + i])) << (8 * i);
        if (position == 0)
            continue;
        const uint32_t moved = Point(int(position & 0xFFFF) + dx, int(position >> 16));
        for (int i = 0; i < 4; ++i)
            r[8 + i] = char(moved >> (8 * i));
    }
    return records;
}

// Runs the program on the recording after a new game's player files were
// placed (NewGameUserFiles unless given; in the collector's edition when
// asked), the replay kept on to the end, capturing the presents listed;
// with the environment variable set, the frames are written into the
// folder it names as <prefix>-<present>.png.
inline ProgramResult RunNewGame(std::vector<std::string> records, const std::vector<uint32_t>& frames,
                                const char* dumpVariable, const std::string& prefix,
                                std::vector<std::pair<std::string, std::string>> userFiles = NewGameUserFiles(),
                                bool collectorsEdition = false)
{
    records.push_back(Record(600000, 2, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = std::move(userFiles);
    run.collectorsEdition = collectorsEdition;
    run.frames = frames;
    ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.frames.size(), run.frames.size()) << result.output;
    if (const char* dir = std::getenv(dumpVariable))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/" + prefix + "-" + std::to_string(number) + ".png", frame);
    return result;
}

// The same, capturing every step-th present from first to last.
inline ProgramResult RunNewGame(std::vector<std::string> records, uint32_t first, uint32_t last, uint32_t step,
                                const char* dumpVariable, const std::string& prefix,
                                std::vector<std::pair<std::string, std::string>> userFiles = NewGameUserFiles())
{
    std::vector<uint32_t> frames;
    for (uint32_t frame = first; frame <= last; frame += step)
        frames.push_back(frame);
    return RunNewGame(std::move(records), frames, dumpVariable, prefix, std::move(userFiles));
}

// A PNG picture of the demo data.
inline Picture ReadDemoPicture(const std::string& path)
{
    Picture picture;
    EXPECT_TRUE(ReadPng(FixturePath("../../data/" + path), picture)) << path;
    return picture;
}

// How a frame shows the 1366 x 768 design: a wide frame the whole of it
// scaled to the frame's width; a 4:3 frame (a design area 1024 wide) its
// middle columns, from `left` on, at the frame's height.
struct FrameView {
    float scale = 1;
    int left = 0;
};
inline FrameView ViewOf(const Picture& frame)
{
    if (frame.width * 3 <= frame.height * 4 + 4)
        return {float(frame.height) / 768.0f, (1366 - 1024) / 2};
    return {float(frame.width) / 1366.0f, 0};
}

// The mean red, green and blue of a rectangle of a frame given in design
// coordinates; points the frame does not show are left out.
struct Mean {
    int red = 0, green = 0, blue = 0;
};
inline Mean MeanColour(const Picture& frame, int x, int y, int width, int height)
{
    const FrameView view = ViewOf(frame);
    long red = 0, green = 0, blue = 0, count = 0;
    for (int py = y; py < y + height; py += 3)
        for (int px = x; px < x + width; px += 3) {
            const float fx = float(px - view.left) * view.scale, fy = float(py) * view.scale;
            if (fx < 0 || fx >= float(frame.width) || fy >= float(frame.height))
                continue;
            const uint32_t c = frame.At(uint32_t(fx), uint32_t(fy));
            red += (c >> 16) & 0xFF;
            green += (c >> 8) & 0xFF;
            blue += c & 0xFF;
            ++count;
        }
    return count ? Mean{int(red / count), int(green / count), int(blue / count)} : Mean{};
}

// The picture's pixel of the given colour and opacity drawn over a frame's
// 0xRRGGBB pixel, as the renderer blends it.
inline uint32_t BlendOver(uint32_t colour, uint8_t alpha, uint32_t under)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t top = (colour >> shift) & 0xFF, below = (under >> shift) & 0xFF;
        out |= ((top * alpha + below * (255u - alpha) + 127) / 255) << shift;
    }
    return out;
}

// The share of the picture's pixels, drawn with its middle at (x, y) in
// design coordinates, that the frame shows as they are. Without `under`,
// the pixels counted are the opaque ones that are not near black (those
// that stand out on a dark scene). With `under`, a frame of the same place
// without the picture, every pixel that visibly changes what is under it
// counts, half-transparent ones blended over it.
inline double ShareShowing(const Picture& frame, const Picture& picture, int x, int y,
                           const Picture* under = nullptr)
{
    const FrameView view = ViewOf(frame);
    int lit = 0, matching = 0;
    for (uint32_t py = 1; py + 1 < picture.height; py += 2)
        for (uint32_t px = 1; px + 1 < picture.width; px += 2) {
            const float fx = (float(x - view.left) - float(picture.width) / 2 + float(px)) * view.scale;
            const float fy = (float(y) - float(picture.height) / 2 + float(py)) * view.scale;
            const bool inside = fx >= 0 && fy >= 0 && fx < float(frame.width) && fy < float(frame.height);
            uint32_t expected = picture.At(px, py);
            if (under) {
                if (!inside)
                    continue;
                const uint32_t below = under->At(uint32_t(fx), uint32_t(fy));
                expected = BlendOver(picture.StraightAt(px, py), picture.AlphaAt(px, py), below);
                if (Distance(expected, below) <= 40)
                    continue;
            } else if (picture.AlphaAt(px, py) < 255 || Distance(expected, 0) < 60) {
                continue;
            }
            ++lit;
            if (inside)
                matching += Distance(expected, frame.At(uint32_t(fx), uint32_t(fy))) <= 40;
        }
    return lit ? double(matching) / lit : 0;
}

// Pixels of a band of rows (design coordinates), from `left` to `right`,
// that are nearly white: the bubble's text.
inline int BrightPixels(const Picture& frame, int top, int bottom, int left = 0, int right = 1366)
{
    const float scale = float(frame.width) / 1366.0f;
    int bright = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; x += 2) {
            const uint32_t c = frame.At(uint32_t(float(x) * scale), uint32_t(float(y) * scale));
            bright += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200;
        }
    return bright;
}

// Which of the demo's main scenes a frame shows, by a patch of each that
// no other has: 's' the study (its bright window), 'h' the hall (its
// fire), 'p' the puzzle hall (its purple wall), 'g' the garden at dusk
// (its sky); of the rooms off the puzzle hall, 'd' the parlour (its green
// wall), 'a' the annex (the gilt rim of its second plaque on a slate
// wall), 'w' the walkers' room (its ladder's brown rail on a slate wall);
// '?' none of them. Every patch lies in the columns a 4:3 screen shows.
inline char SceneOf(const Picture& frame)
{
    const Mean window = MeanColour(frame, 200, 130, 280, 280);
    const Mean fire = MeanColour(frame, 900, 455, 80, 50);
    const Mean wall = MeanColour(frame, 600, 20, 300, 60);
    const Mean sky = MeanColour(frame, 550, 165, 275, 110);
    const Mean rim = MeanColour(frame, 416, 250, 8, 100);
    const Mean rail = MeanColour(frame, 192, 420, 12, 80);
    if (window.blue > 90)
        return 's';
    if (fire.red > 80 && fire.red > 2 * fire.green)
        return 'h';
    if (wall.blue > wall.green + 10 && wall.red > wall.green)
        return 'p';
    if (sky.red > 60 && sky.blue > 60)
        return 'g';
    if (wall.green > wall.red + 10 && wall.green > wall.blue)
        return 'd';
    const bool slate = wall.blue > wall.red + 10;
    if (slate && rim.red > 120 && rim.red > rim.blue + 60)
        return 'a';
    if (slate && rail.red > rail.blue + 10)
        return 'w';
    return '?';
}

// Adds what a frame shows to the order of what was seen, each once in a row;
// an empty name (nothing known shown) changes nothing.
inline void NoteShown(std::string& order, std::string& last, const std::string& shown)
{
    if (shown.empty())
        return;
    if (shown != last)
        order += (order.empty() ? "" : " ") + shown;
    last = shown;
}

} // namespace bf::test
