#pragma once
// Character classes of typed text from our own tables, the same on every
// machine whatever the process locale: letters of every script and digits
// count as alphanumeric; punctuation and symbols (ASCII, Latin-1, general
// and CJK punctuation, full-width forms) as punctuation. One UTF-16 unit
// at a time; surrogates are neither.
namespace bf::gui {

bool IsTextAlnum(char16_t c);
bool IsTextPunct(char16_t c);

} // namespace bf::gui
