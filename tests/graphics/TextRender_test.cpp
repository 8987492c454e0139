#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GraphicsTestSupport.h"
#include "graphics/Font.h"
#include "graphics/Renderer.h"
#include "graphics/TextRender.h"

using namespace bf;
using graphics::CFont;
using graphics::CTextRender;

namespace {

// Every letter and the space advance 10 pixels; lines are 20 high with a gap
// of 4; the glyph images are 8 by 16 and sit 2 below the line top. Left
// padding 2, top and bottom padding 1 (line box 22).
struct GridFont {
    graphics::FontBlob blob;
    CFont font;

    explicit GridFont(int surfaceSize = 256) {
        std::string xml =
            "<?xml version=\"1.0\"?><Font Padding=\"2 1 1 1\" Space=\"10\" PixHeight=\"22\" Baseline=\"6\" "
            "LineGap=\"4\" Version=\"2\"><Chars>";
        for (char c = 'a'; c <= 'z'; ++c) {
            const int x = (c - 'a') * 8;
            xml += "<Char Rect=\"" + std::to_string(x) + " 0 " + std::to_string(x + 8) + " 16\" Width=\"10\" Code=\"" +
                   std::string(1, c) + "\" TopOffset=\"2\"/>";
        }
        xml += "</Chars></Font>";
        graphics::CompileFontDescription(xml.data(), xml.size(), surfaceSize, surfaceSize, "grid", blob);
        font.SetData(blob.Data());
    }
};

class TextLayoutTest : public ::testing::Test {
protected:
    GridFont grid;
    CTextRender render;

    CRect CharRect(const std::u16string& text, const CRect& box, uint32_t flags, int index) {
        CRect out(-1, -1, -1, -1);
        EXPECT_TRUE(render.GetCharRect(&grid.font, text.c_str(), box, flags, 0, index, out));
        return out;
    }
};

std::string Text(const std::u16string& text) { return std::string(text.begin(), text.end()); }

} // namespace

TEST(TextRenderArgumentsTest, FlagsAreCheckedAndNormalised) {
    struct Case {
        uint32_t flags;
        bool ok;
        uint32_t normalised;
    } cases[] = {
        {0, true, 0x20 | 0x100},
        {0x40 | 0x200, true, 0x40 | 0x200},
        {0x40 | 0x80, false, 0},
        {0x800 | 0x20, false, 0},
        {0x200 | 0x400, false, 0},
        {0x8 | 0x2, false, 0},
        {0x8 | 0x4, false, 0},
        {0x1 | 0x40 | 0x80 | 0x400, true, 0x1 | 0x2 | 0x20 | 0x100},
        {0x1 | 0x8, true, 0x1 | 0x2 | 0x20 | 0x100},
        {0x1 | 0x8 | 0x2, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t flags = c.flags;
        int length = 0;
        EXPECT_EQ(CTextRender::CheckArguments(u"abc", flags, length), c.ok) << std::hex << c.flags;
        if (c.ok) {
            EXPECT_EQ(flags, c.normalised) << std::hex << c.flags;
            EXPECT_EQ(length, 3);
        }
    }
    uint32_t flags = 0;
    int length = 0;
    EXPECT_FALSE(CTextRender::CheckArguments(nullptr, flags, length));
}

TEST_F(TextLayoutTest, CharacterRectanglesFollowBreaksAlignmentAndJustification) {
    const CRect wide(0, 0, 100, 100);
    struct Case {
        const char16_t* text;
        CRect box;
        uint32_t flags;
        int index;
        CRect expected;
    } cases[] = {
        // Word wrap at the nearest space; the space is consumed with the line.
        {u"ab cd ef", CRect(0, 0, 50, 200), 0x8, 3, CRect(0, 24, 10, 20)},
        {u"ab cd ef", CRect(0, 0, 50, 200), 0x8, 6, CRect(0, 48, 10, 20)},
        // A line reaching the box width exactly is broken after that character.
        {u"abcde f", CRect(0, 0, 50, 200), 0x8, 4, CRect(40, 0, 10, 20)},
        {u"abcde f", CRect(0, 0, 50, 200), 0x8, 6, CRect(10, 24, 10, 20)},
        // An overlong word keeps the character that overflowed.
        {u"abcdefg", CRect(0, 0, 35, 200), 0x8, 3, CRect(30, 0, 10, 20)},
        {u"abcdefg", CRect(0, 0, 35, 200), 0x8, 4, CRect(0, 24, 10, 20)},
        // Line feeds, and a line feed's own zero-width rectangle.
        {u"ab\ncd", wide, 0, 3, CRect(0, 24, 10, 20)},
        {u"ab\ncd", wide, 0, 2, CRect(20, 0, 0, 20)},
        // Justification: three words spread, two words left alone, a line
        // wider than its box gets no extra space.
        {u"a b c", wide, 0x800, 2, CRect(45, 0, 10, 20)},
        {u"a b c", wide, 0x800, 4, CRect(90, 0, 10, 20)},
        {u"a b", wide, 0x800, 2, CRect(20, 0, 10, 20)},
        {u"a b c", CRect(0, 0, 30, 100), 0x800, 4, CRect(40, 0, 10, 20)},
        // Horizontal alignment; a line wider than the box starts at its left.
        {u"ab", wide, 0x40, 0, CRect(40, 0, 10, 20)},
        {u"ab", wide, 0x80, 1, CRect(90, 0, 10, 20)},
        {u"abcdefghijkl", wide, 0x80, 0, CRect(0, 0, 10, 20)},
        // Vertical alignment counts the empty line after a final line feed.
        {u"a\n", wide, 0x200, 0, CRect(0, 26, 10, 20)},
        {u"a\n", wide, 0x400, 0, CRect(0, 52, 10, 20)},
        {u"a", wide, 0x400, 0, CRect(0, 76, 10, 20)},
        // The box origin is added.
        {u"ab\ncd", CRect(100, 50, 100, 100), 0, 4, CRect(110, 74, 10, 20)},
        // A character without a glyph has no rectangle of its own: the next
        // glyph's is given, and nothing is advanced for it.
        {u"a?b", wide, 0, 1, CRect(10, 0, 10, 20)},
    };
    for (const Case& c : cases) {
        const CRect r = CharRect(c.text, c.box, c.flags, c.index);
        EXPECT_EQ(r.x, c.expected.x) << Text(c.text) << " #" << c.index;
        EXPECT_EQ(r.y, c.expected.y) << Text(c.text) << " #" << c.index;
        EXPECT_EQ(r.width, c.expected.width) << Text(c.text) << " #" << c.index;
        EXPECT_EQ(r.height, c.expected.height) << Text(c.text) << " #" << c.index;
    }
}

TEST_F(TextLayoutTest, EmptyTextAndIndicesPastTheEnd) {
    const CRect box(7, 9, 100, 100);
    CRect out(1, 1, 1, 1);
    EXPECT_TRUE(render.GetCharRect(&grid.font, u"", box, 0, 0, 0, out));
    EXPECT_EQ(out.x, 7);
    EXPECT_EQ(out.y, 9);
    EXPECT_EQ(out.width, 0);
    EXPECT_FALSE(render.GetCharRect(&grid.font, u"ab", box, 0, 0, 2, out));
    EXPECT_FALSE(render.GetCharRect(&grid.font, u"ab", box, 0, 0, -1, out));
    CPoint size(5, 5);
    EXPECT_TRUE(render.MeasureText(&grid.font, u"", box, 0, 0, size));
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 0);
    int index = 3;
    bool left = false, upper = false;
    EXPECT_TRUE(render.HitTest(&grid.font, u"", box, 0, 0, CPoint(0, 0), false, index, left, upper));
    EXPECT_EQ(index, -1);
}

TEST_F(TextLayoutTest, MeasuringIgnoresAlignmentAndWrapping) {
    CPoint size;
    ASSERT_TRUE(render.MeasureText(&grid.font, u"ab\nabc", CRect(0, 0, 15, 15), 0x80 | 0x400, 0, size));
    EXPECT_EQ(size.x, 30);
    EXPECT_EQ(size.y, 24 + 22);
    EXPECT_FALSE(render.MeasureText(&grid.font, u"ab", CRect(0, 0, 15, 15), 0x8 | 0x2, 0, size));
    // A length shorter than the text measures only that much.
    ASSERT_TRUE(render.MeasureText(&grid.font, u"abcdef", CRect(), 0, 2, size));
    EXPECT_EQ(size.x, 20);
}

TEST_F(TextLayoutTest, HitTestsLeftOfInsideAndBelowTheText) {
    const CRect box(100, 100, 200, 200);
    struct Case {
        CPoint point;
        bool exact;
        int index;
        bool left;
        bool upper;
    } cases[] = {
        {CPoint(-5, 5), false, 0, true, true},    // left of the first character
        {CPoint(-5, 5), true, -1, false, false},  // exact mode needs a glyph under the point
        {CPoint(12, 3), false, 1, true, true},
        {CPoint(17, 15), false, 1, false, false},
        {CPoint(17, 15), true, 1, false, false},
        {CPoint(200, 30), false, 5, false, true},  // right of the second line: its last glyph
        {CPoint(5, 200), false, -1, false, false},  // below the last line
    };
    for (const Case& c : cases) {
        int index = 99;
        bool left = false, upper = false;
        ASSERT_TRUE(render.HitTest(&grid.font, u"abc\nde", box, 0, 0, c.point, c.exact, index, left, upper));
        EXPECT_EQ(index, c.index) << c.point.x << "," << c.point.y;
        if (c.index >= 0) {
            EXPECT_EQ(left, c.left) << c.point.x << "," << c.point.y;
            EXPECT_EQ(upper, c.upper) << c.point.x << "," << c.point.y;
        }
    }
}

namespace {

CColor Argb(uint32_t packed) { return CColor::FromArgb(packed); }

// Text drawn by a renderer in a frame on the null device with a stand-in
// font texture.
class TextDrawTest : public ::testing::Test {
protected:
    test::NullDeviceWindow window{800, 600};
    test::FakeTextures textures;
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();
    test::FakeSurface surface;
    test::FakeTexture texture;
    GridFont grid;
    std::string textureName;

    void SetUp() override {
        renderer->SetSourceSize(800, 600);
        ASSERT_TRUE(renderer->SetMode(false, true, 800, 600));
        platform::NullDevice().ClearRecord();
        ASSERT_TRUE(platform::Succeeded(CD3DDevice::GetInstance().GetDevice()->CreateTexture(
            256, 256, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED, &surface.texture)));
        textureName = test::CreatedTextureName(0);
        surface.width = surface.height = 256;
        texture.surface = &surface;
        grid.font.m_Texture = test::AsTexture(&texture);
        ASSERT_TRUE(renderer->BeginFrame());
        platform::NullDevice().ClearRecord();
    }
    void TearDown() override {
        renderer->ReleaseDevice(false);
        if (surface.texture)
            surface.texture->Release();
    }
    const std::vector<platform::NullDraw>& Draws() {
        renderer->EndFrame();
        return platform::NullDevice().Draws();
    }
    bool Draw(const std::u16string& text, const CRect& box, int flags, uint32_t selection = 0, int from = -1,
              int to = -1) {
        return renderer->DrawTextBox(&grid.font, text, box, flags, 0, Argb(0xFFFFFFFF), Argb(0), Argb(0xFF00FF00),
                                     Argb(selection), from, to);
    }
};

} // namespace

TEST_F(TextDrawTest, GlyphsGoToTheBatchInOneRunAtTheirRectangles) {
    ASSERT_TRUE(Draw(u"ab c", CRect(10, 20, 300, 100), 0));
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture0, textureName);
    const auto& v = draws[0].vertices;
    ASSERT_EQ(v.size(), 4u * 6u);  // the space is a glyph too
    // 'a': left = box x - left padding, top = box y + top offset; pixel centres.
    EXPECT_FLOAT_EQ(v[0].x, 10 - 2 - 0.5f);
    EXPECT_FLOAT_EQ(v[0].y, 20 + 2 - 0.5f);
    EXPECT_FLOAT_EQ(v[5].x, 10 - 2 + 8 - 0.5f);
    EXPECT_FLOAT_EQ(v[5].y, 20 + 2 + 16 - 0.5f);
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_FLOAT_EQ(v[5].u, 8 / 256.0f);
    EXPECT_FLOAT_EQ(v[5].v, 16 / 256.0f);
    // 'b' starts one advance later and takes its own image.
    EXPECT_FLOAT_EQ(v[6].x, 20 - 2 - 0.5f);
    EXPECT_FLOAT_EQ(v[6].u, 8 / 256.0f);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
}

TEST_F(TextDrawTest, SelectionFillsRunsPerLineBehindRecolouredGlyphs) {
    ASSERT_TRUE(Draw(u"abc\nde", CRect(10, 20, 300, 100), 0, 0x800000FFu, 1, 4));
    const auto& draws = Draws();
    // The selection fills (one untextured draw) come first, then the glyphs.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture0, "null");
    const auto& fill = draws[0].vertices;
    ASSERT_EQ(fill.size(), 12u);  // "bc\n" on line 0, "d" on line 1
    EXPECT_FLOAT_EQ(fill[0].x, 10 + 10 - 0.5f);
    EXPECT_FLOAT_EQ(fill[0].y, 20 - 0.5f);
    EXPECT_FLOAT_EQ(fill[2].x, 10 + 30 - 0.5f);  // "bc" and the zero-width line feed
    EXPECT_FLOAT_EQ(fill[2].y, 20 + 22 - 0.5f);
    EXPECT_FLOAT_EQ(fill[6].x, 10 - 0.5f);
    EXPECT_FLOAT_EQ(fill[6].y, 44 - 0.5f);
    EXPECT_FLOAT_EQ(fill[8].x, 10 + 10 - 0.5f);
    EXPECT_EQ(draws[1].texture0, textureName);
    const auto& glyphs = draws[1].vertices;
    ASSERT_EQ(glyphs.size(), 6u * 6u);  // the line feed draws an empty quad
    EXPECT_EQ(glyphs[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(glyphs[6].diffuse, 0xFF00FF00u);
    EXPECT_EQ(glyphs[4 * 6].diffuse, 0xFF00FF00u);   // 'd', index 4
    EXPECT_EQ(glyphs[5 * 6].diffuse, 0xFFFFFFFFu);   // 'e', index 5
}

TEST_F(TextDrawTest, UnderlineRunsAlongTheLineBelowTheBaseline) {
    ASSERT_TRUE(Draw(u"ab", CRect(10, 20, 300, 100), 0x1000));
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    ASSERT_EQ(draws[0].vertices.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 10 - 0.5f);
    EXPECT_FLOAT_EQ(draws[0].vertices[1].x, 30 - 0.5f);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].y, 20 + grid.font.GetBaseline() + 8 - 0.5f);
}

TEST_F(TextDrawTest, InvalidFlagsDrawNothing) {
    EXPECT_FALSE(Draw(u"ab", CRect(0, 0, 100, 100), 0x40 | 0x80));
    EXPECT_TRUE(Draw(u"", CRect(0, 0, 100, 100), 0));
    EXPECT_TRUE(Draws().empty());
}

TEST_F(TextDrawTest, DrawTextAtAnchorsTheText) {
    struct Case {
        int h, v;
        float left, top;  // of the first glyph's pen position and line top
    } cases[] = {
        {1, 1, 500 - 20, 400 - 24},  // bottom-right corner at the anchor (the line step)
        {0, 0, 500 - 10, 400 - 12},  // centred
        {2, 2, 500, 400},            // top-left
    };
    for (const Case& c : cases) {
        platform::NullDevice().ClearRecord();
        renderer->DrawTextAt(&grid.font, u"ab", 500, 400, c.h, c.v, 1.0f, Argb(0xFFFFFFFF), Argb(0));
        renderer->Flush();
        const auto& draws = platform::NullDevice().Draws();
        ASSERT_EQ(draws.size(), 1u) << c.h;
        EXPECT_FLOAT_EQ(draws[0].vertices[0].x, c.left - 2 - 0.5f) << c.h;
        EXPECT_FLOAT_EQ(draws[0].vertices[0].y, c.top + 2 - 0.5f) << c.h;
    }
    platform::NullDevice().ClearRecord();
    renderer->DrawTextAt(nullptr, u"ab", 5, 5, 2, 2, 1.0f, Argb(0xFFFFFFFF), Argb(0));
    renderer->DrawTextAt(&grid.font, u"", 5, 5, 2, 2, 1.0f, Argb(0xFFFFFFFF), Argb(0));
    renderer->Flush();
    EXPECT_TRUE(platform::NullDevice().Draws().empty());
}

TEST(TextRenderOwnerTest, RendererOwnsATextRender) {
    CRenderer renderer;
    EXPECT_NE(renderer.GetTextRender(), nullptr);
}
