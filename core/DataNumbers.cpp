/*
 * Reads integers and floats from text. Both float readers go through ReadFloat, which parses a
 * double in the C locale and narrows it, while the integer reader has its own digit loop.
 * Unreadable text shows up as 0 or as a short count, not as an error.
 */
#include "core/DataNumbers.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace bf {

namespace {

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// One float from a terminated text; end == text when nothing was read.
float ReadFloat(const char* text, char** end) {
    const locale_t locale = CLocale();
    const double value = locale ? strtod_l(text, end, locale) : std::strtod(text, end);
    // Converting a finite double outside the float range is undefined, so 1e39 becomes FLT_MAX
    // first. Infinities and NaN fail both tests and pass through.
    if (value > FLT_MAX && value <= DBL_MAX) return FLT_MAX;
    if (value < -FLT_MAX && value >= -DBL_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

} // namespace

int ParseDataInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capped at 2147483648 after each digit, so a long text cannot overflow the 64-bit value;
        // negated, the cap is exactly INT_MIN.
        if (value > int64_t(INT_MAX) + 1) value = int64_t(INT_MAX) + 1;
    }
    if (negative) return int(-value);
    return value > INT_MAX ? INT_MAX : int(value);
}

float ParseDataFloat(std::string_view text) {
    char buffer[1024];
    const size_t length = std::min(text.size(), sizeof(buffer) - 1);
    // strtod needs a terminator, which a string_view does not promise.
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
    char* end = nullptr;
    const float value = ReadFloat(buffer, &end);
    return end == buffer ? 0.0f : value;
}

int ParseDataFloats(const char* text, float* out, int count) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        const float value = ReadFloat(p, &end);
        // For "1 2 x" and count 3 this returns 2 and leaves out[2] as it was.
        if (end == p) return i;
        out[i] = value;
        p = end;
    }
    return count;
}

} // namespace bf
