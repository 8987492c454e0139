// The Ogg Vorbis stream over the committed fixtures (tools/make_sound_fixtures.sh),
// checked against libvorbisfile's decode of the same files.
#include "sound/OggVorbisStream.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace bf::sound {
namespace {

using Samples = std::vector<int16_t>;

// libvorbisfile's float output with the stream's rounding rule: × 32768,
// toward zero, clamped.
Samples ReferenceDecode(const std::string& path, int* channelsOut = nullptr) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        ADD_FAILURE() << "vorbisfile cannot open " << path;
        return {};
    }
    const int channels = ov_info(&file, -1)->channels;
    if (channelsOut) *channelsOut = channels;
    Samples samples;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames <= 0) break;
        for (long i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                const double v = std::trunc(double(pcm[c][i]) * 32768.0);
                samples.push_back(int16_t(std::clamp(v, -32768.0, 32767.0)));
            }
        }
    }
    ov_clear(&file);
    return samples;
}

// Everything the stream gives, read in pieces of the given byte counts (the
// last one repeated).
Samples DecodeAll(COggVorbisStream& stream, std::vector<unsigned> pieces = {8192}) {
    Samples samples;
    std::vector<short> buffer;
    for (size_t i = 0; !stream.IsAtEnd(); ++i) {
        const unsigned bytes = pieces[std::min(i, pieces.size() - 1)];
        buffer.assign(bytes / 2 + 1, 0);
        const unsigned got = stream.Read(buffer.data(), bytes);
        EXPECT_EQ(got % 2, 0u);
        EXPECT_LE(got, bytes);
        samples.insert(samples.end(), buffer.begin(), buffer.begin() + got / 2);
        if (i > 100000) {
            ADD_FAILURE() << "the stream never ends";
            break;
        }
    }
    return samples;
}

class OggStreamTest : public ::testing::Test {
protected:
    std::string Fixture(const char* name) { return test::FixturePath(std::string("sound/") + name); }
    test::ScopedCurrentDir m_Dir{test::FixturePath("sound")};
};

TEST_F(OggStreamTest, HeadersGiveRateAndChannelsAndRefuseOthers) {
    struct Case {
        const char* file;
        bool opens;
        int rate;
        bool stereo;
    } cases[] = {
        {"mono.ogg", true, 44100, false},  {"stereo.ogg", true, 44100, true}, {"short.ogg", true, 22050, false},
        {"three.ogg", false, 0, false},    {"missing.ogg", false, 0, false},
    };
    COggVorbisStream stream;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(stream.Open(c.file), c.opens);
        EXPECT_EQ(stream.IsOpen(), c.opens);
        EXPECT_EQ(stream.GetRate(), c.rate);
        EXPECT_EQ(stream.IsStereo(), c.stereo);
        EXPECT_EQ(stream.IsAtEnd(), !c.opens);
    }
    // A refused file leaves the stream closed: nothing to read, seek or measure.
    EXPECT_EQ(stream.Read(nullptr, 8192), 0u);
    EXPECT_FALSE(stream.Seek(1.0));
    EXPECT_FALSE(stream.Rewind());
    EXPECT_EQ(stream.GetLength(), 0.0);
}

TEST_F(OggStreamTest, NonVorbisDataIsRefused) {
    test::TempDir dir;
    test::ScopedCurrentDir inside(dir.Path());
    const std::string stereo = test::ReadFileBytes(Fixture("stereo.ogg"));
    std::string headerless = stereo;
    // Break the identification header's "vorbis" signature.
    headerless[headerless.find("vorbis")] = 'X';
    ASSERT_TRUE(test::WriteFileBytes("text.ogg", "not an ogg file"));
    ASSERT_TRUE(test::WriteFileBytes("empty.ogg", ""));
    ASSERT_TRUE(test::WriteFileBytes("headerless.ogg", headerless));
    ASSERT_TRUE(test::WriteFileBytes("headers_cut.ogg", stereo.substr(0, 200)));
    COggVorbisStream stream;
    for (const char* name : {"text.ogg", "empty.ogg", "headerless.ogg", "headers_cut.ogg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(stream.Open(name));
        EXPECT_FALSE(stream.IsOpen());
    }
}

TEST_F(OggStreamTest, DecodeEqualsReferenceDecode) {
    for (const char* name : {"mono.ogg", "stereo.ogg", "short.ogg", "loud.ogg"}) {
        SCOPED_TRACE(name);
        const Samples reference = ReferenceDecode(Fixture(name));
        ASSERT_FALSE(reference.empty());
        COggVorbisStream stream;
        ASSERT_TRUE(stream.Open(name));
        const Samples decoded = DecodeAll(stream);
        EXPECT_EQ(decoded.size(), reference.size());
        EXPECT_TRUE(decoded == reference);
        EXPECT_EQ(stream.Read(nullptr, 8192), 0u);
    }
}

TEST_F(OggStreamTest, FullScaleSamplesAreClamped) {
    COggVorbisStream stream;
    ASSERT_TRUE(stream.Open("loud.ogg"));
    const Samples decoded = DecodeAll(stream);
    EXPECT_NE(std::find(decoded.begin(), decoded.end(), 32767), decoded.end());
    EXPECT_NE(std::find(decoded.begin(), decoded.end(), -32768), decoded.end());

    struct Case {
        float in;
        int16_t out;
    } cases[] = {{1.0f, 32767},     {-1.0f, -32768}, {0.99999f, 32767}, {-0.00001f, 0}, {0.5f, 16384},
                 {-0.5f, -16384},   {2.5f, 32767},   {-7.0f, -32768},   {0.0f, 0},       {std::nanf(""), 0},
                 {1.5e-5f, 0},      {-3.1e-5f, -1}};
    for (const Case& c : cases) EXPECT_EQ(COggVorbisStream::FloatToSample(c.in), c.out) << c.in;
}

TEST_F(OggStreamTest, ReadsWholeFramesInPiecesOfAnySize) {
    const Samples reference = ReferenceDecode(Fixture("stereo.ogg"));
    COggVorbisStream stream;
    ASSERT_TRUE(stream.Open("stereo.ogg"));
    // Stereo frames are 4 bytes: 7 gives 4, 9 gives 8, 2 gives nothing.
    short buffer[8] = {};
    Samples decoded;
    EXPECT_EQ(stream.Read(buffer, 7), 4u);
    decoded.insert(decoded.end(), buffer, buffer + 2);
    EXPECT_EQ(stream.Read(buffer, 9), 8u);
    decoded.insert(decoded.end(), buffer, buffer + 4);
    EXPECT_EQ(stream.Read(buffer, 2), 0u);
    EXPECT_FALSE(stream.IsAtEnd());
    const Samples rest = DecodeAll(stream, {8191, 3, 1000, 12345, 8192});
    decoded.insert(decoded.end(), rest.begin(), rest.end());
    EXPECT_TRUE(decoded == reference);

    // A mono file gives 2 bytes per frame: an odd count gives the even one below.
    ASSERT_TRUE(stream.Open("mono.ogg"));
    EXPECT_EQ(stream.Read(buffer, 5), 4u);
    EXPECT_EQ(stream.Read(nullptr, 3), 2u);
}

TEST_F(OggStreamTest, RewindRestartsAtTheFirstSample) {
    const Samples reference = ReferenceDecode(Fixture("mono.ogg"));
    COggVorbisStream stream;
    ASSERT_TRUE(stream.Open("mono.ogg"));
    std::vector<short> buffer(5000);
    ASSERT_EQ(stream.Read(buffer.data(), 10000), 10000u);
    ASSERT_TRUE(stream.Rewind());
    EXPECT_TRUE(DecodeAll(stream) == reference);
    // At the end too.
    ASSERT_TRUE(stream.IsAtEnd());
    ASSERT_TRUE(stream.Rewind());
    EXPECT_FALSE(stream.IsAtEnd());
    EXPECT_TRUE(DecodeAll(stream) == reference);
}

// The frame of the reference at which the samples decoded after a seek
// begin, or -1 when they match nowhere.
long FindFrame(const Samples& reference, const Samples& window, int channels) {
    for (size_t at = 0; at + window.size() <= reference.size(); at += channels) {
        if (std::equal(window.begin(), window.end(), reference.begin() + long(at))) return long(at) / channels;
    }
    return -1;
}

TEST_F(OggStreamTest, SeekLandsNearTheTimeAsked) {
    int channels = 0;
    const Samples reference = ReferenceDecode(Fixture("stereo.ogg"), &channels);
    ASSERT_EQ(channels, 2);
    COggVorbisStream stream;
    ASSERT_TRUE(stream.Open("stereo.ogg"));
    for (double seconds : {2.2, 0.5, 1.0, 0.01, 2.9}) {
        SCOPED_TRACE(seconds);
        ASSERT_TRUE(stream.Seek(seconds));
        Samples window(1024);
        ASSERT_EQ(stream.Read(window.data(), 2048), 2048u);
        const long frame = FindFrame(reference, window, channels);
        ASSERT_GE(frame, 0) << "the samples after the seek are not those of the file";
        // Decoding restarts at a packet after the page found, so it lands at
        // or shortly after the time asked (within a long block).
        const long target = long(seconds * 44100);
        EXPECT_GE(frame, target);
        EXPECT_LE(frame, target + 2048);
    }
    // After seeks the stream still ends with the file's last samples.
    ASSERT_TRUE(stream.Seek(1.5));
    const Samples tail = DecodeAll(stream);
    ASSERT_GT(tail.size(), 0u);
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), reference.rbegin()));

    // Below 1 ms the caller rewinds instead; at or past the end nothing is found.
    EXPECT_FALSE(stream.Seek(0.0005));
    EXPECT_FALSE(stream.Seek(-1.0));
    EXPECT_FALSE(stream.Seek(std::nan("")));
    EXPECT_FALSE(stream.Seek(4.5));
    EXPECT_FALSE(stream.Seek(1e300));
    ASSERT_TRUE(stream.Rewind());
    EXPECT_TRUE(DecodeAll(stream) == reference);
}

TEST_F(OggStreamTest, LengthComesFromTheLastPages) {
    // The stereo file is longer than one chunk, the short one is not, and a
    // small chunk makes the search step back through the file.
    struct Case {
        const char* file;
        int chunkSize;
    } cases[] = {{"stereo.ogg", 8192}, {"mono.ogg", 8192}, {"short.ogg", 8192}, {"stereo.ogg", 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OggVorbis_File file;
        ASSERT_EQ(ov_fopen(Fixture(c.file).c_str(), &file), 0);
        const double expected = ov_time_total(&file, -1);
        ov_clear(&file);
        COggVorbisStream stream(c.chunkSize);
        ASSERT_TRUE(stream.Open(c.file));
        EXPECT_DOUBLE_EQ(stream.GetLength(), expected);
    }
}

TEST_F(OggStreamTest, TruncatedFileDecodesUpToItsLastWholePage) {
    const Samples full = ReferenceDecode(Fixture("stereo.ogg"));
    const std::string bytes = test::ReadFileBytes(Fixture("truncated.ogg"));

    // The last whole page's granule position, found by reading every page.
    COggPageReader reader;
    reader.Attach(bytes.data(), uint32_t(bytes.size()), -1);
    int64_t lastGranule = -1;
    int pages = 0;
    while (reader.NextPage()) {
        lastGranule = ogg_page_granulepos(&reader.GetPage());
        EXPECT_FALSE(ogg_page_eos(&reader.GetPage()));
        ++pages;
    }
    EXPECT_TRUE(reader.IsDataExhausted());
    ASSERT_GT(pages, 3);

    COggVorbisStream stream;
    ASSERT_TRUE(stream.Open("truncated.ogg"));
    EXPECT_DOUBLE_EQ(stream.GetLength(), double(lastGranule) / 44100);
    const Samples decoded = DecodeAll(stream);
    ASSERT_GT(decoded.size(), 0u);
    ASSERT_LT(decoded.size(), full.size());
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), full.begin()));
    EXPECT_NEAR(double(decoded.size()) / 2, double(lastGranule), 2048);
    EXPECT_TRUE(stream.IsAtEnd());
    // Seeking past the data that is there fails; inside it works.
    EXPECT_FALSE(stream.Seek(2.9));
    EXPECT_TRUE(stream.Seek(0.5));
}

TEST_F(OggStreamTest, PageReaderSeeksAndEnds) {
    const std::string bytes = test::ReadFileBytes(Fixture("stereo.ogg"));
    COggPageReader reader(1000);
    EXPECT_FALSE(reader.NextPage());
    EXPECT_FALSE(reader.SeekTo(0));
    reader.Attach(bytes.data(), uint32_t(bytes.size()), 4711);
    EXPECT_FALSE(reader.IsAdoptingSerial());
    EXPECT_EQ(reader.GetSerial(), 4711);

    std::vector<int64_t> granules;
    while (reader.NextPage()) granules.push_back(ogg_page_granulepos(&reader.GetPage()));
    ASSERT_GT(granules.size(), 3u);
    EXPECT_TRUE(reader.IsDataExhausted());
    EXPECT_TRUE(ogg_page_eos(&reader.GetPage()));
    EXPECT_TRUE(std::is_sorted(granules.begin(), granules.end()));

    // From the middle: the next page at or after that byte.
    ASSERT_TRUE(reader.SeekTo(uint32_t(bytes.size() / 2)));
    EXPECT_FALSE(reader.IsDataExhausted());
    ASSERT_TRUE(reader.NextPage());
    EXPECT_GT(ogg_page_granulepos(&reader.GetPage()), granules[2]);
    EXPECT_TRUE(reader.SeekTo(uint32_t(bytes.size())));
    EXPECT_FALSE(reader.NextPage());
    EXPECT_FALSE(reader.SeekTo(uint32_t(bytes.size() + 1)));
    reader.Detach();
    EXPECT_FALSE(reader.IsAttached());
}

} // namespace
} // namespace bf::sound
