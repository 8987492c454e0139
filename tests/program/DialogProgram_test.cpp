// The storyteller's conversation in the game program, through the input
// replayer: a new game reaches the puzzle hall, whose rug leads into the
// parlour, where the conversation starts. Recorded clicks hurry it on line
// by line: the first line with the storyteller's portrait beside it, the
// second with the picture frame's video playing, the third in the other
// font once the video has stopped; the skip button stands at the bottom
// right meanwhile. A click after the last line ends it: the skip button
// goes, and the block after the conversation lights the lantern and says
// so at the top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

// The rug in the puzzle hall; the conversation's start behind the fade
// into the parlour, and the times of its recorded clicks: each of the first
// two brings the next line to half a second later, the third comes after
// the last line has started.
constexpr int kRug = 26000, kStart = 27040;
constexpr int kFirstClick = kStart + 1500, kSecondClick = kFirstClick + 2000, kLastClick = kSecondClick + 2500;
constexpr int kFirstLine = kStart + 1000, kVideoLine = kFirstClick + 1700, kThirdLine = kSecondClick + 1500;
constexpr int kAfter = kLastClick + 1500;

// The parlour's picture frame, where the video plays.
constexpr int kScreenX = 790, kScreenY = 230, kScreenWidth = 280, kScreenHeight = 140;

// Pixels of the bubble's lower line (design coordinates) that differ
// between two frames: a new line of text.
int ChangedText(const Picture& a, const Picture& b)
{
    const float scale = float(a.width) / 1366.0f;
    int changed = 0;
    for (int y = 650; y < 768; y += 2)
        for (int x = 200; x < 1166; x += 2) {
            const uint32_t px = uint32_t(float(x) * scale), py = uint32_t(float(y) * scale);
            changed += Distance(a.At(px, py), b.At(px, py)) > 100;
        }
    return changed;
}

TEST(DialogProgram, TheConversationIsClickedThroughLineByLineAndTheQuestGoesOn)
{
    std::vector<std::string> records;
    AppendWayToPuzzleHall(records);
    AppendPress(records, kRug, kRugX, kRugY);
    AppendPress(records, kFirstClick - 100, 600, 300);
    AppendPress(records, kSecondClick - 100, 600, 300);
    AppendPress(records, kLastClick - 100, 600, 300);
    const std::vector<uint32_t> frames = {FrameAt(kRug - 200), FrameAt(kFirstLine), FrameAt(kVideoLine),
                                          FrameAt(kThirdLine), FrameAt(kAfter)};
    const ProgramResult result = RunNewGame(records, frames, "BF_DIALOG_PROGRAM_DIR", "dialog");
    ASSERT_EQ(result.frames.size(), frames.size());
    const Picture& hall = result.frames.at(FrameAt(kRug - 200));
    const Picture& first = result.frames.at(FrameAt(kFirstLine));
    const Picture& video = result.frames.at(FrameAt(kVideoLine));
    const Picture& third = result.frames.at(FrameAt(kThirdLine));
    const Picture& after = result.frames.at(FrameAt(kAfter));

    EXPECT_GT(ShareShowing(hall, ReadDemoPicture("puzzles/dl_to_dialog.png"), kRugX, kRugY), 0.8);
    // Every line in the lower band, the first and the last with the
    // storyteller's portrait; the skip button beside them.
    const Picture portrait = ReadDemoPicture("puzzles/dl_portrait.png");
    const Picture skip = ReadDemoPicture("puzzles/dl_skip.png");
    for (const Picture* frame : {&first, &video, &third}) {
        EXPECT_GT(BrightPixels(*frame, 648, 768), 200);
        EXPECT_GT(ShareShowing(*frame, portrait, 50, 720), 0.8);
        EXPECT_GT(ShareShowing(*frame, skip, 1239, 622), 0.6);
    }
    EXPECT_GT(ChangedText(first, video), 200);
    EXPECT_GT(ChangedText(video, third), 200);
    // The frame on the wall plays the sunset with the second line only.
    const Mean dark = MeanColour(first, kScreenX, kScreenY, kScreenWidth, kScreenHeight);
    const Mean sunset = MeanColour(video, kScreenX, kScreenY, kScreenWidth, kScreenHeight);
    const Mean stopped = MeanColour(third, kScreenX, kScreenY, kScreenWidth, kScreenHeight);
    EXPECT_LT(dark.red, 40);
    EXPECT_GT(sunset.red, 80);
    EXPECT_GT(sunset.blue, 80);
    EXPECT_LT(stopped.red, 40);
    // Over: no skip button and no portrait; the lantern is lit and the
    // remark stands at the top.
    EXPECT_LT(ShareShowing(after, skip, 1239, 622), 0.3);
    EXPECT_LT(ShareShowing(after, portrait, 50, 720), 0.3);
    EXPECT_GT(ShareShowing(after, ReadDemoPicture("puzzles/dl_lamp.png"), 620, 580), 0.8);
    EXPECT_GT(BrightPixels(after, 0, 60), 30);
}

} // namespace
} // namespace bf::test
