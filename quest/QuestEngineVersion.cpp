/*
 * Copies a constant version text into the caller's buffer, stopping one place early to leave room
 * for the terminating zero.
 */
#include "quest/QuestEngineVersion.h"

namespace qe {

char16_t* GetQuestEngineVersion(char16_t* buffer, size_t capacity) {
    static const char16_t kVersion[] = u"Brenmoor Framework Quest Engine 2.1.2:16960 (stable, branches)";
    if (capacity == 0) return buffer;
    size_t i = 0;
    for (; i + 1 < capacity && kVersion[i]; ++i) buffer[i] = kVersion[i];
    buffer[i] = 0;
    return buffer;
}

} // namespace qe
