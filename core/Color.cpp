/*
 * Converts colours between four separate channels and one packed 32-bit value, and limits or
 * multiplies them. Set stores channels without limiting them, so a value such as 300 stays until
 * Clamp is called, while Modulated clamps its own result.
 */
#include "core/Color.h"

namespace bf {

namespace {

int16_t ClampChannel(int value) { return static_cast<int16_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// The product is divided as a double and the cast drops the fraction: 128 with 128 gives 64.25,
// stored as 64, while 255 leaves a channel from 0 to 255 unchanged.
int16_t Modulate(int16_t a, int16_t b) { return ClampChannel(static_cast<int>(a * b / 255.0)); }

} // namespace

CColor CColor::FromArgb(uint32_t packed) {
    CColor c;
    c.alpha = static_cast<int16_t>((packed >> 24) & 0xFF);
    c.red = static_cast<int16_t>((packed >> 16) & 0xFF);
    c.green = static_cast<int16_t>((packed >> 8) & 0xFF);
    c.blue = static_cast<int16_t>(packed & 0xFF);
    return c;
}

void CColor::Set(int a, int r, int g, int b) {
    alpha = static_cast<int16_t>(a);
    red = static_cast<int16_t>(r);
    green = static_cast<int16_t>(g);
    blue = static_cast<int16_t>(b);
}

void CColor::SetRgb(int r, int g, int b) { Set(255, r, g, b); }

void CColor::SetWhite() { Set(255, 255, 255, 255); }

// Channels need to be within 0 to 255 here, as nothing is masked: a red of 256 shifts to
// 0x01000000 and lands in alpha.
uint32_t CColor::ToArgb() const {
    // Channels are combined as their 32-bit values, as stored.
    return static_cast<uint32_t>(static_cast<int32_t>(alpha)) << 24 |
           static_cast<uint32_t>(static_cast<int32_t>(red)) << 16 |
           static_cast<uint32_t>(static_cast<int32_t>(green)) << 8 |
           static_cast<uint32_t>(static_cast<int32_t>(blue));
}

void CColor::Clamp() {
    red = ClampChannel(red);
    green = ClampChannel(green);
    blue = ClampChannel(blue);
    alpha = ClampChannel(alpha);
}

CColor CColor::Modulated(const CColor& other) const {
    CColor c;
    c.red = Modulate(red, other.red);
    c.green = Modulate(green, other.green);
    c.blue = Modulate(blue, other.blue);
    c.alpha = Modulate(alpha, other.alpha);
    return c;
}

bool CColor::IsOpaqueWhite() const { return red >= 255 && green >= 255 && blue >= 255 && alpha >= 255; }

} // namespace bf
