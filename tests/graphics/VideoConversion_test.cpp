// The fast YUV 4:2:0 conversion against its tables: every entry of the
// vector path, and whole pictures against a plain per-pixel reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "graphics/Video.h"
#include "graphics/VideoConversion.h"

namespace bf::graphics {
namespace {

using conversion::YuvTables;

// The tables are truncate((k x 8192 + 0.5) x (i - offset)) in extended
// precision; the vector path must give the very same entry for every byte.
TEST(VideoConversionTables, EveryEntryOfEveryPath) {
    const YuvTables& tables = conversion::GetYuvTables();
    YuvTables vector;
    conversion::GetVectorEntries(vector);
    struct Table {
        const char* name;
        long double k;
        int offset;
        const int32_t* entries;
        const int32_t* vectorEntries;
    } defs[] = {
        {"luma", 1.164L, 16, tables.luma, vector.luma},
        {"Cr to red", 1.596L, 128, tables.crToRed, vector.crToRed},
        {"Cb to green", 0.391L, 128, tables.cbToGreen, vector.cbToGreen},
        {"Cr to green", 0.813L, 128, tables.crToGreen, vector.crToGreen},
        {"Cb to blue", 2.018L, 128, tables.cbToBlue, vector.cbToBlue},
    };
    for (const Table& t : defs)
        for (int i = 0; i < 256; ++i) {
            const auto expected = int32_t((t.k * 8192 + 0.5L) * (i - t.offset));
            ASSERT_EQ(t.entries[i], expected) << t.name << " " << i;
            ASSERT_EQ(t.vectorEntries[i], expected) << t.name << " " << i;
        }
    EXPECT_EQ(tables.luma[16], 0);
    EXPECT_EQ(tables.luma[17], 9535);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(vector.alpha[i], tables.alpha[i]) << i;
}

// Straightforward per-pixel conversion straight from the tables.
void Reference(std::vector<uint8_t>& out, int width, int height, int lumaStride, int cbStride, int crStride,
               const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, int alphaStride, const uint8_t* alpha) {
    const YuvTables& t = conversion::GetYuvTables();
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) {
            const int y = t.luma[luma[r * lumaStride + x]];
            const int u = cb[(r / 2) * cbStride + x / 2], v = cr[(r / 2) * crStride + x / 2];
            uint8_t* p = &out[(size_t(r) * width + x) * 4];
            p[0] = t.clamp[(y + t.cbToBlue[u]) >> 13];
            p[1] = t.clamp[(y - (t.cbToGreen[u] + t.crToGreen[v])) >> 13];
            p[2] = t.clamp[(y + t.crToRed[v]) >> 13];
            if (alpha)
                p[3] = t.alpha[alpha[r * alphaStride + x]];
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

// Odd and even sizes around the 16-pixel step, odd strides, both kinds.
TEST(VideoConversionPaths, MatchThePlainReference) {
    struct Case {
        int width, height, lumaPad, cbPad, crPad;
    } cases[] = {
        {1, 1, 0, 0, 0},   {2, 2, 1, 0, 3},   {3, 3, 2, 1, 1},   {15, 4, 0, 0, 0},   {16, 1, 0, 0, 0},
        {16, 2, 3, 5, 1},  {17, 5, 1, 2, 0},  {31, 3, 7, 0, 2},  {32, 7, 1, 1, 1},   {33, 2, 0, 3, 4},
        {47, 9, 5, 5, 5},  {64, 4, 0, 0, 0},  {100, 6, 13, 7, 3}, {131, 11, 1, 0, 9}, {1366, 3, 35, 17, 17},
    };
    std::mt19937 random(2114);
    for (const Case& c : cases)
        for (bool withAlpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (withAlpha ? " alpha" : ""));
            const int chromaWidth = (c.width + 1) / 2, chromaRows = (c.height + 1) / 2;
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
            std::vector<uint8_t> expected = before;
            Reference(expected, c.width, c.height, lumaStride, cbStride, crStride, luma.data(), cb.data(), cr.data(),
                      alphaStride, alphaPlane);

            std::vector<uint8_t> fast = before;
            if (withAlpha)
                ConvertYuvaToArgb(fast.data(), c.width, c.height, lumaStride, cbStride, crStride, luma.data(),
                                  cb.data(), cr.data(), alphaStride, alpha.data());
            else
                ConvertYuvToArgb(fast.data(), c.width, c.height, lumaStride, cbStride, crStride, luma.data(),
                                 cb.data(), cr.data());
            EXPECT_EQ(fast, expected);

            std::vector<uint8_t> scalar = before;
            conversion::ConvertScalar(scalar.data(), c.width, c.height, lumaStride, cbStride, crStride, luma.data(),
                                      cb.data(), cr.data(), alphaStride, alphaPlane);
            EXPECT_EQ(scalar, expected);
        }
}

} // namespace
} // namespace bf::graphics
