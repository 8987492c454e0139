// The YUV conversion of every path and chroma sampling: known colours give
// known pixels, every colour follows BT.601 within the truncation the
// fixed-point arithmetic defines, and the vector path equals the plain one
// byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/Video.h"
#include "graphics/VideoConversion.h"

namespace bf::graphics {
namespace {

using conversion::YuvTables;

constexpr ChromaSampling kSamplings[] = {ChromaSampling::k420, ChromaSampling::k422, ChromaSampling::k444};

// Log2 of how many luma samples share a chroma sample, across and down.
int ShiftX(ChromaSampling s) { return s == ChromaSampling::k444 ? 0 : 1; }
int ShiftY(ChromaSampling s) { return s == ChromaSampling::k420 ? 1 : 0; }

const char* Name(ChromaSampling s) {
    return s == ChromaSampling::k420 ? "4:2:0" : s == ChromaSampling::k422 ? "4:2:2" : "4:4:4";
}

// Planes sized exactly to a picture of the sampling, without padding.
struct Planes {
    int width, height, chromaWidth, chromaHeight;
    std::vector<uint8_t> luma, cb, cr, alpha;

    Planes(ChromaSampling s, int w, int h)
        : width(w), height(h), chromaWidth((w + (1 << ShiftX(s)) - 1) >> ShiftX(s)),
          chromaHeight((h + (1 << ShiftY(s)) - 1) >> ShiftY(s)), luma(size_t(w) * h),
          cb(size_t(chromaWidth) * chromaHeight), cr(cb.size()), alpha(luma.size()) {}

    // Converted into a buffer of the given first bytes, by the fast or the plain path.
    std::vector<uint8_t> Convert(ChromaSampling s, bool fast, bool withAlpha, uint8_t fill = 0x5A) const {
        std::vector<uint8_t> out(size_t(width) * height * 4, fill);
        const auto convert = fast ? &conversion::Convert : &conversion::ConvertScalar;
        convert(s, out.data(), width, height, width, chromaWidth, chromaWidth, luma.data(), cb.data(), cr.data(),
                width, withAlpha ? alpha.data() : nullptr);
        return out;
    }
};

// BT.601 studio range with its usual three-decimal coefficients, in real
// numbers: blue, green, red before clamping.
void Bt601(int y, int cb, int cr, double out[3]) {
    const double l = 1.164 * (y - 16);
    out[0] = l + 2.018 * (cb - 128);
    out[1] = l - 0.391 * (cb - 128) - 0.813 * (cr - 128);
    out[2] = l + 1.596 * (cr - 128);
}

TEST(VideoConversionColours, KnownColoursGiveKnownPixelsInEveryPathAndSampling) {
    struct Case {
        const char* name;
        uint8_t y, cb, cr, alphaLuma;
        uint8_t blue, green, red, alpha;
    } cases[] = {
        {"black", 16, 128, 128, 16, 0, 0, 0, 0},
        {"one step above black", 17, 128, 128, 17, 1, 1, 1, 1},
        {"white, one short of 255", 235, 128, 128, 235, 254, 254, 254, 255},
        {"mid grey", 128, 128, 128, 100, 130, 130, 130, 97},
        {"dark grey", 64, 128, 128, 234, 55, 55, 55, 253},
        {"red", 81, 90, 240, 255, 0, 0, 254, 255},
        {"green", 145, 54, 34, 0, 0, 255, 0, 0},
        {"blue", 41, 240, 110, 200, 255, 0, 0, 214},
        {"below the range, clamped", 0, 0, 0, 128, 0, 135, 0, 130},
        {"above the range, clamped", 255, 255, 255, 128, 255, 125, 255, 130},
    };
    // 37 x 3: the vector path's sixteen-pixel steps, a plain tail, an odd row.
    for (ChromaSampling s : kSamplings)
        for (const Case& c : cases) {
            Planes planes(s, 37, 3);
            std::fill(planes.luma.begin(), planes.luma.end(), c.y);
            std::fill(planes.cb.begin(), planes.cb.end(), c.cb);
            std::fill(planes.cr.begin(), planes.cr.end(), c.cr);
            std::fill(planes.alpha.begin(), planes.alpha.end(), c.alphaLuma);
            for (bool fast : {true, false})
                for (bool withAlpha : {false, true}) {
                    SCOPED_TRACE(testing::Message() << c.name << " " << Name(s) << (fast ? " fast" : " plain")
                                                    << (withAlpha ? " alpha" : ""));
                    const std::vector<uint8_t> out = planes.Convert(s, fast, withAlpha);
                    // The opaque kinds leave the alpha byte as it was.
                    const uint8_t expected[4] = {c.blue, c.green, c.red, withAlpha ? c.alpha : uint8_t(0x5A)};
                    for (size_t i = 0; i < out.size(); ++i)
                        ASSERT_EQ(out[i], expected[i % 4]) << "pixel " << i / 4 << " byte " << i % 4;
                }
        }
}

// Every pixel of a colour grid over the studio range: each component is the
// real BT.601 value clamped to 0..255 and truncated, give or take what the
// 13-bit coefficients round (under three hundredths of a step).
constexpr double kRounding = 0.03;

TEST(VideoConversionColours, EveryColourFollowsBt601TruncatedInEveryPathAndSampling) {
    struct Yuv {
        int y, cb, cr;
    };
    std::vector<Yuv> grid;
    for (int y = 16; y <= 235; y += 7)
        for (int cb = 16; cb <= 240; cb += 8)
            for (int cr = 16; cr <= 240; cr += 8)
                grid.push_back({y, cb, cr});
    grid.push_back({235, 240, 240});
    // Each colour fills a 2 x 2 block of a picture two rows high, which
    // every sampling can hold: the chroma samples of a block are the same.
    for (ChromaSampling s : kSamplings) {
        Planes planes(s, int(grid.size()) * 2, 2);
        for (int y = 0; y < planes.height; ++y)
            for (int x = 0; x < planes.width; ++x)
                planes.luma[size_t(y) * planes.width + x] = uint8_t(grid[size_t(x / 2)].y);
        for (int y = 0; y < planes.chromaHeight; ++y)
            for (int x = 0; x < planes.chromaWidth; ++x) {
                const Yuv& colour = grid[size_t((x << ShiftX(s)) / 2)];
                planes.cb[size_t(y) * planes.chromaWidth + x] = uint8_t(colour.cb);
                planes.cr[size_t(y) * planes.chromaWidth + x] = uint8_t(colour.cr);
            }
        for (bool fast : {true, false}) {
            SCOPED_TRACE(testing::Message() << Name(s) << (fast ? " fast" : " plain"));
            const std::vector<uint8_t> out = planes.Convert(s, fast, false);
            for (size_t pixel = 0; pixel < out.size() / 4; ++pixel) {
                const Yuv& colour = grid[(pixel % size_t(planes.width)) / 2];
                double exact[3];
                Bt601(colour.y, colour.cb, colour.cr, exact);
                for (int k = 0; k < 3; ++k) {
                    const double v = std::clamp(exact[k], 0.0, 255.0);
                    const int got = out[pixel * 4 + size_t(k)];
                    ASSERT_GE(got, int(std::floor(v - kRounding)))
                        << "(" << colour.y << ", " << colour.cb << ", " << colour.cr << ") component " << k;
                    ASSERT_LE(got, int(std::floor(v + kRounding)))
                        << "(" << colour.y << ", " << colour.cb << ", " << colour.cr << ") component " << k;
                }
            }
        }
    }
}

// The vector path computes every table entry per pixel; it must give the
// plain path's entry for every byte value.
TEST(VideoConversionPaths, VectorEntriesEqualThePlainTables) {
    if (!conversion::HasVectorPath())
        GTEST_SKIP() << "no vector path in this build";
    const YuvTables& tables = conversion::GetYuvTables();
    YuvTables vector;
    conversion::GetVectorEntries(vector);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(vector.luma[i], tables.luma[i]);
        ASSERT_EQ(vector.crToRed[i], tables.crToRed[i]);
        ASSERT_EQ(vector.cbToGreen[i], tables.cbToGreen[i]);
        ASSERT_EQ(vector.crToGreen[i], tables.crToGreen[i]);
        ASSERT_EQ(vector.cbToBlue[i], tables.cbToBlue[i]);
        ASSERT_EQ(vector.alpha[i], tables.alpha[i]);
    }
}

// A plane of random bytes, sized exactly so that a read past its last row's
// last sample is caught by the address sanitizer.
std::vector<uint8_t> RandomPlane(std::mt19937& random, int rows, int rowWidth, int stride) {
    std::vector<uint8_t> plane(size_t(stride) * (rows - 1) + rowWidth);
    for (uint8_t& b : plane)
        b = uint8_t(random());
    return plane;
}

// Random pictures of odd and even sizes around the 16-pixel step, with odd
// strides: the fast conversion equals the plain one byte for byte, the 4:2:0
// entry points included, and neither writes past the picture.
TEST(VideoConversionPaths, FastEqualsPlainByteForByte) {
    struct Case {
        int width, height, lumaPad, cbPad, crPad;
    } cases[] = {
        {1, 1, 0, 0, 0},   {2, 2, 1, 0, 3},   {3, 3, 2, 1, 1},   {15, 4, 0, 0, 0},   {16, 1, 0, 0, 0},
        {16, 2, 3, 5, 1},  {17, 5, 1, 2, 0},  {31, 3, 7, 0, 2},  {32, 7, 1, 1, 1},   {33, 2, 0, 3, 4},
        {47, 9, 5, 5, 5},  {64, 4, 0, 0, 0},  {100, 6, 13, 7, 3}, {131, 11, 1, 0, 9}, {1366, 3, 35, 17, 17},
    };
    std::mt19937 random(2114);
    for (ChromaSampling s : kSamplings)
        for (const Case& c : cases)
            for (bool withAlpha : {false, true}) {
                SCOPED_TRACE(testing::Message() << Name(s) << " " << c.width << "x" << c.height
                                                << (withAlpha ? " alpha" : ""));
                const int chromaWidth = (c.width + (1 << ShiftX(s)) - 1) >> ShiftX(s);
                const int chromaRows = (c.height + (1 << ShiftY(s)) - 1) >> ShiftY(s);
                const int lumaStride = c.width + c.lumaPad, alphaStride = c.width + c.crPad;
                const int cbStride = chromaWidth + c.cbPad, crStride = chromaWidth + c.crPad;
                const auto luma = RandomPlane(random, c.height, c.width, lumaStride);
                const auto cb = RandomPlane(random, chromaRows, chromaWidth, cbStride);
                const auto cr = RandomPlane(random, chromaRows, chromaWidth, crStride);
                const auto alpha = RandomPlane(random, c.height, c.width, alphaStride);
                const uint8_t* alphaPlane = withAlpha ? alpha.data() : nullptr;
                // The previous contents show which bytes stay; a tail catches overruns.
                const size_t size = size_t(c.width) * c.height * 4, tail = 64;
                const auto before = RandomPlane(random, 1, int(size + tail), 0);

                std::vector<uint8_t> plain = before;
                conversion::ConvertScalar(s, plain.data(), c.width, c.height, lumaStride, cbStride, crStride,
                                          luma.data(), cb.data(), cr.data(), alphaStride, alphaPlane);
                ASSERT_TRUE(std::equal(before.end() - tail, before.end(), plain.end() - tail));
                for (size_t i = 3; i < size && !withAlpha; i += 4)
                    ASSERT_EQ(plain[i], before[i]) << i / 4;

                std::vector<uint8_t> fast = before;
                conversion::Convert(s, fast.data(), c.width, c.height, lumaStride, cbStride, crStride, luma.data(),
                                    cb.data(), cr.data(), alphaStride, alphaPlane);
                EXPECT_EQ(fast, plain);

                if (s == ChromaSampling::k420) {
                    std::vector<uint8_t> core = before;
                    if (withAlpha)
                        ConvertYuvaToArgb(core.data(), c.width, c.height, lumaStride, cbStride, crStride,
                                          luma.data(), cb.data(), cr.data(), alphaStride, alpha.data());
                    else
                        ConvertYuvToArgb(core.data(), c.width, c.height, lumaStride, cbStride, crStride,
                                         luma.data(), cb.data(), cr.data());
                    EXPECT_EQ(core, plain);
                }
            }
}

} // namespace
} // namespace bf::graphics
