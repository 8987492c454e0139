/*
 * Grows the image by zero-filled blocks and hands out offsets, which stay valid when a resize
 * moves the bytes.
 */
#include "quest/ImageBuilder.h"

#include "anim/DeclarationParsing.h"

namespace qe {

size_t CImageBuilder::Append(size_t size) {
    const size_t at = m_Bytes.size();
    m_Bytes.resize(at + size, 0);
    return at;
}

void SetRecordName(bf::CFixedStringBase<char>& name, const std::string& text) {
    bf::AssignDataString(name, text.c_str(), "quest");
}

} // namespace qe
