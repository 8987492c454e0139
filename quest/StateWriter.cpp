/*
 * Stores values one after another in an owned buffer of fixed capacity, in the layout CStateReader
 * takes back. The numeric and name writes all end in Append, which alone advances the length;
 * CopyFrom bypasses it and fills the buffer from the start.
 */
#include "quest/StateWriter.h"

#include <cstring>
#include <utility>

namespace qe {

void CStateWriter::Allocate(int size) {
    if (size < 0) size = 0;
    // The old contents are dropped. If the kept length exceeds the new capacity, the room is
    // negative and Append refuses until Rewind.
    m_Data.reset(new uint8_t[size]());
    m_Capacity = size;
    m_Failed = false;
}

void CStateWriter::Rewind() {
    m_Length = 0;
    m_Failed = false;
}

void CStateWriter::Swap(CStateWriter& other) {
    std::swap(m_Data, other.m_Data);
    std::swap(m_Capacity, other.m_Capacity);
    std::swap(m_Length, other.m_Length);
    std::swap(m_Failed, other.m_Failed);
}

void CStateWriter::Append(const void* bytes, int size) {
    if (size > m_Capacity - m_Length) {
        m_Failed = true;
        return;
    }
    std::memcpy(m_Data.get() + m_Length, bytes, size_t(size));
    m_Length += size;
}

void CStateWriter::WriteInt(int32_t value) {
    const uint32_t bits = uint32_t(value);
    // Shifting fixes the byte order on any host: 0x01020304 is stored as 04 03 02 01.
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    Append(bytes, 4);
}

void CStateWriter::WriteBool(bool value) { WriteInt(value ? 1 : 0); }

void CStateWriter::WriteInt64(int64_t value) {
    const uint64_t bits = uint64_t(value);
    // Tested for both words at once, otherwise the low one could be stored without the high one.
    if (m_Capacity - m_Length < 8) {
        m_Failed = true;
        return;
    }
    WriteInt(int32_t(uint32_t(bits)));
    WriteInt(int32_t(uint32_t(bits >> 32)));
}

void CStateWriter::WriteByte(uint8_t value) { Append(&value, 1); }

void CStateWriter::WriteName(const bf::CFixedStringBase<char>& name) {
    // A fresh string is zero-filled behind the terminator; the copy takes
    // only the characters, so stale bytes of the source never reach the stream.
    bf::CFixedString<char, 88> image(name);
    // The reader rejects a non-zero hash that does not match the characters.
    image.ComputeHash();
    static_assert(sizeof(image) == kNameSize, "a name is stored as its 96-byte image");
    Append(&image, kNameSize);
}

void CStateWriter::CopyFrom(const void* source, int size) {
    if (size < 0 || size > m_Capacity) {
        m_Failed = true;
        return;
    }
    if (size > 0) std::memcpy(m_Data.get(), source, size_t(size));
}

} // namespace qe
