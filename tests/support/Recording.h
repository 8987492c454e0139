#pragma once
// Input recordings as the replayer reads them, written byte by byte so that
// a suite can state exactly what a file holds.
#include <cstdint>
#include <string>
#include <vector>

namespace bf::test {

// A little-endian 32-bit value.
inline std::string U32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// One 16-byte record.
inline std::string Record(int32_t time, int kind, int modifiers, uint16_t value, uint32_t position)
{
    std::string r = U32(static_cast<uint32_t>(time));
    r += static_cast<char>((kind & 15) | (modifiers & 15) << 4);
    r += '\0';
    r += static_cast<char>(value & 0xFF);
    r += static_cast<char>(value >> 8);
    r += U32(position) + U32(0);
    return r;
}

// A pointer event's x and y.
inline uint32_t Point(int x, int y)
{
    return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}

// The file: the record size, the count given, then the records.
inline std::string RecordingFile(const std::vector<std::string>& records, uint32_t count)
{
    std::string file = U32(16) + U32(count);
    for (const std::string& r : records)
        file += r;
    return file;
}

inline std::string RecordingFile(const std::vector<std::string>& records)
{
    return RecordingFile(records, static_cast<uint32_t>(records.size()));
}

} // namespace bf::test
