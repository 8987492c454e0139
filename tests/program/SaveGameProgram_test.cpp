// The saved game across runs of the program, through the input replayer:
// a new game in which the lantern is taken from the study, left by closing
// the program (whose exit hook writes the save); a second run whose Play
// continues it in the study without the lantern, in the strip; and runs
// whose save is damaged at one place or another, each replaced by its good
// backup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

const std::string kSave = "Lantern Hollow Games/Lantern Hollow/saves/abcd1234.save";

// The lantern in the study (its picture's middle, and where it is clicked)
// and the helper, whose picture tells that the study is shown.
constexpr int kLanternX = 1110, kLanternY = 570, kLanternClickY = 560;
constexpr int kHelperX = 230, kHelperY = 600;

// A run with the player's files and the given saves, the replay kept on,
// frames captured up to the last (the program quits after it).
ProgramResult RunWith(std::vector<std::string> records, const std::vector<std::pair<std::string, std::string>>& saves,
                      const std::string& prefix, uint32_t lastFrame = 2400)
{
    records.push_back(Record(600000, 2, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = NewGameUserFiles();
    run.userFiles.insert(run.userFiles.end(), saves.begin(), saves.end());
    for (uint32_t frame = 600; frame <= lastFrame; frame += 200)
        run.frames.push_back(frame);
    ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.frames.size(), run.frames.size()) << result.output;
    if (const char* dir = std::getenv("BF_SAVE_PROGRAM_DIR"))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/" + prefix + "-" + std::to_string(number) + ".png", frame);
    return result;
}

int32_t IntAt(const std::string& file, size_t at)
{
    int32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(file.at(at + size_t(i)));
    return value;
}

// Whether the panel's section of a save (after the 208-byte header and the
// quest's section, as long as the header says) holds the lantern in the
// strip: its cell's item path.
::testing::AssertionResult LanternInStrip(const std::string& file)
{
    if (file.size() < 208)
        return ::testing::AssertionFailure() << "no header: " << file.size() << " bytes";
    const size_t from = 208 + size_t(IntAt(file, 192)), length = size_t(IntAt(file, 196));
    if (from > file.size())
        return ::testing::AssertionFailure() << "the quest's section runs past the end";
    const std::string panel = file.substr(from, length);
    if (panel.find(std::string("Back_1/tk_lantern") + '\0') == std::string::npos)
        return ::testing::AssertionFailure() << "the panel's section holds no lantern";
    return ::testing::AssertionSuccess();
}

// The first run, once per process: a new game in which the lantern is taken
// and its found box closed; closing the program writes the save.
const ProgramResult& Played()
{
    static const ProgramResult played = [] {
        std::vector<std::string> first;
        AppendNewGame(first);
        AppendClick(first, 16000, kLanternX, kLanternClickY);
        AppendClick(first, 18000, 683, 100);
        return RunWith(first, {}, "played");
    }();
    return played;
}

// Runs that continue a save end at frame 1200 (19.2 s), some 9 s after the
// load and before the first autosave 15 s into play: the only write is the
// exit's, which first copies the save file as it is to the backup.
constexpr uint32_t kShortRun = 1200;

// Play in the main menu, after the logos and the intro; in the study the
// flame is taken, so that the quest takes a snapshot of the loaded game and
// the exit writes it.
std::vector<std::string> Continue()
{
    std::vector<std::string> records;
    AppendPlay(records);
    AppendPress(records, 14000, kFlameX, kFlameY);
    return records;
}

// The frames that show the study, each with whether the lantern stands in it.
std::vector<bool> LanternInStudy(const ProgramResult& result)
{
    const Picture helper = ReadDemoPicture("items/obj_pacan.png");
    const Picture lantern = ReadDemoPicture("items/obj_lamp.png");
    std::vector<bool> shown;
    for (const auto& [number, frame] : result.frames)
        if (ShareShowing(frame, helper, kHelperX, kHelperY) > 0.6)
            shown.push_back(ShareShowing(frame, lantern, kLanternX, kLanternY) > 0.4);
    return shown;
}

// Frames of the study were seen, and none with the lantern.
::testing::AssertionResult StudyWithoutLantern(const ProgramResult& result)
{
    const std::vector<bool> shown = LanternInStudy(result);
    if (shown.empty())
        return ::testing::AssertionFailure() << "no frame shows the study";
    for (bool lantern : shown)
        if (lantern)
            return ::testing::AssertionFailure() << "the lantern is back in the study";
    return ::testing::AssertionSuccess();
}

TEST(SaveGameProgram, AClosedGameContinuesFromItsSave)
{
    const ProgramResult& played = Played();
    const std::vector<bool> seen = LanternInStudy(played);
    ASSERT_FALSE(seen.empty()) << "no frame shows the study";
    EXPECT_TRUE(seen.front()) << "the lantern in the study before it is taken";
    EXPECT_FALSE(seen.back()) << "the lantern taken";
    ASSERT_EQ(played.userFiles.count(kSave), 1u) << "the exit hook writes the save";
    const std::string save = played.userFiles.at(kSave);
    EXPECT_TRUE(LanternInStrip(save));
    ASSERT_EQ(played.userFiles.count(kSave + ".bp"), 1u) << "the writes before the exit's left a backup";
    EXPECT_EQ(played.userFiles.at(kSave + ".bp").size(), save.size());

    // Play continues it: the study without the lantern, which is in the
    // strip again (the exit's save of the loaded game holds it); the exit
    // kept the save that was loaded as the backup.
    const ProgramResult continued = RunWith(Continue(), {{kSave, save}}, "continued", kShortRun);
    EXPECT_TRUE(LogHasLines(continued.log, {"The saved game", "was loaded"}));
    EXPECT_TRUE(StudyWithoutLantern(continued));
    ASSERT_EQ(continued.userFiles.count(kSave), 1u);
    EXPECT_TRUE(continued.userFiles.at(kSave) != save) << "the exit wrote the game as it went on";
    EXPECT_TRUE(LanternInStrip(continued.userFiles.at(kSave)));
    ASSERT_EQ(continued.userFiles.count(kSave + ".bp"), 1u);
    EXPECT_TRUE(continued.userFiles.at(kSave + ".bp") == save) << "the backup is the save that was loaded";
}

// A save damaged in its header, its quest's section or its panel's section,
// with a good backup: the backup is loaded and copied over the save, so that
// the exit's write keeps it as the backup again (a save left damaged would
// become the backup instead).
class SaveGameDamage : public ::testing::TestWithParam<const char*> {};

TEST_P(SaveGameDamage, ADamagedSaveContinuesFromItsBackup)
{
    const ProgramResult& played = Played();
    ASSERT_EQ(played.userFiles.count(kSave), 1u) << "the exit hook writes the save";
    const std::string save = played.userFiles.at(kSave);
    ASSERT_GT(save.size(), 208u + 4);
    const size_t panel = 208 + size_t(IntAt(save, 192));
    const std::string where = GetParam();
    const size_t at = where == "quest name" ? 2 : where == "quest section" ? 300 : panel + 4;
    std::string damaged = save;
    damaged[at] = char(damaged[at] ^ 0x5a);
    const ProgramResult restored =
        RunWith(Continue(), {{kSave, damaged}, {kSave + ".bp", save}}, "restored-" + std::to_string(at), kShortRun);
    EXPECT_TRUE(LogHasLines(restored.log, {"is damaged", "its backup was loaded"}));
    EXPECT_TRUE(StudyWithoutLantern(restored));
    ASSERT_EQ(restored.userFiles.count(kSave), 1u);
    EXPECT_TRUE(restored.userFiles.at(kSave) != save) << "the exit wrote the game as it went on";
    EXPECT_TRUE(LanternInStrip(restored.userFiles.at(kSave)));
    ASSERT_EQ(restored.userFiles.count(kSave + ".bp"), 1u);
    EXPECT_TRUE(restored.userFiles.at(kSave + ".bp") == save)
        << "the backup was copied over the damaged save before the exit's write";
}

INSTANTIATE_TEST_SUITE_P(Offsets, SaveGameDamage,
                         ::testing::Values("quest name", "quest section", "panel section"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

} // namespace
} // namespace bf::test
