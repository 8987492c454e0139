/*
 * Checks the calendar conversion from Unix seconds and the writer that formats text into a buffer
 * of fixed size.
 */
#include "platform/Crash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CivilFromUnixTime, Dates)
{
    struct Case {
        int64_t seconds;
        int year, month, day, hour, minute, second;
    };
    // One second before 1970 must round down to the day before, not towards zero. The 2000 rows
    // step over a leap day; 2100 has none, so its March comes a day earlier than a plain four-year
    // rule gives.
    const Case cases[] = {
        {0, 1970, 1, 1, 0, 0, 0},
        {-1, 1969, 12, 31, 23, 59, 59},
        {1394010420, 2014, 3, 5, 9, 7, 0},
        {951868799, 2000, 2, 29, 23, 59, 59},
        {951868800, 2000, 3, 1, 0, 0, 0},
        {4107542400, 2100, 3, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        platform::CivilTime t = platform::CivilFromUnixTime(c.seconds);
        EXPECT_EQ(t.year, c.year) << c.seconds;
        EXPECT_EQ(t.month, c.month) << c.seconds;
        EXPECT_EQ(t.day, c.day) << c.seconds;
        EXPECT_EQ(t.hour, c.hour) << c.seconds;
        EXPECT_EQ(t.minute, c.minute) << c.seconds;
        EXPECT_EQ(t.second, c.second) << c.seconds;
    }
}

TEST(SafeText, NumbersAndCutting)
{
    char buffer[64];
    platform::SafeText text(buffer, sizeof buffer);
    // The width counts digits without the sign, so -42 at width 5 is -00042. INT64_MIN has no
    // positive counterpart in 64 bits.
    text.AddDec(7, 2).Add(" ").AddDec(-42, 5).Add(" ").AddDec(INT64_MIN).Add(" ");
    text.AddHex(0xC0000005).Add(" ").AddHex(0x1A2B, 8, true);
    EXPECT_STREQ(text.Text(), "07 -00042 -9223372036854775808 c0000005 00001A2B");
    EXPECT_FALSE(text.Truncated());

    // Six bytes hold five characters and the terminator, so the number is cut after 12.
    char small[6];
    platform::SafeText cut(small, sizeof small);
    cut.Add("abc").AddDec(12345);
    EXPECT_STREQ(cut.Text(), "abc12");
    EXPECT_TRUE(cut.Truncated());
}

} // namespace
