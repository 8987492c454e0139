// Text objects: render flags, the anchored quad fit, layout growth of the box
// with its quad and key points, loading from a text item, and drawing on the
// null device.
#include "anim/TextObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/Declarations.h"
#include "core/StringTable.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "ClipObjectTestSupport.h"
#include "ClipTestSupport.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/RenderStateStack.h"
#include "graphics/Renderer.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

using misc::anim::COrientedQuad;
using misc::anim::CTextObject;

constexpr float kPi = 3.14159265f;

// Every letter and the space advance 10 pixels; lines are 20 high with a gap
// of 4 and no padding.
const char kGridFont[] =
    "<?xml version=\"1.0\"?><Font Padding=\"0 0 0 0\" Space=\"10\" PixHeight=\"20\" Baseline=\"6\" "
    "LineGap=\"4\" Version=\"2\"><Chars>"
    "<Char Rect=\"0 0 8 16\" Width=\"10\" Code=\"a\" TopOffset=\"2\"/>"
    "<Char Rect=\"8 0 16 16\" Width=\"10\" Code=\"b\" TopOffset=\"2\"/>"
    "<Char Rect=\"16 0 24 16\" Width=\"10\" Code=\"c\" TopOffset=\"2\"/>"
    "<Char Rect=\"24 0 32 16\" Width=\"10\" Code=\"d\" TopOffset=\"2\"/>"
    "<Char Rect=\"32 0 40 16\" Width=\"10\" Code=\"e\" TopOffset=\"2\"/>"
    "<Char Rect=\"40 0 48 16\" Width=\"10\" Code=\"f\" TopOffset=\"2\"/>"
    "<Char Rect=\"48 0 56 16\" Width=\"10\" Code=\"g\" TopOffset=\"2\"/>"
    "<Char Rect=\"56 0 64 16\" Width=\"10\" Code=\"h\" TopOffset=\"2\"/>"
    "</Chars></Font>";

// These live at file scope because the process-wide font manager keeps the font, with its pointer
// to this texture, after LoadGridFont has returned.
FakeSurface g_GlyphSurface;
FakeTexture g_GlyphTexture;

CTexture* GlyphLookup(const char* image) {
    return std::strcmp(image, "glyphs") == 0 ? AsTexture(&g_GlyphTexture) : nullptr;
}

// The process's font manager holds the font "grid" over a stand-in glyph
// texture.
void LoadGridFont() {
    FakeTextures textures;
    g_GlyphSurface.width = g_GlyphSurface.height = 64;
    g_GlyphTexture.surface = &g_GlyphSurface;
    g_GlyphTexture.width = g_GlyphTexture.height = 64;
    TempDir dir;
    // The fonts declaration names the font's XML by a relative path, so the current directory has
    // to be the temporary one while the group loads. The directory switch is declared after the
    // directory itself and so is destroyed before it.
    ScopedCurrentDir cd(dir.Path());
    ASSERT_TRUE(WriteFileBytes("textobject_grid.xml", kGridFont));
    const std::string xml =
        "<?xml version=\"1.0\"?><fonts><font id=\"grid\" image=\"glyphs\" file=\"textobject_grid.xml\"/></fonts>";
    CDeclarationGroup root;
    root.Parse(xml.data(), xml.size());
    core::CFontManager& fonts = core::CFontManager::GetInstance();
    fonts.SetTextureLookup(&GlyphLookup);
    fonts.LoadGroup(root, nullptr);
    fonts.SetTextureLookup(nullptr);
    ASSERT_NE(fonts.FindFont("grid"), nullptr);
}

graphics::CFont* Grid() { return core::CFontManager::GetInstance().FindFont("grid"); }

struct Key {
    int time;
    CVector2 position;
    CQuad corners;
};

// A text item record: its payload, then its key points.
class TextItem : public CItemStorage {
public:
    TextItem(const char* font, int textFlags, const CRectF& bounds, const char* text, const CVector2& position,
             const CQuad& corners, const std::vector<Key>& keys = {})
        : CItemStorage(ClipItemText, "label", keys.size()) {
        Item().m_Position = position;
        Item().m_Corners = corners;
        // The declaration is built in place inside the storage of the base class, so it isn't
        // deleted separately and the pointer is good for as long as the item lives.
        m_Text = new (Payload()) ClipTextDeclaration();
        m_Text->m_FontId.Assign(font);
        m_Text->m_TextFlags = textFlags;
        m_Text->m_Bounds = bounds;
        m_Text->m_BackgroundColor.Set(255, 10, 20, 30);
        for (float& inset : m_Text->m_Insets) inset = 3;
        m_Text->m_Text.Assign(text);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ClipKeyPoint k{};
            k.m_Time = keys[i].time;
            k.m_Position = keys[i].position;
            k.m_Corners = keys[i].corners;
            SetKey(i, k);
        }
    }

    ClipTextDeclaration& Text() { return *m_Text; }

private:
    ClipTextDeclaration* m_Text = nullptr;
};

// Corners around a centre: (cx - w/2, cy - h/2) to (cx + w/2, cy + h/2).
CQuad Around(float cx, float cy, float w, float h) { return CQuad::FromRect(cx - w / 2, cy - h / 2, w, h); }

void ExpectQuad(const CQuad& actual, const CQuad& expected) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual.corners[i].x, expected.corners[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(actual.corners[i].y, expected.corners[i].y, 1e-3f) << "corner " << i;
    }
}

void ExpectRect(const CRectF& actual, const CRectF& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

class TextObjectTest : public ClipClockFixture {
protected:
    static void SetUpTestSuite() { LoadGridFont(); }
    const misc::anim::CClipTransform m_Identity = misc::anim::CClipTransform::Identity();
};

TEST(TextObjectFlagsTest, OnlyAlignmentAndWrapReachTheTextEngine) {
    // The low six bits come out shifted left by five and 0x1000 becomes 0x8, as with 0x1 | 0x8 =
    // 0x9 giving 0x120 = 0x20 | 0x100. The bits from 0x40 to 0x800 steer the quad's anchoring and
    // are left out, which the last case shows with 0x100 and 0x200.
    struct Case {
        int flags, render;
    } cases[] = {
        {misc::anim::kTextDefaultFlags, 0x40 | 0x200 | 0x8},
        {0x1 | 0x8, 0x20 | 0x100},
        {0x4 | 0x20 | 0x40 | 0x800, 0x80 | 0x400},
        {0x1000 | 0x100 | 0x200, 0x8},
    };
    CTextObject object;
    EXPECT_EQ(object.GetTextFlags(), 5266);
    for (const Case& c : cases) {
        object.SetTextFlags(c.flags);
        EXPECT_EQ(object.GetRenderFlags(), c.render) << std::hex << c.flags;
    }
    object.SetTextFlags(0x1);
    object.AddTextFlags(0x1000 | 0x8);
    object.RemoveTextFlags(0x1);
    EXPECT_EQ(object.GetTextFlags(), 0x1008);
}

TEST(TextObjectFitTest, AnchorsKeepTheirEdgesAndThePositionFollowsTheAnchorPoint) {
    // Flags 0x40, 0x80 and 0x100 hold the left edge, centre or right edge in place, and 0x200,
    // 0x400 and 0x800 the top, middle or bottom. The position keeps its relative place in the
    // quad. For a quad of 50 by 20 at (100, 100) doubled about its centre (125, 110), the top-left
    // goes to (75, 90), and a position that sat on it goes along.
    struct Case {
        const char* name;
        int flags;
        CVector2 position;
        CQuad corners;
        float sx, sy;
        CVector2 newPosition;
        CQuad newWorld;  // world corners after the fit
    } cases[] = {
        {"left top from the top-left", 0x40 | 0x200, {100, 100}, CQuad::FromRect(0, 0, 50, 20), 2, 1.5f, {100, 100},
         CQuad::FromRect(100, 100, 100, 30)},
        {"centre from the centre", 0x80 | 0x400, {100, 100}, Around(0, 0, 50, 20), 2, 2, {100, 100},
         Around(100, 100, 100, 40)},
        // The position sat on the top-left corner, which moves.
        {"centre from the top-left", 0x80 | 0x400, {100, 100}, CQuad::FromRect(0, 0, 50, 20), 2, 2, {75, 90},
         CQuad::FromRect(75, 90, 100, 40)},
        {"right bottom from the bottom-right", 0x100 | 0x800, {100, 100}, CQuad::FromRect(-50, -20, 50, 20), 2, 2,
         {100, 100}, CQuad::FromRect(0, 60, 100, 40)},
        {"left top from the centre", 0x40 | 0x200, {100, 100}, Around(0, 0, 40, 20), 2, 2, {120, 110},
         CQuad::FromRect(80, 90, 80, 40)},
        {"shrinking to the right", 0x100 | 0x200, {0, 0}, CQuad::FromRect(0, 0, 100, 10), 0.5f, 1, {50, 0},
         CQuad::FromRect(50, 0, 50, 10)},
        {"no anchor changes nothing", 0, {100, 100}, CQuad::FromRect(0, 0, 50, 20), 2, 2, {100, 100},
         CQuad::FromRect(100, 100, 50, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COrientedQuad quad{c.position, c.corners, 0};
        CTextObject::FitQuad(quad, c.sx, c.sy, c.flags);
        EXPECT_NEAR(quad.m_Position.x, c.newPosition.x, 1e-3f);
        EXPECT_NEAR(quad.m_Position.y, c.newPosition.y, 1e-3f);
        ExpectQuad(quad.GetWorldCorners(), c.newWorld);
    }
}

TEST(TextObjectFitTest, ATurnedQuadKeepsItsResizedWorldCornersAndAnchoredPosition) {
    // Turned by a quarter, anchored at the centre, with the position on the
    // top-left corner: the resize happens in the quad's own frame, and the
    // position stays on the (moved) top-left corner.
    const COrientedQuad before{{100, 100}, CQuad::FromRect(0, 0, 50, 20), kPi / 2};
    COrientedQuad resized = before;
    // The 50 by 20 quad has its centre at (25, 10) in its own frame; doubled about that point it
    // spans (-25, -10) to (75, 30). This copy keeps the old position, so its stored corners differ
    // from those FitQuad leaves, and the comparison is made in world space.
    resized.m_Corners = CQuad::FromRect(-25, -10, 100, 40);
    COrientedQuad quad = before;
    CTextObject::FitQuad(quad, 2, 2, 0x80 | 0x400);
    ExpectQuad(quad.GetWorldCorners(), resized.GetWorldCorners());
    const CVector2 topLeft = resized.GetWorldCorners().corners[0];
    EXPECT_NEAR(quad.m_Position.x, topLeft.x, 1e-3f);
    EXPECT_NEAR(quad.m_Position.y, topLeft.y, 1e-3f);
    EXPECT_NEAR(quad.m_Angle, kPi / 2, 1e-6f);
}

TEST(TextObjectFitTest, AnEmptyQuadOrBoxStaysFinite) {
    // A quad without width: it grows in height about its centre, and the
    // position stays.
    COrientedQuad line{{10, 10}, CQuad::FromRect(0, -5, 0, 10), 0};
    // Three times a width of 0 is still 0. The position's share of the width can't be worked out
    // by dividing by it, so x must come through unchanged and finite.
    CTextObject::FitQuad(line, 3, 2, 0x80 | 0x400);
    EXPECT_FLOAT_EQ(line.m_Position.x, 10);
    EXPECT_FLOAT_EQ(line.m_Position.y, 10);
    ExpectQuad(line.m_Corners, CQuad::FromRect(0, -10, 0, 20));

    // Fitting an empty quad to the bounds leaves the empty side alone.
    CTextObject object;
    object.SetBounds(CRectF(0, 0, 80, 40), false);
    object.SetTextFlags(0x40 | 0x200);
    object.SetCorners(CQuad::FromRect(0, 0, 0, 20));
    // ResetCorners scales the quad to the size of the bounds. The height goes from 20 to 40, but
    // no factor turns a width of 0 into 80, so that side is skipped; the 40 by 20 quad below can
    // take both.
    object.ResetCorners();
    ExpectQuad(object.GetCorners(), CQuad::FromRect(0, 0, 0, 40));
    object.SetCorners(CQuad::FromRect(0, 0, 40, 20));
    object.ResetCorners();
    ExpectQuad(object.GetCorners(), CQuad::FromRect(0, 0, 80, 40));
}

// With the second argument true, SetBounds scales the quad by new size over old size, so it needs
// an old size. 200 / 100 doubles the width from 50 to 100; with false the step to 400 by 80 is
// stored and the quad stays. A width of 0 then flattens the quad, and giving the bounds a width
// again doesn't bring it back.
TEST(TextObjectBoundsTest, OnlyBoundsWithAWidthAndAHeightAreRescaledFrom) {
    CTextObject object;
    object.SetTextFlags(0x40 | 0x200);
    object.SetCorners(CQuad::FromRect(0, 0, 50, 20));
    object.SetBounds(CRectF(0, 0, 100, 40), true);  // a fresh object only stores them
    ExpectQuad(object.GetCorners(), CQuad::FromRect(0, 0, 50, 20));
    object.SetBounds(CRectF(0, 0, 200, 40), true);
    ExpectQuad(object.GetCorners(), CQuad::FromRect(0, 0, 100, 20));
    object.SetBounds(CRectF(0, 0, 400, 80), false);
    ExpectQuad(object.GetCorners(), CQuad::FromRect(0, 0, 100, 20));
    object.SetBounds(CRectF(0, 0, 0, 80), true);
    object.SetBounds(CRectF(0, 0, 100, 80), true);  // from zero width: stored only
    ExpectQuad(object.GetCorners(), CQuad::FromRect(0, 0, 0, 20));
    ExpectRect(object.GetBounds(), CRectF(0, 0, 100, 80));
}

TEST_F(TextObjectTest, LayoutGrowsTheBoxAndTheQuadToTheText) {
    const int noWrap = misc::anim::kTextDefaultFlags & ~misc::anim::kTextWrap;
    // In the font, eight letters are 80 wide and a line is 20 high. Wrapped at 35, three cells of
    // 10 fit, giving lines at 0, 24 and 48 and a height of 48 + 20 = 68. Layout also moves the box
    // to the origin: the declared (10, 20) comes out as (0, 0).
    struct Case {
        const char* name;
        int flags;
        CRectF declared;
        const char* text;
        CRectF bounds;
        CQuad world;  // from a quad of the declared size centred on (300, 200)
    } cases[] = {
        {"short text keeps the declared size", noWrap, {10, 20, 200, 50}, "ab", {0, 0, 200, 50},
         Around(300, 200, 200, 50)},
        {"wide text grows to both sides", noWrap, {0, 0, 40, 20}, "abcdefgh", {0, 0, 80, 20},
         Around(300, 200, 80, 20)},
        {"left and top edges stay", 0x2 | 0x10 | 0x40 | 0x200, {0, 0, 40, 10}, "abcdefgh", {0, 0, 80, 20},
         CQuad::FromRect(280, 195, 80, 20)},
        // Wrapped: the width stays and the height reaches the last line
        // ("ab " "cd " "ef" at 0, 24, 48).
        {"wrapped text grows down from the top", 0x1000 | 0x1 | 0x8 | 0x80 | 0x200, {0, 0, 35, 10}, "ab cd ef",
         {0, 0, 35, 68}, CQuad::FromRect(282.5f, 195, 35, 68)},
        {"empty wrapped text keeps the box", 0x1000 | 0x80 | 0x400, {0, 0, 35, 10}, "", {0, 0, 35, 10},
         Around(300, 200, 35, 10)},
        // Half-pixel sizes are rounded away from zero before measuring.
        {"rounded box", noWrap, {0, 0, 40.5f, 20.4f}, "ab", {0, 0, 41, 20}, Around(300, 200, 41, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextItem item("grid", c.flags, c.declared, c.text, {300, 200},
                      Around(0, 0, c.declared.width, c.declared.height));
        CTextObject object;
        object.LoadFromDeclaration(item.Item(), nullptr);
        EXPECT_EQ(object.GetFont(), Grid());
        EXPECT_EQ(object.GetSourceText(), c.text);
        ExpectRect(object.GetBounds(), c.bounds);
        ExpectQuad(object.GetOrientedQuad().GetWorldCorners(), c.world);
    }
}

TEST_F(TextObjectTest, LoadTakesThePayloadAndExpandsTheText) {
    // The bytes C3 A9 are UTF-8 for U+00E9, and a doubled dollar sign stands for one, as a single
    // one can introduce a string table id.
    TextItem item("grid", 0x1 | 0x8 | 0x40 | 0x200, {0, 0, 100, 20}, "caf\xC3\xA9 $$5", {0, 0},
                  CQuad::FromRect(0, 0, 100, 20));
    item.Text().m_BackgroundId.Assign("frame-that-is-not-declared");
    CTextObject object;
    object.LoadFromDeclaration(item.Item(), nullptr);
    EXPECT_EQ(object.GetText(), u"caf\u00E9 $5");
    EXPECT_STREQ(object.GetFontName().Chars(), "grid");
    // A background id that finds no texture leaves the name empty as well, so name and pointer
    // agree.
    EXPECT_EQ(object.GetBackground(), nullptr);
    EXPECT_TRUE(object.GetBackgroundName().IsEmpty());
    EXPECT_EQ(object.GetBackgroundColor().ToArgb(), 0xFF0A141Eu);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(object.GetInsets()[i], 3);
    EXPECT_EQ(object.GetTextFlags(), 0x1 | 0x8 | 0x40 | 0x200);
    EXPECT_STREQ(object.GetTypeName(), "text");
    EXPECT_EQ(object.GetCommandFlags(), 0);

    // Wide text goes through the same expansion, but there is no source string to keep for it, so
    // the source is emptied rather than left at the old text.
    object.SetWideText(u"x$$y");
    EXPECT_EQ(object.GetText(), u"x$y");
    EXPECT_TRUE(object.GetSourceText().empty());

    // An unknown font keeps the current one; a fresh object has none and
    // lays nothing out.
    object.SetFont(ClipId("no-such-font"));
    EXPECT_EQ(object.GetFont(), Grid());
    // The text would need 80 pixels, but without a font nothing is measured: the box keeps its 10
    // by 10 size and even its origin (7, 8), which a layout would have set to (0, 0).
    TextItem lost("no-such-font", 0x2 | 0x10 | 0x80 | 0x400, {7, 8, 10, 10}, "abcdefgh", {0, 0},
                  CQuad::FromRect(0, 0, 10, 10));
    CTextObject fontless;
    fontless.LoadFromDeclaration(lost.Item(), nullptr);
    EXPECT_EQ(fontless.GetFont(), nullptr);
    EXPECT_TRUE(fontless.GetFontName().IsEmpty());
    ExpectRect(fontless.GetBounds(), CRectF(7, 8, 10, 10));
}

TEST_F(TextObjectTest, TheStringTableExpandsIds) {
    TempDir dir;
    ScopedCurrentDir cd(dir.Path());
    // The table reads its file from a path relative to the current directory, hence the temporary
    // one made current above.
    std::filesystem::create_directories("properties");
    ASSERT_TRUE(WriteFileBytes("properties/strings.xml",
                               "<?xml version=\"1.0\" encoding=\"utf-8\"?><strings><s id=\"7\">abcd</s></strings>"));
    CVirtualFileSystem files;
    CStringTable::GetInstance().Load(files);
    CTextObject object;
    object.SetFontPtr(Grid());
    object.SetTextFlags(0x1 | 0x8 | 0x40 | 0x200);
    object.SetText("[$7]");
    // Unloading before the checks proves that the text was expanded when it was set and is held by
    // the object; it also keeps the process-wide table from reaching other tests.
    CStringTable::GetInstance().Unload();
    EXPECT_EQ(object.GetText(), u"[abcd]");
    EXPECT_EQ(object.GetSourceText(), "[$7]");
}

TEST_F(TextObjectTest, KeyPointsGrowWithTheBoxAndKeepTheirSizeWhilePlaying) {
    const int flags = 0x1 | 0x8 | 0x80 | 0x400;
    TextItem item("grid", flags, {0, 0, 20, 20}, "ab", {50, 50}, Around(0, 0, 20, 20),
                  {{0, {50, 50}, Around(0, 0, 20, 20)}, {1000, {150, 50}, Around(0, 0, 40, 20)}});
    CTextObject object;
    object.LoadFromDeclaration(item.Item(), nullptr);
    ExpectRect(object.GetBounds(), CRectF(0, 0, 20, 20));
    object.Play();
    // Playing is halfway between the keys when the text changes, so the growth has to reach a key
    // not yet arrived at: 60 / 20 = 3 turns the second key's width of 40 into 120.
    Frame(500);
    object.UpdateIfTimeChanged(m_Identity);
    // The text grows the box from 20 to 60 wide: the remaining keys are
    // three times as wide about their centres; the blob's keys are left alone.
    object.SetText("abcdef");
    ExpectRect(object.GetBounds(), CRectF(0, 0, 60, 20));
    // After growing, the object has keys of its own; scaling the record's array in place would
    // also change whatever else is loaded from it.
    EXPECT_NE(object.GetKeyPoints(), item.Keys());
    ExpectQuad(object.GetKeyPoints()[1].m_Corners, Around(0, 0, 120, 20));
    ExpectQuad(item.Keys()[1].m_Corners, Around(0, 0, 40, 20));
    // 500 and 600 add up to 1100, past the key at 1000, so the object rests at (150, 50) with that
    // key's enlarged corners.
    Frame(600);
    object.UpdateIfTimeChanged(m_Identity);
    ExpectQuad(object.GetOrientedQuad().GetWorldCorners(), Around(150, 50, 120, 20));

    // A clone has its own copy of the grown keys and everything else.
    std::unique_ptr<misc::anim::CClipObject> clone(object.Clone());
    auto* copy = dynamic_cast<CTextObject*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetKeyPoints(), object.GetKeyPoints());
    ExpectQuad(copy->GetKeyPoints()[1].m_Corners, Around(0, 0, 120, 20));
    EXPECT_EQ(copy->GetText(), u"abcdef");
    EXPECT_EQ(copy->GetSourceText(), "abcdef");
    EXPECT_EQ(copy->GetFont(), Grid());
    EXPECT_EQ(copy->GetTextFlags(), flags);
    ExpectRect(copy->GetBounds(), CRectF(0, 0, 60, 20));
    EXPECT_EQ(copy->GetBackgroundColor().ToArgb(), 0xFF0A141Eu);
    EXPECT_FLOAT_EQ(copy->GetInsets()[2], 3);
    ExpectQuad(copy->GetCorners(), object.GetCorners());
}

// Drawing on the null device: the glyphs on "box", backgrounds by name
// from the declared textures ("strip" is 40 x 20).
class TextObjectDrawTest : public ClipDrawFixture {
protected:
    static void SetUpTestSuite() { LoadGridFont(); }
    void SetUp() override {
        ClipDrawFixture::SetUp();
        // The font is copied so that its texture can be replaced without touching the one in the
        // manager. The base SetUp has to run first, as the texture "box" is looked up next.
        m_Font = *Grid();
        m_Font.m_Texture = CTextureManager::GetInstance().GetTexture("box");
    }

    // "ab" in a 40 x 20 box at (100, 50) over "strip", the quad at a scale
    // of the box.
    std::unique_ptr<CTextObject> Label(float scale = 1) {
        auto object = std::make_unique<CTextObject>();
        object->SetFontPtr(&m_Font);
        object->SetTextFlags(0x1 | 0x8 | 0x40 | 0x200);
        object->SetBounds(CRectF(0, 0, 40, 20), false);
        object->SetCorners(CQuad::FromRect(0, 0, 40 * scale, 20 * scale));
        object->SetPosition(CVector2(100, 50));
        object->SetBackground(ClipId("strip"));
        // The insets are left, top, right and bottom, and widen the background beyond the box:
        // with 40 by 20 it spans -10 to 40 and -4 to 20 + 6 = 26.
        object->SetInsets(10, 4, 0, 6);
        // The text is set last, when the font, flags and bounds it is laid out with are in place.
        // "ab" is 20 by 20 and fits the 40 by 20 box, so the quad keeps the scale given.
        object->SetWideText(u"ab");
        return object;
    }

    // The draws on the first texture drawn (the background) and the others.
    struct Parts {
        std::vector<platform::NullDraw> background, glyphs;
    };
    Parts Drawn(CTextObject& object) {
        object.Draw(*renderer);
        Parts parts;
        const std::vector<platform::NullDraw> draws = TakeDraws();
        // Sorts by the texture of the first draw, which is the background since that is drawn
        // first; for an object without a background the glyphs would end up in that part. With no
        // draws the loop body doesn't run, so draws[0] is not touched.
        for (const auto& draw : draws)
            (draw.texture0 == draws[0].texture0 ? parts.background : parts.glyphs).push_back(draw);
        return parts;
    }

    graphics::CFont m_Font;
};

void ExpectExtent(const Extent& e, const CRectF& expected) {
    EXPECT_FLOAT_EQ(e.left, expected.x);
    EXPECT_FLOAT_EQ(e.top, expected.y);
    EXPECT_FLOAT_EQ(e.right - e.left, expected.width);
    EXPECT_FLOAT_EQ(e.bottom - e.top, expected.height);
}

TEST_F(TextObjectDrawTest, BackgroundThenGlyphsFillThePlacedQuad) {
    // Box space: the background spans (-10, -4) to (40, 26), the glyphs of
    // "ab" (0, 2) to (18, 18).
    struct Case {
        const char* name;
        float scale;
        int flip;
        // Unscaled, the background starts at 100 - 10 = 90 and 50 - 4 = 46. Flip 1 mirrors within
        // the 40 wide box, so glyphs from 0 to 18 land on 22 to 40, x = 122; flip 2 turns a
        // background from -4 to 26 into -6 to 24, y = 44. The glyphs from 2 to 18 are centred in
        // the height of 20 and stay.
        CRectF background, glyphs;
    } cases[] = {
        {"unscaled", 1, 0, {90, 46, 50, 30}, {100, 52, 18, 16}},
        {"twice the box", 2, 0, {80, 42, 100, 60}, {100, 54, 36, 32}},
        {"mirrored left-right", 1, 1, {100, 46, 50, 30}, {122, 52, 18, 16}},
        {"mirrored top-bottom", 1, 2, {90, 44, 50, 30}, {100, 52, 18, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = Label(c.scale);
        EXPECT_STREQ(label->GetBackgroundName().Chars(), "strip");
        label->SetFlags(c.flip);
        const Parts parts = Drawn(*label);
        ExpectExtent(ExtentOf(parts.background), c.background);
        ExpectExtent(ExtentOf(parts.glyphs), c.glyphs);
    }
}

TEST_F(TextObjectDrawTest, ColoursAndAnAdditiveObjectLeaveSiblingsAlone) {
    auto label = Label();
    CColor backgroundColor, textColor;
    backgroundColor.Set(128, 255, 0, 0);
    textColor.Set(255, 0, 255, 0);
    label->SetBackgroundColor(backgroundColor);
    label->SetColor(textColor);
    label->SetAdditive(true);
    const Parts additive = Drawn(*label);
    // The blend mode belongs to the renderer, so the additive object has to put it back, or the
    // sibling drawn next could inherit it.
    EXPECT_EQ(renderer->GetBlendMode(), BlendNormal);
    const Parts sibling = Drawn(*Label());
    for (const Parts* parts : {&additive, &sibling}) {
        ASSERT_FALSE(parts->background.empty());
        ASSERT_FALSE(parts->glyphs.empty());
    }
    EXPECT_EQ(additive.background[0].vertices[0].diffuse, 0x80FF0000u);
    EXPECT_EQ(additive.glyphs[0].vertices[0].diffuse, 0xFF00FF00u);
    for (const auto* draw : {&additive.background[0], &additive.glyphs[0]}) {
        EXPECT_EQ(draw->srcBlend, 5u);
        EXPECT_EQ(draw->destBlend, 2u);  // additive
    }
    for (const auto* draw : {&sibling.background[0], &sibling.glyphs[0]}) {
        EXPECT_EQ(draw->srcBlend, 5u);
        EXPECT_EQ(draw->destBlend, 6u);  // normal
    }
}

TEST_F(TextObjectDrawTest, HiddenObjectsDrawNothingAndFontlessOnesOnlyTheirBackground) {
    auto hidden = Label();
    hidden->SetVisible(false);
    const Parts none = Drawn(*hidden);
    EXPECT_TRUE(none.background.empty() && none.glyphs.empty());

    // The font id names no font: only the background is drawn.
    TextItem item("no-such-font", misc::anim::kTextDefaultFlags, {0, 0, 40, 20}, "ab", {100, 50},
                  CQuad::FromRect(0, 0, 40, 20));
    item.Text().m_BackgroundId.Assign("strip");
    item.Text().m_BackgroundColor = CColor();
    CTextObject fontless;
    fontless.LoadFromDeclaration(item.Item(), nullptr);
    EXPECT_EQ(fontless.GetFont(), nullptr);
    const Parts parts = Drawn(fontless);
    EXPECT_TRUE(parts.glyphs.empty());
    // All four insets of a TextItem are 3, so the box at (100, 50) grows to start at (97, 47) and
    // measure 40 + 6 by 20 + 6.
    ExpectExtent(ExtentOf(parts.background), CRectF(97, 47, 46, 26));

    // A box without a size is drawn unscaled rather than divided by.
    auto empty = Label();
    empty->SetFontPtr(nullptr);
    empty->SetBounds(CRectF(), false);
    // What is left of the background is its insets alone: 10 + 0 wide and 4 + 6 high, starting at
    // (100 - 10, 50 - 4).
    ExpectExtent(ExtentOf(Drawn(*empty).background), CRectF(90, 46, 10, 10));

    // Unknown and empty names give no background.
    fontless.SetBackground(ClipId("missing"));
    EXPECT_EQ(fontless.GetBackground(), nullptr);
    // Set again in between, so that the null afterwards is due to the empty name and not left over
    // from the unknown one.
    fontless.SetBackground(ClipId("strip"));
    fontless.SetBackground(ClipId(""));
    EXPECT_EQ(fontless.GetBackground(), nullptr);
    EXPECT_TRUE(fontless.GetBackgroundName().IsEmpty());
}

} // namespace
} // namespace bf::test
