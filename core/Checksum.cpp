#include "core/Checksum.h"

#include <zlib.h>

#include "core/Files.h"

namespace bf {

namespace {

struct Crc32Table {
    uint32_t m_Entries[256];
    Crc32Table() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            m_Entries[i] = value;
        }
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
    // zlib runs the same register with an inverted start and end: starting
    // it from all ones and inverting its result gives the plain register
    // from 0, through zlib's fast implementation.
    uLong inverted = crc32_z(0xFFFFFFFFul, static_cast<const Bytef*>(data), length);
    return ~static_cast<uint32_t>(inverted);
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
