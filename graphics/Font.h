#pragma once
// Bitmap fonts: a texture holding the glyph images and a glyph table saying,
// per UTF-16 code, where the glyph lies on the texture, how far the pen
// advances and how far the glyph sits below the line top, plus kerning
// between character pairs and a few line metrics.
//
// The glyph table is one little-endian "FNT" 2 blob, the same bytes in memory
// and in a description's ".bindump" file: a 48-byte header, the 36-byte glyph
// records in ascending code order, then each glyph's kerning entries in
// ascending order of the previous character. A blob read from a file is
// checked once (CheckFontDump) and then used in place, read-only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Geometry.h"

namespace bf {
class CTexture;
}

namespace bf::graphics {

constexpr uint32_t kFontDumpMagic = 0x02544E46u;  // "FNT", revision 2

// The header's metrics and paddings and every kerning adjustment lie within
// plus or minus this many pixels, so that widths and line positions summed
// from them cannot overflow: the compiler clamps (and logs) what lies
// outside, and the dump check refuses it.
constexpr int kFontMetricLimit = 4096;

struct FontDumpHeader {
    uint32_t m_Magic;
    uint32_t m_Size;         // total size of the blob in bytes
    int32_t m_PixelHeight;   // "PixHeight" minus the top and bottom padding
    int32_t m_Space;         // advance of the space character
    int32_t m_LineGap;
    int32_t m_SymbolGap;     // added after every glyph's advance
    int32_t m_Baseline;      // pixel height minus "Baseline"
    int32_t m_PaddingLeft;
    int32_t m_PaddingRight;
    int32_t m_PaddingTop;
    int32_t m_PaddingBottom;
    uint32_t m_GlyphCount;
};

struct FontGlyph {
    uint16_t m_Code;
    uint8_t m_Advance;
    uint8_t m_TopOffset;     // pixels from the line top to the glyph's top
    CRect16 m_Rect;          // on the texture
    float m_U0, m_V0, m_U1, m_V1;
    uint32_t m_KerningCount;
    uint32_t m_KerningOffset;  // of the first entry, from the start of the blob
};

// The adjustment applies when the glyph owning the entry follows m_Previous.
struct FontKerning {
    uint16_t m_Previous;
    int16_t m_Adjustment;
};

static_assert(sizeof(FontDumpHeader) == 48, "font dump header is 48 bytes");
static_assert(sizeof(FontGlyph) == 36, "glyph record is 36 bytes");
static_assert(sizeof(FontKerning) == 4, "kerning entry is 4 bytes");

// A blob built from a description: heap words, so the records are aligned.
struct FontBlob {
    std::unique_ptr<uint32_t[]> m_Words;
    uint32_t m_Size = 0;

    const void* Data() const { return m_Words.get(); }
};

// True when the bytes are a usable blob: the magic, a size field equal to the
// byte count, metrics within kFontMetricLimit, a glyph table inside it in
// strictly ascending code order, and every glyph's kerning entries inside the
// kerning area with adjustments within kFontMetricLimit.
bool CheckFontDump(const void* data, size_t size);

// Parses a font description and compiles it into a blob. Texture coordinates
// are the rectangles divided by the surface's pixel size (0 when a size is 0).
// Advances and top offsets outside 0..255, and metrics and kerning outside
// kFontMetricLimit, are clamped and logged under the font name. Always
// succeeds on any input.
void CompileFontDescription(const char* xml, size_t size, int surfaceWidth, int surfaceHeight, const char* fontName,
                            FontBlob& out);

class CFont {
public:
    CFont() = default;

    // The blob (shared, not owned) and the nine metrics copied from it.
    void SetData(const void* blob);
    const void* GetData() const { return m_Data; }

    // Binary search of the glyph table; null when the font has no glyph.
    const FontGlyph* FindGlyph(uint16_t code) const;
    // The glyph or a shared all-zero record.
    const FontGlyph* GetGlyphOrEmpty(uint16_t code) const;
    // The adjustment of the glyph after the previous character, or 0.
    int GetKerning(const FontGlyph* glyph, uint16_t previous) const;
    // Sum of advance + symbol gap + kerning of the characters that have a
    // glyph; no padding, no line breaks.
    unsigned GetTextWidth(const char16_t* text, size_t length) const;
    unsigned GetTextWidth(const std::u16string& text) const { return GetTextWidth(text.data(), text.size()); }

    int GetPixelHeight() const { return m_PixelHeight; }
    int GetSpace() const { return m_Space; }
    int GetLineGap() const { return m_LineGap; }
    int GetSymbolGap() const { return m_SymbolGap; }
    int GetBaseline() const { return m_Baseline; }
    int GetPaddingLeft() const { return m_PaddingLeft; }
    int GetPaddingRight() const { return m_PaddingRight; }
    int GetPaddingTop() const { return m_PaddingTop; }
    int GetPaddingBottom() const { return m_PaddingBottom; }
    const CColor& GetColor() const { return m_Color; }
    CTexture* GetTexture() const { return m_Texture; }
    const char* GetName() const { return m_Name.Chars(); }

    const void* m_Data = nullptr;
    CFixedString<char, 88> m_Name;
    CColor m_Color;
    CTexture* m_Texture = nullptr;
    int m_PixelHeight = 0;
    int m_Space = 0;
    int m_LineGap = 0;
    int m_SymbolGap = 0;
    int m_Baseline = 0;
    int m_PaddingLeft = 0;
    int m_PaddingRight = 0;
    int m_PaddingTop = 0;
    int m_PaddingBottom = 0;
};

} // namespace bf::graphics
