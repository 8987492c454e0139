/*
 * Checks the conversions between UTF-8, UTF-16 and ANSI text, the printing of numbers and small
 * value types, and the printf-like FormatWide. The value tests read their results from one buffer
 * shared by the text functions, so each result is compared or copied before the next call. The
 * FormatWide tests mostly go through a macro that fills the output with sentinels and checks text,
 * returned length and bound together.
 */
#include "core/TextConversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/Color.h"
#include "core/Geometry.h"

namespace bf {
namespace {

TEST(TextConversion, Encodings) {
    EXPECT_EQ(Utf8ToWide(""), u"");
    // The casts give the null pointers a character type, which selects the pointer forms; both
    // directions turn null into an empty string.
    EXPECT_EQ(Utf8ToWide(static_cast<const char*>(nullptr)), u"");
    EXPECT_EQ(WideToUtf8(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(Utf8ToWide("\xC3\xA9t\xC3\xA9"), u"\u00E9t\u00E9");
    EXPECT_EQ(WideToUtf8(u"\u00E9t\u00E9"), "\xC3\xA9t\xC3\xA9");
    // The pointer forms end at the terminator.
    const char16_t wide[] = {u'a', 0, u'b', 0};
    EXPECT_EQ(WideToAnsi(wide), "a");

    // ANSI text is read as Windows-1252 when it is not UTF-8; UTF-8 text
    // with a bad byte is replaced instead.
    EXPECT_EQ(AnsiToWide("\xE9t\xE9"), u"\u00E9t\u00E9");
    // C3 A9 is valid UTF-8, so it becomes one character and not the two that Windows-1252 would
    // give.
    EXPECT_EQ(AnsiToWide(std::string("\xC3\xA9")), u"\u00E9");
    // E9 would begin a three-byte sequence, but 't' cannot continue it. Only the bad byte is
    // replaced; 't' survives.
    EXPECT_EQ(Utf8ToWide("\xE9t"), u"\uFFFDt");
    EXPECT_EQ(Utf8ToAnsi("\xE9t"), "\xEF\xBF\xBDt");
    EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
    // 0xDC01 is the second half of a surrogate pair without its first half. The ANSI form writes
    // '?' for it, the UTF-8 form an encoded U+FFFD.
    const char16_t lone[] = {u'x', 0xDC01, 0};
    EXPECT_EQ(WideToAnsi(lone), "x?");
    EXPECT_EQ(WideToUtf8(lone), "x\xEF\xBF\xBD");
}

TEST(TextConversion, LongTextsAreNotCut) {
    std::string text;
    // Three bytes but two UTF-16 units a round: 120000 bytes become 80000 units, both beyond what
    // a 16-bit length can hold.
    for (int i = 0; i < 40000; ++i) text += "\xC3\xA9z";
    const std::u16string wide = Utf8ToWide(text);
    EXPECT_EQ(wide.size(), 80000u);
    EXPECT_EQ(WideToUtf8(wide), text);
}

TEST(TextConversion, FloatsPrintWholeOrWithThreeDecimals) {
    struct Case {
        float value;
        int precision;
        const char* text;
    } cases[] = {
        {1.5f, 3, "1.500"},   {-2.0f, 0, "-2"},      {0.0001f, 3, "0.000"}, {0.5f, 3, "0.500"},
        {2.0f, 0, "2"},       {-0.25f, 3, "-0.250"}, {0.0f, 0, "0"},        {1e10f, 0, "10000000000"},
        {123.4567f, 3, "123.457"}, {-3e38f, 0, nullptr}, {1e20f, 0, "100000002004087734272"},
    };
    // Whole values take precision 0 and the rest 3, so 0.0001 counts as a fraction although it
    // prints as 0.000. The case without text checks the precision alone.
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrintPrecision(c.value), c.precision) << c.value;
        if (c.text) {
            EXPECT_STREQ(FloatToText(c.value), c.text) << c.value;
        }
    }
}

TEST(TextConversion, ValuesToText) {
    CColor black;
    black.Set(255, 0, 0, 0);
    CColor red;
    red.Set(0, 255, 0, 0);
    CRectF rect(0, 0.5f, 10, 2.25f);
    const float four[4] = {-1, 0.125f, 3, 4};

    EXPECT_STREQ(IntToText(-5), "-5");
    // INT_MIN has no positive counterpart in an int, so it cannot be printed by negating it first.
    EXPECT_STREQ(ToText(INT_MIN), "-2147483648");
    EXPECT_STREQ(BoolToText(true), "true");
    EXPECT_STREQ(BoolToText(false), "false");
    EXPECT_STREQ(ToText(CVector2(1.5f, 2)), "1.500 2");
    EXPECT_STREQ(ToText(CPoint(-3, 4)), "-3 4");
    EXPECT_STREQ(ToText(std::pair<int16_t, int16_t>(-32768, 7)), "-32768 7");
    EXPECT_STREQ(ToText(rect), "0 0.500 10 2.250");
    EXPECT_STREQ(ToText(four), "-1 0.125 3 4");
    // The arguments are x, y, width and height: the right edge is 1 + 3 = 4 and the bottom 2 + 4.5
    // = 6.5, listed corner by corner around the shape.
    EXPECT_STREQ(ToText(CQuad::FromRect(1, 2, 3, 4.5f)), "1 2 4 2 4 6.500 1 6.500");
    // A colour prints as one signed integer with the first Set argument in the top byte:
    // 0xFF000000 reads as -16777216, and a default colour, with all bits set, as -1.
    EXPECT_STREQ(ToText(black), "-16777216");
    EXPECT_STREQ(ToText(CColor()), "-1");
    EXPECT_STREQ(ToText(red), "16711680");

    // One shared buffer: the previous result is overwritten.
    const char* first = IntToText(1);
    const char* second = BoolToText(true);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "true");
}

TEST(TextConversion, ValueTextIsCutAtTheBuffer) {
    CQuad huge;
    // Each number takes 40 characters, so eight of them with seven spaces need 327, more than the
    // 255 that are kept.
    for (CVector2& c : huge.corners) c.Set(-3e38f, -3e38f);
    const std::string text = ToText(huge);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.substr(0, 4), "-300");
}

// Formats into a buffer of sentinels and checks the text, the returned
// length and that nothing was written past the capacity.
#define FORMAT_CASE(capacity, expected, ...)                                  \
    do {                                                                      \
        char16_t out[65];                                                     \
        for (char16_t& ch : out) ch = u'#';                                   \
        const std::u16string want = expected;                                 \
        SCOPED_TRACE(testing::PrintToString(want));                           \
        EXPECT_EQ(FormatWide(out, capacity, __VA_ARGS__), want.size());       \
        EXPECT_EQ(std::u16string(out), want);                                 \
        EXPECT_EQ(out[capacity], u'#') << "wrote past the capacity";          \
    } while (0)

TEST(FormatWide, Conversions) {
    // Capacity 4 leaves three characters and the terminator. The returned length is what was
    // written, not what the whole text would need.
    FORMAT_CASE(4, u"abc", u"%s%s", u"ab", u"cd");
    FORMAT_CASE(64, u"abcd", u"%s%ls", u"ab", u"cd");
    FORMAT_CASE(64, u"00042|   ab", u"%05d|%5s", 42, u"ab");
    // With zero padding the sign comes first and counts towards the width: -42 in five places is
    // -0042.
    FORMAT_CASE(64, u"  -42|-0042|-7", u"%5d|%05i|%d", -42, -42, -7);
    FORMAT_CASE(64, u"-2147483648 2147483647", u"%d %d", INT_MIN, INT_MAX);
    FORMAT_CASE(64, u"4294967295 007", u"%u %03u", 4294967295u, 7u);
    FORMAT_CASE(64, u"3.14|   1.500|2.000000", u"%.2f|%8.3f|%lf", 3.14159, 1.5, 2.0);
    FORMAT_CASE(64, u"100% x", u"100%% %s", u"x");
    // An unknown conversion drops its flags and takes no argument.
    FORMAT_CASE(64, u"[q]x", u"[%05.2q]%s", u"x");
    FORMAT_CASE(64, u"ab", u"a%s%sb", static_cast<const char16_t*>(nullptr), u"");
    FORMAT_CASE(64, u"end", u"end%05");
    // Full in the middle of an argument.
    FORMAT_CASE(3, u"12", u"%d", 12345);
    // Padding counts against the capacity like text: two spaces and "ab" fill the four places, and
    // 'c' is lost.
    FORMAT_CASE(5, u"  ab", u"%5s", u"abc");
    FORMAT_CASE(5, u"    ", u"%8s", u"abc");
    FORMAT_CASE(6, u"x1.00", u"x%.5f", 1.0);
    FORMAT_CASE(1, u"", u"abc");
}

TEST(FormatWide, FloatsAreLimitedToThirtyCharacters) {
    char16_t out[64];
    // The value has 301 digits before the point. The number is cut at 30 although the buffer has
    // room, and formatting goes on with the '|'.
    EXPECT_EQ(FormatWide(out, 64, u"%f|", 1e300), 31u);
    EXPECT_EQ(std::u16string(out).substr(0, 6), u"100000");
    EXPECT_EQ(out[30], u'|');
}

TEST(FormatWide, CapacityZeroWritesNothing) {
    char16_t out[1] = {u'#'};
    // With no capacity there is no room even for a terminator.
    EXPECT_EQ(FormatWide(out, 0, u"%s", u"ab"), 0u);
    EXPECT_EQ(out[0], u'#');
}

} // namespace
} // namespace bf
