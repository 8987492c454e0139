/*
 * Exercises the text conversions between UTF-8, UTF-16 and the ANSI form, which is read as UTF-8
 * where it is valid and as Windows-1252 otherwise. Tables pin down malformed input and how many
 * replacement characters it yields, while two further tests sweep every code point and every byte
 * value. The tests share no state, and the table-driven ones print the case's text on failure.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using platform::AnsiToUtf16;
using platform::AnsiToUtf8;
using platform::IsValidUtf8;
using platform::Utf16ToAnsi;
using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

// U+FFFD, the replacement character that the decoder writes for malformed bytes.
constexpr char16_t R = 0xFFFD;

// The number of R in a result matters: a cut-off sequence gives one for its whole valid beginning,
// while a byte that cannot continue the sequence starts a new error. So E2 82 gives one R, but E0
// 80 AF gives three, as 80 may not follow E0.
TEST(CodePage, Utf8Decoding) {
    struct Case {
        std::string in;
        std::u16string out;
        bool valid;
    } cases[] = {
        {"", u"", true},
        {"A\xC3\xA9\xE2\x82\xAC", u"A\u00E9\u20AC", true},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}, true},       // above U+FFFF: a surrogate pair
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}, true},       // U+10FFFF, the last code point
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
        {"\xC0\x80", {R, R}, false},                        // overlong two-byte zero
        {"\xE0\x80\xAF", {R, R, R}, false},                 // overlong three-byte '/'
        {"\xF0\x8F\xBF\xBF", {R, R, R, R}, false},          // overlong four-byte
        {"\xED\xA0\x80", {R, R, R}, false},                 // an encoded surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}, false},          // above U+10FFFF
        {"\xE2\x82", {R}, false},                           // truncated at the end
        {"\xE2\x82" "A", {R, u'A'}, false},                 // truncated before a new character
        {"\xF0\x9F\x98" "\xC3\xA9", {R, 0xE9}, false},      // truncated before a new sequence
        {"\x80" "b", {R, u'b'}, false},                     // stray continuation byte
        {"\xFF\xFE", {R, R}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << testing::PrintToString(c.in);
        EXPECT_EQ(IsValidUtf8(c.in), c.valid) << testing::PrintToString(c.in);
    }
}

// An unpaired surrogate becomes EF BF BD in UTF-8 but a plain '?' in ANSI. Everything else comes
// out as the same UTF-8 bytes from both functions.
TEST(CodePage, Utf16EncodingReplacesUnpairedSurrogates) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::u16string in;
        std::string utf8;
        std::string ansi;
    } cases[] = {
        {u"", "", ""},
        {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {{0xD800, u'A'}, fffd + "A", "?A"},
        {{u'A', 0xD800}, "A" + fffd, "A?"},       // high surrogate at the end
        {{0xDC00, 0xD800}, fffd + fffd, "??"},    // reversed pair
        {{0xDC00}, fffd, "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.in), c.utf8) << testing::PrintToString(c.utf8);
        EXPECT_EQ(Utf16ToAnsi(c.in), c.ansi) << testing::PrintToString(c.ansi);
    }
}

TEST(CodePage, EveryCodePointRoundTrips) {
    std::u16string all;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are no characters of their own and would come back as U+FFFD, so the sweep
        // leaves them out.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp < 0x10000) {
            all += static_cast<char16_t>(cp);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give D83D, its lower ten bits
            // 0x200 give DE00.
            all += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    const std::string utf8 = Utf16ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToUtf16(utf8), all);
    // Valid UTF-8 must never fall back to Windows-1252, whatever characters it holds.
    EXPECT_EQ(AnsiToUtf16(utf8), all);
    EXPECT_EQ(AnsiToUtf8(utf8), utf8);
}

TEST(CodePage, AnsiIsUtf8WhenValidElseWindows1252) {
    struct Case {
        std::string in;
        std::u16string wide;
        std::string utf8;
    } cases[] = {
        {"caf\xC3\xA9", u"caf\u00E9", "caf\xC3\xA9"},
        {"caf\xE9", u"caf\u00E9", "caf\xC3\xA9"},
        // One invalid byte makes the whole text Windows-1252, valid pairs too.
        {"\xC3\xA9\xE9", u"\u00C3\u00A9\u00E9", "\xC3\x83\xC2\xA9\xC3\xA9"},
        // The 0x80 block, with the five undefined bytes kept as their own values.
        {"\x80\x81\x8D\x8F\x90\x9D\x9F\x99", u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u2122",
         "\xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC5\xB8\xE2\x84\xA2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiToUtf16(c.in), c.wide) << testing::PrintToString(c.in);
        EXPECT_EQ(AnsiToUtf8(c.in), c.utf8) << testing::PrintToString(c.in);
    }
}

TEST(CodePage, Windows1252MapsEveryByteToADistinctCharacter) {
    std::set<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char16_t c = platform::Windows1252ToUnicode(static_cast<unsigned char>(b));
        seen.insert(c);
        // Outside 0x80 to 0x9F a byte is its own code point.
        if (b < 0x80 || b >= 0xA0) {
            EXPECT_EQ(c, b);
        }
    }
    // 256 different characters mean that no two bytes are merged.
    EXPECT_EQ(seen.size(), 256u);
}

} // namespace
