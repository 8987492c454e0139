// The program's entry and start-up in both editions: the version request,
// the stored profiles and settings it starts from and writes back.
#include <gtest/gtest.h>

#include "support/ProgramRun.h"

namespace bf::test {
namespace {

constexpr const char* kSaves = "Lantern Hollow Games/Lantern Hollow/saves/";

TEST(ShellProgram, VersionRequestAnswersBeforeAnythingStarts)
{
    for (bool collectors : {false, true}) {
        ProgramRun run;
        run.collectorsEdition = collectors;
        run.arguments = {collectors ? "x--versionx" : "--version"};  // also inside a longer word
        const ProgramResult result = RunGame(run);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("Morvik HOPA Engine Game Template Rev.\n"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("Quest Engine"), std::string::npos) << result.output;
        EXPECT_TRUE(result.userFiles.empty()) << "no log, settings or profile is written";
    }
}

TEST(ShellProgram, StartsFromTheStoredProfileAndWritesItBack)
{
    for (bool collectors : {false, true}) {
        SCOPED_TRACE(collectors ? "game-ce" : "game");
        ProgramRun run;
        run.collectorsEdition = collectors;
        run.frames = {90};
        run.userFiles = {
            {std::string(kSaves) + "abcd1234.prf",
             "<?xml version=\"1.0\"?>\n<Profile name=\"Ann\" uid=\"abcd1234\" music_vol=\"12\"/>\n"},
            {std::string(kSaves) + "settings.xml",
             "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\"/>\n"},
            // A profile that cannot be read is kept, untouched, under a name set aside.
            {std::string(kSaves) + "broken00.prf", "<?xml version=\"1.0\"?>\n<Profile uid=\"bro"},
        };
        const ProgramResult result = RunGame(run);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(LogHasLines(result.log, {"app init complete...", "broken00.prf skipped", "shutdown complete..."}));
        const std::string& settings = result.userFiles.at(std::string(kSaves) + "settings.xml");
        // The first profile became current; the window mode stays.
        EXPECT_NE(settings.find("screen_mode=\"0\""), std::string::npos) << settings;
        EXPECT_NE(settings.find("current_profile_uid=\"abcd1234\""), std::string::npos) << settings;
        const std::string& profile = result.userFiles.at(std::string(kSaves) + "abcd1234.prf");
        EXPECT_NE(profile.find("music_vol=\"12\""), std::string::npos) << profile;
        EXPECT_EQ(result.userFiles.at(std::string(kSaves) + "broken00.prf.damaged"), "<?xml version=\"1.0\"?>\n<Profile uid=\"bro");
    }
}

// The previewer shows the named window alone: the message box's parchment
// panel in the middle of the screen, no main menu behind it.
TEST(ShellProgram, PreviewerShowsTheNamedWindow)
{
    ProgramRun run;
    run.arguments = {"-widget_id", "generic_dialog_without_title", "-widget_template", "dialog"};
    run.userFiles = {{std::string(kSaves) + "settings.xml",
                      "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\"/>\n"}};
    run.frames = {10};
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.count(10), 1u) << result.output;
    const Picture& frame = result.frames.at(10);
    const uint32_t middle = frame.At(frame.width * 400 / 1366, frame.height * 270 / 768);
    EXPECT_GT((middle >> 16) & 0xFF, 180u) << std::hex << middle;  // parchment
    EXPECT_EQ(frame.At(frame.width - 5, frame.height - 5), 0x000000u) << "nothing behind it";
}

// The run ends by the frame hook, on the main menu's logos, and shuts down
// as a closed window does: the moment the profiles and settings would be
// written back (as the run above shows they are when a profile exists).
TEST(ShellProgram, WithoutProfilesNothingIsSaved)
{
    ProgramRun run;
    run.frames = {90};
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.frames.count(90), 1u) << result.output;
    EXPECT_TRUE(LogHasLines(result.log, {"app init complete...", "shutdown complete..."}));
    for (const auto& [path, bytes] : result.userFiles)
        EXPECT_EQ(path.find("saves/"), std::string::npos) << path;
}

} // namespace
} // namespace bf::test
