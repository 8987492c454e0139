// Numbers read from data texts: atoi/atof-like reading with saturation.
#include "core/DataNumbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>

namespace {

// Blanks and one sign may lead, and reading ends at the first character that is no digit. A value
// outside int is pinned to the nearer limit: 4294967295 gives INT_MAX, not the -1 that wrapping
// would give.
TEST(DataNumbers, IntegersReadLikeAtoiAndSaturate) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},           {"  -17xyz", -17},         {"+8", 8},
        {"", 0},              {"abc", 0},                {"4294967295", INT_MAX},
        {"-2147483648", INT_MIN}, {"-99999999999999999999", INT_MIN}, {"\t\n12", 12},
    };
    for (const auto& c : cases) EXPECT_EQ(bf::ParseDataInt(c.text), c.value) << c.text;
    // Only the view's characters count, not what follows it in memory.
    EXPECT_EQ(bf::ParseDataInt(std::string_view("123456", 3)), 123);
}

TEST(DataNumbers, FloatsReadLikeAtofAndSaturate) {
    EXPECT_FLOAT_EQ(bf::ParseDataFloat("1.5"), 1.5f);
    EXPECT_FLOAT_EQ(bf::ParseDataFloat(" -0.25e1 rest"), -2.5f);
    EXPECT_EQ(bf::ParseDataFloat("none"), 0.0f);
    EXPECT_EQ(bf::ParseDataFloat(""), 0.0f);
    EXPECT_EQ(bf::ParseDataFloat("1e300"), FLT_MAX);
    EXPECT_EQ(bf::ParseDataFloat("-1e300"), -FLT_MAX);
    // The view holds only "2.7", so the 5 behind it in memory must not be read.
    EXPECT_FLOAT_EQ(bf::ParseDataFloat(std::string_view("2.75", 3)), 2.7f);
}

TEST(DataNumbers, FloatListStopsAtTheFirstUnreadableField) {
    // The 9s mark untouched slots: the unreadable "x" ends the list, so slots 2 and 3 keep them.
    float values[4] = {9, 9, 9, 9};
    EXPECT_EQ(bf::ParseDataFloats("1 2.5 x 4", values, 4), 2);
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    EXPECT_FLOAT_EQ(values[1], 2.5f);
    EXPECT_EQ(values[2], 9.0f);
    EXPECT_EQ(values[3], 9.0f);
    // Five fields but room for four: the count stops at the capacity.
    EXPECT_EQ(bf::ParseDataFloats("1 2 3 4 5", values, 4), 4);
    EXPECT_FLOAT_EQ(values[3], 4.0f);
}

} // namespace
