// Sound points of clip objects through the audio manager on the audio
// library's null output: jumps and walks, one-shots reached late, looping
// sounds, muting, pausing and stopping with the object.
#include "anim/ClipObject.h"

#include "ClipAudioTestSupport.h"
#include "ClipObjectTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace bf::test {
namespace {

using misc::anim::CClipTransform;
using misc::anim::CountClipSounds;
using sound::CAudioManager;

const char* const kDeclarations = R"(<?xml version="1.0"?>
<sounds>
  <sound id="blip" file="sounds/blip.ogg" volume="80" />
  <sound id="other" file="sounds/blip.ogg" volume="80" />
  <sound id="hum" file="sounds/blip.ogg" volume="60" repeat="-1" />
</sounds>
)";

class ClipObjectSoundTest : public ClipAudioFixture {
protected:
    ClipObjectSoundTest() : ClipAudioFixture(kDeclarations) {}

    // The handle the next started sound gets (handles count up).
    int NextHandle() {
        const int probe = m_Audio->PlaySound("other");
        m_Audio->StopSound(probe, 0);
        Frame(1);
        return probe + 1;
    }

    const CClipTransform m_Identity = CClipTransform::Identity();
};

TEST_F(ClipObjectSoundTest, JumpStartsThePointOnceAndOnlyTheFirstAtATime) {
    CItemRecord record({{0, false}, {500, false}, {1000, false}}, 0, 0, {{500, "blip"}, {500, "other"}});
    CRecordingObject object;
    object.LoadFromDeclaration(record.Item(), nullptr);
    EXPECT_EQ(std::string(object.GetSoundIdAt(500).Chars()), "blip");
    object.Play();
    object.SetTime(500, true, m_Identity);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 1);
    EXPECT_EQ(CountClipSounds(&object), 1);
    object.AdvanceTo(500, true, m_Identity);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 1);
    // A jump past the point starts nothing.
    object.SetTime(600, true, m_Identity);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 1);
    object.Stop();
    Frame(1);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 0);
    EXPECT_EQ(CountClipSounds(&object), 0);
}

TEST_F(ClipObjectSoundTest, LateKeysStartOneShotsPartWayOrNotAtAll) {
    CItemRecord record({{0, false}, {2000, false}}, 0, 0, {{0, "blip"}, {1, "hum"}});
    const ClipKeyPoint key = record.Keys()[0];
    CRecordingObject object;
    object.LoadFromDeclaration(record.Item(), nullptr);

    // Length not known yet: the sound is started, measured and stopped.
    object.SetTime(1000, false, m_Identity);
    object.ApplyKeyPoint(key, 0, 0, m_Identity);
    EXPECT_EQ(CountClipSounds(&object), 0);
    Frame(1);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 0);
    ASSERT_NEAR(m_Audio->GetTypeDuration("blip"), 800.0, 5.0);

    // Known length: 1000 ms late starts nothing, 300 ms late starts 300 ms in.
    object.SetTime(1000, false, m_Identity);
    object.ApplyKeyPoint(key, 0, 0, m_Identity);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 0);
    // With the mixer held still, a position read is the one the object set.
    const int handle = NextHandle();
    audio::HoldMixer(true);
    object.SetTime(300, false, m_Identity);
    object.ApplyKeyPoint(key, 0, 0, m_Identity);
    ASSERT_TRUE(m_Audio->IsSoundPlaying(handle));
    EXPECT_NEAR(m_Audio->GetSoundPosition(handle), 300.0, 0.5);

    // A looping sound goes on at its place in the loop: 1000 ms in is 200 ms
    // into the second round.
    const int hum = NextHandle();
    object.SetTime(1001, false, m_Identity);
    object.ApplyKeyPoint(key, 1, 1, m_Identity);
    ASSERT_TRUE(m_Audio->IsSoundPlaying(hum));
    EXPECT_NEAR(m_Audio->GetSoundPosition(hum), 200.0, 0.5);
    EXPECT_EQ(CountClipSounds(&object), 2);
    audio::HoldMixer(false);
}

TEST_F(ClipObjectSoundTest, MutePauseAndDestructionActOnTheObjectsSounds) {
    CItemRecord record({{0, false}, {1000, false}}, 0, 0, {{0, "hum"}});
    const int handle = NextHandle();
    auto object = std::make_unique<CRecordingObject>();
    object->LoadFromDeclaration(record.Item(), nullptr);
    object->Play();
    object->AdvanceTo(10, true, m_Identity);
    ASSERT_TRUE(m_Audio->IsSoundPlaying(handle));

    object->SetMuted(true);
    EXPECT_FLOAT_EQ(m_Audio->GetSoundVolume(handle), 0.0f);
    object->SetMuted(false);
    EXPECT_FLOAT_EQ(m_Audio->GetSoundVolume(handle), 60.0f);

    // Two pauses and one play leave the sound running.
    object->Pause();
    object->Pause();
    EXPECT_TRUE(m_Audio->FindSound(handle)->IsPaused());
    object->Play();
    EXPECT_FALSE(m_Audio->FindSound(handle)->IsPaused());

    // A muted object starts nothing new.
    object->SetMuted(true);
    object->SetTime(0, true, m_Identity);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 1);

    object.reset();
    Frame(1);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 0);
}

// The program closes its audio manager at shutdown; a clip object that still
// holds a sound at exit goes after it. Its sound went with the manager, and
// no new manager (with an audio device nobody closes) is made for it.
TEST_F(ClipObjectSoundTest, ObjectOutlivingTheAudioManagerMakesNoNewOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static CItemRecord record({{0, false}, {1000, false}}, 0, 0, {{0, "hum"}});
            static std::unique_ptr<CRecordingObject> object;
            object = std::make_unique<CRecordingObject>();
            object->LoadFromDeclaration(record.Item(), nullptr);
            object->Play();
            object->SetTime(0, true, m_Identity);
            const bool started = CountClipSounds(object.get()) == 1;
            CAudioManager::DestroyInstance();
            object->Pause();
            std::exit(started && CAudioManager::FindInstance() == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("device not closed")));
}

} // namespace
} // namespace bf::test
