#pragma once
// Pieces shared by the readers of the texture dumps (declarations and alpha
// masks): the memory of a dump used in place, the check of a stored fixed
// string, and the binary search of entries sorted by id.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/FixedString.h"

namespace bf {

class CVirtualFileSystem;

// The bytes of a dump: the file system's read-only buffer when it is
// aligned for reading 32-bit fields in place, else an aligned heap copy; or
// a heap copy of a blob built in memory. Never written once taken.
class CDumpMemory {
public:
    using Check = bool (*)(const uint8_t* data, std::size_t size);

    CDumpMemory() = default;
    ~CDumpMemory() { Release(); }
    CDumpMemory(const CDumpMemory&) = delete;
    CDumpMemory& operator=(const CDumpMemory&) = delete;

    // Takes a buffer from files.ReadFile when check accepts its bytes;
    // otherwise hands it back and returns false. magic receives the file's
    // first u32 (0 when it is shorter).
    bool TakeFile(const char* data, uint32_t size, CVirtualFileSystem& files, Check check, uint32_t* magic);
    void TakeCopy(const uint8_t* data, std::size_t size);
    void Release();

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }

private:
    const uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    std::vector<uint32_t> m_Heap;
    const char* m_FileData = nullptr;       // the file system's buffer, handed back on Release
    CVirtualFileSystem* m_Files = nullptr;
};

// A fixed string read from a file: the expected capacity, a length below it,
// its terminator, and no cached hash or the right one, so that it can be
// compared and hashed without reading past its record.
bool IsValidStoredString(const CFixedStringBase<char>& s, uint16_t capacity);

// Binary search over entries sorted by m_Id (equality by Equals, order by
// Compare); null when no entry has the id.
template <class Entry>
const Entry* FindEntryById(const Entry* entries, uint32_t count, const CFixedStringBase<char>& id) {
    uint32_t low = 0, high = count;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const Entry& entry = entries[middle];
        if (entry.m_Id.Equals(id)) return &entry;
        if (entry.m_Id.Compare(id) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

} // namespace bf
