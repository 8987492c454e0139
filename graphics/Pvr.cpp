// PVR version-2 headers and ".pvrlzo" files (LZO1X-packed PVR files).
#include "graphics/Pvr.h"

#include <lzo/lzo1x.h>

#include <cstring>
#include <new>

#include "core/VirtualFileSystem.h"
#include "graphics/PvrFile.h"
#include "graphics/Surface.h"

namespace bf {

namespace {

constexpr uint32_t kMagicOffset = 44;

// Assembles a little-endian value byte by byte, so neither the alignment of p nor the host's byte
// order matters: 00 01 00 00 gives 256.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The size of a PVRTC level from its block counts (8 x 4 blocks at 2 bits a
// pixel, 4 x 4 at 4 bits; at least 2 x 2 blocks, 8 bytes each).
uint32_t PvrtcBytes(uint8_t format, uint32_t width, uint32_t height) {
    // Any format other than the 2-bit one is sized as 4-bit. A 256 x 256 level at 2 bits has 32 x
    // 64 blocks, 16384 bytes; a 4 x 4 level at 4 bits is raised from 1 x 1 to 2 x 2 blocks, 32
    // bytes.
    const uint32_t blockWidth = format == SurfaceFormatPvrtc2 ? 8 : 4;
    uint32_t columns = width / blockWidth;
    uint32_t rows = height / 4;
    if (columns < 2)
        columns = 2;
    if (rows < 2)
        rows = 2;
    return columns * rows * 8;
}

} // namespace

CPvrFile::CPvrFile(const char* path) {
    CVirtualFileSystem& vfs = CVirtualFileSystem::GetInstance();
    m_File = vfs.ReadFile(path, &m_Size);
    if (!m_File)
        return;
    m_Data = reinterpret_cast<const uint8_t*>(m_File);
    // Unpacking replaces m_Size with the unpacked size. A small result lies in a buffer shared by
    // all unpacking, so its bytes last only until the next ".pvrlzo" file is unpacked.
    if (std::strstr(path, ".pvrlzo") && !UnpackPvrLzo(m_File, m_Size, m_Data, m_Heap))
        m_Data = nullptr;
}

CPvrFile::~CPvrFile() {
    // Without m_Heap the data belongs to the mapped file or the shared buffer and must not be
    // deleted.
    if (m_Heap)
        delete[] m_Data;
    if (m_File)
        CVirtualFileSystem::GetInstance().FreeFile(m_File);
}

// Returns 0 for a type with no matching format, which ParsePvrHeader refuses. Types 2 and 19 share
// one format.
uint8_t PvrTypeToFormat(uint32_t pvrType) {
    switch (pvrType) {
    case 0: return 3;
    case 1: return 6;
    case 2: return 5;
    case 5: return 1;
    case 16: return 4;
    case 17: return 7;
    case 18: return 2;
    case 19: return 5;
    case 24: return 9;
    case 25: return 8;
    case 32: return 11;
    case 34: return 13;
    case 36: return 15;
    case 54: return 10;
    default: return 0;
    }
}

bool ParsePvrHeader(const void* data, size_t size, SPvrHeader& header) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < kPvrHeaderSize || std::memcmp(bytes + kMagicOffset, "PVR!", 4) != 0)
        return false;
    // Only the low byte of this word selects the type; the higher bits are ignored here.
    const uint8_t format = PvrTypeToFormat(ReadU32(bytes + 16) & 0xFF);
    if (format == 0)
        return false;
    header.height = ReadU32(bytes + 4);
    header.width = ReadU32(bytes + 8);
    header.format = format;
    header.dataSize = ReadU32(bytes + 20);
    // The stated size is replaced by one computed from the dimensions. This runs before the range
    // check below, so on a false return the header may already be filled and must not be used.
    if (format == SurfaceFormatPvrtc2 || format == SurfaceFormatPvrtc4)
        header.dataSize = PvrtcBytes(format, header.width, header.height);
    // Surfaces hold 16-bit sizes.
    return header.width <= 0xFFFF && header.height <= 0xFFFF;
}

bool ReadPvrHeader(const char* path, int* width, int* height, uint8_t* format) {
    if (!path)
        return false;
    // Reads the whole file, unpacking it if needed, and frees it on return. The outputs are
    // optional and written only on success.
    CPvrFile file(path);
    SPvrHeader header;
    if (!file.Data() || !ParsePvrHeader(file.Data(), file.Size(), header))
        return false;
    if (width)
        *width = static_cast<int>(header.width);
    if (height)
        *height = static_cast<int>(header.height);
    if (format)
        *format = header.format;
    return true;
}

// On entry size counts the packed bytes with their 8-byte trailer; on success it becomes the
// unpacked size, and on failure it is unchanged. When heap is set, the caller must delete[] the
// buffer.
bool UnpackPvrLzo(const void* data, uint32_t& size, const uint8_t*& buffer, bool& heap) {
    static bool initialised = false;
    static bool usable = false;
    static uint8_t staticBuffer[kPvrStaticBufferSize];
    buffer = nullptr;
    heap = false;
    if (!initialised) {
        initialised = true;
        usable = lzo_init() == LZO_E_OK;
    }
    if (!usable || !data || size < 8)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint32_t packedSize = size - 8;
    // The last four bytes of the trailer state the unpacked size.
    const uint32_t unpackedSize = ReadU32(bytes + size - 4);
    // LZO1X expands a byte to at most a few hundred: a larger stated size
    // cannot be met and is not allocated.
    if (unpackedSize == 0 || unpackedSize / 256 > packedSize + 16)
        return false;
    uint8_t* out = staticBuffer;
    if (unpackedSize > kPvrStaticBufferSize) {
        out = new (std::nothrow) uint8_t[unpackedSize];
        if (!out)
            return false;
    }
    // Holds the room in the output on entry and the bytes written on return; a result shorter than
    // stated counts as a failure.
    lzo_uint produced = unpackedSize;
    const int result = lzo1x_decompress_safe(bytes, packedSize, out, &produced, nullptr);
    if (result != LZO_E_OK || produced != unpackedSize) {
        if (out != staticBuffer)
            delete[] out;
        return false;
    }
    buffer = out;
    heap = out != staticBuffer;
    size = static_cast<uint32_t>(produced);
    return true;
}

} // namespace bf
