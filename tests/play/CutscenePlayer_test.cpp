// The play window's cut-scene player on the hand-moved clock: videos in
// order with their sounds, the bars in and out and the play window's notice,
// the skip rules, the gallery mode, what the data lacks, and the video's
// place and the bars at three design widths.
#include "PlaySoundsTestSupport.h"

#include "game/play/overlays/CutscenePlayer.h"
#include "game/profile/Profile.h"
#include "gui/GuiTestSupport.h"

namespace game::test {
namespace {

// Nine entries are more than the player keeps: the test of lacking data expects a count of 7 from
// them.
std::string ManyVideos()
{
    std::string videos;
    for (int i = 0; i < 9; ++i)
        videos += "<video path=\"video/one.webm\"/>";
    return videos;
}

// Test data keyed by id. The checks below rest on one.webm lasting 1000 ms and short.webm 300 ms,
// so a change of either clip shifts the frame counts. "True" beside "true" and no_black_out="2"
// are there to be refused as flags, and the note and sound children must not count as videos.
const std::string kCutscenes =
    "<cutscene id=\"two\" bgsound=\"1\" no_black_in=\"1\">"
    "<video path=\"video/one.webm\" sound=\"voice\" music=\"tune\" subtitles=\"no_such_clip\"/><note/>"
    "<video path=\"video/short.webm\"/></cutscene>"
    "<cutscene id=\"skips\"><video path=\"video/one.webm\" enable_skip=\"True\"/>"
    "<video path=\"video/one.webm\" enable_skip=\"true\" delay=\"200\"/>"
    "<video path=\"video/one.webm\" enable_skip=\"true\"/></cutscene>"
    "<cutscene id=\"TM_FB_borba\"><video path=\"video/one.webm\"/></cutscene>"
    "<cutscene id=\"brief\"><video path=\"video/short.webm\"/></cutscene>"
    "<cutscene id=\"broken\" no_black_out=\"2\"><video path=\"video/missing.webm\"/>"
    "<video path=\"../game/video/one.webm\"/><video path=\"/tmp/one.webm\"/>"
    "<video path=\"video/short.webm\"/></cutscene>"
    "<cutscene id=\"empty\"><sound path=\"video/one.webm\"/></cutscene>"
    "<cutscene id=\"many\">" +
    ManyVideos() + "</cutscene>";

class CutscenePlayerTest : public PlaySoundFixture {
protected:
    std::vector<std::string> SoundTypes() const override { return {"voice", "tune"}; }
    // The base set-up comes first because the cut-scenes are written into its gameDir, and they
    // are written before Start so that the file is in place when the window comes up.
    void SetUp() override
    {
        PlaySoundFixture::SetUp();
        bf::test::GridFont("font_interface");
        ASSERT_TRUE(bf::test::WriteCutscenes(gameDir, kCutscenes));
        Start();
        // Drops any box recorded during the start, so that Boxes() gives a test only the messages
        // it caused itself.
        platform::ClearRecordedMessageBoxes();
    }
    CCutscenePlayer& Player() { return window->GetCutscenePlayer(); }
    void Play(const char* id) { Player().Play(qe::RecordName(id)); }
    // The middle of the hint, read from the player at each call, so it stays right after a new
    // layout.
    bf::CPoint SkipPoint()
    {
        const bf::CRect& rect = Player().GetSkipRect();
        return bf::CPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }
    // Frames of `step` ms until `ms` have passed.
    void Run(int ms, int step = 100)
    {
        // Only whole steps are run, so the time is rounded up: Run(250) makes three frames of 100
        // and passes 300 ms.
        for (int done = 0; done < ms; done += step)
            Frame(step);
    }
    // The player's notice is seen through the window: a fade state other than 0 is its trace.
    bool Told() const { return window->GetCutsceneFadeState() != 0; }
    // Hands over the texts and empties the record, so a second call returns only what was reported
    // since the first.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& box : platform::GetRecordedMessageBoxes())
            texts.push_back(box.text);
        platform::ClearRecordedMessageBoxes();
        return texts;
    }
    // The alpha of every vertex of the untextured draws of one frame.
    std::vector<int> BarAlphas()
    {
        EXPECT_TRUE(m_Renderer->BeginFrame());
        // Cleared after BeginFrame, so that the record holds just what the player draws.
        platform::NullDevice().ClearRecord();
        Player().Draw(*m_Renderer);
        // The renderer batches its draws; without the flush the last ones might not have reached
        // the device when the record is read below.
        m_Renderer->Flush();
        std::vector<int> alphas;
        for (const platform::NullDraw& draw : platform::NullDevice().Draws())
            if (draw.texture0 == "null")
                for (const platform::Vertex& vertex : draw.vertices)
                    alphas.push_back(static_cast<int>(vertex.diffuse >> 24));
        m_Renderer->EndFrame();
        return alphas;
    }
};

// The bars need 500 ms to slide fully, so 250 ms gives 0.5. The first video is at 900 of its 1000
// ms after Run(400), and the next frame of 100 moves on to the second.
TEST_F(CutscenePlayerTest, VideosPlayInOrderWithTheirSoundsAndTheBarsTellTheWindow)
{
    Play("two");
    ASSERT_TRUE(Player().IsPlaying());
    EXPECT_EQ(Player().GetVideoCount(), 2) << "other children are no videos";
    EXPECT_EQ(Started(), (std::vector<std::string>{"voice", "tune"}));
    // Both handles are kept here because the player's own is back at 0 once the video has changed,
    // and the old sounds could not be asked about then.
    const int voice = Player().GetSoundHandle();
    const int tune = Player().GetMusicHandle();
    EXPECT_TRUE(Boxes().empty()) << "an unknown subtitles clip says nothing";
    Frame(250);
    EXPECT_FLOAT_EQ(Player().GetBarValue(), 0.5f);
    Frame(250);
    EXPECT_FLOAT_EQ(Player().GetBarValue(), 1.0f);
    EXPECT_EQ(Player().GetBarDirection(), 0);
    // With 100 ms left the video is well within its last 600, yet the bars stay, since another
    // video follows it.
    Run(400);
    EXPECT_EQ(Player().GetCurrentIndex(), 0);
    EXPECT_FALSE(Told()) << "the first of two videos ends without a notice";
    Frame(100);
    EXPECT_EQ(Player().GetCurrentIndex(), 1);
    sounds->Update();
    EXPECT_FALSE(sounds->Audio().IsSoundPlaying(voice));
    EXPECT_FALSE(sounds->Audio().IsSoundPlaying(tune));
    EXPECT_EQ(Player().GetSoundHandle(), 0);
    // The last video lasts 300 ms: at once within the last 600.
    Frame(100);
    EXPECT_EQ(Player().GetBarDirection(), -1);
    // One frame of 100 ms takes a fifth off the full slide of 500: 1.0 - 0.2 = 0.8.
    EXPECT_FLOAT_EQ(Player().GetBarValue(), 0.8f);
    EXPECT_TRUE(Told());
    Frame(100);
    EXPECT_TRUE(Player().IsPlaying());
    Frame(100);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(Player().GetCurrentIndex(), -1);
    // Three frames of sliding out would only bring the bars to 0.4; the end of the cut-scene sets
    // them to 0.
    EXPECT_EQ(Player().GetBarValue(), 0.0f);
}

// The only video ends after 300 ms, when a slide of 500 ms can have reached 0.6 at most. The
// notice goes with the slide out, so neither happens.
TEST_F(CutscenePlayerTest, BarsThatNeverSlidInNeverSlideOutNorTellTheWindow)
{
    Play("brief");
    Run(300);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FALSE(Told());
}

TEST_F(CutscenePlayerTest, SkipHintByFlagDelayAndPlaceAndTheLastSkipFinishes)
{
    Play("skips");
    EXPECT_FALSE(Player().IsSkipHintShown()) << "\"True\" is not true";
    // While a video plays, a click is taken by the player even when it skips nothing, so it does
    // not reach what lies below.
    EXPECT_TRUE(Player().OnClick(SkipPoint())) << "swallowed";
    EXPECT_TRUE(Player().OnMouseMove(SkipPoint()));
    EXPECT_EQ(Cursor(), bf::kCursorPointer);
    // The first video cannot be skipped, so it has to run its full 1000 ms.
    Run(1000);
    ASSERT_EQ(Player().GetCurrentIndex(), 1);
    // The second video has a delay of 200 ms: the click at 100 ms is too early, the hint is there
    // at 200.
    Frame(100);
    EXPECT_TRUE(Player().OnClick(SkipPoint()));
    EXPECT_EQ(Player().GetCurrentIndex(), 1) << "its delay has not passed";
    Frame(100);
    EXPECT_TRUE(Player().IsSkipHintShown());
    EXPECT_TRUE(Player().OnClick(bf::CPoint(100, 100)));
    EXPECT_EQ(Player().GetCurrentIndex(), 1) << "a click beside the hint does nothing";
    EXPECT_TRUE(Player().OnMouseMove(SkipPoint()));
    EXPECT_TRUE(Player().IsHovered());
    EXPECT_EQ(Cursor(), bf::kCursorHand);
    EXPECT_TRUE(Player().OnClick(SkipPoint()));
    EXPECT_EQ(Player().GetCurrentIndex(), 2);
    // Skipping the last video tells the window at once, then lets it run out.
    EXPECT_TRUE(Player().OnClick(SkipPoint()));
    EXPECT_TRUE(Told());
    EXPECT_EQ(Player().GetFinishCountdown(), 1);
    EXPECT_FALSE(Player().OnClick(SkipPoint()));
    // Two frames of 150 ms end a video of 1000 ms, so it is the skip that finishes it and not its
    // length. From the skip on, clicks are no longer swallowed.
    Frame(150);
    EXPECT_FALSE(Player().OnClick(SkipPoint()));
    EXPECT_TRUE(Player().IsPlaying());
    Frame(150);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FALSE(Player().OnClick(SkipPoint()));
    EXPECT_FALSE(Player().OnMouseMove(SkipPoint()));
}

// The gallery run of TM_FB_borba must come before the one in play: it is checked for leaving no
// notice and no achievement, which could not be seen once the other run had left both.
TEST_F(CutscenePlayerTest, TheGalleryMakesEveryVideoSkippableAndNeverCallsTheWindow)
{
    UseEdition(kCollectorsEdition);
    Player().PlayFromGallery(qe::RecordName("skips"));
    EXPECT_TRUE(Player().IsFromGallery());
    EXPECT_TRUE(Player().OnClick(SkipPoint()));
    EXPECT_EQ(Player().GetCurrentIndex(), 1) << "skippable at once";
    EXPECT_TRUE(Player().OnClick(SkipPoint()));
    EXPECT_EQ(Player().GetCurrentIndex(), 2) << "no delay";
    // The third video is left alone here, to show that a gallery run also ends by itself.
    Run(1000);
    EXPECT_FALSE(Player().IsPlaying());
    Player().PlayFromGallery(qe::RecordName("TM_FB_borba"));
    Run(1000);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FALSE(Told());
    EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(18));
    // In play its end earns the achievement; Play clears the gallery mode.
    Play("TM_FB_borba");
    EXPECT_FALSE(Player().IsFromGallery());
    Run(1000);
    EXPECT_TRUE(Told());
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(18));
}

TEST_F(CutscenePlayerTest, WhatTheDataLacksIsReportedAndPlaybackGoesOn)
{
    Play("two");
    // Asked for while "two" is running, so that the checks can tell a refused id from a stopped
    // player.
    Play("nope");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't find 'nope' cutscene in properties/cutscenes.xml."});
    EXPECT_EQ(Player().GetCutsceneId(), qe::RecordName("two")) << "an unknown id changes nothing";
    EXPECT_TRUE(Player().IsPlaying());
    Play("empty");
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"Cutscene 'empty' contains no video definitions. See properties\\cutscenes.xml."});
    // Unlike an unknown id, a known one without videos does stop the cut-scene that was running.
    EXPECT_FALSE(Player().IsPlaying());
    // A video that cannot be opened, or whose path leaves the game's
    // folders, counts as ended at the next update.
    Play("broken");
    // Frames of 0 ms show that a failed video needs no time to end. Play has tried the first path,
    // and each update moves on by one: two updates bring the index to 2 with three messages, the
    // third reaches the good video at 3.
    Frame(0);
    Frame(0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Can't load video 'video/missing.webm'.",
                                                 "Can't load video '../game/video/one.webm'.",
                                                 "Can't load video '/tmp/one.webm'."}));
    EXPECT_EQ(Player().GetCurrentIndex(), 2);
    Frame(0);
    EXPECT_EQ(Player().GetCurrentIndex(), 3);
    Frame(100);
    EXPECT_EQ(Player().GetCurrentIndex(), 3) << "the good one plays";
    EXPECT_TRUE(Boxes().empty());
    Play("many");
    EXPECT_EQ(Player().GetVideoCount(), 7);
}

// Each way of not being "1" occurs once: "two" lacks no_black_out, "broken" has the value "2", and
// "nope" has no cut-scene at all.
TEST_F(CutscenePlayerTest, FlagsAreTheAttributesEqualToOne)
{
    const struct {
        const char* id;
        bool sound, blackIn, blackOut;
    } cases[] = {{"two", true, true, false}, {"broken", false, false, false}, {"nope", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Player().HasBackgroundSound(qe::RecordName(c.id)), c.sound);
        EXPECT_EQ(Player().HasNoBlackIn(qe::RecordName(c.id)), c.blackIn);
        EXPECT_EQ(Player().HasNoBlackOut(qe::RecordName(c.id)), c.blackOut);
    }
}

// The picture keeps 16:9 and is centred. At 1024 it is 1024 * 9 / 16 = 576 high, which leaves (768
// - 576) / 2 = 96 above it; at 1920 it stays 1366 wide, with (1920 - 1366) / 2 = 277 on its left.
// The bars are opaque beside the picture and let it through, at 200, where it fills the height.
TEST_F(CutscenePlayerTest, VideoPlaceBarsAndSkipHintAtThreeWidths)
{
    const struct {
        int width;
        bf::CRectF video;
        int barAlpha;
    } cases[] = {{1024, {0, 96, 1024, 576}, 255}, {1366, {0, 0, 1366, 768}, 200}, {1920, {277, 0, 1366, 768}, 200}};
    Play("skips");
    // Lets the bars slide in fully; no time passes in the loop, so each width sees the same state.
    Run(500);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const bf::CRectF video = CCutscenePlayer::VideoRect(bf::CPoint(c.width, 768));
        EXPECT_NEAR(video.x, c.video.x, 0.5f);
        EXPECT_NEAR(video.y, c.video.y, 0.5f);
        EXPECT_NEAR(video.width, c.video.width, 0.5f);
        EXPECT_NEAR(video.height, c.video.height, 0.5f);
        m_Renderer->SetSourceSize(c.width, 768);
        // The hint's place is worked out by the layout, so a new source size shows in GetSkipRect
        // only after this call.
        Player().UpdateLayout();
        const bf::CRect& skip = Player().GetSkipRect();
        EXPECT_GT(skip.width, 0);
        EXPECT_EQ(skip.x + skip.width, c.width - 50) << "50 from the right edge";
        EXPECT_EQ(skip.y, 768 - (20 + 60) / 2) << "centred in the bottom band";
        const std::vector<int> alphas = BarAlphas();
        EXPECT_FALSE(alphas.empty());
        for (int alpha : alphas)
            EXPECT_EQ(alpha, c.barAlpha);
    }
    m_Renderer->SetSourceSize(1366, 768);
}

} // namespace
} // namespace game::test
