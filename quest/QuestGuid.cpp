/*
 * Packs GUID text into 64 bits, first character lowest: "10" gives 2 | 1 << 6 = 66.
 */
#include "quest/QuestGuid.h"

namespace qe {

namespace {

uint64_t GuidDigit(char c) {
    if (c >= '0' && c <= '9') return uint64_t(c - '0' + 1);
    if (c >= 'A' && c <= 'Z') return uint64_t(c - 'A' + 11);
    if (c >= 'a' && c <= 'z') return uint64_t(c - 'a' + 37);
    return c == '+' ? 63u : 0u;
}

} // namespace

int64_t ParseQuestGuid(std::string_view text) {
    uint64_t guid = 0;
    // A shift by 64 or more would be undefined.
    for (size_t i = 0; i < text.size() && 6 * i < 64; ++i) guid |= GuidDigit(text[i]) << (6 * i);
    return int64_t(guid);
}

} // namespace qe
