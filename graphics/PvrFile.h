#pragma once
// A PVR file read whole through the virtual file system, unpacked when its
// path contains ".pvrlzo"; frees what it holds when it goes away.
#include <cstdint>

namespace bf {

class CPvrFile {
public:
    explicit CPvrFile(const char* path);
    ~CPvrFile();
    CPvrFile(const CPvrFile&) = delete;
    CPvrFile& operator=(const CPvrFile&) = delete;

    // The PVR file's bytes; null when it is missing or cannot be unpacked.
    const uint8_t* Data() const { return m_Data; }
    uint32_t Size() const { return m_Size; }

private:
    const char* m_File = nullptr;
    const uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    bool m_Heap = false;
};

} // namespace bf
