#pragma once
// PVR (legacy version-2 header) texture files and ".pvrlzo" files, PVR files
// packed with LZO1X. Their pixels are already in a GPU format and are
// uploaded into a surface as they are. Main thread.
#include <cstddef>
#include <cstdint>

namespace bf {

class CSurface;

constexpr uint32_t kPvrHeaderSize = 52;
// Unpacked ".pvrlzo" files up to this size share one static buffer.
constexpr uint32_t kPvrStaticBufferSize = 0x40000;

// The fields of a PVR header that the upload uses.
struct SPvrHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t format = 0;     // surface pixel-format code
    uint32_t dataSize = 0;  // bytes of pixel data handed to the upload
};

// Surface pixel-format code of a PVR pixel type (the low byte of the
// format word); 0 for a type this system does not know.
uint8_t PvrTypeToFormat(uint32_t pvrType);

// Checks the size, the magic "PVR!" and the pixel type of a PVR file in
// memory and takes the fields of its header.
bool ParsePvrHeader(const void* data, size_t size, SPvrHeader& header);

// Width, height and format code from a PVR file (unpacked first when the
// path contains ".pvrlzo"); each output may be null.
bool ReadPvrHeader(const char* path, int* width, int* height, uint8_t* format);

// Reads a PVR or ".pvrlzo" file and uploads its first level into the
// surface.
bool LoadPvrIntoSurface(const char* path, CSurface* surface);

// Uploads the pixels of a PVR file in memory into the surface; the file's
// size and format must match the surface, and the file must hold every byte
// the upload reads.
bool UploadPvr(const void* data, uint32_t size, CSurface* surface);

// Unpacks a ".pvrlzo" file of size bytes. On success buffer holds the PVR
// file and size its length; heap tells whether the buffer was allocated
// (free it with delete[]) or is the shared static buffer, valid until the
// next call.
bool UnpackPvrLzo(const void* data, uint32_t& size, const uint8_t*& buffer, bool& heap);

} // namespace bf
