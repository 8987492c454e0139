/*
 * Appends fixed-size values with no tags between them, so the order of calls alone defines the
 * layout.
 */
#include "core/StateWriter.h"

#include <cstring>

namespace qe {

void CStateWriter::WriteBool(bool value)
{
    // The value byte leads, which makes the four bytes a little-endian integer.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value ? 1 : 0), 0, 0, 0};
    m_Buffer.insert(m_Buffer.end(), bytes, bytes + sizeof bytes);
}

size_t CStateWriter::WriteName(const bf::CFixedString<char, 88>& name)
{
    static_assert(sizeof(name) == 96, "a name is stored as its 96-byte image");
    uint8_t image[sizeof(name)];
    std::memcpy(image, &name, sizeof image);
    m_Buffer.insert(m_Buffer.end(), image, image + sizeof image);
    return m_Buffer.size();
}

} // namespace qe
