// The player is told about their files in the game's own dialog, once: a
// profile whose uid was flipped is set aside and its backup loaded, and the
// main menu says so; saves of the profile that fail (the backup's name is
// taken by a folder) say so at the first failure, and the next failed one
// goes by without a second dialog; a damaged save is set aside and the
// damaged-save notice names where it went.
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

const std::string kSaves = "Lantern Hollow Games/Lantern Hollow/saves/";
const std::string kSettings = "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\" "
                              "current_profile_uid=\"abcd1234\"/>\n";

// The message dialog (520 x 300 in the middle of the design area) and its
// OK button.
constexpr int kDialogLeft = (1366 - 520) / 2, kDialogTop = (768 - 300) / 2;
constexpr int kOkX = 683, kOkY = kDialogTop + 200 + 25;
// The options window (540 x 520 in the middle) and its OK button.
constexpr int kOptionsOkX = (1366 - 540) / 2 + 70 + 90, kOptionsOkY = (768 - 520) / 2 + 420 + 25;
const std::string kLog = "Lantern Hollow Games/Lantern Hollow/log.bflog";

int Brightness(uint32_t rgb)
{
    return int(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
}

// The dialog's parchment fills its corners and the rows between its text
// and its button.
bool ShowsDialog(const Picture& frame)
{
    const float scale = float(frame.width) / 1366.0f;
    const auto at = [&](int x, int y) {
        return Brightness(frame.At(uint32_t(float(x) * scale), uint32_t(float(y) * scale)));
    };
    for (const auto& [x, y] : {std::pair{kDialogLeft + 30, kDialogTop + 30}, {kDialogLeft + 490, kDialogTop + 30},
                               {kDialogLeft + 30, kDialogTop + 270}, {kDialogLeft + 490, kDialogTop + 270},
                               {kDialogLeft + 100, kDialogTop + 185}})
        if (at(x, y) < 170)
            return false;
    // Above it the menu shows, not a larger window's parchment.
    return at(683, kDialogTop - 40) < 170;
}

// Which of the captured frames show the dialog, as a string of '1' and '0'.
std::string DialogFrames(const ProgramResult& result, const std::string& prefix)
{
    std::string shown;
    for (const auto& [number, frame] : result.frames) {
        shown += ShowsDialog(frame) ? '1' : '0';
        if (const char* dir = std::getenv("BF_NOTICE_PROGRAM_DIR"))
            WritePng(std::string(dir) + "/" + prefix + "-" + std::to_string(number) + ".png", frame);
    }
    return shown;
}

// One showing of the dialog: a run of frames with it, none before or after.
::testing::AssertionResult ShownOnce(const std::string& shown)
{
    const size_t first = shown.find('1');
    if (first == std::string::npos)
        return ::testing::AssertionFailure() << "never shown: " << shown;
    const size_t end = shown.find('0', first);
    if (end == std::string::npos || shown.find('1', end) != std::string::npos)
        return ::testing::AssertionFailure() << "not shown once: " << shown;
    return ::testing::AssertionSuccess();
}

TEST(FileNoticeProgram, AProfileWithAFlippedUidIsToldOnceAndItsBackupLoaded)
{
    const std::string good = "<?xml version=\"1.0\"?>\n<Profile name=\"Mira\" uid=\"abcd1234\" tutorial=\"1\"/>\n";
    const std::string flipped = "<?xml version=\"1.0\"?>\n<Profile name=\"Mira\" uid=\"abcd1235\" tutorial=\"1\"/>\n";
    // Through the logos and the intro; the menu comes with the notice over
    // it, whose OK is pressed at 14 s.
    std::vector<std::string> records;
    for (int i = 0; i < 5; ++i)
        AppendClick(records, 300 + 200 * i, 683, 384);
    AppendClick(records, 1800, 683, 384);
    AppendClick(records, 14000, kOkX, kOkY);
    records.push_back(Record(600000, 2, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = {{kSaves + "abcd1234.prf", flipped}, {kSaves + "abcd1234.prf.bp", good},
                     {kSaves + "settings.xml", kSettings}};
    for (int ms = 8000; ms <= 18000; ms += 500)
        run.frames.push_back(FrameAt(ms));
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.size(), run.frames.size()) << result.output;
    EXPECT_TRUE(ShownOnce(DialogFrames(result, "profile")));

    EXPECT_TRUE(LogHasLines(result.log, {"abcd1234.prf holds the uid abcd1235", "was kept aside as",
                                         "abcd1234.prf was loaded from its backup"}));
    ASSERT_EQ(result.userFiles.count(kSaves + "abcd1234.prf.damaged"), 1u);
    EXPECT_EQ(result.userFiles.at(kSaves + "abcd1234.prf.damaged"), flipped);
    ASSERT_EQ(result.userFiles.count(kSaves + "abcd1234.prf"), 1u);
    EXPECT_NE(result.userFiles.at(kSaves + "abcd1234.prf").find("uid=\"abcd1234\""), std::string::npos);
    EXPECT_EQ(result.userFiles.count(kSaves + "abcd1235.prf"), 0u) << "no profile of the flipped uid";
}

TEST(FileNoticeProgram, AFailedSaveIsToldOnceAndTriedAgain)
{
    // The options confirmed twice in the menu, each a save of the profile
    // that fails at its backup, whose name a folder holds: the first brings
    // the notice (its OK pressed at 14 s), the second goes by without one.
    const Button options = LayoutButton(ReadFileBytes(FixturePath("../../data/properties/mm_layout.xml")), "Options");
    std::vector<std::string> records;
    for (int i = 0; i < 5; ++i)
        AppendClick(records, 300 + 200 * i, 683, 384);
    AppendClick(records, 1800, 683, 384);
    AppendClick(records, 10000, options.left + 20, options.top + 20);
    AppendClick(records, 11500, kOptionsOkX, kOptionsOkY);
    AppendClick(records, 14000, kOkX, kOkY);
    AppendClick(records, 16000, options.left + 20, options.top + 20);
    AppendClick(records, 17500, kOptionsOkX, kOptionsOkY);
    records.push_back(Record(600000, 2, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = NewGameUserFiles();
    run.userFiles.push_back({kSaves + "abcd1234.prf.bp/keep", "a folder in the backup's place"});
    for (int ms = 9500; ms <= 20000; ms += 250)
        run.frames.push_back(FrameAt(ms));
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.size(), run.frames.size()) << result.output;
    EXPECT_TRUE(ShownOnce(DialogFrames(result, "save")));

    const std::string log = result.userFiles.count(kLog) ? result.userFiles.at(kLog) : result.log;
    // Both confirmations and the exit tried to save, and said why it failed.
    EXPECT_TRUE(LogHasLines(log, {"abcd1234.prf not saved: cannot keep its backup",
                                  "abcd1234.prf not saved: cannot keep its backup",
                                  "abcd1234.prf not saved: cannot keep its backup"}));
    EXPECT_EQ(result.userFiles.at(kSaves + "abcd1234.prf"), NewGameUserFiles()[0].second) << "the profile stays";
}

TEST(FileNoticeProgram, ADamagedSaveIsSetAsideAndItsNoticeNamesTheFile)
{
    // Play with a save that is no saved game and no backup: the notice of
    // the damaged save comes, telling where the file went.
    std::vector<std::string> records;
    AppendPlay(records);
    records.push_back(Record(600000, 2, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = NewGameUserFiles();
    run.userFiles.push_back({kSaves + "abcd1234.save", "not a saved game"});
    for (int ms = 10500; ms <= 12000; ms += 500)
        run.frames.push_back(FrameAt(ms));
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.size(), run.frames.size()) << result.output;
    EXPECT_EQ(DialogFrames(result, "damaged"), "1111");
    ASSERT_EQ(result.userFiles.count(kSaves + "abcd1234.save.damaged"), 1u);
    EXPECT_EQ(result.userFiles.at(kSaves + "abcd1234.save.damaged"), "not a saved game");
    EXPECT_EQ(result.userFiles.count(kSaves + "abcd1234.save"), 0u);
}

} // namespace
} // namespace bf::test
