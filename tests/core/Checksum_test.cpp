/*
 * Pins the CRC-32 variant in use, which starts from 0 and does not invert the result, so its
 * values differ from those of common tools. Known values fix the rule, a byte-by-byte loop then
 * serves as reference for the buffer routine, and the file variant is checked last.
 */
#include "core/Checksum.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "platform/CodePage.h"
#include "support/TestSupport.h"

namespace {

// Feeds one byte at a time through Crc32Update, each step taking the previous result.
uint32_t BytewiseCrc(const uint8_t* data, size_t length) {
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) crc = bf::Crc32Update(data[i], crc);
    return crc;
}

TEST(Crc32, KnownValues) {
    struct Case {
        const char* bytes;
        size_t length;
        uint32_t crc;
    } cases[] = {
        {"", 0, 0u},
        {"abc", 3, 0xCA6598D0u},
        {"123456789", 9, 0x2DFD2D88u},
        {"a", 1, 0x3AB551CEu},
        {"\xFF", 1, 0x2D02EF8Du},
        {"\0\0\0", 3, 0u}, // the register starts at 0 and zero bytes keep it there
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bf::Crc32(c.bytes, c.length), c.crc) << c.bytes;
        EXPECT_EQ(BytewiseCrc(reinterpret_cast<const uint8_t*>(c.bytes), c.length), c.crc) << c.bytes;
    }
    EXPECT_EQ(bf::Crc32(nullptr, 0), 0u);
    // One step from 0 is the table entry of the byte.
    EXPECT_EQ(bf::Crc32Update(1, 0), 0x77073096u);
    // 0x80 shifts down to 1 in seven steps, and the eighth leaves just the reflected polynomial.
    EXPECT_EQ(bf::Crc32Update(0x80, 0), 0xEDB88320u);
}

TEST(Crc32, BufferMatchesBytewiseRuleAtEveryLengthAndAlignment) {
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    // The furthest read ends at 7 + 4096 = 4103, inside the 4112 bytes.
    std::vector<uint8_t> data(4096 + 16);
    for (uint8_t& b : data) b = static_cast<uint8_t>(random());
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t length : {1u, 7u, 8u, 9u, 31u, 64u, 1000u, 4096u}) {
            EXPECT_EQ(bf::Crc32(data.data() + offset, length), BytewiseCrc(data.data() + offset, length))
                << offset << "+" << length;
        }
    }
}

TEST(Crc32OfFile, WholeFileOrAllOnesWhenUnmappable) {
    bf::test::TempDir dir;
    ASSERT_TRUE(bf::test::WriteFileBytes(dir / "abc.bin", "abc"));
    ASSERT_TRUE(bf::test::WriteFileBytes(dir / "empty.bin", ""));
    EXPECT_EQ(bf::Crc32OfFile(platform::Utf8ToUtf16(dir / "abc.bin").c_str()), 0xCA6598D0u);
    // An empty file cannot be mapped, so it gives the failure value and not the 0 of an empty
    // buffer.
    EXPECT_EQ(bf::Crc32OfFile(platform::Utf8ToUtf16(dir / "empty.bin").c_str()), 0xFFFFFFFFu);
    EXPECT_EQ(bf::Crc32OfFile(platform::Utf8ToUtf16(dir / "missing.bin").c_str()), 0xFFFFFFFFu);
}

} // namespace
