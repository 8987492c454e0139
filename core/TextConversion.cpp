/*
 * Converts strings between the ANSI code page, UTF-8 and UTF-16, prints values as text and formats
 * UTF-16 text with a small printf subset. The value helpers all print through PrintToBuffer into
 * one shared buffer, so a result must be used or copied before the next helper runs, and two
 * threads must not use them at once. FormatWide instead writes to the caller's buffer through
 * CWideOutput, which enforces the length limit and adds the terminator.
 */
#include "core/TextConversion.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include "core/Color.h"
#include "core/Geometry.h"
#include "platform/CodePage.h"

namespace bf {

namespace {

size_t WideLength(const char16_t* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// Numbers are printed in the C locale whatever the process locale is.
class CCLocaleScope {
public:
    CCLocaleScope() {
        // The locale object is created once and kept. uselocale switches the calling thread only,
        // so other threads keep their locale; if creation fails, m_Previous stays null and the
        // destructor restores nothing.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (cLocale) m_Previous = uselocale(cLocale);
    }
    ~CCLocaleScope() {
        if (m_Previous) uselocale(m_Previous);
    }
    CCLocaleScope(const CCLocaleScope&) = delete;
    CCLocaleScope& operator=(const CCLocaleScope&) = delete;

private:
    locale_t m_Previous = static_cast<locale_t>(nullptr);
};

// The shared buffer of the value-to-text helpers.
char g_TextBuffer[256];

__attribute__((format(printf, 1, 2))) const char* PrintToBuffer(const char* format, ...) {
    CCLocaleScope cLocale;
    va_list args;
    va_start(args, format);
    // Output beyond 255 characters is cut, still with a terminator.
    std::vsnprintf(g_TextBuffer, sizeof g_TextBuffer, format, args);
    va_end(args);
    return g_TextBuffer;
}

// The output side of FormatWide: stops when capacity - 1 characters are in.
class CWideOutput {
public:
    // The capacity must be at least 1, or the subtraction wraps to a huge limit; FormatWide
    // returns early for 0.
    CWideOutput(char16_t* out, size_t capacity) : m_Out(out), m_Limit(capacity - 1) {}
    bool Full() const { return m_Length >= m_Limit; }
    void Put(char16_t c) {
        if (!Full()) m_Out[m_Length++] = c;
    }
    void Repeat(char16_t c, size_t count) {
        for (size_t i = 0; i < count && !Full(); ++i) Put(c);
    }
    size_t Finish() {
        // Always has room, because m_Length never passes capacity - 1.
        m_Out[m_Length] = 0;
        return m_Length;
    }

private:
    char16_t* m_Out;
    size_t m_Limit;
    size_t m_Length = 0;
};

// A decimal integer padded to a width; a '-' counts toward the width and
// comes before zero padding, after space padding.
void PutInteger(CWideOutput& out, bool negative, unsigned long long magnitude, size_t width, bool zeroPad) {
    char16_t digits[24];
    size_t count = 0;
    // Collects digits from the lowest up, to be put out in reverse. Testing at the end lets 0
    // produce one digit.
    do {
        digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    const size_t length = count + (negative ? 1 : 0);
    // For -5 and width 4 the length is 2 and the padding 2, giving "  -5" with spaces or "-005"
    // with zeros.
    const size_t pad = width > length ? width - length : 0;
    if (!zeroPad) out.Repeat(u' ', pad);
    if (negative) out.Put(u'-');
    if (zeroPad) out.Repeat(u'0', pad);
    while (count) out.Put(digits[--count]);
}

size_t ParseDecimal(const char16_t*& p) {
    size_t value = 0;
    while (*p >= u'0' && *p <= u'9') {
        // Stops accumulating at nine digits, so the value cannot overflow, yet still consumes the
        // remaining digits so that parsing resumes after the number.
        if (value < 100000000) value = value * 10 + static_cast<size_t>(*p - u'0');
        ++p;
    }
    return value;
}

} // namespace

// --- encodings ------------------------------------------------------------

std::u16string AnsiToWide(const char* text) { return text ? platform::AnsiToUtf16(text, std::strlen(text)) : u""; }
std::u16string AnsiToWide(const std::string& text) { return platform::AnsiToUtf16(text); }
std::string WideToAnsi(const char16_t* text) { return text ? platform::Utf16ToAnsi(text, WideLength(text)) : ""; }
std::string WideToAnsi(const std::u16string& text) { return platform::Utf16ToAnsi(text); }
std::u16string Utf8ToWide(const char* text) { return text ? platform::Utf8ToUtf16(text, std::strlen(text)) : u""; }
std::u16string Utf8ToWide(const std::string& text) { return platform::Utf8ToUtf16(text); }
std::string WideToUtf8(const char16_t* text) { return text ? platform::Utf16ToUtf8(text, WideLength(text)) : ""; }
std::string WideToUtf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }
std::string Utf8ToAnsi(const char* text) { return WideToAnsi(Utf8ToWide(text)); }
std::string Utf8ToAnsi(const std::string& text) { return WideToAnsi(Utf8ToWide(text)); }

// --- value-to-text helpers --------------------------------------------------

int GetPrintPrecision(float x) {
    // Whole numbers print without decimals and all others with three: 2 gives "2", 2.5 gives
    // "2.500", and 0.0001 gives "0.000".
    const float fraction = (x - std::trunc(x)) * 1000.0f;
    return fraction != 0.0f ? 3 : 0;
}

const char* IntToText(int value) { return PrintToBuffer("%d", value); }

const char* ToText(int value) { return IntToText(value); }

const char* BoolToText(bool value) { return PrintToBuffer("%s", value ? "true" : "false"); }

const char* FloatToText(float value) { return PrintToBuffer("%.*f", GetPrintPrecision(value), value); }

const char* ToText(const CVector2& v) {
    return PrintToBuffer("%.*f %.*f", GetPrintPrecision(v.x), v.x, GetPrintPrecision(v.y), v.y);
}

const char* ToText(const CPoint& p) { return PrintToBuffer("%i %i", p.x, p.y); }

const char* ToText(const std::pair<int16_t, int16_t>& value) {
    return PrintToBuffer("%i %i", value.first, value.second);
}

const char* ToText(const float (&v)[4]) {
    return PrintToBuffer("%.*f %.*f %.*f %.*f", GetPrintPrecision(v[0]), v[0], GetPrintPrecision(v[1]), v[1],
                         GetPrintPrecision(v[2]), v[2], GetPrintPrecision(v[3]), v[3]);
}

const char* ToText(const CRectF& r) {
    const float values[4] = {r.x, r.y, r.width, r.height};
    return ToText(values);
}

const char* ToText(const CQuad& q) {
    const CVector2* c = q.corners;
    return PrintToBuffer("%.*f %.*f %.*f %.*f %.*f %.*f %.*f %.*f", GetPrintPrecision(c[0].x), c[0].x,
                         GetPrintPrecision(c[0].y), c[0].y, GetPrintPrecision(c[1].x), c[1].x,
                         GetPrintPrecision(c[1].y), c[1].y, GetPrintPrecision(c[2].x), c[2].x,
                         GetPrintPrecision(c[2].y), c[2].y, GetPrintPrecision(c[3].x), c[3].x,
                         GetPrintPrecision(c[3].y), c[3].y);
}

// The cast makes values from 0x80000000 up print as negative numbers: 0xFFFFFFFF gives -1.
const char* ToText(const CColor& c) { return PrintToBuffer("%d", static_cast<int32_t>(c.ToArgb())); }

// --- wide formatter ----------------------------------------------------------

size_t FormatWide(char16_t* out, size_t capacity, const char16_t* format, ...) {
    if (!out || capacity == 0) return 0;
    CWideOutput output(out, capacity);
    if (!format) return output.Finish();

    va_list args;
    va_start(args, format);
    const char16_t* p = format;
    while (*p && !output.Full()) {
        if (*p != u'%') {
            output.Put(*p++);
            continue;
        }
        // Remembers the '%' so that the f case can copy the whole conversion text.
        const char16_t* start = p++;
        if (*p == u'%') {
            output.Put(u'%');
            ++p;
            continue;
        }
        const bool zeroPad = (*p == u'0');
        if (zeroPad) ++p;
        const size_t width = ParseDecimal(p);
        if (*p == u'.') {
            ++p;
            // The result is dropped: precision affects only f, which passes it on within the
            // copied text. A precision on s does not shorten the string.
            ParseDecimal(p);
        }
        // The l changes nothing about the argument: d, i and u read an int-sized value with or
        // without it.
        if (*p == u'l') ++p;
        const char16_t conversion = *p;
        // A format that ends inside a conversion prints nothing for it.
        if (!conversion) break;
        ++p;
        switch (conversion) {
        case u's': {
            const char16_t* text = va_arg(args, const char16_t*);
            if (!text) text = u"";
            const size_t length = WideLength(text);
            if (length < width) output.Repeat(u' ', width - length);
            for (size_t i = 0; i < length && !output.Full(); ++i) output.Put(text[i]);
            break;
        }
        case u'd':
        case u'i': {
            // Widening first lets the most negative int be negated without overflow.
            const long long value = va_arg(args, int);
            PutInteger(output, value < 0, static_cast<unsigned long long>(value < 0 ? -value : value), width,
                       zeroPad);
            break;
        }
        case u'u':
            PutInteger(output, false, va_arg(args, unsigned int), width, zeroPad);
            break;
        case u'f': {
            // The conversion text as written, through the standard formatter.
            const double value = va_arg(args, double);
            char spec[48];
            const size_t specLength = static_cast<size_t>(p - start);
            // The argument has already been taken, so skipping an overlong conversion keeps the
            // later arguments in step.
            if (specLength >= sizeof spec) break;
            for (size_t i = 0; i < specLength; ++i) spec[i] = static_cast<char>(start[i]);
            spec[specLength] = 0;
            // Holds 30 characters and the terminator; longer numbers are cut there.
            char number[31];
            int written;
            {
                CCLocaleScope cLocale;
                written = std::snprintf(number, sizeof number, spec, value);
            }
            // The test of written keeps the buffer from being read when formatting failed.
            for (int i = 0; written > 0 && number[i] && !output.Full(); ++i) output.Put(static_cast<char16_t>(number[i]));
            break;
        }
        default:
            // An unknown conversion prints its own letter and takes no argument, so "%x" gives
            // "x".
            output.Put(conversion);
            break;
        }
    }
    va_end(args);
    return output.Finish();
}

} // namespace bf
