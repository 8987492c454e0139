#pragma once
// Internals of the YUV to frame-buffer conversion declared in
// graphics/Video.h, open to its tests: the tables that define every result,
// the plain per-pixel path, and the per-value entries of the vector path.
#include <cstdint>

#include "graphics/Video.h"

namespace bf::graphics::conversion {

constexpr int kFractionBits = 13;

// Fixed-point BT.601 with 13 fractional bits. Each factor has the half added
// after scaling; every entry is the product with (i - offset) truncated.
struct YuvTables {
    int32_t luma[256];
    int32_t crToRed[256];
    int32_t cbToGreen[256];
    int32_t crToGreen[256];
    int32_t cbToBlue[256];
    uint8_t alpha[256]; // the alpha picture's luma expanded to 0..255
    uint8_t clampStore[320 + 256 + 448];
    const uint8_t* clamp; // indexable from -320 to 703: every sum stays inside

    YuvTables();
};

// Built once, read-only afterwards; safe to share between threads.
const YuvTables& GetYuvTables();

// The per-pixel conversion every faster path must match byte for byte, and
// the fast conversion, of any chroma sampling; a null alpha plane leaves
// each destination alpha byte as it was.
void ConvertScalar(ChromaSampling sampling, uint8_t* destination, int width, int height, int lumaStride,
                   int cbStride, int crStride, const uint8_t* luma, const uint8_t* cb, const uint8_t* cr,
                   int alphaStride, const uint8_t* alpha);
void Convert(ChromaSampling sampling, uint8_t* destination, int width, int height, int lumaStride, int cbStride,
             int crStride, const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, int alphaStride,
             const uint8_t* alpha);

// True when the vector path is built in (SSE2).
bool HasVectorPath();

// The luma, chroma and alpha entries of every byte value as the vector path
// computes them per pixel (the clamp is left out: it saturates there). Without
// the vector path it copies the tables.
void GetVectorEntries(YuvTables& entries);

} // namespace bf::graphics::conversion
