#pragma once
// Conversions between the three text encodings of the framework (UTF-8, the
// narrow ANSI code page, UTF-16 wide text), value-to-text helpers for the
// texts written into settings and XML files, and a small wide formatter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace bf {

struct CVector2;
struct CPoint;
struct CRectF;
struct CQuad;
struct CColor;

// --- encodings ------------------------------------------------------------
// Each takes a whole text (a null pointer is an empty text) and returns a new
// string. The ANSI code page is read as UTF-8 when valid, else as
// Windows-1252, and written as UTF-8; characters it cannot hold (unpaired
// surrogates) become the default character '?'.
std::u16string AnsiToWide(const char* text);
std::u16string AnsiToWide(const std::string& text);
std::string WideToAnsi(const char16_t* text);
std::string WideToAnsi(const std::u16string& text);
// Malformed UTF-8 and unpaired surrogates become U+FFFD.
std::u16string Utf8ToWide(const char* text);
std::u16string Utf8ToWide(const std::string& text);
std::string WideToUtf8(const char16_t* text);
std::string WideToUtf8(const std::u16string& text);
// Utf8ToWide, then WideToAnsi.
std::string Utf8ToAnsi(const char* text);
std::string Utf8ToAnsi(const std::string& text);

// --- value-to-text helpers -------------------------------------------------
// All of them write into one shared static buffer of 256 characters and
// return it: the text is valid until the next call of any of them. Main
// thread only.

// 3 when x has a fractional part (to three decimals, in single precision),
// otherwise 0.
int GetPrintPrecision(float x);

const char* IntToText(int value);            // "%d"
const char* BoolToText(bool value);          // "true" / "false"
const char* FloatToText(float value);        // "%.*f" with GetPrintPrecision
const char* ToText(int value);               // "%d"
const char* ToText(const CVector2& value);   // "x y"
const char* ToText(const CPoint& value);     // "%i %i"
const char* ToText(const std::pair<int16_t, int16_t>& value); // "%i %i"
const char* ToText(const CRectF& value);     // "x y width height"
const char* ToText(const float (&values)[4]); // any record of four floats, in field order
const char* ToText(const CQuad& value);      // x y of the four corners in corner order
const char* ToText(const CColor& value);     // "%d" of CColor::ToArgb (signed)
// Not ToText(int) by implicit conversion: floats go through FloatToText,
// booleans through BoolToText.
const char* ToText(float) = delete;
const char* ToText(double) = delete;
const char* ToText(bool) = delete;

// --- wide formatter ----------------------------------------------------------
// printf-like: "%%", and conversions '%' [0] [width] [.precision] [l] then
// 's' (a const char16_t*, null as empty, right-aligned in the width with
// spaces), 'u' (an unsigned int, padded like 'd'), 'd' or 'i'
// (an int; a negative value is written as '-' then the digits, the sign
// counting toward the width and coming before any zero padding), or 'f' (a
// double, through the standard formatter in the C locale, at most 30
// characters). Any other conversion character drops the conversion and is
// copied itself. Writes at most capacity - 1 characters and always a
// terminator (nothing when capacity is 0); returns the characters written.
size_t FormatWide(char16_t* out, size_t capacity, const char16_t* format, ...);

} // namespace bf
