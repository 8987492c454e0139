// Sound and event points of clips through the audio manager on the audio
// library's null output: the points at time 0 fire at the first update, not
// while loading; muting across a reload; sounds stop with the clip.
#include "anim/Clip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ClipAudioTestSupport.h"
#include "ClipTestSupport.h"

namespace bf::test {
namespace {

using misc::anim::CClip;
using misc::anim::CClipObject;
using misc::anim::CountClipSounds;
const char kSounds[] = R"(<?xml version="1.0"?>
<sounds>
  <sound id="blip" file="sounds/blip.ogg" volume="80" />
  <sound id="hum" file="sounds/blip.ogg" volume="60" repeat="-1" />
</sounds>
)";

const char kClips[] = R"(
<Clip id="noisy" w="100" h="100">
  <image id="bell" vis="true">
    <kp t="0" c="-1"/><kp t="1000" c="-1"/>
    <sd k="0" id="hum"/>
    <kpid k="0" id="start"/>
  </image>
</Clip>
)";

class ClipSoundTest : public ClipAudioFixture {
protected:
    ClipSoundTest() : ClipAudioFixture(kSounds) {}
    static void SetUpTestSuite() { LoadClipDeclarations(kClips); }
};

TEST_F(ClipSoundTest, PointsAtZeroFireAtTheFirstUpdateNotWhileLoading) {
    auto clip = std::make_unique<CClip>();
    ASSERT_TRUE(clip->Load("noisy", true));
    CClipObject* bell = clip->FindObject("bell");
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 0);
    EXPECT_EQ(CountClipSounds(bell), 0);

    EventLog log;
    bell->SetEventListener(&log);
    clip->Update();
    EXPECT_EQ(m_Audio->GetPlayingCount(), 1);
    EXPECT_EQ(CountClipSounds(bell), 1);
    EXPECT_EQ(log.text, "start");

    // The next frames pass no point again.
    Frame(20);
    clip->Update();
    EXPECT_EQ(m_Audio->GetPlayingCount(), 1);
    EXPECT_EQ(log.text, "start");

    // The clip's sounds go with it.
    clip.reset();
    Frame(1);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 0);
}

TEST_F(ClipSoundTest, ReloadKeepsTheMutedFlagButNotTheChildrensMuting) {
    CClip clip;
    ASSERT_TRUE(clip.Load("noisy", true));
    clip.SetMuted(true);
    clip.Update();
    EXPECT_EQ(m_Audio->GetPlayingCount(), 0);

    ASSERT_TRUE(clip.Load("noisy", false));
    EXPECT_TRUE(clip.IsMuted());
    CClipObject* bell = clip.FindObject("bell");
    EXPECT_FALSE(bell->IsMuted());
    clip.Update();
    EXPECT_EQ(m_Audio->GetPlayingCount(), 1);

    // Muting again silences the running sound; StopSounds ends it.
    clip.SetMuted(false);
    clip.SetMuted(true);
    EXPECT_TRUE(bell->IsMuted());
    clip.StopSounds();
    Frame(1);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 0);
    EXPECT_EQ(CountClipSounds(bell), 0);
}

} // namespace
} // namespace bf::test
