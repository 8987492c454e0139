#pragma once
// Bounds-checked reads for the one check of a quest image at load: every
// record is looked at through these before anything reads it in place.
// Offsets and sizes are 64-bit, so no sum of 32-bit fields can wrap.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qe {

class CImageCheck {
public:
    CImageCheck(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    uint64_t Size() const { return m_Size; }
    // True when size bytes from at lie inside [at, end).
    static bool Fits(uint64_t at, uint64_t size, uint64_t end) { return at <= end && size <= end - at; }
    // A 32-bit field; the caller has checked that it lies inside the image.
    uint32_t U32(uint64_t at) const {
        uint32_t value;
        std::memcpy(&value, m_Data + at, sizeof value);
        return value;
    }
    uint8_t Byte(uint64_t at) const { return m_Data[at]; }
    // A well-formed 96-byte name image at at (inside the image): capacity
    // 88, length below it, terminator at the length, hash 0 or right.
    bool IsName(uint64_t at) const;
    // A name that is empty or a relative path that stays inside the game's
    // folders.
    bool IsSafePathName(uint64_t at) const;

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
};

} // namespace qe
