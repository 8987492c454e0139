#pragma once
// The reader of saved state: takes values back from a block of memory in the
// order the writer stored them (little-endian, no tags or padding). The block
// is not owned; the caller keeps it alive while the reader and any name
// obtained from it are in use.
//
// Every read is checked against what remains of the block. A read that does
// not fit, a byte block whose length runs past the end, or a name whose image
// is not a well-formed capacity-88 fixed string (length below 88, terminator
// in place, hash 0 or right) marks the reader failed and yields zeros, an
// empty array or an empty name, without moving past the end. Loaders check
// HasFailed and answer false. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/FixedString.h"

namespace qe {

class CStateReader {
public:
    using Name = bf::CFixedString<char, 88>;

    CStateReader(const void* data, int size);
    ~CStateReader() = default;
    CStateReader(const CStateReader&) = delete;
    CStateReader& operator=(const CStateReader&) = delete;

    int32_t ReadInt();
    // True for any non-zero 32-bit value.
    bool ReadBool();
    // Low 32-bit word first.
    int64_t ReadInt64();
    // The 4-byte IEEE-754 image.
    float ReadFloat();
    uint8_t ReadByte();
    // The name whose 96-byte image starts here, inside the block (no copy);
    // advances by 96. An image at an odd address is copied into storage the
    // reader owns, valid while the reader lives.
    const Name* ReadFixedString();
    // A 32-bit length n, then n bytes copied into a new array owned by the
    // caller; length receives n (0 after a failure).
    std::unique_ptr<uint8_t[]> ReadBytes(int& length);

    const uint8_t* GetData() const { return m_Data; }
    int GetPosition() const { return m_Position; }
    int GetSize() const { return m_Size; }
    // Some read did not fit or was malformed.
    bool HasFailed() const { return m_Failed; }

private:
    // Copies size bytes at the position and advances, or fails and zeroes out.
    bool Take(void* out, int size);

    const uint8_t* m_Data;
    int32_t m_Position = 0;
    int32_t m_Size;
    bool m_Failed = false;
    std::vector<std::unique_ptr<Name>> m_Copies;
};

} // namespace qe
