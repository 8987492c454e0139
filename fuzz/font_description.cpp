// Compiles arbitrary bytes as a font description; the blob must pass the
// dump check and serve lookups and text layout.
#include <cstdint>
#include <string>

#include "graphics/Font.h"
#include "graphics/TextRender.h"

// One compiled blob feeds every step: it is checked, handed to a font, and the font then goes
// through width, measuring, character rectangle and hit testing with the same fixed text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bf::graphics::FontBlob blob;
    bf::graphics::CompileFontDescription(reinterpret_cast<const char*>(data), size, 256, 256, "fuzz", blob);
    // The compile's outcome is not consulted, so the check has to pass for malformed descriptions
    // as well as for good ones.
    if (!bf::graphics::CheckFontDump(blob.Data(), blob.m_Size))
        __builtin_trap();
    bf::graphics::CFont font;
    font.SetData(blob.Data());
    static const std::u16string text = u"AV To, Wa.\nЖук ёж  x\n";
    font.GetTextWidth(text);
    static bf::graphics::CTextRender render;
    bf::CPoint size2;
    render.MeasureText(&font, text.c_str(), bf::CRect(0, 0, 40, 40), 0, 0, size2);
    bf::CRect rect;
    render.GetCharRect(&font, text.c_str(), bf::CRect(0, 0, 40, 200), 0x8 | 0x800 | 0x200, 0, 9, rect);
    int index = 0;
    bool left = false, upper = false;
    render.HitTest(&font, text.c_str(), bf::CRect(0, 0, 40, 200), 0x8 | 0x80, 0, bf::CPoint(20, 20), false, index,
                   left, upper);
    return 0;
}
