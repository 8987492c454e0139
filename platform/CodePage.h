#pragma once
// Text codec: UTF-8, UTF-16 and the narrow "ANSI code page".
//
// The ANSI code page is read as UTF-8 when the whole text is valid UTF-8 and
// otherwise byte by byte as Windows-1252; it is written as UTF-8.
// Every function takes texts of any length; embedded zeros are ordinary
// characters.
#include <cstddef>
#include <string>

namespace platform {

// The replacement for malformed input when decoding UTF-8 or encoding UTF-16.
constexpr char16_t kReplacementChar = 0xFFFD;
// The default character written for what the ANSI code page cannot hold.
constexpr char kAnsiDefaultChar = '?';

// True when the bytes are well-formed UTF-8 (no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no truncated sequence).
bool IsValidUtf8(const char* text, size_t length);
bool IsValidUtf8(const std::string& text);

// UTF-8 to UTF-16. Each maximal malformed subsequence (an invalid byte, an
// overlong or surrogate form, a truncated sequence) becomes one U+FFFD;
// characters above U+FFFF become surrogate pairs.
std::u16string Utf8ToUtf16(const char* text, size_t length);
std::u16string Utf8ToUtf16(const std::string& text);

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* text, size_t length);
std::string Utf16ToUtf8(const std::u16string& text);

// ANSI code page to UTF-16: as UTF-8 when valid, else as Windows-1252.
std::u16string AnsiToUtf16(const char* text, size_t length);
std::u16string AnsiToUtf16(const std::string& text);

// UTF-16 to the ANSI code page (UTF-8). An unpaired surrogate becomes '?'.
std::string Utf16ToAnsi(const char16_t* text, size_t length);
std::string Utf16ToAnsi(const std::u16string& text);

// ANSI code page text re-encoded as UTF-8 (unchanged when already valid UTF-8).
std::string AnsiToUtf8(const char* text, size_t length);
std::string AnsiToUtf8(const std::string& text);

// The Unicode code point of one Windows-1252 byte (all 256 bytes map; the
// five bytes the code page leaves undefined map to their own value).
char16_t Windows1252ToUnicode(unsigned char byte);

} // namespace platform
