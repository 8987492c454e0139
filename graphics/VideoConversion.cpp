#include "graphics/VideoConversion.h"

#include <cstddef>

#include "graphics/Video.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bf::graphics {
namespace conversion {

namespace {

constexpr double kScale = 1 << kFractionBits;
// The half is added to the scaled factor, before the product.
constexpr double kLumaFactor = 1.164 * kScale + 0.5;
constexpr double kCrToRedFactor = 1.596 * kScale + 0.5;
constexpr double kCbToGreenFactor = 0.391 * kScale + 0.5;
constexpr double kCrToGreenFactor = 0.813 * kScale + 0.5;
constexpr double kCbToBlueFactor = 2.018 * kScale + 0.5;
constexpr int kLumaOffset = 16;
constexpr int kChromaOffset = 128;

// ---- scalar ------------------------------------------------------------------

// Blue, green and red of one pixel from its luma entry and the chroma terms
// of its pair (green holds the sum of both chroma entries).
inline void StorePixel(uint8_t* out, int32_t y, int32_t blue, int32_t green, int32_t red, const uint8_t* clamp) {
    out[0] = clamp[(y + blue) >> kFractionBits];
    out[1] = clamp[(y - green) >> kFractionBits];
    out[2] = clamp[(y + red) >> kFractionBits];
}

// Pixels first..width-1 of a row; first is even. Two pixels share a chroma
// pair, or with kFullChroma each pixel has its own chroma sample.
template <bool kAlpha, bool kFullChroma>
void ScalarRow(uint8_t* out, int first, int width, const uint8_t* luma, const uint8_t* cb, const uint8_t* cr,
               const uint8_t* alpha, const YuvTables& t) {
    out += size_t(first) * 4;
    int x = first;
    if constexpr (kFullChroma) {
        for (; x < width; ++x, out += 4) {
            StorePixel(out, t.luma[luma[x]], t.cbToBlue[cb[x]], t.cbToGreen[cb[x]] + t.crToGreen[cr[x]],
                       t.crToRed[cr[x]], t.clamp);
            if constexpr (kAlpha)
                out[3] = t.alpha[alpha[x]];
        }
        return;
    }
    for (; x + 1 < width; x += 2, out += 8) {
        const int c = x >> 1;
        const int32_t blue = t.cbToBlue[cb[c]];
        const int32_t green = t.cbToGreen[cb[c]] + t.crToGreen[cr[c]];
        const int32_t red = t.crToRed[cr[c]];
        StorePixel(out, t.luma[luma[x]], blue, green, red, t.clamp);
        StorePixel(out + 4, t.luma[luma[x + 1]], blue, green, red, t.clamp);
        if constexpr (kAlpha) {
            out[3] = t.alpha[alpha[x]];
            out[7] = t.alpha[alpha[x + 1]];
        }
    }
    if (x < width) {
        const int c = x >> 1;
        StorePixel(out, t.luma[luma[x]], t.cbToBlue[cb[c]], t.cbToGreen[cb[c]] + t.crToGreen[cr[c]],
                   t.crToRed[cr[c]], t.clamp);
        if constexpr (kAlpha)
            out[3] = t.alpha[alpha[x]];
    }
}

// ---- vector (SSE2) -----------------------------------------------------------

#if defined(__SSE2__)

// A factor split into its whole part w and its fraction b; for d = byte -
// offset, trunc(f x d) = w x d + trunc(b x d), as w x d is an integer. The
// fraction's product is floor(d x B / 2^15) with B = b in 15 bits, one more
// for a negative d (truncation toward zero), all in 16 bits; then one
// multiply-add of the pair (d, t) with (w, 1) gives the 32-bit entry. Exact
// for every byte value: GetVectorEntries lets the tests compare each entry
// with the tables.
struct VectorFactor {
    __m128i pair;
    __m128i fraction;
    explicit VectorFactor(double factor)
        : pair(_mm_set1_epi32((1 << 16) | int(factor))),
          fraction(_mm_set1_epi16(short(int((factor - int(factor)) * 32768 + 0.5)))) {}
};

struct VectorConstants {
    VectorFactor luma{kLumaFactor};
    VectorFactor crToRed{kCrToRedFactor};
    VectorFactor cbToGreen{kCbToGreenFactor};
    VectorFactor crToGreen{kCrToGreenFactor};
    VectorFactor cbToBlue{kCbToBlueFactor};
    __m128i lumaOffset = _mm_set1_epi16(kLumaOffset);
    __m128i chromaOffset = _mm_set1_epi16(kChromaOffset);
    __m128i alphaFloor = _mm_set1_epi8(char(kLumaOffset));
    __m128i alphaRange = _mm_set1_epi16(255);
    // floor(x / 219) = (x * 38305) >> 23 for the x = v * 255, v in 0..239.
    __m128i alphaReciprocal = _mm_set1_epi16(short(38305));
    __m128i alphaKeep = _mm_set1_epi32(int(0xFF000000u));
};

// Eight byte values (16-bit lanes) less their offset, doubled for the
// fraction's product, and all ones where negative.
struct Differences {
    __m128i d, twice, negative;
    Differences(__m128i values, __m128i offset)
        : d(_mm_sub_epi16(values, offset)), twice(_mm_add_epi16(d, d)),
          negative(_mm_cmpgt_epi16(_mm_setzero_si128(), d)) {}
};

// The table entries of eight values: lanes 0-3 in low, 4-7 in high.
inline void Entries(const Differences& v, const VectorFactor& factor, __m128i& low, __m128i& high) {
    const __m128i t = _mm_sub_epi16(_mm_mulhi_epi16(v.twice, factor.fraction), v.negative);
    low = _mm_madd_epi16(_mm_unpacklo_epi16(v.d, t), factor.pair);
    high = _mm_madd_epi16(_mm_unpackhi_epi16(v.d, t), factor.pair);
}

// The alpha expansion of sixteen bytes: 0 up to 16, (i - 16) x 255 / 219,
// 255 from 235 on (the pack saturates what lies above).
inline __m128i AlphaBytes(__m128i bytes, const VectorConstants& k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = _mm_subs_epu8(bytes, k.alphaFloor);
    const auto expand = [&](__m128i v16) {
        const __m128i scaled = _mm_mullo_epi16(v16, k.alphaRange);
        return _mm_srli_epi16(_mm_mulhi_epu16(scaled, k.alphaReciprocal), 7);
    };
    return _mm_packus_epi16(expand(_mm_unpacklo_epi8(v, zero)), expand(_mm_unpackhi_epi8(v, zero)));
}

// Four 32-bit lanes of one component, shifted down; the packs saturate to
// 0..255, which is what the clamp table does in the range the sums stay in.
inline __m128i PackComponent(const __m128i (&sums)[4]) {
    const __m128i low = _mm_packs_epi32(_mm_srai_epi32(sums[0], kFractionBits), _mm_srai_epi32(sums[1], kFractionBits));
    const __m128i high = _mm_packs_epi32(_mm_srai_epi32(sums[2], kFractionBits), _mm_srai_epi32(sums[3], kFractionBits));
    return _mm_packus_epi16(low, high);
}

// The chroma terms of sixteen pixels (eight chroma pairs), each pair's terms
// repeated for its two pixels; shared by the two rows of a chroma row.
struct ChromaTerms {
    __m128i blue[4], green[4], red[4];
};

inline void GetChromaTerms(const uint8_t* cb, const uint8_t* cr, const VectorConstants& k, ChromaTerms& terms) {
    const __m128i zero = _mm_setzero_si128();
    const Differences u(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb)), zero),
                        k.chromaOffset);
    const Differences v(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr)), zero),
                        k.chromaOffset);
    __m128i blue[2], green[2], crGreen[2], red[2];
    Entries(u, k.cbToBlue, blue[0], blue[1]);
    Entries(u, k.cbToGreen, green[0], green[1]);
    Entries(v, k.crToGreen, crGreen[0], crGreen[1]);
    Entries(v, k.crToRed, red[0], red[1]);
    for (int half = 0; half < 2; ++half) {
        const __m128i g = _mm_add_epi32(green[half], crGreen[half]);
        terms.blue[half * 2] = _mm_unpacklo_epi32(blue[half], blue[half]);
        terms.blue[half * 2 + 1] = _mm_unpackhi_epi32(blue[half], blue[half]);
        terms.green[half * 2] = _mm_unpacklo_epi32(g, g);
        terms.green[half * 2 + 1] = _mm_unpackhi_epi32(g, g);
        terms.red[half * 2] = _mm_unpacklo_epi32(red[half], red[half]);
        terms.red[half * 2 + 1] = _mm_unpackhi_epi32(red[half], red[half]);
    }
}

// The chroma terms of sixteen pixels that have a chroma sample each.
inline void GetFullChromaTerms(const uint8_t* cb, const uint8_t* cr, const VectorConstants& k, ChromaTerms& terms) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i cb8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb));
    const __m128i cr8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr));
    for (int half = 0; half < 2; ++half) {
        const Differences u(half ? _mm_unpackhi_epi8(cb8, zero) : _mm_unpacklo_epi8(cb8, zero), k.chromaOffset);
        const Differences v(half ? _mm_unpackhi_epi8(cr8, zero) : _mm_unpacklo_epi8(cr8, zero), k.chromaOffset);
        __m128i green[2], crGreen[2];
        Entries(u, k.cbToBlue, terms.blue[half * 2], terms.blue[half * 2 + 1]);
        Entries(u, k.cbToGreen, green[0], green[1]);
        Entries(v, k.crToGreen, crGreen[0], crGreen[1]);
        Entries(v, k.crToRed, terms.red[half * 2], terms.red[half * 2 + 1]);
        terms.green[half * 2] = _mm_add_epi32(green[0], crGreen[0]);
        terms.green[half * 2 + 1] = _mm_add_epi32(green[1], crGreen[1]);
    }
}

// Sixteen pixels of one row.
template <bool kAlpha>
inline void StoreSixteen(uint8_t* out, const uint8_t* luma, const uint8_t* alpha, const ChromaTerms& terms,
                         const VectorConstants& k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma));
    __m128i y[4];
    Entries(Differences(_mm_unpacklo_epi8(y8, zero), k.lumaOffset), k.luma, y[0], y[1]);
    Entries(Differences(_mm_unpackhi_epi8(y8, zero), k.lumaOffset), k.luma, y[2], y[3]);
    __m128i blue[4], green[4], red[4];
    for (int i = 0; i < 4; ++i) {
        blue[i] = _mm_add_epi32(y[i], terms.blue[i]);
        green[i] = _mm_sub_epi32(y[i], terms.green[i]);
        red[i] = _mm_add_epi32(y[i], terms.red[i]);
    }
    const __m128i b8 = PackComponent(blue);
    const __m128i g8 = PackComponent(green);
    const __m128i r8 = PackComponent(red);
    __m128i a8 = zero;
    if constexpr (kAlpha)
        a8 = AlphaBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha)), k);
    // Interleave to blue, green, red, alpha.
    const __m128i bgLow = _mm_unpacklo_epi8(b8, g8), bgHigh = _mm_unpackhi_epi8(b8, g8);
    const __m128i raLow = _mm_unpacklo_epi8(r8, a8), raHigh = _mm_unpackhi_epi8(r8, a8);
    const __m128i pixels[4] = {_mm_unpacklo_epi16(bgLow, raLow), _mm_unpackhi_epi16(bgLow, raLow),
                               _mm_unpacklo_epi16(bgHigh, raHigh), _mm_unpackhi_epi16(bgHigh, raHigh)};
    for (int i = 0; i < 4; ++i) {
        __m128i* target = reinterpret_cast<__m128i*>(out + i * 16);
        __m128i value = pixels[i];
        if constexpr (!kAlpha) // keep the alpha bytes that are there
            value = _mm_or_si128(value, _mm_and_si128(_mm_loadu_si128(target), k.alphaKeep));
        _mm_storeu_si128(target, value);
    }
}

// The rows of one chroma row (the second may be absent at an odd height),
// sixteen pixels at a time from their start; returns how many pixels of each
// were done (a multiple of 16, so the rest starts at an even pixel).
template <bool kAlpha, bool kFullChroma>
int VectorRows(uint8_t* out0, uint8_t* out1, int width, const uint8_t* luma0, const uint8_t* luma1,
               const uint8_t* cb, const uint8_t* cr, const uint8_t* alpha0, const uint8_t* alpha1,
               const VectorConstants& k) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        ChromaTerms terms;
        if constexpr (kFullChroma)
            GetFullChromaTerms(cb + x, cr + x, k, terms);
        else
            GetChromaTerms(cb + x / 2, cr + x / 2, k, terms);
        StoreSixteen<kAlpha>(out0 + size_t(x) * 4, luma0 + x, kAlpha ? alpha0 + x : nullptr, terms, k);
        if (out1)
            StoreSixteen<kAlpha>(out1 + size_t(x) * 4, luma1 + x, kAlpha ? alpha1 + x : nullptr, terms, k);
    }
    return x;
}

#endif

// ---- driver ------------------------------------------------------------------

// halfHeight: two rows share each chroma row (4:2:0), else every row has
// its own (4:2:2, 4:4:4). kFullChroma: a chroma sample per pixel (4:4:4).
template <bool kAlpha, bool kVector, bool kFullChroma>
void ConvertRows(uint8_t* destination, int width, int height, int lumaStride, int cbStride, int crStride,
                 const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, int alphaStride, const uint8_t* alpha,
                 bool halfHeight) {
    const YuvTables& tables = GetYuvTables();
#if defined(__SSE2__)
    const VectorConstants constants;
#endif
    const size_t rowBytes = size_t(width) * 4;
    const int rowsPerChromaRow = halfHeight ? 2 : 1;
    for (int row = 0; row < height; row += rowsPerChromaRow) {
        const bool pair = halfHeight && row + 1 < height;
        uint8_t* out0 = destination + size_t(row) * rowBytes;
        uint8_t* out1 = pair ? out0 + rowBytes : nullptr;
        const uint8_t* luma1 = pair ? luma + lumaStride : luma;
        const uint8_t* alpha1 = kAlpha && pair ? alpha + alphaStride : alpha;
        int done = 0;
#if defined(__SSE2__)
        if constexpr (kVector)
            done = VectorRows<kAlpha, kFullChroma>(out0, out1, width, luma, luma1, cb, cr, alpha, alpha1, constants);
#endif
        ScalarRow<kAlpha, kFullChroma>(out0, done, width, luma, cb, cr, alpha, tables);
        if (pair)
            ScalarRow<kAlpha, kFullChroma>(out1, done, width, luma1, cb, cr, alpha1, tables);
        luma += rowsPerChromaRow * ptrdiff_t(lumaStride);
        if constexpr (kAlpha)
            alpha += rowsPerChromaRow * ptrdiff_t(alphaStride);
        cb += cbStride;
        cr += crStride;
    }
}

template <bool kVector>
void ConvertSampled(ChromaSampling sampling, uint8_t* destination, int width, int height, int lumaStride,
                    int cbStride, int crStride, const uint8_t* luma, const uint8_t* cb, const uint8_t* cr,
                    int alphaStride, const uint8_t* alpha) {
    const bool halfHeight = sampling == ChromaSampling::k420;
    if (sampling == ChromaSampling::k444) {
        if (alpha)
            ConvertRows<true, kVector, true>(destination, width, height, lumaStride, cbStride, crStride, luma, cb,
                                             cr, alphaStride, alpha, false);
        else
            ConvertRows<false, kVector, true>(destination, width, height, lumaStride, cbStride, crStride, luma, cb,
                                              cr, 0, nullptr, false);
    } else if (alpha) {
        ConvertRows<true, kVector, false>(destination, width, height, lumaStride, cbStride, crStride, luma, cb, cr,
                                          alphaStride, alpha, halfHeight);
    } else {
        ConvertRows<false, kVector, false>(destination, width, height, lumaStride, cbStride, crStride, luma, cb, cr,
                                           0, nullptr, halfHeight);
    }
}

} // namespace

YuvTables::YuvTables() {
    for (int i = 0; i < 256; ++i) {
        luma[i] = int32_t(kLumaFactor * (i - kLumaOffset));
        crToRed[i] = int32_t(kCrToRedFactor * (i - kChromaOffset));
        cbToGreen[i] = int32_t(kCbToGreenFactor * (i - kChromaOffset));
        crToGreen[i] = int32_t(kCrToGreenFactor * (i - kChromaOffset));
        cbToBlue[i] = int32_t(kCbToBlueFactor * (i - kChromaOffset));
        alpha[i] = uint8_t(i <= 16 ? 0 : i >= 235 ? 255 : (i - 16) * 255 / 219);
    }
    for (int i = 0; i < int(sizeof(clampStore)); ++i) {
        const int v = i - 320;
        clampStore[i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    clamp = clampStore + 320;
}

const YuvTables& GetYuvTables() {
    static const YuvTables tables;
    return tables;
}

void ConvertScalar(ChromaSampling sampling, uint8_t* destination, int width, int height, int lumaStride,
                   int cbStride, int crStride, const uint8_t* luma, const uint8_t* cb, const uint8_t* cr,
                   int alphaStride, const uint8_t* alpha) {
    ConvertSampled<false>(sampling, destination, width, height, lumaStride, cbStride, crStride, luma, cb, cr,
                          alphaStride, alpha);
}

void Convert(ChromaSampling sampling, uint8_t* destination, int width, int height, int lumaStride, int cbStride,
             int crStride, const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, int alphaStride,
             const uint8_t* alpha) {
    ConvertSampled<true>(sampling, destination, width, height, lumaStride, cbStride, crStride, luma, cb, cr,
                         alphaStride, alpha);
}

bool HasVectorPath() {
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
}

void GetVectorEntries(YuvTables& entries) {
#if defined(__SSE2__)
    const VectorConstants k;
    for (int i = 0; i < 256; i += 8) {
        const __m128i values = _mm_setr_epi16(short(i), short(i + 1), short(i + 2), short(i + 3), short(i + 4),
                                              short(i + 5), short(i + 6), short(i + 7));
        const auto put = [&](int32_t* table, __m128i offset, const VectorFactor& factor) {
            __m128i low, high;
            Entries(Differences(values, offset), factor, low, high);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(table + i), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(table + i + 4), high);
        };
        put(entries.luma, k.lumaOffset, k.luma);
        put(entries.crToRed, k.chromaOffset, k.crToRed);
        put(entries.cbToGreen, k.chromaOffset, k.cbToGreen);
        put(entries.crToGreen, k.chromaOffset, k.crToGreen);
        put(entries.cbToBlue, k.chromaOffset, k.cbToBlue);
    }
    for (int i = 0; i < 256; i += 16) {
        const __m128i bytes = _mm_setr_epi8(char(i), char(i + 1), char(i + 2), char(i + 3), char(i + 4), char(i + 5),
                                            char(i + 6), char(i + 7), char(i + 8), char(i + 9), char(i + 10),
                                            char(i + 11), char(i + 12), char(i + 13), char(i + 14), char(i + 15));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(entries.alpha + i), AlphaBytes(bytes, k));
    }
#else
    entries = GetYuvTables();
#endif
}

} // namespace conversion

// ---- public entry points -------------------------------------------------------

void ConvertYuvToArgb(uint8_t* destination, int width, int height, int lumaStride, int cbStride, int crStride,
                      const uint8_t* luma, const uint8_t* cb, const uint8_t* cr) {
    conversion::ConvertRows<false, true, false>(destination, width, height, lumaStride, cbStride, crStride, luma, cb,
                                                cr, 0, nullptr, true);
}

void ConvertYuvaToArgb(uint8_t* destination, int width, int height, int lumaStride, int cbStride, int crStride,
                       const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, int alphaStride,
                       const uint8_t* alpha) {
    conversion::ConvertRows<true, true, false>(destination, width, height, lumaStride, cbStride, crStride, luma, cb,
                                               cr, alphaStride, alpha, true);
}

void ConvertVpxImage(uint8_t* destination, const VpxImageView& image) {
    ConvertYuvToArgb(destination, image.width, image.height, image.strides[0], image.strides[1], image.strides[2],
                     image.planes[0], image.planes[1], image.planes[2]);
}

void ConvertVpxImageWithAlpha(uint8_t* destination, const VpxImageView& colour, const VpxImageView& alpha) {
    ConvertYuvaToArgb(destination, colour.width, colour.height, colour.strides[0], colour.strides[1],
                      colour.strides[2], colour.planes[0], colour.planes[1], colour.planes[2], alpha.strides[0],
                      alpha.planes[0]);
}

void ConvertTheoraImage(uint8_t* destination, const TheoraPicture& picture) {
    conversion::Convert(picture.sampling, destination, picture.lumaWidth, picture.lumaHeight, picture.lumaStride,
                        picture.chromaStride, picture.chromaStride, picture.luma, picture.cb, picture.cr, 0, nullptr);
}

void ConvertTheoraImageWithAlpha(uint8_t* destination, const TheoraPicture& colour, const TheoraPicture& alpha) {
    conversion::Convert(colour.sampling, destination, colour.lumaWidth, colour.lumaHeight, colour.lumaStride,
                        colour.chromaStride, colour.chromaStride, colour.luma, colour.cb, colour.cr,
                        alpha.lumaStride, alpha.luma);
}

} // namespace bf::graphics
