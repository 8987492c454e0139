// Checks arbitrary bytes as a font dump; an accepted dump is used in place:
// every glyph is looked up, its kerning searched, and a text measured.
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Aligned like the file system's memory.
    std::vector<uint32_t> words(size / 4 + 1);
    std::memcpy(words.data(), data, size);
    if (!bf::graphics::CheckFontDump(words.data(), size))
        return 0;
    bf::graphics::CFont font;
    font.SetData(words.data());
    const auto* header = static_cast<const bf::graphics::FontDumpHeader*>(font.GetData());
    const auto* glyphs = reinterpret_cast<const bf::graphics::FontGlyph*>(
        reinterpret_cast<const unsigned char*>(words.data()) + sizeof(*header));
    std::u16string text;
    for (uint32_t i = 0; i < header->m_GlyphCount && i < 512; ++i) {
        const bf::graphics::FontGlyph* glyph = font.FindGlyph(glyphs[i].m_Code);
        if (!glyph)
            __builtin_trap();
        font.GetKerning(glyph, static_cast<uint16_t>(i));
        text.push_back(static_cast<char16_t>(glyphs[i].m_Code));
    }
    font.GetTextWidth(text);
    return 0;
}
