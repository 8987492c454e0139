#pragma once
// The body shared by the PNG and JPEG fuzz targets: the size probe, then the
// whole decode when the image is small enough (1 MiB of pixels) to keep the
// fuzzer fast and its memory bounded.
#include <cstddef>
#include <cstdint>

#include "graphics/ImageDecoding.h"

template <class Decoder>
int FuzzImageDecode(const uint8_t* data, size_t size) {
    Decoder decoder;
    int width = 0, height = 0;
    if (!decoder.ReadSizeFromMemory(data, size, width, height))
        return 0;
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > (1u << 18))
        return 0;
    bf::CImageBuffer image;
    if (decoder.DecodeFromMemory(data, size, image)) {
        volatile uint32_t sink = image.pixels[static_cast<size_t>(image.width) * image.height - 1];
        (void)sink;
    }
    return 0;
}
