#pragma once
// CRC-32 with the reflected IEEE polynomial 0xEDB88320, register starting at
// 0 and no final inversion (so it differs from the zip checksum: "abc" gives
// 0xCA6598D0, no bytes give 0).
#include <cstddef>
#include <cstdint>

namespace bf {

// One table step: (crc >> 8) ^ table[(crc ^ byte) & 0xFF].
uint32_t Crc32Update(uint8_t byte, uint32_t crc);
// Checksum of length bytes.
uint32_t Crc32(const void* data, size_t length);
// Checksum of a whole file; 0xFFFFFFFF when the file cannot be mapped
// (missing or empty).
uint32_t Crc32OfFile(const char16_t* path);

} // namespace bf
