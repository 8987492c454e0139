// PNG and JPEG decoding of the committed fixtures (made by
// tools/make_image_fixtures.sh from the formulas below), truncated and
// damaged input, size probes, the JPEG writer and the shrink.
#include "graphics/ImageDecoding.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "core/Log.h"
#include "core/TextConversion.h"
#include "tests/support/TestSupport.h"

namespace bf::test {
namespace {

using misc::imagelib::CImageDecoder;
using misc::imagelib::CJPEGDecoder;
using misc::imagelib::CPNGDecoder;

// Masks each channel to 8 bits, so the formulas below may run past 255 and wrap: an alpha sum of
// 337 becomes 81.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a & 255) << 24 | (r & 255) << 16 | (g & 255) << 8 | (b & 255);
}

// The fixture script's formulas.
uint32_t PatternRgba(int x, int y) {
    // Alpha comes first in the call. Pixel 0,0 has alpha 17, red 0, green 0 and blue 100, which is
    // 0x11000064.
    return Argb(x * 23 + y * 41 + 17, x * 37 + y * 11, x * 13 + y * 29, x * 7 + y * 53 + 100);
}
// For fixtures without an alpha channel: the same colours, with the opaque alpha the decoder has
// to fill in.
uint32_t PatternRgb(int x, int y) { return PatternRgba(x, y) | 0xFF000000u; }
uint32_t PatternGrey(int x, int y) {
    const uint32_t v = (x * 31 + y * 17) & 255;
    return Argb(255, v, v, v);
}
// A 4-bit grey times 17 spreads 0 to 15 exactly over 0 to 255. Pixel 5,4 gives 17 & 15 = 1 and so
// a grey of 17.
uint32_t PatternGrey4(int x, int y) {
    const uint32_t v = ((x + y * 3) & 15) * 17;
    return Argb(255, v, v, v);
}
// Each third diagonal is 0, so the comparison asks for black colour channels there as well as zero
// alpha.
uint32_t PatternPalette(int x, int y) { return (x + y) % 3 == 0 ? 0u : PatternRgb(x, y); }

// Red, green and blue of the four quadrants, in the order top left, top right, bottom left, bottom
// right.
const uint32_t kBlocks[4][3] = {{200, 30, 40}, {20, 180, 60}, {40, 50, 220}, {230, 220, 40}};
// The row adds 2 and the column 1 to the index, so pixel 9,3 takes entry 1. The quadrants are 8 x
// 8, the size of a JPEG transform block.
uint32_t PatternBlocks(int x, int y) {
    const uint32_t* c = kBlocks[(y >= 8) * 2 + (x >= 8)];
    return Argb(255, c[0], c[1], c[2]);
}
// Halving the coordinates doubles the quadrants to 16 x 16, for the 32 x 32 picture of the writer
// test.
uint32_t PatternBlocks16(int x, int y) { return PatternBlocks(x / 2, y / 2); }
uint32_t PatternGreyBlocks(int x, int y) {
    // ImageMagick's grey: Rec. 709 luma of the sRGB values.
    const uint32_t* c = kBlocks[(y >= 8) * 2 + (x >= 8)];
    // The added 0.5 turns truncation into rounding. For 200, 30, 40 the sum is 66.864, which
    // becomes 67.
    const uint32_t v = static_cast<uint32_t>(0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2] + 0.5);
    return Argb(255, v, v, v);
}

std::string Fixture(const std::string& name) { return FixturePath("images/" + name); }

// The virtual file system reads relative paths only: the suites run inside
// the fixture folder.
class ImageDecoding : public ::testing::Test {
protected:
    ScopedCurrentDir m_Dir{FixturePath("images")};
};

// Returns the largest difference among the four channels, alpha included: 0xFF102030 against
// 0xFF122028 gives 8. The channels become int before the subtraction, since an unsigned difference
// would wrap.
int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
        if (d > worst)
            worst = d;
    }
    return worst;
}

// Sizes and the pointer are asserted first because the loop indexes rows of exactly width pixels,
// with no padding between them. A failed assertion leaves only this function; the calling test
// goes on.
void ExpectImage(const CImageBuffer& image, int width, int height, uint32_t (*pattern)(int, int),
                 int tolerance) {
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    ASSERT_NE(image.pixels, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_LE(ChannelDistance(image.pixels[y * width + x], pattern(x, y)), tolerance)
                << std::hex << "pixel " << std::dec << x << "," << y << ": " << std::hex
                << image.pixels[y * width + x] << " expected " << pattern(x, y);
}

struct DecodeCase {
    const char* file;
    int width;
    int height;
    uint32_t (*pattern)(int, int);
    // Largest allowed difference in a channel: 0 for lossless PNG, 4 for JPEG, whose compression
    // shifts values slightly.
    int tolerance;
};

TEST_F(ImageDecoding, DecodesEveryKindOfFixtureToArgb) {
    const DecodeCase cases[] = {
        {"rgba8.png", 8, 6, PatternRgba, 0},
        {"rgb16.png", 8, 6, PatternRgb, 0},        // 16-bit channels stripped to 8
        {"grey8.png", 8, 6, PatternGrey, 0},       // grey to RGB, opaque filler
        {"grey4.png", 8, 6, PatternGrey4, 0},      // grey below 8 bits expanded
        {"palette.png", 8, 6, PatternPalette, 0},  // palette and transparency chunk
        {"interlaced.png", 13, 11, PatternRgba, 0},
        {"rgb.jpg", 16, 16, PatternBlocks, 4},
        {"grey.jpg", 16, 16, PatternGreyBlocks, 4}, // grey to RGB
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.file);
        CImageBuffer image;
        ASSERT_TRUE(misc::imagelib::LoadImage(c.file, image));
        ExpectImage(image, c.width, c.height, c.pattern, c.tolerance);
        // Starting at -1 keeps an output the probe never wrote from passing as a size.
        int width = -1, height = -1;
        ASSERT_TRUE(misc::imagelib::GetImageSize(c.file, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// The size stands in the frame header, so it can be read without converting the colours. The
// refused load must leave no pixels behind.
TEST_F(ImageDecoding, CmykJpegIsRefusedButItsSizeIsRead) {
    CImageBuffer image;
    EXPECT_FALSE(misc::imagelib::LoadImage("cmyk.jpg", image));
    EXPECT_EQ(image.pixels, nullptr);
    int width = 0, height = 0;
    EXPECT_TRUE(misc::imagelib::GetImageSize("cmyk.jpg", width, height));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
}

// Only the last extension counts, and only png and jpg are known: good JPEG bytes named .jpeg are
// refused. The extension also fixes the decoder, so PNG bytes named .jpg fail instead of being
// recognised by their content.
TEST_F(ImageDecoding, DecoderIsChosenByExtensionWithoutRegardToCase) {
    const std::string png = ReadFileBytes(Fixture("rgba8.png"));
    const std::string jpg = ReadFileBytes(Fixture("rgb.jpg"));
    TempDir dir;
    ScopedCurrentDir inside(dir.Path());
    const struct {
        const char* name;
        // Null means that no file is written, which makes the missing file case.
        const std::string* bytes;
        bool accepted;
    } cases[] = {
        {"a.Png", &png, true},   {"b.JPG", &jpg, true},   {"c.jpeg", &jpg, false},
        {"d.png.bak", &png, false}, {"noextension", &png, false}, {"e.jpg", &png, false},
        {"missing.png", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) {
            ASSERT_TRUE(WriteFileBytes(dir / c.name, *c.bytes));
        }
        CImageBuffer image;
        EXPECT_EQ(misc::imagelib::LoadImage(c.name, image), c.accepted);
        EXPECT_EQ(image.pixels != nullptr, c.accepted);
        int width = 0, height = 0;
        EXPECT_EQ(misc::imagelib::GetImageSize(c.name, width, height), c.accepted);
    }
    CImageBuffer image;
    EXPECT_FALSE(misc::imagelib::LoadImage(nullptr, image));
}

// Even the longest cut lacks the last byte of the closing chunk, so no prefix may decode. One
// decoder serves all the attempts and must start afresh after each failure.
TEST_F(ImageDecoding, TruncatedPngFailsWithReadErrorAtEveryLength) {
    CPNGDecoder decoder;
    const std::string truncated = ReadFileBytes(Fixture("truncated.png"));
    ASSERT_FALSE(truncated.empty());
    CImageBuffer image;
    EXPECT_FALSE(decoder.DecodeFromMemory(truncated.data(), truncated.size(), image));
    EXPECT_STREQ(decoder.GetErrorMessage(), "Read Error");
    EXPECT_EQ(image.pixels, nullptr);

    // Plain, interlaced and palette pictures take different ways through decoding.
    for (const char* file : {"rgba8.png", "interlaced.png", "palette.png"}) {
        const std::string bytes = ReadFileBytes(Fixture(file));
        for (size_t length = 0; length < bytes.size(); ++length) {
            SCOPED_TRACE(std::string(file) + " cut to " + std::to_string(length));
            CImageBuffer cut;
            ASSERT_FALSE(decoder.DecodeFromMemory(bytes.data(), length, cut));
            ASSERT_EQ(cut.pixels, nullptr);
        }
    }
    EXPECT_FALSE(decoder.DecodeFromMemory(nullptr, 100, image));
}

TEST_F(ImageDecoding, DamagedPngIsRefused) {
    std::string bytes = ReadFileBytes(Fixture("rgba8.png"));
    CPNGDecoder decoder;
    CImageBuffer image;
    std::string badSignature = bytes;
    // The signature starts with byte 0x89, so index 1 is the P of PNG.
    badSignature[1] = 'X';
    EXPECT_FALSE(decoder.DecodeFromMemory(badSignature.data(), badSignature.size(), image));
    // A flipped byte inside the image data breaks its checksum.
    std::string badData = bytes;
    // The closing IEND chunk takes 12 bytes and the data chunk's checksum before it takes 4.
    // Twenty from the end therefore falls on the data itself, not on a checksum.
    badData[bytes.size() - 20] ^= 0x55;
    EXPECT_FALSE(decoder.DecodeFromMemory(badData.data(), badData.size(), image));
    EXPECT_EQ(image.pixels, nullptr);
}

// A PNG signature, a header chunk of the given size and an empty data chunk:
// enough for the size probe.
std::string PngHeader(uint32_t width, uint32_t height) {
    // PNG stores its numbers with the highest byte first.
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // The argument starts with the four-letter chunk type. The length field leaves the type out,
    // but the checksum covers both type and data: the 17 bytes given for IHDR are written with
    // length 13.
    auto chunk = [&](const std::string& typeAndData) {
        const uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), uInt(typeAndData.size())));
        return be32(uint32_t(typeAndData.size() - 4)) + typeAndData + be32(crc);
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR" + be32(width) + be32(height) + std::string{8, 6, 0, 0, 0}) + chunk("IDAT");
}

// The limit of 16384 holds for each side and is itself allowed. The product in the last case is
// 10^10, too large for 32 bits, so a limit test on a 32-bit product could be fooled by wrapping.
TEST_F(ImageDecoding, PngHeaderLimitsHold) {
    struct Case {
        uint32_t width, height;
        bool read;
    } cases[] = {{16384, 1, true}, {1, 16384, true}, {16385, 1, false}, {1, 16385, false}, {100000, 100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string bytes = PngHeader(c.width, c.height);
        CPNGDecoder decoder;
        int width = 0, height = 0;
        EXPECT_EQ(decoder.ReadSizeFromMemory(bytes.data(), bytes.size(), width, height), c.read);
        if (c.read) {
            EXPECT_EQ(width * height, int(c.width * c.height));
        }
    }
}

TEST(ImageLimits, OversizedPicturesAreRefusedByTheirHeaderWithTheirName) {
    const std::string jpeg = ReadFileBytes(Fixture("rgb.jpg"));
    TempDir dir;
    ScopedCurrentDir inside(dir.Path());
    // The refusals are reported in the log, so it is sent to a file in the temporary folder for
    // this test.
    CLog::GetInstance().Open(Utf8ToWide(dir.Path() + "/log.txt").c_str());
    // 81 million pixels, within the side limit.
    ASSERT_TRUE(WriteFileBytes(dir / "big.png", PngHeader(9000, 9000)));
    // The baseline frame header's height and width made 60000.
    std::string wide = jpeg;
    // Finds the baseline frame marker. After its two bytes come a two-byte length and one byte of
    // precision, so the height stands at +5 and the width at +7.
    const size_t frame = wide.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // JPEG also puts the high byte first: 60000 is written as 0xEA, 0x60.
    for (size_t at : {frame + 5, frame + 7}) {
        wide[at] = char(60000 >> 8);
        wide[at + 1] = char(60000 & 0xFF);
    }
    ASSERT_TRUE(WriteFileBytes(dir / "wide.jpg", wide));
    // A file of 300 MiB, sparse: its first bytes a good picture.
    ASSERT_TRUE(WriteFileBytes(dir / "huge.jpg", jpeg));
    // 300 << 20 is 314572800, the byte count expected in the log. Growing the file this way fills
    // it with zeros that most file systems do not store.
    ASSERT_EQ(truncate((dir / "huge.jpg").c_str(), 300 << 20), 0);
    ASSERT_TRUE(WriteFileBytes(dir / "fine.jpg", jpeg));

    CImageBuffer image;
    for (const char* name : {"big.png", "wide.jpg", "huge.jpg"}) {
        EXPECT_FALSE(misc::imagelib::LoadImage(name, image)) << name;
        EXPECT_EQ(image.pixels, nullptr) << name;
    }
    // Holds the same bytes that huge.jpg starts with, so that file was refused for its length and
    // not for its content.
    EXPECT_TRUE(misc::imagelib::LoadImage("fine.jpg", image));
    // Buffered lines must reach the file before it is read back.
    CLog::GetInstance().Flush();
    const std::string log = ReadFileBytes(dir / "log.txt");
    CLog::GetInstance().Close();
    for (const char* line : {"The image big.png is 9000 x 9000 pixels", "The image wide.jpg is 60000 x 60000 pixels",
                             "The image huge.jpg has 314572800 bytes"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

// Unlike PNG, a JPEG whose data breaks off still loads at full size. Empty input has no header to
// take a size from and fails.
TEST_F(ImageDecoding, TruncatedJpegEndsWithFakeEndMarkerAndEmptyOneFails) {
    CImageBuffer image;
    ASSERT_TRUE(misc::imagelib::LoadImage("truncated.jpg", image));
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 16);

    CJPEGDecoder decoder;
    EXPECT_FALSE(decoder.DecodeFromMemory("", 0, image));
    int width = 0, height = 0;
    EXPECT_FALSE(decoder.ReadSizeFromMemory("", 0, width, height));
    // Every cut either decodes to the full size or fails cleanly.
    const std::string bytes = ReadFileBytes(Fixture("rgb.jpg"));
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        CImageBuffer cut;
        const bool decoded = decoder.DecodeFromMemory(bytes.data(), length, cut);
        // Pixels must be present exactly when decoding succeeds; a failure may not leave a partly
        // filled buffer.
        ASSERT_EQ(cut.pixels != nullptr, decoded);
        if (decoded) {
            ASSERT_EQ(cut.width, 16);
            ASSERT_EQ(cut.height, 16);
        }
    }
}

TEST_F(ImageDecoding, MemoryReaderCopiesWhatIsLeft) {
    // Overrides nothing and only makes SetInput callable here, so the base class itself is under
    // test. Its reading works, while its decoding and size probe fail because no format stands
    // behind them.
    struct Reader : CImageDecoder {
        using CImageDecoder::SetInput;
    } reader;
    char out[8] = {};
    EXPECT_EQ(reader.Read(out, 4), 0u); // no data
    reader.SetInput("abcdef", 6);
    // A null target or a count of zero must not move the position: the next read still starts at
    // "abcd".
    EXPECT_EQ(reader.Read(nullptr, 4), 0u);
    EXPECT_EQ(reader.Read(out, 0), 0u);
    EXPECT_EQ(reader.Read(out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "abcd");
    // Four bytes are asked for but two remain, so the rest of out keeps its old content and only
    // two characters are compared.
    EXPECT_EQ(reader.Read(out, 4), 2u);
    EXPECT_EQ(std::string(out, 2), "ef");
    EXPECT_EQ(reader.Read(out, 4), 0u);
    CImageBuffer image;
    EXPECT_FALSE(reader.DecodeFromMemory("abc", 3, image));
    int width = 0, height = 0;
    EXPECT_FALSE(reader.ReadSizeFromMemory("abc", 3, width, height));
}

// Pixels go in with alpha 0 and must come back opaque, as the pattern they are compared with has
// alpha 255.
TEST_F(ImageDecoding, JpegWriterRoundTripsAndCapsQuality) {
    TempDir dir;
    ScopedCurrentDir inside(dir.Path());
    // Flat 16 x 16 blocks: away from their edges they survive libjpeg's
    // default 2 x 2 chroma subsampling.
    std::vector<uint32_t> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            pixels[y * 32 + x] = PatternBlocks16(x, y) & 0x00FFFFFFu; // alpha is dropped
    ASSERT_TRUE(misc::imagelib::SaveJpeg(Utf8ToWide(dir / "out.jpg").c_str(), pixels.data(), 32, 32, 95));
    CImageBuffer image;
    ASSERT_TRUE(misc::imagelib::LoadImage("out.jpg", image));
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 32);
    // Compares only the inner 8 x 8 pixels of each 16 x 16 block, columns and rows 4 to 11, and
    // leaves out the edges where neighbouring colours mix.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x % 16 >= 4 && x % 16 < 12 && y % 16 >= 4 && y % 16 < 12) {
                ASSERT_LE(ChannelDistance(image.pixels[y * 32 + x], PatternBlocks16(x, y)), 4) << x << "," << y;
            }

    const std::string capped = dir / "capped.jpg", best = dir / "best.jpg", low = dir / "low.jpg";
    ASSERT_TRUE(misc::imagelib::SaveJpeg(Utf8ToWide(capped).c_str(), pixels.data(), 32, 32, 150));
    ASSERT_TRUE(misc::imagelib::SaveJpeg(Utf8ToWide(best).c_str(), pixels.data(), 32, 32, 100));
    ASSERT_TRUE(misc::imagelib::SaveJpeg(Utf8ToWide(low).c_str(), pixels.data(), 32, 32, 20));
    // A quality of 150 must give the very bytes of 100. The low quality file shows that the
    // setting has an effect at all, without which equal files would mean little.
    EXPECT_EQ(ReadFileBytes(capped), ReadFileBytes(best));
    EXPECT_NE(ReadFileBytes(low), ReadFileBytes(best));

    // These calls fail for a missing folder, a width of 0 and a width beyond the 16 bits JPEG has
    // for a side. The buffer holds only 1024 pixels, so 70000 must be refused before pixels are
    // read.
    EXPECT_FALSE(misc::imagelib::SaveJpeg(Utf8ToWide(dir / "no/such/folder.jpg").c_str(), pixels.data(), 16, 16, 90));
    EXPECT_FALSE(misc::imagelib::SaveJpeg(Utf8ToWide(dir / "empty.jpg").c_str(), pixels.data(), 0, 16, 90));
    EXPECT_FALSE(misc::imagelib::SaveJpeg(Utf8ToWide(dir / "huge.jpg").c_str(), pixels.data(), 70000, 1, 90));
}

TEST_F(ImageDecoding, ShrinkAveragesBoxes) {
    // 4 x 2 into 2 x 1: each destination pixel averages a 2 x 2 box, each
    // channel by integer division.
    const uint32_t source[8] = {
        Argb(255, 10, 20, 30), Argb(255, 11, 21, 31), Argb(0, 0, 0, 0), Argb(4, 8, 12, 16),
        Argb(255, 12, 22, 32), Argb(254, 14, 24, 34), Argb(0, 0, 0, 0), Argb(4, 8, 12, 17),
    };
    uint32_t out[2] = {};
    misc::imagelib::ShrinkImage(source, 4, 2, out, 2, 1);
    // Red is (10 + 11 + 12 + 14) / 4 = 47 / 4 = 11, and alpha is 1019 / 4 = 254, both rounded
    // down.
    EXPECT_EQ(out[0], Argb(254, 11, 21, 31));
    // Transparent pixels count in full, with no weighting by alpha: red is (0 + 8 + 0 + 8) / 4 =
    // 4. Blue is 33 / 4 = 8.
    EXPECT_EQ(out[1], Argb(2, 4, 6, 8));

    // 3 x 3 into 2 x 2: steps of 1.5 truncate to one-pixel boxes at
    // columns and rows 0 and 1.
    uint32_t grid[9];
    for (int i = 0; i < 9; ++i)
        grid[i] = Argb(255, i, i * 2, i * 3);
    uint32_t small[4] = {};
    misc::imagelib::ShrinkImage(grid, 3, 3, small, 2, 2);
    // The last column and the last row of the source do not reach the result.
    EXPECT_EQ(small[0], grid[0]);
    EXPECT_EQ(small[1], grid[1]);
    EXPECT_EQ(small[2], grid[3]);
    EXPECT_EQ(small[3], grid[4]);

    // A zero-sized destination is left alone; a larger one takes the
    // nearest source pixel.
    uint32_t untouched[2] = {7, 7};
    misc::imagelib::ShrinkImage(source, 4, 2, untouched, 0, 1);
    misc::imagelib::ShrinkImage(source, 4, 2, untouched, 2, 0);
    EXPECT_EQ(untouched[0], 7u);
    uint32_t large[16] = {};
    const uint32_t two[4] = {1, 2, 3, 4};
    // The step is 2 / 4 = 0.5, so columns 0 to 3 read source columns 0, 0, 1, 1, and rows do the
    // same.
    misc::imagelib::ShrinkImage(two, 2, 2, large, 4, 4);
    const uint32_t expected[16] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(large[i], expected[i]) << i;
}

} // namespace
} // namespace bf::test
