// Sounds and sound types on the audio library's null output: fades, clamps,
// nested pauses, the limits of a type, repeats. The audio clock is driven by
// hand, so fades and delays are exact.
#include "sound/Sound.h"

#include "core/TimeManager.h"
#include "sound/AudioManager.h"
#include "sound/AudioTestSupport.h"
#include "sound/SoundType.h"
#include "sound/openalpool/OpenALPool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace bf::sound {
namespace {

using namespace bf::test::audio;

const std::string g_Wave = ConfigureOutput("null");
// The clocks' time, moved by hand.
CManualTimeSource g_Time;

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSound(m_Dir / "tone.ogg", {{2.0, 0.3, 0.3}}));
        ASSERT_TRUE(WriteSound(m_Dir / "blip.ogg", {{0.1, 0.3, 0.3}}));
        CTimeManager::GetInstance().SetTimeSource(g_Time);
        ASSERT_TRUE(CAudioManager::GetInstance()->IsDeviceAvailable());
    }
    void TearDown() override { CAudioManager::DestroyInstance(); }

    // Moves the audio clock on by ms.
    void Advance(int ms)
    {
        g_Time.Advance(ms);
        CTimeManager::GetInstance().Update();
    }

    std::unique_ptr<CSoundType> MakeType(const char* file, int maxConcurrent = -1)
    {
        auto type = std::make_unique<CSoundType>();
        EXPECT_TRUE(type->SetFile(file, maxConcurrent, false));
        return type;
    }

    bf::test::TempDir m_Dir;
    bf::test::ScopedCurrentDir m_Cwd{m_Dir.Path()};
};

TEST_F(SoundTest, FadesAddUpAndSetVolumeReplacesThem)
{
    auto type = MakeType("tone.ogg");
    CSound sound(*type);
    ASSERT_TRUE(sound.Play(0, 50, 0, -1, 1));

    // Two ramps at once: +20 over 1000 ms and -10 over 500 ms.
    sound.AddVolume(20, 1000, 0);
    sound.AddVolume(-10, 500, 0);
    Advance(250);
    sound.Update();
    EXPECT_NEAR(sound.GetVolume(), 50.0, 0.01);
    Advance(250);
    sound.Update();
    EXPECT_NEAR(sound.GetVolume(), 50.0, 0.01);
    Advance(500);
    sound.Update();
    EXPECT_NEAR(sound.GetVolume(), 60.0, 0.01);
    Advance(500);
    sound.Update();
    EXPECT_NEAR(sound.GetVolume(), 60.0, 0.01);

    // A new target during a ramp: from where the volume is, over its own time.
    sound.AddVolume(30, 1000, 0);
    Advance(500);
    sound.Update();
    EXPECT_NEAR(sound.GetVolume(), 75.0, 0.01);
    sound.SetVolume(40, 1000, 0);
    Advance(500);
    sound.Update();
    EXPECT_NEAR(sound.GetVolume(), 57.5, 0.01);
    Advance(600);
    sound.Update();
    EXPECT_NEAR(sound.GetVolume(), 40.0, 0.01);
    sound.SetVolume(90, 0, 0);
    EXPECT_EQ(sound.GetVolume(), 90.0f);
    EXPECT_EQ(sound.GetVoice()->GetGain(), 0.9f);
}

TEST_F(SoundTest, DelayedFadesWaitAndZeroLengthOnesJump)
{
    auto type = MakeType("tone.ogg");
    CSound sound(*type);
    ASSERT_TRUE(sound.Play(0, 100, 0, -1, 1));

    struct Step {
        int advance;
        float volume;
        float balance;
    };
    // Volume: -40 over 400 ms after 300 ms. Balance: to 0.5 at once after
    // 200 ms. Volume: -10 at once after 800 ms.
    sound.AddVolume(-40, 400, 300);
    sound.SetBalance(0.5f, 0, 200);
    sound.AddVolume(-10, 0, 800);
    const Step steps[] = {{100, 100, 0}, {150, 100, 0.5f}, {50, 100, 0.5f}, {200, 80, 0.5f},
                          {200, 60, 0.5f}, {100, 50, 0.5f}, {500, 50, 0.5f}};
    for (const Step& step : steps) {
        Advance(step.advance);
        sound.Update();
        EXPECT_NEAR(sound.GetVolume(), step.volume, 0.01) << "after +" << step.advance;
        EXPECT_NEAR(sound.GetBalance(), step.balance, 0.001) << "after +" << step.advance;
    }
    // Balance moves in a ramp too.
    sound.SetBalance(-0.5f, 1000, 0);
    Advance(500);
    sound.Update();
    EXPECT_NEAR(sound.GetBalance(), 0.0f, 0.001);
}

TEST_F(SoundTest, SettersClampAndKeep)
{
    CSoundType type;
    struct Case {
        float volumeDelta;
        float volume;
        float balance;
        float balanceAfter;
        int priority;
        int priorityAfter;
        int repeat;
        int repeatAfter;
    };
    const Case cases[] = {
        {50, 100, 3, 1, 5, 5, 3, 3},
        {-200, 0, -3, -1, -5, 0, -5, -1},
        {-10, 0, -2, -1, -2, 0, -2, -1}, // -2 keeps
        {30, 30, 0.25f, 0.25f, 7, 7, 0, 0},
    };
    for (const Case& c : cases) {
        type.AddVolume(c.volumeDelta, 0, 0);
        type.SetBalance(c.balance, 0, 0);
        type.SetPriority(c.priority);
        type.SetRepeat(c.repeat);
        EXPECT_EQ(type.GetVolume(), c.volume);
        EXPECT_EQ(type.GetBalance(), c.balanceAfter);
        EXPECT_EQ(type.GetPriority(), c.priorityAfter);
        EXPECT_EQ(type.GetRepeat(), c.repeatAfter);
    }
    type.SetVolumeValue(-2);
    EXPECT_EQ(type.GetVolume(), 30.0f);
    type.SetVolumeValue(140);
    EXPECT_EQ(type.GetVolume(), 100.0f);
    type.SetSpeed(3);
    EXPECT_EQ(type.GetSpeed(), 1.0f);
    // A file the file system does not have is not stored, the limit is.
    EXPECT_FALSE(type.SetFile("absent.ogg", 4, true));
    EXPECT_EQ(type.GetFile(), "");
    EXPECT_EQ(type.GetMaxConcurrent(), 4);
    EXPECT_EQ(type.AcquireVoice(), nullptr);
}

TEST_F(SoundTest, PausesNestAndHoldTheFades)
{
    auto type = MakeType("tone.ogg");
    CSound sound(*type);
    ASSERT_TRUE(sound.Play(0, 100, 0, -1, 1));
    EXPECT_EQ(type->GetPlayingCount(), 1);
    sound.AddVolume(-50, 500, 0);

    sound.Pause();
    sound.Pause();
    EXPECT_EQ(type->GetPlayingCount(), 0);
    EXPECT_TRUE(sound.GetVoice()->IsPaused());
    Advance(400);
    sound.Update();
    EXPECT_EQ(sound.GetVolume(), 100.0f);

    sound.Resume();
    EXPECT_TRUE(sound.IsPaused());
    EXPECT_TRUE(sound.GetVoice()->IsPaused());
    sound.Resume();
    EXPECT_FALSE(sound.IsPaused());
    EXPECT_FALSE(sound.GetVoice()->IsPaused());
    EXPECT_EQ(type->GetPlayingCount(), 1);
    // A resume too many changes nothing.
    sound.Resume();
    EXPECT_EQ(type->GetPlayingCount(), 1);
    Advance(250);
    sound.Update();
    EXPECT_NEAR(sound.GetVolume(), 75.0, 0.01);
}

TEST_F(SoundTest, ConcurrencyLimitCountsPlayingUnpausedSounds)
{
    auto type = MakeType("tone.ogg", 2);
    CSound a(*type), b(*type), c(*type);
    ASSERT_TRUE(type->CanPlay());
    ASSERT_TRUE(a.Play(-2, -2, -2, -1, -2));
    ASSERT_TRUE(b.Play(-2, -2, -2, -1, -2));
    EXPECT_FALSE(type->CanPlay());

    // A paused sound frees its place.
    a.Pause();
    EXPECT_TRUE(type->CanPlay());
    ASSERT_TRUE(c.Play(-2, -2, -2, -1, -2));
    // Coming back while two others play stops it; it stays paused.
    a.Resume();
    EXPECT_TRUE(a.IsStopped());
    EXPECT_TRUE(a.IsPaused());
    EXPECT_EQ(type->GetPlayingCount(), 2);

    // A sound paused twice is not stopped by the first resume: it does not
    // sound again yet.
    b.Pause();
    b.Pause();
    CSound d(*type);
    ASSERT_TRUE(d.Play(-2, -2, -2, -1, -2));
    b.Resume();
    EXPECT_FALSE(b.IsStopped());
    EXPECT_TRUE(b.IsPaused());
    b.Resume();
    EXPECT_TRUE(b.IsStopped());

    // Stopping counts once, also when a paused or stopped sound is stopped
    // or paused again.
    c.Stop(0);
    c.Stop(0);
    c.Pause();
    EXPECT_EQ(type->GetPlayingCount(), 1);
}

TEST_F(SoundTest, StartDelayCountsOnTheAudioClockAndSparesResumes)
{
    auto type = MakeType("tone.ogg");
    type->SetConcurrentDelay(200);
    // No start yet: nothing to wait for.
    EXPECT_TRUE(type->CanPlay());
    CSound a(*type), b(*type);
    ASSERT_TRUE(a.Play(-2, -2, -2, -1, -2));
    EXPECT_FALSE(type->CanPlay());
    Advance(150);
    EXPECT_FALSE(type->CanPlay());
    // A paused clock holds the delay.
    GetAudioClock()->Pause(true);
    Advance(1000);
    EXPECT_FALSE(type->CanPlay());
    GetAudioClock()->Pause(false);
    Advance(50);
    EXPECT_TRUE(type->CanPlay());

    ASSERT_TRUE(b.Play(-2, -2, -2, -1, -2));
    a.Pause();
    b.Pause();
    // Both come back at once after a loss of focus.
    a.Resume();
    b.Resume();
    EXPECT_FALSE(a.IsStopped());
    EXPECT_FALSE(b.IsStopped());
    EXPECT_EQ(type->GetPlayingCount(), 2);
}

TEST_F(SoundTest, RepeatsTakeAVoiceAgainUntilTheCountIsDone)
{
    auto type = MakeType("blip.ogg");
    struct Case {
        int repeat;
        std::vector<int> seen; // the repeat values while it plays
    };
    const Case cases[] = {{3, {3, 2, 1}}, {1, {1}}};
    for (const Case& c : cases) {
        CSound sound(*type);
        ASSERT_TRUE(sound.Play(-2, -2, -2, c.repeat, -2));
        std::vector<int> seen{sound.GetRepeat()};
        EXPECT_TRUE(WaitFor([&] { return sound.IsStopped(); },
                            [&] {
                                sound.Update();
                                if (!sound.IsStopped() && sound.GetRepeat() != seen.back())
                                    seen.push_back(sound.GetRepeat());
                            }));
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(type->GetPlayingCount(), 0);
    }
    EXPECT_NEAR(type->GetLength(), 100.0, 1.0);

    // Endless: still going after several lengths; the position stays within
    // one loop.
    CSound endless(*type);
    ASSERT_TRUE(endless.Play(-2, -2, -2, -1, -2));
    ASSERT_TRUE(WaitFor([&] { return endless.IsStopped() || endless.GetVoice()->GetTime() > 0.25; },
                        [&] { endless.Update(); }));
    EXPECT_FALSE(endless.IsStopped());
    EXPECT_LT(endless.GetPosition(), 100.0);
    endless.Stop(0);
    EXPECT_TRUE(endless.IsStopped());
}

TEST_F(SoundTest, StopCountdownEndsTheSound)
{
    auto type = MakeType("tone.ogg");
    CSound sound(*type);
    ASSERT_TRUE(sound.Play(-2, -2, -2, -1, -2));
    sound.Stop(300);
    Advance(200);
    sound.Update();
    EXPECT_FALSE(sound.IsStopped());
    // The countdown runs on while the sound is paused.
    sound.Pause();
    Advance(150);
    sound.Update();
    EXPECT_TRUE(sound.IsStopped());
    EXPECT_EQ(type->GetPlayingCount(), 0);
}

} // namespace
} // namespace bf::sound
