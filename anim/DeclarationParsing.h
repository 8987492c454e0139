#pragma once
// Helpers shared by the clip and particle declaration loaders: numbers read
// from attribute texts in the C locale, bounded attribute copies, the check
// of fixed-string images found in compiled dumps, and the holder of a
// loaded or built image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/DataNumbers.h"
#include "core/FixedString.h"
#include "core/XmlParse.h"

namespace bf {

class CVirtualFileSystem;

inline uint32_t ReadDataU32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

inline void PutDataU32(uint8_t* p, uint32_t value) {
    std::memcpy(p, &value, sizeof(value));
}


// Copies an attribute value into buffer (capacity bytes, terminator
// included). A longer value is cut and logged on the channel under the
// attribute's name.
void CopyAttributeValue(const XmlText& name, const XmlText& value, char* buffer, std::size_t capacity,
                        const char* channel);

// Assigns text to a fixed string and computes its hash; text that does not
// fit is cut and logged on the channel.
void AssignDataString(CFixedStringBase<char>& target, const char* text, const char* channel);

// True when a fixed-string image read from a file holds the given capacity,
// a length below it, a terminator at that length, and either no cached hash
// or the right one. Such an image can be compared, hashed and copied.
bool IsValidFixedStringImage(const CFixedStringBase<char>& image, uint16_t capacity);

// Whether an XML name slice equals a keyword exactly.
bool XmlNameIs(const char* name, uint32_t length, const char* keyword);

// A declaration image: a file system buffer used in place (read-only
// memory, never written), an aligned copy of one, or an image built from
// XML sources.
class CDeclarationImage {
public:
    CDeclarationImage() = default;
    ~CDeclarationImage() { Release(); }
    CDeclarationImage(const CDeclarationImage&) = delete;
    CDeclarationImage& operator=(const CDeclarationImage&) = delete;

    // Back to empty; a file system buffer is handed back.
    void Release();
    // Keeps a checked file system buffer: in place when its start suits the
    // records' alignment, otherwise as a copy (the buffer handed back then).
    void AdoptFile(CVirtualFileSystem& files, const char* data, uint32_t size, std::size_t alignment);
    void AdoptBuilt(std::vector<uint8_t> image);

    const uint8_t* Data() const { return m_Data; }
    uint32_t Size() const { return m_Size; }
    bool IsBuilt() const { return m_Built; }
    // Writes a built image to the file, replacing it safely; false for an
    // image from a file or when it cannot be written.
    bool SaveBuilt(const char16_t* path) const;

private:
    const uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    bool m_Built = false;
    std::vector<uint8_t> m_Storage;         // the built image or the aligned copy
    const void* m_FileBuffer = nullptr;     // the buffer used in place
    CVirtualFileSystem* m_Files = nullptr;  // which releases m_FileBuffer
};

} // namespace bf
