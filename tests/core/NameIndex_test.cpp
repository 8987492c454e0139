/*
 * Checks an index that maps names to their positions in a list, either exactly or ignoring ASCII
 * case. Build asks a callback for each name and its length, and Find returns a position or -1.
 * When case is ignored, an exact match still wins over an earlier name that differs only in case.
 * Case folding works on eight bytes at once, so it is compared with a plain version that takes one
 * byte at a time.
 */
#include "core/NameIndex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace bf {
namespace {

// The reference for folding: only A to Z change, whatever the locale, and bytes above 0x7F stay as
// they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Every byte value in every lane of a word, beside neighbours that could
// carry into it, folds as one byte at a time does.
TEST(NameIndex, FoldsEveryByteLikeAsciiToLower) {
    for (int lane = 0; lane < 8; ++lane) {
        for (int value = 0; value < 256; ++value) {
            // 0x40 and 0x5A sit at the edges of the capitals, 0x7F and 0xFF are the likeliest to
            // carry into the next byte, and 0xC1 is 'A' with the top bit set, which must not fold.
            for (unsigned char neighbour : {0x00, 0x40, 0x5A, 0x7F, 0xC1, 0xFF}) {
                unsigned char bytes[8];
                std::memset(bytes, neighbour, 8);
                bytes[lane] = (unsigned char)value;
                uint64_t word;
                // Copying in and out in memory order keeps the comparison independent of the
                // machine's byte order.
                std::memcpy(&word, bytes, 8);
                const uint64_t folded = CNameIndex::FoldWord(word);
                unsigned char out[8];
                std::memcpy(out, &folded, 8);
                for (int i = 0; i < 8; ++i)
                    ASSERT_EQ(out[i], (unsigned char)Lower(char(bytes[i]))) << lane << " " << value << " " << i;
            }
        }
    }
}

TEST(NameIndex, ExactFirstThenFirstGivenIgnoringCase) {
    // The first three names differ only in case, so they compete for the same folded entry. The
    // empty name at position 5 is a real entry and must be found.
    const std::vector<std::string> names = {"Video/Intro.WEBM", "video/intro.webm", "VIDEO/INTRO.webm",
                                            "gui/a_long_name_over_eight_bytes.png", "x", ""};
    auto build = [&](CNameIndex& index) {
        index.Build(uint32_t(names.size()), [&](uint32_t i, uint32_t& length) {
            length = uint32_t(names[i].size());
            return names[i].c_str();
        });
    };
    // The second index names no rule and so gets the default, which matches exactly.
    CNameIndex folding(CNameIndex::Rule::IgnoreAsciiCase), exact;
    build(folding);
    build(exact);
    struct Case {
        const char* name;
        int64_t folded, exact;
    } cases[] = {
        {"video/intro.webm", 1, 1},
        {"VIDEO/INTRO.webm", 2, 2},
        {"video/INTRO.webm", 0, -1}, // the first given of the three
        {"GUI/A_LONG_NAME_OVER_EIGHT_BYTES.PNG", 3, -1},
        {"gui/a_long_name_over_eight_bytes.pn", -1, -1},
        {"X", 4, -1},
        {"", 5, 5},
        {"y", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folding.Find(c.name, std::strlen(c.name)), c.folded) << c.name;
        EXPECT_EQ(exact.Find(c.name, std::strlen(c.name)), c.exact) << c.name;
    }
    // Only positions inside the range given are found.
    EXPECT_EQ(folding.Find("video/INTRO.webm", 16, 1, 3), 1);
    // The range starts at its first number and stops before its second. Position 1 would match
    // exactly but lies outside 2 to 6, so the case-insensitive match at 2 is returned.
    EXPECT_EQ(folding.Find("video/intro.webm", 16, 2, 6), 2);
    // "x" is at position 4, just past the end of the range.
    EXPECT_EQ(folding.Find("x", 1, 0, 4), -1);
}

TEST(NameIndex, ManyNamesAndLeftOutPositions) {
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("data/level" + std::to_string(i % 40) + "/item_" + std::to_string(i));
    CNameIndex index;
    index.Build(uint32_t(names.size()), [&](uint32_t i, uint32_t& length) -> const char* {
        length = uint32_t(names[i].size());
        // A null name leaves its position out of the index, while the names after it keep their
        // own numbers.
        return i % 10 == 3 ? nullptr : names[i].c_str();
    });
    for (uint32_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(index.Find(names[i].c_str(), names[i].size()), i % 10 == 3 ? -1 : int64_t(i)) << names[i];
    // After Clear a lookup must miss cleanly, even for a name that was found before.
    index.Clear();
    EXPECT_EQ(index.Find(names[0].c_str(), names[0].size()), -1);
}

} // namespace
} // namespace bf
