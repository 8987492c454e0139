// The game program itself, started on the demo data with the offscreen video
// driver and driven by a recording through the input replayer.
#include <gtest/gtest.h>

#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseMove = 2;
// The global settings in the per-user data folder of the demo's company and product.
constexpr const char* kSettingsFile = "Lantern Hollow Games/Lantern Hollow/saves/settings.xml";
constexpr const char* kWindowedSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\"/>\n";

// The program starts, opens its window, plays the recording (its marker, a
// green triangle in the top-left corner, shows while the replay runs) and
// quits cleanly when asked, as when the window is closed.
TEST(GameProgram, StartsReplaysARecordingAndQuitsCleanly)
{
    ProgramRun run;
    // A move to the middle of the design space now, and one far later that
    // keeps the replay running until the capture.
    run.recording = RecordingFile({Record(0, kMouseMove, 0, 0, Point(683, 384)),
                                   Record(600000, kMouseMove, 0, 0, Point(100, 100))});
    run.frames = {30};
    // Windowed, as the player last chose.
    run.userFiles = {{kSettingsFile, kWindowedSettings}};
    const ProgramResult result = RunGame(run);

    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(LogHasLines(result.log, {"log created", "app init complete...", "screen mode changed",
                                         "shutdown complete...", "app destroyed"}));
    // Nothing went wrong enough to tell the player.
    EXPECT_EQ(result.log.find("[message]"), std::string::npos) << result.log;
    ASSERT_EQ(result.frames.count(30), 1u) << result.output;
    const Picture& frame = result.frames.at(30);
    // The marker's colour, near its tip, over the logo splash's black (the
    // logo itself fades in the middle).
    EXPECT_EQ(frame.At(4, 17), 0x00FF00u);
    EXPECT_EQ(frame.At(4, 60), 0x000000u);
    EXPECT_EQ(frame.At(frame.width - 5, frame.height - 5), 0x000000u);
}

} // namespace
} // namespace bf::test
