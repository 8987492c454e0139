#pragma once
// Helpers of the voice pool and audio manager suites: Ogg Vorbis test sounds
// made with libvorbisenc, an audio-library configuration chosen per test
// program (the wave-file writer, the null output, or no usable output), and
// reading back what the wave-file writer mixed.
#include "support/TestSupport.h"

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
                          "output-limiter = false\ndither = false\n\n[wave]\nfile = " +
                          wave + "\n");
    setenv("ALSOFT_CONF", config.c_str(), 1);
    return wave;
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
