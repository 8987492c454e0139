#pragma once
// The writer of saved state: a little-endian byte buffer. (The quest engine
// keeps its state writer here until it has its own folder.)
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/FixedString.h"

namespace qe {

class CStateWriter {
public:
    // A bool as a 32-bit integer (0 or 1).
    void WriteBool(bool value);
    // The name's 96-byte stored image; returns the new length.
    size_t WriteName(const bf::CFixedString<char, 88>& name);

    const std::vector<uint8_t>& GetBuffer() const { return m_Buffer; }
    size_t GetLength() const { return m_Buffer.size(); }

private:
    std::vector<uint8_t> m_Buffer;
};

} // namespace qe
