/*
 * Copies and checks bounded strings for declaration loading and holds the bytes of a loaded or
 * built image. Text that does not fit is cut and logged, not rejected. An image is either a
 * borrowed file buffer or bytes in its own vector; both adopt calls drop the earlier one first,
 * and only a built image can be saved.
 */
#include "anim/DeclarationParsing.h"

#include <cstring>

#include "core/Files.h"
#include "core/Log.h"
#include "core/VirtualFileSystem.h"

namespace bf {

void CopyAttributeValue(const XmlText& name, const XmlText& value, char* buffer, std::size_t capacity,
                        const char* channel) {
    std::size_t length = value.m_Length;
    // Capacity must be at least 1, as one byte goes to the terminator: with capacity 8, a
    // 10-character value leaves 7.
    if (length >= capacity) {
        length = capacity - 1;
        CLog::GetInstance().Print(channel, 2, "attribute '%.*s' is longer than %u characters, cut",
                                  int(name.m_Length), name.m_Begin, unsigned(capacity - 1));
    }
    std::memcpy(buffer, value.m_Begin, length);
    buffer[length] = 0;
}

void AssignDataString(CFixedStringBase<char>& target, const char* text, const char* channel) {
    target.Assign(text);
    // A character still present in the source at the kept length means the text was cut.
    if (text[target.GetLength()] != 0)
        CLog::GetInstance().Print(channel, 2, "'%s' is longer than %u characters, cut to '%s'", text,
                                  unsigned(target.m_Capacity - 1), target.Chars());
    target.ComputeHash();
}

bool IsValidFixedStringImage(const CFixedStringBase<char>& image, uint16_t capacity) {
    // The length must be known to lie below the capacity before it serves as an index below.
    if (image.m_Capacity != capacity || image.m_Length >= capacity) return false;
    const char* chars = image.Chars();
    if (chars[image.m_Length] != 0) return false;
    return image.m_Hash == 0 || image.m_Hash == CFixedStringBase<char>::HashOf(chars, image.m_Length);
}

bool XmlNameIs(const char* name, uint32_t length, const char* keyword) {
    return std::strlen(keyword) == length && std::memcmp(name, keyword, length) == 0;
}

void CDeclarationImage::Release() {
    if (m_FileBuffer && m_Files) m_Files->FreeFile(m_FileBuffer);
    m_FileBuffer = nullptr;
    m_Files = nullptr;
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint8_t>().swap(m_Storage);
    m_Data = nullptr;
    m_Size = 0;
    m_Built = false;
}

void CDeclarationImage::AdoptFile(CVirtualFileSystem& files, const char* data, uint32_t size, std::size_t alignment) {
    Release();
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    // A start at 0x1004 with alignment 8 leaves remainder 4, so the bytes are copied, and only
    // then is the buffer freed.
    if (reinterpret_cast<uintptr_t>(bytes) % alignment == 0) {
        m_Data = bytes;
        m_FileBuffer = data;
        m_Files = &files;
    } else {
        m_Storage.assign(bytes, bytes + size);
        files.FreeFile(data);
        m_Data = m_Storage.data();
    }
    m_Size = size;
}

void CDeclarationImage::AdoptBuilt(std::vector<uint8_t> image) {
    Release();
    m_Storage = std::move(image);
    m_Data = m_Storage.data();
    m_Size = uint32_t(m_Storage.size());
    m_Built = true;
}

bool CDeclarationImage::SaveBuilt(const char16_t* path) const {
    if (!m_Built || !m_Data) return false;
    return WriteFileSafely(ToDiskPath(path), std::string(reinterpret_cast<const char*>(m_Data), m_Size));
}

} // namespace bf
