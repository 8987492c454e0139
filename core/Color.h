#pragma once
// A colour of four signed 16-bit channels, each normally 0 to 255.
#include <cstdint>
#include <type_traits>

namespace bf {

struct CColor {
    int16_t red = 255;
    int16_t green = 255;
    int16_t blue = 255;
    int16_t alpha = 255;

    // From a packed 0xAARRGGBB value (alpha is not sign-extended).
    static CColor FromArgb(uint32_t packed);
    // Channels given alpha first.
    void Set(int alpha, int red, int green, int blue);
    // The three colour channels, with alpha 255.
    void SetRgb(int red, int green, int blue);
    void SetWhite();
    // alpha << 24 | red << 16 | green << 8 | blue.
    uint32_t ToArgb() const;
    // Each channel limited to 0..255.
    void Clamp();
    // Channel by channel: truncated (channel x other / 255.0), then clamped.
    CColor Modulated(const CColor& other) const;
    // All four channels at least 255: drawing uses the current colour as is.
    bool IsOpaqueWhite() const;
};

static_assert(sizeof(CColor) == 8, "CColor is four 16-bit channels");
static_assert(std::is_trivially_copyable<CColor>::value, "CColor is a plain record");

} // namespace bf
