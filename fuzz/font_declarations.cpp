// Arbitrary bytes as the font declarations and, after "\n#file\n", as the
// one description file they may name ("f.xml"), which a mounted pack also
// holds as its dump ("f.xml.bindump"): the dump check refuses what it cannot
// use and the description is compiled instead. The font manager loads every
// declared font (image "glyphs" has a texture, any other name has none), and
// each font it keeps measures and lays out a text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Declarations.h"
#include "core/VirtualFileSystem.h"
#include "fuzz/support/FuzzSupport.h"
#include "graphics/FontManager.h"
#include "graphics/TextRender.h"
#include "graphics/Texture.h"
#include "platform/MessageBox.h"

namespace {

bf::CTexture* Lookup(const char* image) {
    static bf::CTexture* const glyphs = new bf::CTexture;
    return std::strcmp(image, "glyphs") == 0 ? glyphs : nullptr;
}

void UseFonts(bf::core::CFontManager& manager, const bf::CDeclarationGroup& group, int depth) {
    if (depth > 32)
        return;
    static const std::u16string text = u"AV To, Wa.\nЖук ёж  x\n";
    static bf::graphics::CTextRender* const render = new bf::graphics::CTextRender;
    for (const bf::core::FontDeclaration& declaration : group.GetFonts()) {
        bf::graphics::CFont* font = manager.FindFont(declaration.m_Id.GetText());
        if (!font)
            continue;
        font->GetTextWidth(text);
        bf::CPoint size;
        render->MeasureText(font, text.c_str(), bf::CRect(0, 0, 60, 60), bf::graphics::kTextWordWrap, 0, size);
    }
    for (const bf::CDeclarationGroup& child : group.GetChildren())
        UseFonts(manager, child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = bf::fuzz::SplitInput(data, size, "\n#file\n", 2);
    bf::CVirtualFileSystem& files = bf::CVirtualFileSystem::GetInstance();
    {
        bf::fuzz::CScopedPack pack(files, {{"f.xml", parts[1]}, {"f.xml.bindump", parts[1]}});
        if (pack.IsMounted()) {
            bf::CDeclarationGroup root;
            root.Parse(parts[0].data(), parts[0].size());
            bf::core::CFontManager manager;
            manager.SetTextureLookup(&Lookup);
            int counter = 0;
            manager.LoadGroup(root, &counter);
            UseFonts(manager, root, 0);
        }
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
