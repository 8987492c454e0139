#include "core/Checksum.h"

#include <cstring>

#include "core/Files.h"

namespace bf {

namespace {

// The standard 256-entry table, plus fifteen derived tables that let the
// checksum take sixteen bytes a step (slicing by sixteen); both give the same
// register as the one-byte step.
constexpr int kSlices = 16;

struct Crc32Table {
    uint32_t m_Entries[256];
    uint32_t m_Slices[kSlices][256];
    Crc32Table() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            m_Entries[i] = value;
            m_Slices[0][i] = value;
        }
        for (int k = 1; k < kSlices; ++k)
            for (uint32_t i = 0; i < 256; ++i)
                m_Slices[k][i] = (m_Slices[k - 1][i] >> 8) ^ m_Entries[m_Slices[k - 1][i] & 0xFF];
    }
};

const Crc32Table& Table() {
    static const Crc32Table table;
    return table;
}

} // namespace

uint32_t Crc32Update(uint8_t byte, uint32_t crc) {
    return (crc >> 8) ^ Table().m_Entries[(crc ^ byte) & 0xFF];
}

uint32_t Crc32(const void* data, size_t length) {
    if (!data || length == 0) return 0;
    const Crc32Table& table = Table();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t crc = 0;
    while (length >= 16) {
        uint32_t words[4];
        std::memcpy(words, bytes, 16);
        // The words are read little-endian, as the byte order of the table step needs.
        words[0] ^= crc;
        crc = 0;
        for (int w = 0; w < 4; ++w) {
            const uint32_t word = words[w];
            const int slice = 15 - 4 * w;
            crc ^= table.m_Slices[slice][word & 0xFF] ^ table.m_Slices[slice - 1][(word >> 8) & 0xFF] ^
                   table.m_Slices[slice - 2][(word >> 16) & 0xFF] ^ table.m_Slices[slice - 3][word >> 24];
        }
        bytes += 16;
        length -= 16;
    }
    while (length--) crc = (crc >> 8) ^ table.m_Entries[(crc ^ *bytes++) & 0xFF];
    return crc;
}

uint32_t Crc32OfFile(const char16_t* path) {
    uint32_t size = 0;
    const void* view = MapFileReadOnly(path, &size);
    if (!view) return 0xFFFFFFFFu;
    uint32_t crc = Crc32(view, size);
    UnmapFile(view);
    return crc;
}

} // namespace bf
