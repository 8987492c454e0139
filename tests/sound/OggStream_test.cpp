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

// The whole file through the sync layer, page by page.
template <class Fn>
void ForEachPage(const std::string& bytes, Fn fn)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer);
    ogg_sync_wrote(&sync, long(bytes.size()));
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) fn(page);
    ogg_sync_clear(&sync);
}

// The granule positions of the pages of the file's Vorbis stream (the other
// streams of a multiplexed file left out), in file order.
std::vector<int64_t> VorbisPageGranules(const std::string& bytes)
{
    std::vector<int64_t> granules;
    int serial = -1;
    ForEachPage(bytes, [&](ogg_page& page) {
        if (serial == -1 && ogg_page_bos(&page) && page.body_len >= 7 && std::equal(page.body, page.body + 7, "\x01vorbis"))
            serial = ogg_page_serialno(&page);
        if (serial != -1 && ogg_page_serialno(&page) == serial) granules.push_back(ogg_page_granulepos(&page));
    });
    return granules;
}

// The packets of a single-stream file with their granule positions, worked
// out from the block sizes (the last keeps its own, which cuts the padding).
struct Packet {
    std::string bytes;
    int64_t granule;
};
std::vector<Packet> VorbisPackets(const std::string& bytes, int* serial)
{
    std::vector<Packet> packets;
    ogg_stream_state in;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    long previousBlock = 0;
    int64_t granule = 0;
    ForEachPage(bytes, [&](ogg_page& page) {
        if (packets.empty() && ogg_page_bos(&page)) {
            *serial = ogg_page_serialno(&page);
            ogg_stream_init(&in, *serial);
        }
        ogg_stream_pagein(&in, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&in, &packet) == 1) {
            if (packets.size() < 3) {
                EXPECT_EQ(vorbis_synthesis_headerin(&info, &comment, &packet), 0);
            } else {
                const long block = vorbis_packet_blocksize(&info, &packet);
                if (previousBlock) granule += previousBlock / 4 + block / 4;
                previousBlock = block;
                if (packet.granulepos != -1 && !packet.e_o_s) {
                    EXPECT_EQ(packet.granulepos, granule);
                }
            }
            const bool last = packet.e_o_s != 0;
            packets.push_back({std::string(reinterpret_cast<const char*>(packet.packet), size_t(packet.bytes)),
                               packets.size() < 3 ? 0 : last ? packet.granulepos : granule});
        }
    });
    if (!packets.empty()) ogg_stream_clear(&in);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return packets;
}

// The same packets on pages of that many 255-byte segments (after the
// headers): packets run on from one page to the next, some pages end none,
// and some end only a packet begun on the page before.
std::string Repage(const std::string& bytes, size_t segmentsPerPage)
{
    int serial = 0;
    const std::vector<Packet> packets = VorbisPackets(bytes, &serial);
    struct Segment {
        size_t packet;
        size_t offset;
        unsigned char size;
    };
    std::vector<std::vector<Segment>> pages(1);
    for (size_t p = 0; p < packets.size(); ++p) {
        const size_t length = packets[p].bytes.size();
        for (size_t offset = 0;; offset += 255) {
            if (p >= 3 && pages.back().size() == segmentsPerPage) pages.emplace_back();
            pages.back().push_back({p, offset, static_cast<unsigned char>(std::min<size_t>(255, length - offset))});
            if (length - offset < 255) break;
        }
        if (p < 3) pages.emplace_back();  // each header on a page of its own
    }
    std::string out;
    for (size_t n = 0; n < pages.size(); ++n) {
        const std::vector<Segment>& segments = pages[n];
        std::string header = "OggS";
        header += '\0';
        header += char((segments.front().offset ? 1 : 0) | (n == 0 ? 2 : 0) | (n + 1 == pages.size() ? 4 : 0));
        int64_t granule = -1;
        std::string body;
        for (const Segment& segment : segments) {
            if (segment.size < 255) granule = packets[segment.packet].granule;
            body.append(packets[segment.packet].bytes, segment.offset, segment.size);
        }
        for (int b = 0; b < 8; ++b) header += char(uint64_t(granule) >> (8 * b));
        for (int b = 0; b < 4; ++b) header += char(uint32_t(serial) >> (8 * b));
        for (int b = 0; b < 4; ++b) header += char(uint32_t(n) >> (8 * b));
        header.append(4, '\0');
        header += char(segments.size());
        for (const Segment& segment : segments) header += char(segment.size);
        ogg_page page;
        page.header = reinterpret_cast<unsigned char*>(&header[0]);
        page.header_len = long(header.size());
        page.body = reinterpret_cast<unsigned char*>(&body[0]);
        page.body_len = long(body.size());
        ogg_page_checksum_set(&page);
        out += header + body;
    }
    return out;
}

TEST_F(OggStreamTest, SeekGivesTheSamplesOfAStraightDecodeAtThatTime)
{
    // The fixtures as made, and two of them on small pages.
    test::TempDir dir;
    test::ScopedCurrentDir inside(dir.Path());
    const std::string names[] = {"stereo.ogg", "mono.ogg", "short.ogg", "muxed.ogv"};
    for (const std::string& name : names) ASSERT_TRUE(test::WriteFileBytes(name, test::ReadFileBytes(Fixture(name.c_str()))));
    ASSERT_TRUE(test::WriteFileBytes("stereo_small_pages.ogg", Repage(test::ReadFileBytes("stereo.ogg"), 1)));
    ASSERT_TRUE(test::WriteFileBytes("mono_small_pages.ogg", Repage(test::ReadFileBytes("mono.ogg"), 2)));
    for (const std::string& file : {names[0], names[1], names[2], names[3], std::string("stereo_small_pages.ogg"),
                                    std::string("mono_small_pages.ogg")}) {
        SCOPED_TRACE(file);
        COggVorbisStream stream;
        ASSERT_TRUE(stream.Open(file.c_str()));
        const int channels = stream.IsStereo() ? 2 : 1;
        const double rate = stream.GetRate();
        const Samples straight = DecodeAll(stream);
        std::vector<int64_t> granules = VorbisPageGranules(test::ReadFileBytes(file));
        ASSERT_FALSE(granules.empty());
        const int64_t end = granules.back();
        // The whole decode is as long as the stream says, padding cut off.
        ASSERT_EQ(int64_t(straight.size()), end * channels);
        EXPECT_DOUBLE_EQ(stream.GetLength(), double(end) / rate);

        // The start, both sides of every page boundary (at most 24 of them),
        // the middle of each page, within the last page and its last frame.
        std::vector<int64_t> targets = {int64_t(0.001 * rate), end / 2, end - 1, end - 100};
        granules.erase(std::remove_if(granules.begin(), granules.end(), [&](int64_t g) { return g <= 0 || g >= end; }),
                       granules.end());
        const size_t every = granules.size() / 24 + 1;
        for (size_t k = 0; k < granules.size(); k += every) {
            const int64_t g = granules[k];
            const int64_t next = k + 1 < granules.size() ? granules[k + 1] : end;
            for (int64_t target : {g - 1, g, g + 1, (g + next) / 2}) targets.push_back(target);
        }
        for (int64_t target : targets) {
            if (target < int64_t(0.001 * rate) || target >= end) continue;
            SCOPED_TRACE(target);
            // A quarter frame past the frame: the time gives that frame.
            ASSERT_TRUE(stream.Seek((double(target) + 0.25) / rate));
            const Samples rest = DecodeAll(stream);
            ASSERT_EQ(int64_t(rest.size()), (end - target) * channels);
            EXPECT_TRUE(std::equal(rest.begin(), rest.end(), straight.begin() + target * channels));
        }
        // From the end on there is nothing to play: the caller starts again.
        EXPECT_FALSE(stream.Seek((double(end) + 0.25) / rate));
        EXPECT_FALSE(stream.Seek(double(end + 5000) / rate));
        ASSERT_TRUE(stream.Rewind());
        EXPECT_TRUE(DecodeAll(stream) == straight);
    }
}

TEST_F(OggStreamTest, SeekRefusesTimesItCannotReach)
{
    const Samples reference = ReferenceDecode(Fixture("stereo.ogg"));
    COggVorbisStream stream;
    ASSERT_TRUE(stream.Open("stereo.ogg"));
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

TEST_F(OggStreamTest, MultiplexedFileMeasuresOnlyItsVorbisStream) {
    // The video's pages come after the sound's last one.
    const std::string bytes = test::ReadFileBytes(Fixture("muxed.ogv"));
    int lastSerial = 0, vorbisSerial = -1;
    ForEachPage(bytes, [&](ogg_page& page) {
        lastSerial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page) && page.body_len >= 7 && std::equal(page.body, page.body + 7, "\x01vorbis"))
            vorbisSerial = lastSerial;
    });
    ASSERT_NE(vorbisSerial, -1);
    ASSERT_NE(lastSerial, vorbisSerial);
    const int64_t end = VorbisPageGranules(bytes).back();
    // A small chunk steps back over the video's pages.
    for (int chunkSize : {8192, 300, 64}) {
        SCOPED_TRACE(chunkSize);
        COggVorbisStream stream(chunkSize);
        ASSERT_TRUE(stream.Open("muxed.ogv"));
        EXPECT_EQ(stream.GetRate(), 22050);
        EXPECT_FALSE(stream.IsStereo());
        EXPECT_DOUBLE_EQ(stream.GetLength(), double(end) / 22050);
        EXPECT_NEAR(stream.GetLength(), 0.93, 0.01);
        EXPECT_EQ(int64_t(DecodeAll(stream).size()), end);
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
