#pragma once
// The quest engine's version text, shown by the program's "--version" box.
#include <cstddef>

namespace qe {

// Copies the version text into the buffer (cut to capacity - 1 characters,
// always terminated when capacity is not 0) and returns the buffer.
char16_t* GetQuestEngineVersion(char16_t* buffer, size_t capacity);

} // namespace qe
