#include "quest/ImageCheck.h"

#include "anim/DeclarationParsing.h"
#include "core/Files.h"
#include "core/FixedString.h"

namespace qe {

namespace {

using Name = bf::CFixedString<char, 88>;

// A copy, so that the image's own alignment does not matter.
Name NameAt(const uint8_t* data) {
    Name name;
    std::memcpy(static_cast<void*>(&name), data, sizeof name);
    return name;
}

} // namespace

bool CImageCheck::IsName(uint64_t at) const {
    return Fits(at, sizeof(Name), m_Size) && bf::IsValidFixedStringImage(NameAt(m_Data + at), 88);
}

bool CImageCheck::IsSafePathName(uint64_t at) const {
    if (!IsName(at)) return false;
    const Name name = NameAt(m_Data + at);
    return name.IsEmpty() || bf::IsSafeRelativePath(name.m_Chars);
}

} // namespace qe
