/*
 * Builds the bytes of a PNG: the signature, an IHDR chunk, one IDAT with all rows compressed by
 * zlib, and an empty IEND. The caller gets them as a string and writes the file itself.
 */
#pragma once
// PNG files made in memory for the suites that load pictures from files.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bf::test {

// An RGBA PNG of 0xAARRGGBB pixels, row by row.
inline std::string EncodePng(int width, int height, const std::vector<uint32_t>& pixels) {
    auto be32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
    };
    // The length field counts the data alone, while the CRC covers the type and the data.
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, uint32_t(data.size()));
        const std::string body = type + data;
        out += body;
        be32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string header;
    be32(header, uint32_t(width));
    be32(header, uint32_t(height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < width; ++x) {
            // Alpha moves from the top byte to the end: 0x80112233 is stored as 11 22 33 80.
            const uint32_t p = pixels[size_t(y * width + x)];
            raw += char(p >> 16 & 0xFF);
            raw += char(p >> 8 & 0xFF);
            raw += char(p & 0xFF);
            raw += char(p >> 24 & 0xFF);
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    // packedSize goes in as the room available and comes out as the length used; the resize then
    // drops the unused tail.
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

} // namespace bf::test
