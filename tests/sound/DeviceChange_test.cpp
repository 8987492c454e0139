// The default-device watcher's filtering, its thread over a probe the test
// controls, and the voice pool's device change on the wave-file writer,
// started through an injected report.
#include "sound/DeviceChangeNotifier.h"

#include "core/Thread.h"
#include "sound/AudioTestSupport.h"
#include "sound/openalpool/OpenALPool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace bf::sound {
namespace {

using namespace bf::test::audio;
using Notifier = DeviceChangeNotifier;

const std::string g_Wave = ConfigureOutput("wave");

std::atomic<int> g_Calls{0};
void CountCall() { ++g_Calls; }

TEST(DeviceChangeNotifier, ReportsOnlyNewRenderDevices)
{
    Notifier notifier;
    g_Calls = 0;
    // Before a callback is set, reports only move the current device.
    notifier.OnDefaultDeviceChanged(Notifier::kRenderFlow, Notifier::kConsoleRole, u"speakers");
    EXPECT_EQ(g_Calls, 0);
    notifier.SetCallback(&CountCall);

    struct Report {
        int flow;
        int role;
        const char16_t* id;
        int callsAfter;
    };
    const Report reports[] = {
        // One change reported for each role runs the callback once.
        {Notifier::kRenderFlow, Notifier::kConsoleRole, u"headphones", 1},
        {Notifier::kRenderFlow, Notifier::kMultimediaRole, u"headphones", 1},
        {Notifier::kRenderFlow, Notifier::kCommunicationsRole, u"headphones", 1},
        // Capture devices never count.
        {Notifier::kCaptureFlow, Notifier::kConsoleRole, u"microphone", 1},
        // No default device any more: once.
        {Notifier::kRenderFlow, Notifier::kConsoleRole, nullptr, 2},
        {Notifier::kRenderFlow, Notifier::kMultimediaRole, nullptr, 2},
        {Notifier::kRenderFlow, Notifier::kConsoleRole, u"speakers", 3},
    };
    for (const Report& r : reports) {
        EXPECT_EQ(notifier.OnDefaultDeviceChanged(r.flow, r.role, r.id), 0);
        EXPECT_EQ(g_Calls, r.callsAfter) << "flow " << r.flow << " role " << r.role;
    }
    EXPECT_TRUE(notifier.GetCurrentDevice() == Notifier::DeviceId(u"speakers"));
}

// A probe whose answer the test sets; the callback may change it, as
// re-opening the audio library changes what is in use.
struct FakeDevices {
    std::mutex lock;
    Notifier::DeviceId id;
    Notifier::DeviceId afterCallback;
    void Set(const char16_t* text, const char16_t* afterText = u"")
    {
        std::lock_guard<std::mutex> guard(lock);
        id.Assign(text);
        afterCallback.Assign(afterText);
    }
};
FakeDevices g_Devices;

void ReopenCall()
{
    ++g_Calls;
    std::lock_guard<std::mutex> guard(g_Devices.lock);
    if (!g_Devices.afterCallback.IsEmpty()) g_Devices.id = g_Devices.afterCallback;
}

bool WaitForCalls(int calls)
{
    WaitFor([&] { return g_Calls >= calls; });
    Sleep(30); // and nothing more follows
    return g_Calls == calls;
}

TEST(DeviceChangeNotifier, WatcherReportsChangesAndLossesOnce)
{
    Notifier notifier;
    g_Calls = 0;
    g_Devices.Set(u"speakers");
    notifier.SetCallback(&ReopenCall);
    const auto probe = [](Notifier::DeviceId& id) {
        std::lock_guard<std::mutex> guard(g_Devices.lock);
        id = g_Devices.id;
    };
    ASSERT_TRUE(notifier.StartWatching(probe, 2));
    EXPECT_TRUE(notifier.IsWatching());
    EXPECT_FALSE(notifier.StartWatching([](Notifier::DeviceId&) {}, 2));
    // The device in use at the start is no change.
    EXPECT_TRUE(WaitForCalls(0));

    g_Devices.Set(u"headphones");
    EXPECT_TRUE(WaitForCalls(1));
    // The device in use is lost; re-opening finds the same name again: that
    // is where the next change counts from, not a change of its own.
    g_Devices.Set(u"", u"headphones");
    EXPECT_TRUE(WaitForCalls(2));
    EXPECT_TRUE(notifier.GetCurrentDevice() == Notifier::DeviceId(u"headphones"));
    // Lost once more: reported again.
    g_Devices.Set(u"", u"headphones");
    EXPECT_TRUE(WaitForCalls(3));

    notifier.StopWatching();
    EXPECT_FALSE(notifier.IsWatching());
    g_Devices.Set(u"speakers");
    Sleep(30);
    EXPECT_EQ(g_Calls, 3);

    // A new watch starts afresh: a report of the device last reported
    // before runs the callback again.
    ASSERT_TRUE(notifier.StartWatching(probe, 2));
    notifier.OnDefaultDeviceChanged(Notifier::kRenderFlow, Notifier::kConsoleRole, u"headphones");
    EXPECT_EQ(g_Calls, 4);
    notifier.StopWatching();
}

class DeviceChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenAL::Init(true));
        m_Pool = COpenALPool::GetInstance();
    }
    void TearDown() override { OpenAL::Shutdown(true); }

    COpenALVoice* Start(const char* name, const std::vector<Piece>& pieces, float gain, bool looping)
    {
        EXPECT_TRUE(WriteSound(m_Dir / name, pieces));
        COpenALVoice* voice = m_Pool->Acquire(name);
        EXPECT_NE(voice, nullptr) << name;
        if (!voice) return nullptr;
        voice->SetGain(gain);
        voice->SetLooping(looping);
        voice->Play();
        return voice;
    }

    bf::test::TempDir m_Dir;
    bf::test::ScopedCurrentDir m_Cwd{m_Dir.Path()};
    COpenALPool* m_Pool = nullptr;
};

TEST_F(DeviceChangeTest, VoicesComeBackWhereTheyWereWithGainAndPause)
{
    // Left: a 0.3 s loop at gain 0.4, a paused sound, and a short sound that
    // has ended (not polled yet). Right: five rising steps of 0.4 s.
    COpenALVoice* loop = Start("loop.ogg", {{0.3, 0.5, 0}}, 0.4f, true);
    COpenALVoice* steps =
        Start("steps.ogg", {{0.4, 0, 0.1}, {0.4, 0, 0.2}, {0.4, 0, 0.3}, {0.4, 0, 0.4}, {0.4, 0, 0.5}}, 1.0f, false);
    COpenALVoice* paused = Start("paused.ogg", {{1.0, 0.3, 0}}, 1.0f, false);
    COpenALVoice* ended = Start("ended.ogg", {{0.05, 0.3, 0}}, 1.0f, false);
    ASSERT_TRUE(loop && steps && paused && ended);
    paused->Pause();
    ASSERT_TRUE(WaitPlayed(*loop, 0.45));
    EXPECT_FALSE(ended->IsStopped());
    // The old device's mixer is held from here on, so the times read now are
    // those the voices are suspended at.
    HoldMixer(true);
    const double loopBefore = loop->GetTime();
    const double stepsBefore = steps->GetTime();
    const double pausedBefore = paused->GetTime();
    ASSERT_LT(stepsBefore, 1.5) << "the steps must still play";

    // The report as the system would send it; the wave file starts anew with
    // the new device. Playing voices go on by the time the re-open took, and
    // then by what the new device has mixed: each at most the time until
    // their times are read again.
    const Stopwatch watch;
    DeviceChangeNotifier::GetInstance().OnDefaultDeviceChanged(DeviceChangeNotifier::kRenderFlow,
                                                               DeviceChangeNotifier::kConsoleRole, u"new device");
    EXPECT_TRUE(OpenAL::HasDevice());
    const double loopAfter = loop->GetTime();
    const double stepsAfter = steps->GetTime();
    const double since = watch.Seconds();
    const double ahead = 2 * since + kPeriodSeconds;
    // The loop goes on round the loop, in its first round again.
    EXPECT_TRUE(PlaysOnFrom(loopAfter, loopBefore, ahead, 0.3));
    EXPECT_LT(loopAfter, 0.3 + since + kPeriodSeconds);
    EXPECT_TRUE(PlaysOnFrom(stepsAfter, stepsBefore, ahead));
    EXPECT_TRUE(paused->IsPaused());
    EXPECT_NEAR(paused->GetTime(), pausedBefore, 0.001);
    EXPECT_TRUE(ended->IsStopped());
    EXPECT_EQ(loop->GetGain(), 0.4f);

    ASSERT_TRUE(WaitPlayed(*loop, loopAfter + 0.2));
    EXPECT_FALSE(loop->IsStopped());
    paused->Resume();
    EXPECT_TRUE(WaitPlayed(*paused, pausedBefore + 0.05));

    OpenAL::Shutdown(true);
    const Mix mix = ReadMix(g_Wave);
    const auto span = SoundingSpan(mix.left);
    ASSERT_LT(span.first, span.second);
    // The loop alone, at its gain, until the paused sound resumes.
    const double expected = 0.5 * 0.4 * 32768;
    EXPECT_NEAR(Peak(mix.left, span.first, span.first + kRate / 6), expected, expected * 0.03);
    // The steps go on where they were, not from the first.
    const auto right = SoundingSpan(mix.right);
    const auto levelAt = [](double t) { return 0.1 * (std::floor(t / 0.4) + 1) * 32768; };
    const int heard = Peak(mix.right, right.first, right.first + kRate / 50);
    EXPECT_GE(heard, levelAt(stepsBefore) * 0.97);
    EXPECT_LE(heard, levelAt(stepsAfter + 0.02) * 1.03);
}

} // namespace
} // namespace bf::sound
