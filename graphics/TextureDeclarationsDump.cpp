/*
 * Holds the bytes of a dump so that they can be read as 32-bit fields, either by keeping the file
 * system's buffer or by copying them into a word vector, and tests the strings stored in such
 * bytes.
 */
#include "graphics/TextureDeclarationsDump.h"

#include <cstring>

#include "core/VirtualFileSystem.h"

namespace bf {

bool CDumpMemory::TakeFile(const char* data, uint32_t size, CVirtualFileSystem& files, Check check, uint32_t* magic) {
    Release();
    *magic = 0;
    if (size >= 4) std::memcpy(magic, data, 4);
    const bool aligned = reinterpret_cast<std::uintptr_t>(data) % alignof(uint32_t) == 0;
    // The vector's storage is aligned for words. Its size is rounded up, so 10 bytes take 3 words
    // and the tail is zero.
    if (!aligned) {
        m_Heap.assign((std::size_t(size) + 3) / 4, 0);
        std::memcpy(m_Heap.data(), data, size);
    }
    const uint8_t* bytes = aligned ? reinterpret_cast<const uint8_t*>(data) : reinterpret_cast<const uint8_t*>(m_Heap.data());
    // m_FileData is still null here, so on a refusal Release does not free the buffer a second
    // time.
    if (!check(bytes, size)) {
        files.FreeFile(data);
        Release();
        return false;
    }
    if (aligned) {
        m_FileData = data;
        m_Files = &files;
    } else {
        files.FreeFile(data);
    }
    m_Data = bytes;
    m_Size = size;
    return true;
}

void CDumpMemory::TakeCopy(const uint8_t* data, std::size_t size) {
    Release();
    m_Heap.assign((size + 3) / 4, 0);
    if (size) std::memcpy(m_Heap.data(), data, size);
    m_Data = reinterpret_cast<const uint8_t*>(m_Heap.data());
    m_Size = uint32_t(size);
}

void CDumpMemory::Release() {
    if (m_FileData && m_Files) m_Files->FreeFile(m_FileData);
    m_FileData = nullptr;
    m_Files = nullptr;
    m_Heap.clear();
    m_Heap.shrink_to_fit();
    m_Data = nullptr;
    m_Size = 0;
}

bool IsValidStoredString(const CFixedStringBase<char>& s, uint16_t capacity) {
    // The length is tested before GetChar uses it as an index.
    if (s.m_Capacity != capacity || s.m_Length >= capacity || s.GetChar(s.m_Length) != 0) return false;
    return s.m_Hash == 0 || s.m_Hash == CFixedStringBase<char>::HashOf(s.Chars(), s.m_Length);
}

} // namespace bf
