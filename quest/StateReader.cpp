/*
 * Decodes values in sequence from a borrowed memory block, with one position and one failure flag
 * shared by all reads. Numbers go through Take, while names and byte arrays check the remaining
 * room themselves. The flag is never cleared, so a loader can read a whole record and test
 * HasFailed once at the end.
 */
#include "quest/StateReader.h"

#include <cstring>

namespace qe {

namespace {

// One shared static object, so a failed name read still returns a usable pointer that does not
// depend on the reader's lifetime.
const CStateReader::Name& EmptyName() {
    static const CStateReader::Name empty;
    return empty;
}

bool IsWellFormedName(const CStateReader::Name& name) {
    // The length is compared with 88 before it is used as an index for the terminator.
    if (name.m_Capacity != 88 || name.m_Length >= 88 || name.m_Chars[name.m_Length] != 0) return false;
    return name.m_Hash == 0 || name.m_Hash == CStateReader::Name::HashOf(name.m_Chars, name.m_Length);
}

} // namespace

CStateReader::CStateReader(const void* data, int size)
    : m_Data(static_cast<const uint8_t*>(data)), m_Size(data && size > 0 ? size : 0) {}

bool CStateReader::Take(void* out, int size) {
    // Comparing with the room left avoids overflow in position plus size. With 2 bytes left, a
    // 4-byte read gives 0 and the position stays.
    if (m_Failed || size > m_Size - m_Position) {
        m_Failed = true;
        std::memset(out, 0, size_t(size));
        return false;
    }
    std::memcpy(out, m_Data + m_Position, size_t(size));
    m_Position += size;
    return true;
}

int32_t CStateReader::ReadInt() {
    uint8_t b[4];
    Take(b, 4);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

bool CStateReader::ReadBool() { return ReadInt() != 0; }

int64_t CStateReader::ReadInt64() {
    // Checked up front, so that with 4 to 7 bytes left the low word is not consumed alone.
    if (m_Size - m_Position < 8) m_Failed = true;
    const uint32_t low = uint32_t(ReadInt());
    const uint32_t high = uint32_t(ReadInt());
    return int64_t(uint64_t(high) << 32 | low);
}

float CStateReader::ReadFloat() {
    const uint32_t bits = uint32_t(ReadInt());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint8_t CStateReader::ReadByte() {
    uint8_t value;
    Take(&value, 1);
    return value;
}

const CStateReader::Name* CStateReader::ReadFixedString() {
    static_assert(sizeof(Name) == 96, "a name is stored as its 96-byte image");
    if (m_Failed || m_Size - m_Position < int(sizeof(Name))) {
        m_Failed = true;
        return &EmptyName();
    }
    const uint8_t* at = m_Data + m_Position;
    const Name* name;
    if (reinterpret_cast<uintptr_t>(at) % alignof(Name) == 0) {
        name = reinterpret_cast<const Name*>(at);
    } else {
        // Each copy has its own allocation, so names handed out earlier stay valid when the vector
        // grows.
        m_Copies.push_back(std::make_unique<Name>());
        std::memcpy(static_cast<void*>(m_Copies.back().get()), at, sizeof(Name));
        name = m_Copies.back().get();
    }
    if (!IsWellFormedName(*name)) {
        m_Failed = true;
        return &EmptyName();
    }
    m_Position += int(sizeof(Name));
    return name;
}

std::unique_ptr<uint8_t[]> CStateReader::ReadBytes(int& length) {
    length = ReadInt();
    // The length is checked before the allocation, so a wrong one cannot request a huge array.
    if (m_Failed || length < 0 || length > m_Size - m_Position) {
        m_Failed = true;
        length = 0;
        return std::unique_ptr<uint8_t[]>(new uint8_t[0]);
    }
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(length)]);
    if (length > 0) std::memcpy(bytes.get(), m_Data + m_Position, size_t(length));
    m_Position += length;
    return bytes;
}

} // namespace qe
