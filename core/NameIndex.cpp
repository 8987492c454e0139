#include "core/NameIndex.h"

#include <cstring>

namespace bf {

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Up to eight bytes as one little-endian word, the missing bytes zero.
uint64_t LoadWord(const char* p, size_t n) {
    uint64_t word = 0;
    std::memcpy(&word, p, n);
    return word;
}

uint64_t Mix(uint64_t h, uint64_t word) {
    h ^= word;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

} // namespace

uint64_t CNameIndex::FoldWord(uint64_t word) {
    // Per byte: the high bit of (low seven bits + 0x3F) is set from 'A' up,
    // that of (low seven bits + 0x25) from '[' up; neither sum carries into
    // the next byte. Bytes of 0x80 and above are never letters here.
    const uint64_t low = word & ~kHighBits;
    const uint64_t fromA = low + 0x3F3F3F3F3F3F3F3Full;
    const uint64_t pastZ = low + 0x2525252525252525ull;
    const uint64_t upper = fromA & ~pastZ & ~word & kHighBits;
    return word | (upper >> 2);
}

bool CNameIndex::EqualIgnoringAsciiCase(const char* a, const char* b, size_t length) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        if (FoldWord(LoadWord(a + i, 8)) != FoldWord(LoadWord(b + i, 8))) return false;
    }
    return i == length || FoldWord(LoadWord(a + i, length - i)) == FoldWord(LoadWord(b + i, length - i));
}

uint32_t CNameIndex::Hash(const char* name, size_t length) const {
    const bool fold = m_Rule == Rule::IgnoreAsciiCase;
    uint64_t h = length;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const uint64_t word = LoadWord(name + i, 8);
        h = Mix(h, fold ? FoldWord(word) : word);
    }
    if (i < length) {
        const uint64_t word = LoadWord(name + i, length - i);
        h = Mix(h, fold ? FoldWord(word) : word);
    }
    return uint32_t(h ^ (h >> 32));
}

void CNameIndex::Rehash() {
    size_t size = 16;
    while (size < m_Names.size() * 2) size *= 2;
    m_Slots.assign(size, Slot{nullptr, 0, 0, 0});
    const size_t mask = size - 1;
    for (uint32_t position = 0; position < m_Names.size(); ++position) {
        if (!m_Names[position].m_Text) continue;
        const uint32_t hash = Hash(m_Names[position].m_Text, m_Names[position].m_Length);
        // Linear probing keeps names of one hash in the order given, so a
        // search meets the earlier one first.
        size_t i = hash & mask;
        while (m_Slots[i].m_Position != 0) i = (i + 1) & mask;
        m_Slots[i] = Slot{m_Names[position].m_Text, hash, m_Names[position].m_Length, position + 1};
    }
}

void CNameIndex::Clear() {
    m_Names.clear();
    m_Slots.clear();
}

int64_t CNameIndex::FindHashed(const char* name, size_t length, uint32_t hash, uint32_t first, uint32_t end) const {
    if (m_Slots.empty() || !name) return -1;
    const size_t mask = m_Slots.size() - 1;
    int64_t folded = -1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_Slots[i];
        if (slot.m_Position == 0) break;
        if (slot.m_Hash != hash || slot.m_Length != length) continue;
        const uint32_t position = slot.m_Position - 1;
        if (position < first || position >= end) continue;
        if (std::memcmp(slot.m_Text, name, length) == 0) return position;
        if (folded < 0 && m_Rule == Rule::IgnoreAsciiCase && EqualIgnoringAsciiCase(slot.m_Text, name, length))
            folded = position;
    }
    return folded;
}

} // namespace bf
