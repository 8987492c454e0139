#pragma once
// Helpers of the voice pool and audio manager suites: Ogg Vorbis test sounds
// made with libvorbisenc, an audio-library configuration chosen per test
// program (the wave-file writer, the null output, or no usable output),
// reading back what the wave-file writer mixed, and the means to check
// voices' times whatever the load on the machine: holding the mixer still,
// and waiting for what the mixer has played instead of sleeping.
#include "platform/Clock.h"
#include "sound/openalpool/OpenALPool.h"
#include "support/TestSupport.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <vorbis/vorbisenc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace bf::test::audio {

constexpr int kRate = 44100;
// The audio library mixes this many frames at a time (set in the
// configuration below); a device's mixer never gets ahead of the real time
// since the device started, and counts a period as played once mixed.
constexpr int kPeriodFrames = 1024;
constexpr double kPeriodSeconds = double(kPeriodFrames) / kRate;

// Interleaved float samples of a run of constant-amplitude sine pieces.
struct Piece {
    double seconds;
    double left;  // amplitude 0..1
    double right;
};

// A 441 Hz sine (a period of 100 frames) through the pieces in order.
inline std::vector<float> SinePieces(const std::vector<Piece>& pieces, int channels)
{
    std::vector<float> samples;
    long frame = 0;
    for (const Piece& piece : pieces) {
        const long frames = std::lround(piece.seconds * kRate);
        for (long i = 0; i < frames; ++i, ++frame) {
            const double s = std::sin(2.0 * M_PI * 441.0 * double(frame) / kRate);
            samples.push_back(float(piece.left * s));
            if (channels == 2) samples.push_back(float(piece.right * s));
        }
    }
    return samples;
}

// The samples as an Ogg Vorbis file (variable bit rate, high quality).
inline std::string EncodeVorbis(const std::vector<float>& interleaved, int channels, int rate = kRate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.9f) != 0) {
        ADD_FAILURE() << "vorbis encoder set-up failed";
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::string out;
    ogg_page page;
    auto flush = [&](bool force) {
        while (force ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
        }
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    flush(true);

    const long frames = long(interleaved.size()) / channels;
    const long step = 1024;
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                flush(false);
            }
        }
    };
    for (long start = 0; start < frames; start += step) {
        const long count = std::min(step, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, int(count));
        for (long i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[size_t((start + i) * channels + c)];
        vorbis_analysis_wrote(&dsp, int(count));
        drain();
    }
    // The end of the stream.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    flush(true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Writes the pieces as an Ogg Vorbis file.
inline bool WriteSound(const std::string& path, const std::vector<Piece>& pieces, int channels = 2)
{
    return bf::test::WriteFileBytes(path, EncodeVorbis(SinePieces(pieces, channels), channels));
}

// A folder of its own for this test program (under BF_TEST_TMP when set),
// removed when the program ends.
inline std::string ProgramFolder()
{
    struct Folder {
        std::filesystem::path path;
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder = [] {
        const char* base = std::getenv("BF_TEST_TMP");
        const std::filesystem::path path =
            std::filesystem::path(base && *base ? base : "/tmp") / ("openal-" + std::to_string(getpid()));
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        return Folder{path};
    }();
    return folder.path.string();
}

// Points the audio library at a configuration of its own; call before the
// library's first use (it reads the configuration once). driver is "wave",
// "null" or a name no output has. Returns the wave file's path.
inline std::string ConfigureOutput(const std::string& driver)
{
    const std::string folder = ProgramFolder();
    const std::string wave = folder + "/mix.wav";
    const std::string config = folder + "/alsoft.conf";
    bf::test::WriteFileBytes(config, "[general]\ndrivers = " + driver +
                          "\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n"
                          "output-limiter = false\ndither = false\nperiod_size = " +
                          std::to_string(kPeriodFrames) + "\n\n[wave]\nfile = " +
                          wave + "\n");
    setenv("ALSOFT_CONF", config.c_str(), 1);
    return wave;
}

// Holds the mixer of the current context's device still (hold) or lets it
// go on. While it is held, voices keep their places: a time read then is the
// one the code set, not how far the mixer got. The device's own pause, so a
// re-opened device runs again. The wave-file writer of this library version
// loses its header at a pause: a test that holds its mixer reads no mix.
inline void HoldMixer(bool hold)
{
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    ASSERT_NE(device, nullptr) << "no audio device to hold";
    ASSERT_TRUE(alcIsExtensionPresent(device, "ALC_SOFT_pause_device"));
    const char* name = hold ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
    auto call = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, name));
    ASSERT_NE(call, nullptr) << name;
    call(device);
}

// Real seconds since it was made, on the monotonic clock.
class Stopwatch {
public:
    double Seconds() const { return (platform::MonotonicMs() - m_Start) / 1000.0; }

private:
    double m_Start = platform::MonotonicMs();
};

// Runs the step until the condition holds; false when it still does not
// after a minute, far longer than any load delays the mixer. Stands in for a
// sleep of a fixed length: the wait ends on what the mixer has done, not on
// how long it took.
template <class Condition, class Step>
bool WaitFor(Condition done, Step step)
{
    const Stopwatch watch;
    while (!done()) {
        if (watch.Seconds() > 60) return false;
        platform::SleepMs(2);
        step();
    }
    return true;
}
template <class Condition>
bool WaitFor(Condition done)
{
    return WaitFor(done, [] {});
}

// Waits until the mixer has played the voice up to the given time.
inline bool WaitPlayed(const bf::sound::COpenALVoice& voice, double seconds)
{
    return WaitFor([&] { return voice.GetTime() >= seconds; });
}

// A silent looping voice of the pool, a clock to wait on while no sound of
// the test plays and to measure what the mixer did meanwhile: its time is
// how far the mixer has got (the mixer mixes every voice in the same steps).
// Mono, so that its four buffers last over a third of a second.
class MixerClock {
public:
    // The pool exists; the voice's file is written at path, in the current
    // folder.
    explicit MixerClock(const std::string& path)
    {
        EXPECT_TRUE(WriteSound(path, {{1.0, 0, 0}}, 1));
        m_Voice = bf::sound::COpenALPool::GetInstance()->Acquire(path.c_str());
        EXPECT_NE(m_Voice, nullptr);
        if (!m_Voice) return;
        m_Voice->SetGain(0);
        m_Voice->SetLooping(true);
        m_Voice->Play();
    }
    double Time() const { return m_Voice ? m_Voice->GetTime() : 0; }
    // Waits until the mixer has mixed that many seconds more.
    bool Wait(double seconds) const { return m_Voice && WaitPlayed(*m_Voice, Time() + seconds); }

private:
    bf::sound::COpenALVoice* m_Voice = nullptr;
};

// A voice's time read a while after it was put at from: at least from and
// at most ahead seconds past it; taken round a loop of the given length when
// there is one.
inline ::testing::AssertionResult PlaysOnFrom(double time, double from, double ahead, double loop = 0)
{
    double past = time - from;
    if (loop > 0) {
        if (ahead >= loop) return ::testing::AssertionSuccess();
        past = std::fmod(std::fmod(past, loop) + loop, loop);
        // Just short of a whole round is a time a little before from.
        if (past > loop - 0.0005) past -= loop;
    }
    if (past >= -0.0005 && past <= ahead) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "time " << time << " is not from " << from << " to " << from + ahead
                                         << (loop > 0 ? " round the loop" : "");
}

// The stereo 16-bit frames of a finished wave file, left and right apart.
struct Mix {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    size_t Frames() const { return left.size(); }
    double Seconds() const { return double(left.size()) / kRate; }
};

inline Mix ReadMix(const std::string& path)
{
    Mix mix;
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t data = bytes.find("data");
    if (data == std::string::npos || data + 8 > bytes.size()) {
        ADD_FAILURE() << "no wave data in " << path;
        return mix;
    }
    const size_t frames = (bytes.size() - data - 8) / 4;
    for (size_t i = 0; i < frames; ++i) {
        int16_t pair[2];
        std::memcpy(pair, bytes.data() + data + 8 + 4 * i, 4);
        mix.left.push_back(pair[0]);
        mix.right.push_back(pair[1]);
    }
    return mix;
}

// The largest magnitude in frames [from, to).
inline int Peak(const std::vector<int16_t>& channel, size_t from, size_t to)
{
    int peak = 0;
    to = std::min(to, channel.size());
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int(channel[i])));
    return peak;
}

// Peaks of consecutive windows of the given length (the window envelope).
inline std::vector<int> Envelope(const std::vector<int16_t>& channel, size_t window)
{
    std::vector<int> peaks;
    for (size_t from = 0; from < channel.size(); from += window) peaks.push_back(Peak(channel, from, from + window));
    return peaks;
}

// First and one past the last frame whose magnitude exceeds the threshold;
// {0, 0} when none does.
inline std::pair<size_t, size_t> SoundingSpan(const std::vector<int16_t>& channel, int threshold = 64)
{
    size_t first = channel.size(), last = 0;
    for (size_t i = 0; i < channel.size(); ++i) {
        if (std::abs(int(channel[i])) > threshold) {
            first = std::min(first, i);
            last = i + 1;
        }
    }
    return first < last ? std::make_pair(first, last) : std::make_pair(size_t(0), size_t(0));
}

// The longest run of windows (of 10 ms) whose peak stays at or below the
// threshold inside [from, to), in seconds.
inline double LongestQuiet(const std::vector<int16_t>& channel, size_t from, size_t to, int threshold = 64)
{
    const size_t window = kRate / 100;
    size_t best = 0, run = 0;
    for (size_t start = from; start + window <= to; start += window) {
        if (Peak(channel, start, start + window) <= threshold)
            best = std::max(best, ++run);
        else
            run = 0;
    }
    return double(best) * 0.01;
}

} // namespace bf::test::audio
