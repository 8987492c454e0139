/*
 * Converts text between UTF-8, UTF-16 and Windows-1252. DecodeOne is the single UTF-8 parser: the
 * validator stops at its first failure, while Utf8ToUtf16 writes a replacement and goes on after
 * the bytes reported as consumed. The ANSI readers validate the whole text first and turn to the
 * Windows-1252 table when that fails. Both UTF-16 encoders run through EncodeUtf8 and differ just
 * in what an unpaired surrogate becomes. A null pointer counts as empty text.
 */
#include "platform/CodePage.h"

#include <cstdint>

namespace platform {

namespace {

// 0x80..0x9F of Windows-1252; the rest of the bytes are Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one UTF-8 sequence at text[pos]. Returns the code point, or -1 for
// a malformed sequence; *used is the bytes consumed (for a malformed one,
// the maximal subpart that could have started a valid sequence, at least 1).
int32_t DecodeOne(const unsigned char* text, size_t length, size_t pos, size_t* used) {
    const unsigned char lead = text[pos];
    *used = 1;
    if (lead < 0x80) return lead;

    size_t count;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    int32_t cp;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII, so they
    // fail as single bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;       // overlong
        else if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;       // overlong
        else if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return -1;
    }

    for (size_t i = 1; i <= count; ++i) {
        // Text that ends inside a sequence fails here, with *used covering the bytes accepted so
        // far.
        if (pos + i >= length) return -1;
        const unsigned char c = text[pos + i];
        const unsigned char lo = (i == 1) ? low : 0x80;
        const unsigned char hi = (i == 1) ? high : 0xBF;
        if (c < lo || c > hi) return -1;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC. *used grows only
        // after a byte is accepted, so E2 82 41 fails with 2 consumed and the 0x41 is decoded next
        // as an ordinary character.
        cp = (cp << 6) | (c & 0x3F);
        *used = i + 1;
    }
    return cp;
}

void AppendUtf16(std::u16string& out, int32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // U+1F600 leaves 0xF600 here; its top ten bits 0x3D give 0xD83D and its low ten bits 0x200
        // give 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (cp >> 10));
        out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    }
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 to UTF-8 with the given stand-in for an unpaired surrogate.
std::string EncodeUtf8(const char16_t* text, size_t length, bool ansi) {
    std::string out;
    if (!text) return out;
    // One byte per unit is exact for ASCII only; other text makes the string grow.
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const uint32_t c = text[i];
        // The length test comes before text[i + 1] is read, so a high surrogate in last place
        // counts as unpaired.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Inverse of AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra ++i below skips the low half, which would otherwise be written again as
            // unpaired.
            AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (ansi) out += kAnsiDefaultChar;
            else AppendUtf8(out, kReplacementChar);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::u16string DecodeWindows1252(const char* text, size_t length) {
    std::u16string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) out += Windows1252ToUnicode(static_cast<unsigned char>(text[i]));
    return out;
}

} // namespace

char16_t Windows1252ToUnicode(unsigned char byte) {
    // Byte 0x80 takes entry 0 and gives 0x20AC, while 0xE9 lies outside the table and stays
    // 0x00E9.
    return (byte >= 0x80 && byte <= 0x9F) ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte);
}

bool IsValidUtf8(const char* text, size_t length) {
    if (!text) return true;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t used = 0;
    for (size_t pos = 0; pos < length; pos += used) {
        // ASCII skips the decoder, but must still set used, since the loop step advances by it.
        if (bytes[pos] < 0x80) {
            used = 1;
            continue;
        }
        if (DecodeOne(bytes, length, pos, &used) < 0) return false;
    }
    return true;
}

bool IsValidUtf8(const std::string& text) { return IsValidUtf8(text.data(), text.size()); }

std::u16string Utf8ToUtf16(const char* text, size_t length) {
    std::u16string out;
    if (!text) return out;
    out.reserve(length);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t used = 0;
    // DecodeOne reports at least one byte even on failure, so the loop always moves forward.
    for (size_t pos = 0; pos < length; pos += used) {
        const int32_t cp = DecodeOne(bytes, length, pos, &used);
        if (cp < 0) out += kReplacementChar;
        else AppendUtf16(out, cp);
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text) { return Utf8ToUtf16(text.data(), text.size()); }

std::string Utf16ToUtf8(const char16_t* text, size_t length) { return EncodeUtf8(text, length, false); }

std::string Utf16ToUtf8(const std::u16string& text) { return Utf16ToUtf8(text.data(), text.size()); }

std::u16string AnsiToUtf16(const char* text, size_t length) {
    if (!text) return std::u16string();
    // The choice covers the whole text: a single malformed byte makes valid sequences elsewhere in
    // it read as Windows-1252 too, so C3 A9 becomes two characters instead of one.
    if (IsValidUtf8(text, length)) return Utf8ToUtf16(text, length);
    return DecodeWindows1252(text, length);
}

std::u16string AnsiToUtf16(const std::string& text) { return AnsiToUtf16(text.data(), text.size()); }

std::string Utf16ToAnsi(const char16_t* text, size_t length) { return EncodeUtf8(text, length, true); }

std::string Utf16ToAnsi(const std::u16string& text) { return Utf16ToAnsi(text.data(), text.size()); }

std::string AnsiToUtf8(const char* text, size_t length) {
    if (!text) return std::string();
    if (IsValidUtf8(text, length)) return std::string(text, length);
    // Going through UTF-16 turns byte 0x80 into 0x20AC and then into E2 82 AC. The table holds no
    // surrogates, so no replacement character can arise here.
    const std::u16string wide = DecodeWindows1252(text, length);
    return Utf16ToUtf8(wide);
}

std::string AnsiToUtf8(const std::string& text) { return AnsiToUtf8(text.data(), text.size()); }

} // namespace platform
