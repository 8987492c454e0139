#pragma once
// The 64-bit GUIDs by which the quest data names scenes, scene objects and
// script blocks, parsed from their text in the XML source.
#include <cstdint>
#include <string_view>

namespace qe {

// Character i of the text gives a 6-bit value ('0'-'9' 1-10, 'A'-'Z' 11-36,
// 'a'-'z' 37-62, '+' 63, anything else 0) shifted left by 6 i bits into the
// result. Only the first eleven characters count, the eleventh with its low
// four bits; an empty text gives 0.
int64_t ParseQuestGuid(std::string_view text);

} // namespace qe
