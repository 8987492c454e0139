// The first start with no profile: Play asks for a name, the name typed
// becomes the profile, then the difficulty is chosen and the start notice
// confirmed, all through recorded input. The captured frames show the name
// window, the difficulty dialog and the notice in this order (the game
// that starts after the notice is the play suites' matter); the profile is
// written with its name and difficulty.
#include <gtest/gtest.h>

#include <algorithm>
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
constexpr int kChar = 7;
constexpr const char* kSaves = "Lantern Hollow Games/Lantern Hollow/saves/";

void Click(std::vector<std::string>& records, int time, int x, int y)
{
    records.push_back(Record(time, kMouseMove, 0, 0, Point(x, y)));
    records.push_back(Record(time + 10, kMouseDown, 0, 0, Point(x, y)));
    records.push_back(Record(time + 40, kMouseUp, 0, 0, Point(x, y)));
}

// A dialog of that size in the middle of the 1366 x 768 design area.
struct Centred {
    int left, top;
    Centred(int width, int height) : left((1366 - width) / 2), top((768 - height) / 2) {}
    int X(int x) const { return left + x; }
    int Y(int y) const { return top + y; }
};

int Brightness(uint32_t rgb)
{
    return int(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
}

// What a frame shows in the middle of the screen: 'n' the name window
// (parchment with its dark edit field), 'd' the difficulty dialog (taller,
// a check box at the expert line), 'o' the notice over it (its OK button
// where the difficulty dialog has parchment), 'm' the menu, '?' anything
// else.
char Shows(const Picture& frame)
{
    const float scale = float(frame.width) / 1366.0f;
    const auto at = [&](int x, int y) { return Brightness(frame.At(uint32_t(float(x) * scale), uint32_t(float(y) * scale))); };
    const bool parchmentHigh = at(683, 200) > 180, parchment = at(683, 250) > 180;
    if (!parchmentHigh && parchment && at(600, 354) < 60 && at(683, 354) < 60 && at(760, 354) < 60)
        return 'n';
    if (parchmentHigh && at(567, 409) < 150 && at(683, 460) > 180)
        return 'd';
    if (parchmentHigh && at(567, 409) > 180 && at(683, 460) < 110)
        return 'o';
    if (at(683, 250) < 110 && at(683, 354) < 130)
        return 'm';
    return '?';
}

TEST(FirstStartProgram, ANameTypedThenTheDifficultyChosen)
{
    std::vector<std::string> records;
    for (int i = 0; i < 5; ++i)
        Click(records, 300 + 200 * i, 683, 384);
    Click(records, 1800, 683, 384);
    // Play on the menu (its layout's rectangle): no profile yet, so the
    // name window opens first, "Player" selected; the space is not typed.
    Click(records, 9600, 1060, 286);
    int time = 10400;
    for (char16_t c : std::u16string(u"Mi ra"))
        records.push_back(Record(time += 80, kChar, 0, c, 0));
    const Centred name(520, 300), difficulty(520, 400), notice(520, 300);
    Click(records, 12500, name.X(80 + 75), name.Y(200 + 25));
    // Expert, then OK: the first new game of the run shows the notice.
    Click(records, 13800, difficulty.X(130 + 14), difficulty.Y(95 + 2 * 58 + 14));
    Click(records, 15500, difficulty.X(80 + 75), difficulty.Y(290 + 25));
    Click(records, 18500, notice.X(185 + 75), notice.Y(200 + 25));
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));

    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = {{std::string(kSaves) + "settings.xml",
                      "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\"/>\n"}};
    for (uint32_t frame = 20; frame <= 1200; frame += 20)
        run.frames.push_back(frame);
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.size(), run.frames.size()) << result.output;

    std::string seen;
    for (const auto& [number, frame] : result.frames) {
        const char state = Shows(frame);
        if (state != '?' && (seen.empty() || seen.back() != state))
            seen += state;
    }
    // The menu, then each window in turn, each shown before the next.
    const size_t n = seen.find('n'), d = seen.find('d'), o = seen.find('o');
    ASSERT_NE(n, std::string::npos) << seen;
    ASSERT_NE(d, std::string::npos) << seen;
    ASSERT_NE(o, std::string::npos) << seen;
    EXPECT_EQ(seen.find('m'), 0u) << seen;
    EXPECT_LT(n, d) << seen;
    EXPECT_LT(d, o) << seen;
    EXPECT_GT(std::min(seen.find('n', d), seen.size()), o) << "the name window came back: " << seen;

    // The one profile: its name without the space, expert, no tutorial.
    std::string profile, settings;
    for (const auto& [path, bytes] : result.userFiles) {
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".prf") == 0) {
            EXPECT_TRUE(profile.empty()) << "a second profile " << path;
            profile = bytes;
        }
        if (path == std::string(kSaves) + "settings.xml")
            settings = bytes;
    }
    EXPECT_NE(profile.find("name=\"Mira\""), std::string::npos) << profile;
    EXPECT_NE(profile.find("difficulty=\"2\""), std::string::npos) << profile;
    EXPECT_NE(profile.find("tutorial=\"1\""), std::string::npos) << profile;
    const size_t uid = profile.find("uid=\"");
    ASSERT_NE(uid, std::string::npos) << profile;
    EXPECT_NE(settings.find("current_profile_uid=\"" + profile.substr(uid + 5, 8) + "\""), std::string::npos)
        << settings;
}

} // namespace
} // namespace bf::test
