#pragma once
// The writer of saved state: appends little-endian values to one flat buffer
// that it owns. The owner sizes the buffer once from the exact state sizes of
// the parts it saves (Allocate), writes a snapshot, reads its length and
// rewinds for the next one; the writer never grows while writing.
//
// A write that does not fit the room left is refused whole: nothing is
// stored, the length stays, and HasFailed answers true until the next
// Allocate or Rewind. Names are stored as the 96-byte image of a capacity-88
// fixed string with their hash computed and every byte after the terminator
// zero, so a reader may use them in place. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/FixedString.h"

namespace qe {

class CStateWriter {
public:
    // Bytes a name takes in the stream.
    static constexpr int kNameSize = 96;

    CStateWriter() = default;
    ~CStateWriter() = default;
    CStateWriter(const CStateWriter&) = delete;
    CStateWriter& operator=(const CStateWriter&) = delete;

    // A new zero-filled buffer of size bytes (a negative size gives none);
    // the length is left as it is.
    void Allocate(int size);
    // The next write lands at offset 0 again; the bytes stay.
    void Rewind();
    // Exchanges buffers and positions with other (a snapshot written into a
    // spare writer replaces the last one only once it is complete).
    void Swap(CStateWriter& other);

    void WriteInt(int32_t value);
    // 1 or 0 in 32 bits.
    void WriteBool(bool value);
    // Low 32-bit word first.
    void WriteInt64(int64_t value);
    void WriteByte(uint8_t value);
    // The name's 96-byte image (cut to 87 characters when longer).
    void WriteName(const bf::CFixedStringBase<char>& name);
    // Copies size bytes to the start of the buffer (not at the length); the
    // length is left as it is. Refused when they do not fit the capacity.
    void CopyFrom(const void* source, int size);

    const uint8_t* GetData() const { return m_Data.get(); }
    int GetCapacity() const { return m_Capacity; }
    int GetLength() const { return m_Length; }
    // A write was refused since the last Allocate or Rewind.
    bool HasFailed() const { return m_Failed; }

private:
    // Stores size bytes at the length and advances it, or refuses.
    void Append(const void* bytes, int size);

    std::unique_ptr<uint8_t[]> m_Data;
    int32_t m_Capacity = 0;
    int32_t m_Length = 0;
    bool m_Failed = false;
};

} // namespace qe
