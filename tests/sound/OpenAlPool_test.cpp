// The voice pool on the audio library's wave-file writer: what the voices
// queue is really mixed, and the mix is read back after the device closes.
#include "sound/openalpool/OpenALPool.h"

#include "platform/MessageBox.h"
#include "sound/AudioTestSupport.h"
#include "support/TestSupport.h"

#include "core/MessageBox.h"
#include "core/Thread.h"

#include <gtest/gtest.h>

namespace bf::sound {
namespace {

using namespace bf::test::audio;

const std::string g_Wave = ConfigureOutput("wave");

class OpenAlPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ClearRecordedMessageBoxes();
        ASSERT_TRUE(OpenAL::Init(true));
        m_Pool = COpenALPool::GetInstance();
        ASSERT_NE(m_Pool, nullptr);
    }
    void TearDown() override { OpenAL::Shutdown(true); }

    // Closes the device, so that the wave file is complete, and reads it.
    Mix Finish()
    {
        OpenAL::Shutdown(true);
        return ReadMix(g_Wave);
    }

    void Write(const std::string& name, const std::vector<Piece>& pieces, int channels = 2)
    {
        ASSERT_TRUE(WriteSound(m_Dir / name, pieces, channels));
    }

    bf::test::TempDir m_Dir;
    bf::test::ScopedCurrentDir m_Cwd{m_Dir.Path()};
    COpenALPool* m_Pool = nullptr;
};

// Full scale of a sine of amplitude a at gain g, with a little room for the
// encoder's error.
void ExpectLevel(int peak, double amplitude, double gain)
{
    const double expected = amplitude * gain * 32768.0;
    EXPECT_NEAR(peak, expected, expected * 0.03 + 8) << "amplitude " << amplitude << " gain " << gain;
}

TEST_F(OpenAlPoolTest, StreamsAWholeSoundAtItsGainWithoutGaps)
{
    // 0.6 s is more than the four buffers first queued: the rest comes from
    // the refill thread.
    Write("tone.ogg", {{0.6, 0.5, 0.25}});
    COpenALVoice* voice = m_Pool->Acquire("tone.ogg");
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->IsInUse());
    EXPECT_EQ(m_Pool->CountInUse(), 1);
    EXPECT_NEAR(voice->GetLength(), 0.6, 0.001);
    voice->SetGain(0.4f);
    voice->Play();
    EXPECT_FALSE(voice->IsStopped());
    ASSERT_TRUE(WaitPlayed(*voice, 0.5));
    EXPECT_TRUE(WaitFor([&] { return voice->IsStopped(); }, [&] { voice->Poll(); }));

    const Mix mix = Finish();
    const auto span = SoundingSpan(mix.left);
    ASSERT_LT(span.first, span.second);
    EXPECT_NEAR(double(span.second - span.first) / kRate, 0.6, 0.02);
    EXPECT_EQ(LongestQuiet(mix.left, span.first, span.second), 0.0);
    ExpectLevel(Peak(mix.left, span.first, span.second), 0.5, 0.4);
    ExpectLevel(Peak(mix.right, span.first, span.second), 0.25, 0.4);
}

TEST_F(OpenAlPoolTest, ShortSoundQueuesWhatItHasAndEnds)
{
    // 40 ms of stereo is about one buffer: the whole stream is read at the
    // start. Polled all along, it plays to its end all the same.
    Write("blip.ogg", {{0.04, 0.5, 0.5}});
    COpenALVoice* voice = m_Pool->Acquire("blip.ogg");
    ASSERT_NE(voice, nullptr);
    voice->Play();
    EXPECT_TRUE(WaitFor([&] { return voice->IsStopped(); }, [&] { voice->Poll(); }));
    voice->Release();
    EXPECT_FALSE(voice->IsInUse());
    EXPECT_EQ(m_Pool->CountInUse(), 0);

    const Mix mix = Finish();
    const auto span = SoundingSpan(mix.left);
    EXPECT_NEAR(double(span.second - span.first) / kRate, 0.04, 0.01);
}

TEST_F(OpenAlPoolTest, LoopingVoicePlaysAcrossItsEndWithoutAGap)
{
    Write("loop.ogg", {{0.15, 0.5, 0.5}});
    COpenALVoice* voice = m_Pool->Acquire("loop.ogg");
    ASSERT_NE(voice, nullptr);
    voice->SetLooping(true);
    voice->Play();
    // The time keeps growing past the length of the file.
    ASSERT_TRUE(WaitFor([&] { return voice->GetTime() > 0.6; }, [&] { voice->Poll(); }));
    EXPECT_FALSE(voice->IsStopped());
    voice->Stop();
    EXPECT_TRUE(voice->IsStopped());
    EXPECT_EQ(voice->GetTime(), 0.0);

    // All that was played was heard, round after round.
    const Mix mix = Finish();
    const auto span = SoundingSpan(mix.left);
    EXPECT_GT(double(span.second - span.first) / kRate, 0.6);
    EXPECT_EQ(LongestQuiet(mix.left, span.first, span.second), 0.0);
}

TEST_F(OpenAlPoolTest, SeekPlaysOnFromTheTimeOrRestarts)
{
    // Five pieces of 0.2 s at rising levels tell where playing is.
    Write("steps.ogg", {{0.2, 0.1, 0.1}, {0.2, 0.2, 0.2}, {0.2, 0.3, 0.3}, {0.2, 0.4, 0.4}, {0.2, 0.5, 0.5}});
    COpenALVoice* voice = m_Pool->Acquire("steps.ogg");
    ASSERT_NE(voice, nullptr);
    // Silent until the seek, so that the mix starts with what follows it.
    // The time read after a seek is the one set plus what the mixer mixed
    // meanwhile (as the clock tells).
    const MixerClock mixer("clock.ogg");
    voice->SetGain(0);
    voice->Play();
    double before = mixer.Time();
    voice->Seek(0.65);
    voice->SetGain(1);
    EXPECT_TRUE(PlaysOnFrom(voice->GetTime(), 0.65, mixer.Time() - before + kPeriodSeconds));
    ASSERT_TRUE(WaitPlayed(*voice, 0.75));
    // At or past the end, and below 1 ms: from the beginning.
    for (double seconds : {5.0, 0.0005}) {
        before = mixer.Time();
        voice->Seek(seconds);
        EXPECT_TRUE(PlaysOnFrom(voice->GetTime(), 0, mixer.Time() - before + kPeriodSeconds)) << seconds;
    }
    voice->Stop();

    const Mix mix = Finish();
    const auto span = SoundingSpan(mix.left);
    ASSERT_LT(span.first, span.second);
    // The first 100 ms heard are those of the fourth piece.
    ExpectLevel(Peak(mix.left, span.first, span.first + kRate / 10), 0.4, 1.0);
}

TEST_F(OpenAlPoolTest, PausedVoiceStaysSilentAndStaysPausedWhenSeeking)
{
    Write("tone.ogg", {{1.0, 0.5, 0.5}});
    COpenALVoice* voice = m_Pool->Acquire("tone.ogg");
    ASSERT_NE(voice, nullptr);
    const MixerClock mixer("clock.ogg");
    voice->Play();
    ASSERT_TRUE(WaitPlayed(*voice, 0.15));
    voice->Pause();
    EXPECT_TRUE(voice->IsPaused());
    voice->Seek(0.5);
    EXPECT_TRUE(voice->IsPaused());
    ASSERT_TRUE(mixer.Wait(0.35));
    voice->Resume();
    EXPECT_FALSE(voice->IsPaused());
    ASSERT_TRUE(WaitPlayed(*voice, 0.65));
    voice->Stop();

    const Mix mix = Finish();
    const auto span = SoundingSpan(mix.left);
    EXPECT_GE(LongestQuiet(mix.left, span.first, span.second), 0.25);
}

TEST_F(OpenAlPoolTest, SixtyFifthVoiceIsRefusedWithTheBox)
{
    Write("tone.ogg", {{1.0, 0.01, 0.01}});
    std::vector<COpenALVoice*> voices;
    for (int i = 0; i < COpenALPool::kVoiceCount; ++i) {
        COpenALVoice* voice = m_Pool->Acquire("tone.ogg");
        ASSERT_NE(voice, nullptr) << i;
        voice->SetLooping(true);
        voice->Play();
        voices.push_back(voice);
    }
    EXPECT_EQ(m_Pool->CountInUse(), 64);
    // Silenced boxes are only logged; the headless form records the others.
    SetSilentMessages(false);
    EXPECT_EQ(m_Pool->Acquire("tone.ogg"), nullptr);
    const auto boxes = platform::GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Total number of concurrently playing sounds exceeded allowed maximum (64).");
    Sleep(100);
    for (COpenALVoice* voice : voices) EXPECT_FALSE(voice->IsStopped());
    // A voice handed back is the next one given out.
    m_Pool->Release(voices[10]);
    EXPECT_EQ(m_Pool->Acquire("tone.ogg"), voices[10]);
}

TEST_F(OpenAlPoolTest, MissingOrBrokenFileGivesNoVoice)
{
    ASSERT_TRUE(bf::test::WriteFileBytes(m_Dir / "junk.ogg", std::string(5000, 'x')));
    EXPECT_EQ(m_Pool->Acquire("absent.ogg"), nullptr);
    EXPECT_EQ(m_Pool->Acquire("junk.ogg"), nullptr);
    EXPECT_EQ(m_Pool->CountInUse(), 0);
    EXPECT_TRUE(platform::GetRecordedMessageBoxes().empty());
}

// A program of its own, so that the audio library reads a configuration
// with no usable output.
TEST(OpenAlPoolNoDevice, WarnsEvenWhenSilencedAndGivesNoVoices)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ConfigureOutput("no-such-output");
            SetSilentMessages(true);
            platform::ClearRecordedMessageBoxes();
            bool ok = OpenAL::Init(true);
            const auto boxes = platform::GetRecordedMessageBoxes();
            bool warned = boxes.size() == 1 && boxes[0].caption == "Warning" &&
                          boxes[0].text == "Audio device has not been detected. The application will continue "
                                           "without sound.";
            COpenALPool* pool = COpenALPool::GetInstance();
            bool refused = pool && pool->Acquire("anything.ogg") == nullptr;
            // Voices skip the audio library: nothing reports stopped.
            bool skipped = pool && !pool->GetVoice(0).IsStopped() && pool->GetVoice(0).GetTime() == 0;
            bool stillSilent = GetSilentMessages();
            OpenAL::Shutdown(true);
            std::exit(!ok && warned && refused && skipped && stillSilent && !OpenAL::HasDevice() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace bf::sound
