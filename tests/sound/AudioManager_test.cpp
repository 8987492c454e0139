// The audio manager over declared sound types, on the audio library's
// wave-file writer: handles, limits, groups and volumes, fades, pauses, the
// statistics file, and (in a program of its own) a run without a device.
#include "sound/AudioManager.h"

#include "core/TimeManager.h"
#include "sound/AudioTestSupport.h"
#include "sound/SoundDeclarations.h"
#include "sound/openalpool/OpenALPool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace bf::sound {
namespace {

using namespace bf::test::audio;

const std::string g_Wave = ConfigureOutput("wave");
// The clocks' time, moved by hand.
CManualTimeSource g_Time;

const char* const kDeclarations = R"(<?xml version="1.0"?>
<sounds>
  <sound id="left" file="Sounds\Left.ogg" group_template="sfx" volume="80" />
  <sound id="right" file="sounds/right.ogg" group_template="music" volume="50" />
  <sound_group flags="load_on_demand">
    <sound id="pair" file="sounds/left.ogg" group_template="sfx" max_concurrent_sound_play="2" />
    <sound id="spaced" file="sounds/left.ogg" concurrent_sound_play_delay="200" />
    <sound id="broken" file="sounds/broken.ogg" />
    <sound id="missing" file="sounds/missing.ogg" />
    <sound id="short" file="sounds/short.ogg" repeat="1" />
    <sound id="short" file="sounds/short.ogg" repeat="2" priority="3" />
  </sound_group>
</sounds>
)";

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(mkdir((m_Dir / "sounds").c_str(), 0755), 0);
        // Left only and right only, so that two sounds can be told apart in
        // the mix.
        Write("sounds/left.ogg", {{2.0, 0.5, 0}});
        Write("sounds/right.ogg", {{2.0, 0, 0.5}});
        Write("sounds/short.ogg", {{0.1, 0.5, 0.5}});
        ASSERT_TRUE(bf::test::WriteFileBytes(m_Dir / "sounds/broken.ogg", std::string(4000, 'x')));
        ASSERT_TRUE(bf::test::WriteFileBytes(m_Dir / "sounds.xml", kDeclarations));
        CTimeManager::GetInstance().SetTimeSource(g_Time);

        m_Audio = CAudioManager::GetInstance();
        ASSERT_TRUE(m_Audio->IsDeviceAvailable());
        CSoundDeclarations declarations;
        ASSERT_TRUE(declarations.ParseXml("sounds.xml"));
        m_Audio->LoadSoundTypes(declarations);
    }
    void TearDown() override { CAudioManager::DestroyInstance(); }

    void Write(const std::string& name, const std::vector<Piece>& pieces)
    {
        ASSERT_TRUE(WriteSound(m_Dir / name, pieces));
    }

    // One frame: ms on the clocks, then the manager's update.
    void Frame(int ms)
    {
        g_Time.Advance(ms);
        CTimeManager::GetInstance().Update();
        m_Audio->Update();
    }

    // The voice of a sound that plays.
    const COpenALVoice& Voice(int handle)
    {
        CSound* sound = m_Audio->FindSound(handle);
        EXPECT_TRUE(sound && sound->GetVoice()) << handle;
        return *sound->GetVoice();
    }

    float VoiceGain(int handle)
    {
        CSound* sound = m_Audio->FindSound(handle);
        return sound && sound->GetVoice() ? sound->GetVoice()->GetGain() : -1.0f;
    }

    // Ends the run and reads what was mixed.
    Mix Finish()
    {
        CAudioManager::DestroyInstance();
        return ReadMix(g_Wave);
    }

    bf::test::TempDir m_Dir;
    bf::test::ScopedCurrentDir m_Cwd{m_Dir.Path()};
    CAudioManager* m_Audio = nullptr;
};

TEST_F(AudioManagerTest, TypesComeFromTheDeclarations)
{
    for (const char* name : {"left", "right", "pair", "spaced", "broken", "short"})
        EXPECT_TRUE(m_Audio->HasSoundType(name)) << name;
    EXPECT_FALSE(m_Audio->HasSoundType("missing"));
    EXPECT_FALSE(m_Audio->HasSoundType(""));
    EXPECT_EQ(m_Audio->GetTypeVolume("left"), 80.0f);
    EXPECT_EQ(m_Audio->GetTypeVolume("pair"), 100.0f);
    // The later declaration of an id wins.
    EXPECT_EQ(m_Audio->GetTypeRepeat("short"), 2);
    EXPECT_EQ(m_Audio->GetTypePriority("short"), 3);
    EXPECT_EQ(m_Audio->GetTypeSpeed("short"), 1.0f);
    EXPECT_EQ(m_Audio->GetTypeSpeed("missing"), 0.0f);
    const CSoundType* type = m_Audio->FindSoundType("spaced");
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(m_Audio->FindSoundTypeName(type), "spaced");
    CSoundType stranger;
    EXPECT_EQ(m_Audio->FindSoundTypeName(&stranger), nullptr);
    // The length is known once a voice opened the file.
    EXPECT_EQ(m_Audio->GetTypeDuration("short"), -1.0f);
    const int handle = m_Audio->PlaySound("short");
    EXPECT_NEAR(m_Audio->GetSoundDuration(handle), 100.0f, 1.0f);
    EXPECT_NEAR(m_Audio->GetTypeDuration("short"), 100.0f, 1.0f);
}

TEST_F(AudioManagerTest, HandlesCountOnlyStartsTheTypeAllowed)
{
    EXPECT_EQ(m_Audio->PlaySound("nothing"), 0);
    EXPECT_EQ(m_Audio->PlaySound(""), 0);
    EXPECT_EQ(m_Audio->PlaySound("left"), 1);
    EXPECT_EQ(m_Audio->PlaySound("pair"), 2);
    EXPECT_EQ(m_Audio->PlaySound("pair"), 3);
    // Refused by the type's limit: no handle used.
    EXPECT_EQ(m_Audio->PlaySound("pair"), 0);
    // Refused at the voice: the handle number is used, nothing is left.
    EXPECT_EQ(m_Audio->PlaySound("broken"), 0);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 3);
    EXPECT_EQ(m_Audio->PlaySound("spaced"), 5);
    // Refused by the start delay.
    EXPECT_EQ(m_Audio->PlaySound("spaced"), 0);
    Frame(200);
    EXPECT_EQ(m_Audio->PlaySound("spaced"), 6);
    EXPECT_TRUE(m_Audio->IsSoundPlaying(6));
    EXPECT_FALSE(m_Audio->IsSoundPlaying(4));
    EXPECT_FALSE(m_Audio->IsSoundPlaying(0));

    // Unknown handles and names are silent.
    EXPECT_FALSE(m_Audio->StopSound(99, 0));
    EXPECT_FALSE(m_Audio->PauseSound(99, true));
    EXPECT_FALSE(m_Audio->SetSoundVolume(99, 10, 0, 0));
    EXPECT_EQ(m_Audio->GetSoundVolume(99), 0.0f);
    EXPECT_EQ(m_Audio->GetSoundPosition(99), 0.0f);
    EXPECT_FALSE(m_Audio->StopSoundsOfType("nothing", 0));
    EXPECT_FALSE(m_Audio->SetTypeVolume("nothing", 10, 0, 0));
}

TEST_F(AudioManagerTest, GainIsVolumeTimesGroupTimesMaster)
{
    struct Case {
        float master;
        float group;
        float volume;
        float gain;
    };
    const Case cases[] = {{100, 50, 80, 0.40f}, {100, 33, 50, 0.16f}, {50, 100, 57, 0.28f}, {150, 100, 57, 0.57f},
                          {-5, 100, 100, 0.0f}};
    for (const Case& c : cases) {
        m_Audio->SetMasterVolume(c.master);
        m_Audio->SetGroupVolume("sfx", c.group);
        const int handle = m_Audio->PlaySound("pair", -2, c.volume);
        ASSERT_NE(handle, 0);
        EXPECT_EQ(VoiceGain(handle), c.gain) << c.master << " " << c.group << " " << c.volume;
        m_Audio->StopSound(handle, 0);
        Frame(10);
    }
    // Volumes already playing follow the master and the groups.
    m_Audio->SetMasterVolume(100);
    m_Audio->SetGroupVolume("sfx", 100);
    const int handle = m_Audio->PlaySound("pair", -2, 80);
    m_Audio->SetGroupVolume("sfx", 50);
    EXPECT_EQ(VoiceGain(handle), 0.40f);
    m_Audio->SetMasterVolume(50);
    EXPECT_EQ(VoiceGain(handle), 0.20f);
    EXPECT_EQ(m_Audio->GetMasterVolume(), 50.0f);
    // A group is made by setting its volume; an unknown one is at 100.
    m_Audio->SetGroupVolume("voices", 30);
    EXPECT_EQ(m_Audio->GetGroupVolume(CAudioManager::Name("voices")), 30.0f);
    EXPECT_EQ(m_Audio->GetGroupVolume(CAudioManager::Name("nobody")), 100.0f);
}

TEST_F(AudioManagerTest, MixHasEachSoundAtItsGain)
{
    m_Audio->SetGroupVolume("sfx", 50);
    m_Audio->SetGroupVolume("music", 33);
    const int handle = m_Audio->PlaySound("left");
    ASSERT_NE(handle, 0);
    ASSERT_NE(m_Audio->PlaySound("right"), 0);
    ASSERT_TRUE(WaitPlayed(Voice(handle), 0.3));
    const Mix mix = Finish();
    const auto left = SoundingSpan(mix.left);
    const auto right = SoundingSpan(mix.right);
    ASSERT_LT(left.first, left.second);
    ASSERT_LT(right.first, right.second);
    const double expectedLeft = 0.5 * 0.40 * 32768, expectedRight = 0.5 * 0.16 * 32768;
    EXPECT_NEAR(Peak(mix.left, left.first, left.second), expectedLeft, expectedLeft * 0.03);
    EXPECT_NEAR(Peak(mix.right, right.first, right.second), expectedRight, expectedRight * 0.03);
}

TEST_F(AudioManagerTest, PlaySoundInGroupUsesTheGivenGroup)
{
    m_Audio->SetGroupVolume("music", 25);
    const int handle = m_Audio->PlaySoundInGroup("left", "music", -2, 100);
    EXPECT_EQ(VoiceGain(handle), 0.25f);
    EXPECT_TRUE(m_Audio->FindSound(handle)->GetGroup() == CAudioManager::Name("music"));
}

TEST_F(AudioManagerTest, StopAtOnceAndStopWithARamp)
{
    // At once: on the right channel, so that what the mixer took of it
    // before the stop is not in the ramp's mix on the left.
    const int now = m_Audio->PlaySound("right", -2, 100);
    ASSERT_TRUE(m_Audio->StopSound(now, 0));
    EXPECT_EQ(m_Audio->GetSoundVolume(now), 0.0f);
    EXPECT_TRUE(m_Audio->IsSoundPlaying(now));
    Frame(10);
    EXPECT_FALSE(m_Audio->IsSoundPlaying(now));

    // 100 ms at full level, then ten steps of 50 ms down to nothing; each
    // step is taken once the mixer has played the one before.
    const int fading = m_Audio->PlaySound("left", -2, 100);
    const COpenALVoice& voice = Voice(fading);
    ASSERT_TRUE(WaitPlayed(voice, 0.1));
    ASSERT_TRUE(m_Audio->StopSound(fading, 500));
    for (int step = 1; step <= 10; ++step) {
        ASSERT_TRUE(WaitPlayed(voice, voice.GetTime() + 0.05));
        Frame(50);
        EXPECT_NEAR(m_Audio->GetSoundVolume(fading), 100.0f - 10.0f * step, 0.01f) << step;
        EXPECT_NEAR(VoiceGain(fading), (100.0f - 10.0f * step) / 100.0f, 0.011f) << step;
    }
    const double played = voice.GetTime();
    EXPECT_TRUE(m_Audio->IsSoundPlaying(fading));
    Frame(10);
    EXPECT_FALSE(m_Audio->IsSoundPlaying(fading));
    EXPECT_EQ(m_Audio->GetPlayingCount(), 0);

    const Mix mix = Finish();
    // The ramp: each level in turn in 10 ms windows, never rising.
    const auto span = SoundingSpan(mix.left);
    ASSERT_LT(span.first, span.second);
    const std::vector<int> envelope = Envelope(
        std::vector<int16_t>(mix.left.begin() + long(span.first), mix.left.begin() + long(span.second)), kRate / 100);
    const double full = 0.5 * 32768;
    size_t at = 0;
    for (int step = 0; step < 10; ++step) {
        const double level = full * (10 - step) / 10;
        while (at < envelope.size() && std::abs(envelope[at] - level) > level * 0.03 + 8) ++at;
        EXPECT_LT(at, envelope.size()) << "level " << step << " missing";
    }
    for (size_t i = 1; i < envelope.size(); ++i) EXPECT_LE(envelope[i], envelope[i - 1] + full * 0.03) << i;
    // Heard through the full stretch and nine steps, and silent from the
    // last step on (give or take the period being mixed then).
    const double heard = double(span.second - span.first) / kRate;
    EXPECT_GE(heard, 0.55 - kPeriodSeconds);
    EXPECT_LE(heard, played + 2 * kPeriodSeconds);
}

TEST_F(AudioManagerTest, StopsByTypeAndByGroup)
{
    const int a = m_Audio->PlaySound("pair");
    const int b = m_Audio->PlaySound("left");
    const int c = m_Audio->PlaySound("right");
    EXPECT_TRUE(m_Audio->StopSoundsOfType("pair", 0));
    Frame(10);
    EXPECT_FALSE(m_Audio->IsSoundPlaying(a));
    EXPECT_TRUE(m_Audio->IsSoundPlaying(b));
    // The group stops after the time, at its volume.
    m_Audio->StopGroup("sfx", 100);
    Frame(60);
    EXPECT_TRUE(m_Audio->IsSoundPlaying(b));
    EXPECT_EQ(m_Audio->GetSoundVolume(b), 80.0f);
    Frame(60);
    Frame(10);
    EXPECT_FALSE(m_Audio->IsSoundPlaying(b));
    EXPECT_TRUE(m_Audio->IsSoundPlaying(c));
    m_Audio->StopAllSounds(0);
    Frame(10);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 0);
}

TEST_F(AudioManagerTest, PausesNestAndSoundsStartedWhilePausedWait)
{
    const MixerClock mixer("clock.ogg");
    const int playing = m_Audio->PlaySound("left");
    ASSERT_TRUE(WaitPlayed(Voice(playing), 0.15));
    // The application became inactive: root clock paused, every sound paused.
    CTimeManager::GetInstance().Pause(true);
    m_Audio->PauseAll(true);
    const int late = m_Audio->PlaySound("right");
    ASSERT_NE(late, 0);
    EXPECT_EQ(m_Audio->FindSound(late)->GetPauseCount(), 1);
    EXPECT_TRUE(m_Audio->FindSound(late)->GetVoice()->IsPaused());
    // The game pauses one sound of its own as well.
    m_Audio->PauseSound(playing, true);
    ASSERT_TRUE(mixer.Wait(0.3));

    CTimeManager::GetInstance().Pause(false);
    m_Audio->PauseAll(false);
    EXPECT_FALSE(m_Audio->FindSound(late)->IsPaused());
    EXPECT_TRUE(m_Audio->FindSound(playing)->IsPaused());
    // A group moves by one level at most.
    m_Audio->PauseGroup("sfx", false);
    EXPECT_FALSE(m_Audio->FindSound(playing)->IsPaused());
    m_Audio->PauseGroup("sfx", true);
    m_Audio->PauseGroup("sfx", true);
    EXPECT_EQ(m_Audio->FindSound(playing)->GetPauseCount(), 1);
    m_Audio->PauseGroup("sfx", false);
    ASSERT_TRUE(mixer.Wait(0.15));

    const Mix mix = Finish();
    // The late sound was silent until the resume.
    const auto left = SoundingSpan(mix.left);
    const auto right = SoundingSpan(mix.right);
    EXPECT_GE(double(right.first - left.first) / kRate, 0.2);
    // The first sound was silent through the pause.
    EXPECT_GE(LongestQuiet(mix.left, left.first, left.second), 0.2);
}

TEST_F(AudioManagerTest, PriorityShiftsLowerSoundsWhileTheLevelIsInUse)
{
    m_Audio->SetPriorityShift(5, -50);
    const int low = m_Audio->PlaySound("left", -2, 100, 1);
    // The level has no sound yet.
    EXPECT_EQ(m_Audio->GetPriorityShift(1), 0.0f);
    EXPECT_EQ(VoiceGain(low), 1.0f);
    const int high = m_Audio->PlaySound("pair", -2, 100, 5);
    EXPECT_EQ(m_Audio->GetPriorityShift(1), -50.0f);
    EXPECT_EQ(VoiceGain(low), 0.5f);
    EXPECT_EQ(VoiceGain(high), 1.0f);
    // Moving the loud sound down withdraws its level.
    ASSERT_TRUE(m_Audio->SetSoundPriority(high, 0));
    EXPECT_EQ(m_Audio->GetSoundPriority(high), 0);
    EXPECT_EQ(VoiceGain(low), 1.0f);
    ASSERT_TRUE(m_Audio->SetSoundPriority(high, 5));
    EXPECT_EQ(VoiceGain(low), 0.5f);
    m_Audio->StopSound(high, 0);
    Frame(10);
    EXPECT_EQ(VoiceGain(low), 1.0f);
}

TEST_F(AudioManagerTest, PositionWithinTheLoop)
{
    // Past two rounds of the 100 ms loop.
    const int handle = m_Audio->PlaySound("short", -2, -2, -2, -1);
    ASSERT_TRUE(WaitPlayed(Voice(handle), 0.25));
    Frame(10);
    const float position = m_Audio->GetSoundPosition(handle);
    EXPECT_GE(position, 0.0f);
    EXPECT_LT(position, 100.0f);
    // With the mixer held still, the position read is the one set.
    HoldMixer(true);
    ASSERT_TRUE(m_Audio->SetSoundPosition(handle, 0.05));
    EXPECT_NEAR(m_Audio->GetSoundPosition(handle), 50.0f, 0.5f);
    HoldMixer(false);
}

TEST_F(AudioManagerTest, StatisticsEveryFiveSecondsAtMost)
{
    m_Audio->PlaySound("left");
    m_Audio->PlaySound("pair");
    m_Audio->PlaySound("pair");
    const uint32_t start = 0xFFFFF000u; // the tick counter wraps on the way
    m_Audio->UpdateStatistics(start);
    m_Audio->UpdateStatistics(start + 5000);
    EXPECT_EQ(bf::test::ReadFileBytes(m_Dir / "sound_stat_0"), "");
    m_Audio->UpdateStatistics(start + 5001);
    EXPECT_EQ(bf::test::ReadFileBytes(m_Dir / "sound_stat_0"),
              "                left 1\n"
              "                pair 2\n");
    m_Audio->UpdateStatistics(start + 9000);
    EXPECT_EQ(bf::test::ReadFileBytes(m_Dir / "sound_stat_1"), "");
    m_Audio->UpdateStatistics(start + 10002);
    EXPECT_NE(bf::test::ReadFileBytes(m_Dir / "sound_stat_1"), "");
}

// A program of its own, so that the audio library reads a configuration
// with no usable output.
TEST(AudioManagerNoDevice, RunsWithoutSound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ConfigureOutput("no-such-output");
            bool ok = false;
            {
                bf::test::TempDir dir;
                bf::test::ScopedCurrentDir cwd(dir.Path());
                WriteSound(dir / "tone.ogg", {{0.2, 0.5, 0.5}});
                CAudioManager* audio = CAudioManager::GetInstance();
                CSoundType type;
                ok = !audio->IsDeviceAvailable() && type.SetFile("tone.ogg", -1, false) &&
                     type.AcquireVoice() == nullptr && audio->PlaySound("tone") == 0 && audio->Update();
            }
            CAudioManager::DestroyInstance();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace bf::sound
