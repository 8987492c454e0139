// Cut-scenes, remarks and the shake in the game program, through the input
// replayer. In a new game the key opens the hall, dry under its roof; a knock on the mantelpiece sets the house shaking with a remark;
// the sky through the high window plays the cut-scene "rolik0", whose first
// video is skipped by its hint. In the collector's edition the video
// gallery plays the same cut-scene, skippable at once, and comes back.
// Frame N is at 16 N ms of the game's clock.
#include <gtest/gtest.h>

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

// The study's key and door.
constexpr int kKeyX = 420, kKeyY = 600;
constexpr int kDoorX = 1100, kDoorY = 335;
// The hall's mantelpiece and high window, and the moon in its close-up.
constexpr int kMantelX = 940, kMantelY = 276;
constexpr int kWindowX = 320, kWindowY = 130;
constexpr int kMoonX = 420, kMoonY = 200;
// Inside the skip hint: "Skip" in the 24-pixel interface font, 50 pixels
// from the right edge and centred in the bottom 60 rows.
constexpr int kSkipX = 1366 - 50 - 12, kSkipY = 768 - 30;

// What a frame shows: 'h' the hall (its fire), 'k' the sky's close-up (its
// moon), 'g' the first video (green), 'o' the second one (sunset), '?' else.
char Showing(const Picture& frame)
{
    const Mean moon = MeanColour(frame, 395, 175, 50, 50);
    const Mean middle = MeanColour(frame, 300, 150, 766, 400);
    if (middle.green > middle.red + 25 && middle.green > middle.blue + 10)
        return 'g';
    if (middle.red > middle.blue + 30 && middle.red > 70)
        return 'o';
    if (moon.red > 120 && moon.blue < moon.red)
        return 'k';
    return SceneOf(frame) == 'h' ? 'h' : '?';
}

// The letters met in a row of frames, each once while it lasts.
std::string Order(const std::string& seen)
{
    std::string order;
    for (char c : seen)
        if (c != '?' && (order.empty() || order.back() != c))
            order += c;
    return order;
}

// Pixels that differ by more than 24 in a channel in a rectangle of two frames.
int Changed(const Picture& a, const Picture& b, int x, int y, int width, int height)
{
    int changed = 0;
    const float scale = float(a.width) / 1366.0f;
    for (int py = y; py < y + height; ++py)
        for (int px = x; px < x + width; ++px) {
            const uint32_t u = uint32_t(float(px) * scale), v = uint32_t(float(py) * scale);
            changed += Distance(a.At(u, v), b.At(u, v)) > 24;
        }
    return changed;
}

// Lit pixels of the skip hint's corner of the bottom band.
int HintPixels(const Picture& frame)
{
    const float scale = float(frame.width) / 1366.0f;
    int lit = 0;
    for (int y = 768 - 45; y < 768 - 15; ++y)
        for (int x = 1366 - 120; x < 1366 - 40; ++x)
            lit += ((frame.At(uint32_t(float(x) * scale), uint32_t(float(y) * scale)) >> 16) & 0xFF) > 180;
    return lit;
}

TEST(CutsceneProgram, TheHallStaysDryShakesSpeaksAndItsSkyPlaysACutscene)
{
    std::vector<std::string> records;
    AppendNewGame(records);
    AppendPress(records, 14000, kKeyX, kKeyY);
    AppendPress(records, 16000, kFoundBoxOkX, kFoundBoxOkY);
    records.push_back(Record(17300, kMouseMove, 0, 0, Point(683, 760)));
    AppendPress(records, 18000, kStripCellX, kStripCellY);
    AppendPress(records, 20000, kDoorX, kDoorY);
    constexpr int kKnock = 24000, kSky = 32000, kSkip = 34500;
    AppendPress(records, kKnock, kMantelX, kMantelY);
    AppendPress(records, 30000, kWindowX, kWindowY);
    AppendPress(records, kSky, kMoonX, kMoonY);
    AppendPress(records, kSkip, kSkipX, kSkipY);
    const ProgramResult result =
        RunNewGame(records, FrameAt(22000), FrameAt(40000), 6, "BF_CUTSCENE_PROGRAM_DIR", "cutscene");
    ASSERT_FALSE(result.frames.empty());

    std::string seen;
    const Picture* calm = nullptr;
    int rain = -1, shaken = 0, remark = 0, hint = 0;
    uint32_t lastGreen = 0, firstSunset = 0;
    for (const auto& [number, frame] : result.frames) {
        const char shown = Showing(frame);
        seen += shown;
        const int time = int(number) * kFrameMs;
        if (shown == 'h' && time < kKnock) {
            // Before the knock the hall stands still but for its fire.
            if (!calm)
                calm = &frame;
            else if (rain < 0)
                rain = Changed(*calm, frame, 430, 20, 140, 130);
        }
        if (shown == 'h' && time > kKnock + 500 && time < kKnock + 3000 && calm) {
            // The high window's left edge moves with the shake and its zoom.
            const Mean still = MeanColour(*calm, 262, 90, 20, 80), now = MeanColour(frame, 262, 90, 20, 80);
            shaken += std::abs(now.blue - still.blue) > 12;
            remark += BrightPixels(frame, 0, 20) > 20;
        }
        if (shown == 'g' || shown == 'o')
            hint += HintPixels(frame) > 20;
        if (shown == 'g')
            lastGreen = number;
        if (shown == 'o' && !firstSunset)
            firstSunset = number;
        std::printf("frame %u: %c\n", number, shown);
    }
    // The hall, its sky, the two videos and the sky again.
    EXPECT_EQ(Order(seen), "hkgok");
    EXPECT_GE(rain, 0);
    EXPECT_LT(rain, 20) << "no drops fall indoors";
    EXPECT_GT(shaken, 3);
    EXPECT_GT(remark, 3);
    EXPECT_GT(hint, 3);
    // The first video lasts 3 s from about kSky + 700: the skip cut it short.
    EXPECT_LT(lastGreen, FrameAt(kSkip + 300));
    EXPECT_GT(firstSunset, FrameAt(kSkip));
    EXPECT_LT(firstSunset, FrameAt(kSkip + 400));
    EXPECT_EQ(result.log.find("Can't"), std::string::npos) << result.log;
}

TEST(CutsceneProgram, TheVideoGalleryPlaysACutsceneSkippableAtOnce)
{
    // The extras windows are 1010 x 680, centred on the 1366 x 768 screen.
    constexpr int kExtrasX = (1366 - 1010) / 2, kExtrasY = (768 - 680) / 2;
    std::vector<std::string> records;
    for (int i = 0; i < 5; ++i)
        AppendClick(records, 300 + 200 * i, 683, 384);
    AppendClick(records, 1800, 683, 384);
    // Extras in the menu, the hub's video button (646 173, 230 x 130), the
    // first thumbnail (39 75, 170 x 120).
    AppendClick(records, 9500, 1060, 526);
    AppendClick(records, 10500, kExtrasX + 646 + 115, kExtrasY + 173 + 65);
    AppendClick(records, 11500, kExtrasX + 39 + 85, kExtrasY + 75 + 60);
    constexpr int kSkip = 13500;
    AppendPress(records, kSkip, kSkipX, kSkipY);
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));

    ProgramRun run;
    run.collectorsEdition = true;
    run.recording = RecordingFile(records);
    const std::string saves = "Lantern Hollow Games/Lantern Hollow/saves/";
    // Only the first gallery video is unlocked.
    run.userFiles = {
        {saves + "settings.xml",
         "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\"/>\n"},
        {saves + "abcd1234.prf",
         "<?xml version=\"1.0\"?>\n<Profile name=\"Ann\" uid=\"abcd1234\" video_dis=\"1048574\"/>\n"},
    };
    for (uint32_t frame = FrameAt(11000); frame <= FrameAt(19000); frame += 6)
        run.frames.push_back(frame);
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.size(), run.frames.size()) << result.output;
    if (const char* dir = std::getenv("BF_CUTSCENE_PROGRAM_DIR"))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/gallery-" + std::to_string(number) + ".png", frame);

    // The gallery by the play button on its first thumbnail, 5 pixels in
    // from its corner, plain or under the pointer.
    const Picture play[] = {ReadDemoPicture("gui/extras/extras_video_play_button_1.png"),
                            ReadDemoPicture("gui/extras/extras_video_play_button_2.png")};
    std::string seen;
    uint32_t lastGreen = 0, firstSunset = 0;
    for (const auto& [number, frame] : result.frames) {
        char shown = Showing(frame);
        for (const Picture& button : play)
            if (shown == '?' && ShareShowing(frame, button, kExtrasX + 39 + 5 + 22, kExtrasY + 75 + 5 + 22) > 0.6)
                shown = 'x';
        seen += shown;
        if (shown == 'g')
            lastGreen = number;
        if (shown == 'o' && !firstSunset)
            firstSunset = number;
        std::printf("frame %u: %c\n", number, shown);
    }
    // The gallery, the two videos, the gallery again.
    EXPECT_EQ(Order(seen), "xgox");
    EXPECT_LT(lastGreen, FrameAt(kSkip + 300)) << "skipped without waiting for a delay";
    EXPECT_LT(firstSunset, FrameAt(kSkip + 400));
    EXPECT_EQ(result.log.find("Can't"), std::string::npos) << result.log;
}

} // namespace
} // namespace bf::test
