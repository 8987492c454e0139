// The saved game across runs of the program, through the input replayer:
// a new game in which the lantern is taken from the study, left by closing
// the program (whose exit hook writes the save); a second run whose Play
// continues it in the study without the lantern; and a third whose damaged
// save is replaced by its good backup.
#include <gtest/gtest.h>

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
constexpr int kLanternX = 1240, kLanternY = 650, kLanternClickY = 630;
constexpr int kHelperX = 230, kHelperY = 600;

// A run with the player's files and the given saves, the replay kept on.
ProgramResult RunWith(std::vector<std::string> records, const std::vector<std::pair<std::string, std::string>>& saves,
                      const std::string& prefix)
{
    records.push_back(Record(600000, 2, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = NewGameUserFiles();
    run.userFiles.insert(run.userFiles.end(), saves.begin(), saves.end());
    for (uint32_t frame = 600; frame <= 2400; frame += 200)
        run.frames.push_back(frame);
    ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.frames.size(), run.frames.size()) << result.output;
    if (const char* dir = std::getenv("BF_SAVE_PROGRAM_DIR"))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/" + prefix + "-" + std::to_string(number) + ".png", frame);
    return result;
}

// Play in the main menu, after the logos and the intro.
std::vector<std::string> Continue()
{
    std::vector<std::string> records;
    AppendPlay(records);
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

TEST(SaveGameProgram, AClosedGameContinuesFromItsSaveAndADamagedOneFromItsBackup)
{
    // A new game: the lantern is taken and its found box closed; closing the
    // program writes the save.
    std::vector<std::string> first;
    AppendNewGame(first);
    AppendClick(first, 16000, kLanternX, kLanternClickY);
    AppendClick(first, 18000, 683, 100);
    const ProgramResult played = RunWith(first, {}, "played");
    const std::vector<bool> seen = LanternInStudy(played);
    ASSERT_FALSE(seen.empty()) << "no frame shows the study";
    EXPECT_TRUE(seen.front()) << "the lantern in the study before it is taken";
    EXPECT_FALSE(seen.back()) << "the lantern taken";
    ASSERT_EQ(played.userFiles.count(kSave), 1u) << "the exit hook writes the save";
    const std::string save = played.userFiles.at(kSave);

    // Play continues it: the study without the lantern.
    const ProgramResult continued = RunWith(Continue(), {{kSave, save}}, "continued");
    EXPECT_TRUE(LogHasLines(continued.log, {"The saved game", "was loaded"}));
    EXPECT_TRUE(StudyWithoutLantern(continued));

    // A damaged save with a good backup: the backup is loaded and copied
    // over the save.
    std::string damaged = save;
    damaged[300] ^= 0x5a;
    const ProgramResult restored = RunWith(Continue(), {{kSave, damaged}, {kSave + ".bp", save}}, "restored");
    EXPECT_TRUE(LogHasLines(restored.log, {"is damaged", "its backup was loaded"}));
    EXPECT_TRUE(StudyWithoutLantern(restored));
    ASSERT_EQ(restored.userFiles.count(kSave), 1u);
    EXPECT_TRUE(restored.userFiles.at(kSave) != damaged);
}

} // namespace
} // namespace bf::test
