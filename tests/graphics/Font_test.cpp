/*
 * Follows a bitmap font from its XML description to measured text. The description is compiled
 * into a binary blob, and CFont answers metric, glyph and kerning queries once it has been given
 * that blob's data. The dump check is run on the good blob and on altered copies of it. The
 * manager suite then runs the same path over files in a temporary folder, where a saved dump is
 * the blob byte for byte and is read instead of the description unless it is refused. Many
 * expected numbers are worked out by hand from kBasicFont, so a change to that text reaches
 * several tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "core/Declarations.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/TextRender.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

using namespace bf;
using graphics::CFont;
using graphics::FontBlob;
using graphics::FontGlyph;

namespace {

// Glyphs A (advance 8) and V (advance 9) with a kerning pair A then V.
const char* const kBasicFont = R"(<?xml version="1.0" encoding="utf-8"?>
<Font Padding="1 2 3 4" Space="7" PixHeight="26" Baseline="5" SymbolGap="1" LineGap="3" Version="2">
  <Chars>
    <Char Rect="0 0 10 12" Width="8.9" Code="A" TopOffset="3"/>
    <Char Rect="10 0 20 12" Width="9" Code="V"/>
    <Char Rect="20 0 24 4" Width="3" Code=" "/>
    <Char Rect="30 0 40 10" Width="300" Code="W" TopOffset="-4"/>
    <Char Rect="40 0 50 10" Width="6" Code="Ж" TopOffset="1"/>
  </Chars>
  <KernPairs>
    <Pair Chars="AV" Value="-2"/>
    <Pair Value="-9"/>
    <Pair Chars="VV" Value="4"/>
  </KernPairs>
</Font>)";

// The width and height are those of the glyph texture. They turn pixel rectangles into texture
// coordinates, so the defaults of 64 and 32 are the divisors in the coordinate checks below.
FontBlob Compile(const std::string& xml, int width = 64, int height = 32) {
    FontBlob blob;
    graphics::CompileFontDescription(xml.data(), xml.size(), width, height, "test", blob);
    return blob;
}

// Keeps the blob next to the font that was given its data. Members are destroyed in reverse order,
// so font goes before blob and never outlasts the data.
struct LoadedFont {
    FontBlob blob;
    CFont font;
    explicit LoadedFont(const std::string& xml) : blob(Compile(xml)) { font.SetData(blob.Data()); }
};

// The chars text is pasted in unchecked, so a test may also slip Pair elements into it; the metric
// limit test relies on their being read there.
std::string WithFontAttributes(const std::string& fontAttributes, const std::string& chars) {
    return "<?xml version=\"1.0\"?><Font " + fontAttributes + "><Chars>" + chars + "</Chars></Font>";
}

} // namespace

TEST(FontTest, HeaderMetricsFollowAttributeOrder) {
    LoadedFont f(kBasicFont);
    EXPECT_EQ(f.font.GetPixelHeight(), 20);  // 26 minus top 2 and bottom 4
    // The baseline is counted from the height left after padding: 20 - 5 = 15, not 26 - 5.
    EXPECT_EQ(f.font.GetBaseline(), 15);
    EXPECT_EQ(f.font.GetSpace(), 7);
    EXPECT_EQ(f.font.GetSymbolGap(), 1);
    EXPECT_EQ(f.font.GetLineGap(), 3);
    EXPECT_EQ(f.font.GetPaddingLeft(), 1);
    EXPECT_EQ(f.font.GetPaddingTop(), 2);
    EXPECT_EQ(f.font.GetPaddingRight(), 3);
    EXPECT_EQ(f.font.GetPaddingBottom(), 4);
    // Padding after PixHeight does not reduce it; Baseline before PixHeight
    // is taken from a pixel height of 0.
    LoadedFont late(WithFontAttributes("Baseline=\"5\" PixHeight=\"26\" Padding=\"1 2 3 4\"", ""));
    // Attributes act in the order they are written. Here Padding arrives after PixHeight, so 26
    // stays, and Baseline arrives while the height is still 0, giving 0 - 5 = -5.
    EXPECT_EQ(late.font.GetPixelHeight(), 26);
    EXPECT_EQ(late.font.GetBaseline(), -5);
}

TEST(FontTest, GlyphsCarryOverFieldsAndTextureCoordinates) {
    LoadedFont f(kBasicFont);
    const FontGlyph* a = f.font.FindGlyph('A');
    const FontGlyph* v = f.font.FindGlyph('V');
    ASSERT_TRUE(a && v);
    EXPECT_EQ(a->m_Advance, 8);  // 8.9 truncated
    EXPECT_EQ(a->m_TopOffset, 3);
    EXPECT_EQ(v->m_TopOffset, 3);  // taken over from the previous Char
    EXPECT_EQ(v->m_Rect.x, 10);
    EXPECT_EQ(v->m_Rect.width, 10);
    // The bottom edge is exclusive because the description says Version 2; a lower version would
    // give 13.
    EXPECT_EQ(v->m_Rect.height, 12);
    EXPECT_FLOAT_EQ(v->m_U0, 10 / 64.0f);
    EXPECT_FLOAT_EQ(v->m_U1, 20 / 64.0f);
    EXPECT_FLOAT_EQ(v->m_V1, 12 / 32.0f);
    // The letter is two UTF-8 bytes in the description but is looked up by its single UTF-16 code.
    const FontGlyph* zhe = f.font.FindGlyph(0x416);
    ASSERT_NE(zhe, nullptr);
    EXPECT_EQ(zhe->m_Advance, 6);
    EXPECT_EQ(f.font.FindGlyph('B'), nullptr);
    // FindGlyph reports an undeclared character as null, while GetGlyphOrEmpty gives a glyph of
    // zero advance that can be used without a check.
    EXPECT_EQ(f.font.GetGlyphOrEmpty('B')->m_Advance, 0);
    // The description declares no newline. The compiled font has a glyph for it all the same, with
    // no advance and an empty rectangle.
    const FontGlyph* newline = f.font.FindGlyph(10);
    ASSERT_NE(newline, nullptr);
    EXPECT_EQ(newline->m_Advance, 0);
    EXPECT_EQ(newline->m_Rect.width, 0);
}

// The description gives W an advance of 300 and a top offset of -4. They are held to 255 and 0
// instead of wrapping round.
TEST(FontTest, OutOfRangeAdvanceAndTopOffsetAreClamped) {
    LoadedFont f(kBasicFont);
    const FontGlyph* w = f.font.FindGlyph('W');
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->m_Advance, 255);
    EXPECT_EQ(w->m_TopOffset, 0);
}

// Metrics at the ends of the int range: the differences are taken as written,
// then clamped, so widths and layout stay defined (they overflowed before).
TEST(FontTest, MetricsAndKerningAreClampedToTheMetricLimit) {
    const int limit = graphics::kFontMetricLimit;
    // The first Rect is 2^32 - 1 wide, more than an int can hold. The Pair sits among the Chars,
    // with no KernPairs element round it.
    LoadedFont f(WithFontAttributes(
        "Padding=\"2147483647 -2147483648 2147483647 -2147483648\" PixHeight=\"-2147483648\" "
        "Baseline=\"2147483647\" LineGap=\"2147483647\" SymbolGap=\"-2147483648\" Space=\"99999\"",
        "<Char Rect=\"-2147483648 0 2147483647 5\" Width=\"9\" Code=\"a\"/>"
        "<Char Rect=\"0 0 5 5\" Width=\"7\" Code=\"b\"/><Pair Chars=\"ab\" Value=\"-99999\"/>"));
    // What the compiler writes must pass the dump check even for extreme input, or a saved dump of
    // such a font would be refused on the next load.
    ASSERT_TRUE(graphics::CheckFontDump(f.blob.Data(), f.blob.m_Size));
    EXPECT_EQ(f.font.GetPaddingLeft(), limit);
    EXPECT_EQ(f.font.GetPaddingTop(), -limit);
    EXPECT_EQ(f.font.GetPixelHeight(), limit);  // -2^31 - (-2^31) - (-2^31)
    // The height enters here before it is clamped. Taken from the clamped height, the baseline
    // would fall far below zero and end at -limit.
    EXPECT_EQ(f.font.GetBaseline(), 1);         // 2^31 - (2^31 - 1)
    EXPECT_EQ(f.font.GetLineGap(), limit);
    EXPECT_EQ(f.font.GetSymbolGap(), -limit);
    EXPECT_EQ(f.font.GetSpace(), limit);
    // No space is declared, yet its glyph exists and takes its advance from the Space metric, held
    // to 255 like other advances.
    EXPECT_EQ(f.font.FindGlyph(' ')->m_Advance, 255);
    EXPECT_EQ(f.font.GetKerning(f.font.FindGlyph('b'), 'a'), -limit);

    // Kerned pairs, spaces, line breaks and an empty line lead the extreme metrics through the
    // layout code. The width and the character rectangle are not compared with anything; those
    // calls only have to finish.
    const std::u16string text = u"ab ab\nba b\n\na";
    f.font.GetTextWidth(text);
    graphics::CTextRender render;
    CPoint size;
    EXPECT_TRUE(render.MeasureText(&f.font, text.c_str(), CRect(0, 0, 40, 40), 0, 0, size));
    CRect rect;
    render.GetCharRect(&f.font, text.c_str(), CRect(0, 0, 40, 200), graphics::kTextWordWrap | graphics::kTextJustify |
                       graphics::kTextBottom, 0, 9, rect);
    int index = 0;
    bool left = false, upper = false;
    EXPECT_TRUE(render.HitTest(&f.font, text.c_str(), CRect(0, 0, 40, 200), graphics::kTextVCenter, 0,
                               CPoint(20, 20), false, index, left, upper));
}

// Rect 0 0 10 12 is 12 - 0 + 1 = 13 rows high without a version or with version 1, and 12 from
// version 2 on. The width is 10 in all four cases. The last case also shows that a lower-case
// attribute name is accepted.
TEST(FontTest, RectHeightFollowsTheVersionRule) {
    struct Case {
        const char* attributes;
        int height;
    } cases[] = {{"", 13}, {"Version=\"1\"", 13}, {"Version=\"2\"", 12}, {"version=\"3\"", 12}};
    for (const Case& c : cases) {
        LoadedFont f(WithFontAttributes(c.attributes, "<Char Rect=\"0 0 10 12\" Width=\"5\" Code=\"x\"/>"));
        const FontGlyph* x = f.font.FindGlyph('x');
        ASSERT_NE(x, nullptr) << c.attributes;
        EXPECT_EQ(x->m_Rect.width, 10) << c.attributes;
        EXPECT_EQ(x->m_Rect.height, c.height) << c.attributes;
    }
}

// A character with a glyph adds its advance plus the symbol gap, and a pair adds its kerning: AV
// is 8 + 1 + 9 + 1 - 2 = 17. A newline has a glyph of zero advance and so still adds the gap of 1,
// while a character without a glyph adds not even that.
TEST(FontTest, TextWidthCountsSpaceSymbolGapAndOrderedKerning) {
    LoadedFont f(kBasicFont);
    struct Case {
        std::u16string text;
        unsigned width;
    } cases[] = {
        {u"", 0},
        {u" ", 8},            // the Space metric 7 + gap, not the declared glyph's 3
        {u"AV", 8 + 9 + 2 - 2},  // pair A then V
        {u"VA", 9 + 8 + 2},      // no pair V then A
        {u"VV", 9 + 9 + 2 + 4},
        {u"A?V", 8 + 9 + 2},   // no glyph for '?': nothing, and it breaks the pair
        {u"A\nA", 8 + 1 + 8 + 1 + 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.font.GetTextWidth(c.text), c.width) << std::string(c.text.begin(), c.text.end());
    // GetKerning takes the right-hand glyph first and then the code of the character before it,
    // the reverse of reading order.
    EXPECT_EQ(f.font.GetKerning(f.font.FindGlyph('V'), 'A'), -2);
    EXPECT_EQ(f.font.GetKerning(f.font.FindGlyph('A'), 'V'), 0);
}

TEST(FontTest, FirstPairTextWinsAndShortPairsAreIgnored) {
    const std::string xml = R"(<?xml version="1.0"?><Font><Char Rect="0 0 1 1" Width="5" Code="a"/>
        <Char Rect="0 0 1 1" Width="5" Code="b"/><Pair Chars="ab" Value="-1"/><Pair Chars="ab" Value="-3"/>
        <Pair Chars="b" Value="7"/></Font>)";
    LoadedFont pairs(xml);
    EXPECT_EQ(pairs.font.GetKerning(pairs.font.FindGlyph('b'), 'a'), -1);
    // Code 0 would be found here if the one-letter pair had been stored with an empty other half.
    EXPECT_EQ(pairs.font.GetKerning(pairs.font.FindGlyph('b'), 0), 0);
    EXPECT_EQ(pairs.font.GetKerning(pairs.font.FindGlyph('a'), 'b'), 0);
}

TEST(FontTest, DumpCheckRefusesDamagedBlobs) {
    static const int32_t kHuge = INT32_MAX;
    const FontBlob blob = Compile(kBasicFont);
    // The untouched blob has to pass first; otherwise the refusals below would prove nothing about
    // the single change each one makes.
    ASSERT_TRUE(graphics::CheckFontDump(blob.Data(), blob.m_Size));
    const auto* header = static_cast<const graphics::FontDumpHeader*>(blob.Data());
    // The unsorted case raises the first glyph's code, which breaks the order only if another
    // glyph follows.
    ASSERT_GT(header->m_GlyphCount, 2u);
    // Works on a fresh copy each time, so damage does not add up. The size is passed separately,
    // which lets a test claim a length that differs from the one in the header. The uint32_t
    // storage keeps the copy aligned for the structures read from it, and the extra word covers a
    // size that is not a multiple of 4.
    auto damaged = [&](auto change, size_t size) {
        std::vector<uint32_t> copy(blob.m_Size / 4 + 1);
        std::memcpy(copy.data(), blob.Data(), blob.m_Size);
        change(reinterpret_cast<unsigned char*>(copy.data()));
        return graphics::CheckFontDump(copy.data(), size);
    };
    auto nothing = [](unsigned char*) {};
    EXPECT_FALSE(damaged(nothing, blob.m_Size - 4));
    EXPECT_FALSE(damaged([](unsigned char* b) { b[3] = 1; }, blob.m_Size));  // revision 1
    EXPECT_FALSE(damaged([](unsigned char* b) { b[44] = 200; }, blob.m_Size));  // glyphs past the end
    EXPECT_FALSE(damaged([](unsigned char* b) { b[48] = 0xFF; b[49] = 0xFF; }, blob.m_Size));  // codes unsorted
    EXPECT_FALSE(damaged([](unsigned char* b) { std::memcpy(b + 16, &kHuge, 4); }, blob.m_Size));  // line gap
    // Needs a font with kerning: without a pair the loop would change nothing and the blob would
    // still pass. Offsets count from the start of the blob, and the adjustment of 5000 lies
    // outside the accepted range.
    EXPECT_FALSE(damaged(
        [glyphs = header->m_GlyphCount](unsigned char* b) {
            const auto* g = reinterpret_cast<FontGlyph*>(b + 48);
            for (uint32_t i = 0; i < glyphs; ++i)
                if (g[i].m_KerningCount)
                    reinterpret_cast<graphics::FontKerning*>(b + g[i].m_KerningOffset)->m_Adjustment = 5000;
        },
        blob.m_Size));
    // A kerning offset pointing past the end of the blob.
    const uint32_t glyphs = header->m_GlyphCount;
    EXPECT_FALSE(damaged(
        [glyphs](unsigned char* b) {
            auto* g = reinterpret_cast<FontGlyph*>(b + 48);
            for (uint32_t i = 0; i < glyphs; ++i)
                if (g[i].m_KerningCount)
                    g[i].m_KerningOffset = 0xFFFFFF00u;
        },
        blob.m_Size));
    EXPECT_FALSE(graphics::CheckFontDump(nullptr, 0));
}

// The manager on description files in a temporary game folder.
class FontManagerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::FakeTextures textures;
    test::FakeSurface surface;
    test::FakeTexture texture;
    // Declared last and therefore destroyed first, while the fake textures are still registered
    // with the renderer.
    core::CFontManager manager;

    // The lookup is a plain static function with no fixture object to reach, so SetUp leaves the
    // current texture here. It points at a fixture member and is good only while that test runs.
    static test::FakeTexture* s_Texture;
    static CTexture* Lookup(const char* image) {
        return std::strcmp(image, "glyphs") == 0 ? test::AsTexture(s_Texture) : nullptr;
    }

    void SetUp() override {
        surface.width = 64;
        surface.height = 32;
        texture.surface = &surface;
        s_Texture = &texture;
        manager.SetTextureLookup(&Lookup);
        // Recorded boxes outlive a test, and the dump test expects first none and then exactly
        // one.
        platform::ClearRecordedMessageBoxes();
    }
    CDeclarationGroup Declarations(const std::string& fonts) {
        const std::string xml = "<?xml version=\"1.0\"?><fonts>" + fonts + "</fonts>";
        CDeclarationGroup root;
        root.Parse(xml.data(), xml.size());
        return root;
    }
};
test::FakeTexture* FontManagerTest::s_Texture = nullptr;

TEST_F(FontManagerTest, DeclarationsSharingAFileShareOneBlob) {
    test::WriteFileBytes(dir / "basic.xml", kBasicFont);
    // The declarations name their files by relative path, so the folder must be current before
    // LoadGroup runs.
    test::ScopedCurrentDir cd(dir.Path());
    CDeclarationGroup root = Declarations(
        "<font id=\"white\" image=\"glyphs\" file=\"basic.xml\"/>"
        "<group id=\"g\"><font id=\"red\" image=\"glyphs\" file=\"basic.xml\" color=\"-65536\"/></group>"
        "<font id=\"lost\" image=\"nothing\" file=\"basic.xml\"/>"
        "<font id=\"missing\" image=\"glyphs\" file=\"absent.xml\"/>");
    int counter = 0;
    manager.LoadGroup(root, &counter);
    // The counter covers declarations and not successes: the nested font and the two that fail to
    // load are included.
    EXPECT_EQ(counter, 4);
    CFont* white = manager.FindFont("white");
    CFont* red = manager.FindFont("red");
    ASSERT_TRUE(white && red);
    EXPECT_EQ(white->GetData(), red->GetData());
    EXPECT_EQ(white->GetColor().ToArgb(), 0xFFFFFFFFu);
    // The declared -65536 is 0xFFFF0000 as an unsigned value, opaque red. Without a color the font
    // is opaque white.
    EXPECT_EQ(red->GetColor().ToArgb(), 0xFFFF0000u);
    EXPECT_EQ(white->GetTexture(), test::AsTexture(&texture));
    EXPECT_STREQ(red->GetName(), "red");
    EXPECT_EQ(manager.FindFont("lost"), nullptr);
    EXPECT_EQ(manager.FindFont("missing"), nullptr);
    EXPECT_EQ(manager.FindFont(nullptr), nullptr);
}

TEST_F(FontManagerTest, SavedDumpIsUsedAndADamagedOneFallsBackToTheDescription) {
    test::WriteFileBytes(dir / "basic.xml", kBasicFont);
    test::ScopedCurrentDir cd(dir.Path());
    CDeclarationGroup root = Declarations("<font id=\"f\" image=\"glyphs\" file=\"basic.xml\"/>");
    manager.LoadGroup(root, nullptr);
    manager.SaveDumps();
    const std::string dump = test::ReadFileBytes(dir / "basic.xml.bindump");
    const CFont* built = manager.FindFont("f");
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(dump.size(), static_cast<const graphics::FontDumpHeader*>(built->GetData())->m_Size);
    EXPECT_EQ(std::memcmp(dump.data(), built->GetData(), dump.size()), 0);

    // A fresh manager reads the dump, even when the description is gone.
    test::WriteFileBytes(dir / "basic.xml", "");
    core::CFontManager fromDump;
    fromDump.SetTextureLookup(&Lookup);
    fromDump.LoadGroup(root, nullptr);
    const CFont* loaded = fromDump.FindFont("f");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTextWidth(u"AV"), 17u);
    EXPECT_TRUE(platform::GetRecordedMessageBoxes().empty());

    // A dump whose size field is wrong is refused with a message box.
    std::string damaged = dump;
    // Flips the lowest bit of one byte in the size field, so the stated size no longer matches the
    // file.
    damaged[4] ^= 1;
    test::WriteFileBytes(dir / "basic.xml.bindump", damaged);
    // The fallback needs a usable description again, since it was emptied above.
    test::WriteFileBytes(dir / "basic.xml", kBasicFont);
    core::CFontManager refused;
    refused.SetTextureLookup(&Lookup);
    refused.LoadGroup(root, nullptr);
    ASSERT_NE(refused.FindFont("f"), nullptr);
    // The width of 17 shows that the description was compiled; the single box shows that the dump
    // was tried and refused before that.
    EXPECT_EQ(refused.FindFont("f")->GetTextWidth(u"AV"), 17u);
    const auto boxes = platform::GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "'basic.xml.bindump' has wrong format version or is corrupted.");
}

TEST(FontGeneratorOutputTest, DemoFontLoadsWithKerningAndCyrillic) {
    const std::string xml = test::ReadFileBytes(test::FixturePath("../../data/fonts/font_interface.xml"));
    ASSERT_FALSE(xml.empty());
    FontBlob blob;
    graphics::CompileFontDescription(xml.data(), xml.size(), 512, 256, "demo", blob);
    CFont font;
    font.SetData(blob.Data());
    EXPECT_GT(font.GetPixelHeight(), 14);
    // Ё and ё lie outside the contiguous А to я range of Unicode, so a generator that covers only
    // that range would miss them.
    for (char16_t c : std::u16string(u"AZaz09Ññ ЖЯжяЁё"))
        EXPECT_NE(font.FindGlyph(c), nullptr) << int(c);
    // DejaVu kerns A before V.
    EXPECT_LT(font.GetKerning(font.FindGlyph('V'), 'A'), 0);
    // Both sides contain the same advances and two symbol gaps, so only negative kerning can make
    // the pair narrower.
    EXPECT_LT(font.GetTextWidth(u"AV"), font.GetTextWidth(u"A") + font.GetTextWidth(u"V"));
}
