// Uploads of PVR files into surfaces.
#include "graphics/Pvr.h"

#include "graphics/PvrFile.h"
#include "graphics/Surface.h"

namespace bf {

namespace {

bool IsBlockCompressed(unsigned format) {
    return format == SurfaceFormatDxt1 || format == 13 || format == SurfaceFormatDxt5;
}

// Bytes of the first level as the surface upload reads them: rows of 4 x 4
// blocks for the block-compressed formats, rows of pixels otherwise.
uint64_t UploadBytes(unsigned format, uint64_t width, uint64_t height) {
    const uint64_t bits = GetBitsPerPixel(format);
    if (IsBlockCompressed(format))
        return bits * width / 2 * ((height + 3) / 4);
    return bits * width / 8 * height;
}

} // namespace

bool UploadPvr(const void* data, uint32_t size, CSurface* surface) {
    SPvrHeader header;
    if (!surface || !ParsePvrHeader(data, size, header))
        return false;
    // The upload copies by the surface's own format and size: both must be
    // the file's, and the file must hold every byte it copies.
    if (header.format != surface->GetFormat())
        return false;
    if (UploadBytes(header.format, header.width, header.height) > size - kPvrHeaderSize)
        return false;
    return surface->UploadData(static_cast<const uint8_t*>(data) + kPvrHeaderSize, header.dataSize,
                               static_cast<int>(header.width), static_cast<int>(header.height),
                               header.format);
}

bool LoadPvrIntoSurface(const char* path, CSurface* surface) {
    if (!path || !*path || !surface)
        return false;
    CPvrFile file(path);
    return file.Data() && UploadPvr(file.Data(), file.Size(), surface);
}

} // namespace bf
