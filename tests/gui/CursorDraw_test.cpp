// Cursor drawing on the null device: the drawn cursor centred on the pointer
// in custom mode (view clamping, the bars in windowed mode, frozen, hidden,
// missing images) and the icon beside the system cursor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/StandaloneApplicationWindows.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bf {
namespace {

using platform::NullDevice;

// The screen rectangle a draw covers: the extent of its vertices, back from
// the half-pixel offset.
struct Extent {
    float left, top, right, bottom;
};
Extent ExtentOf(const platform::NullDraw& draw) {
    Extent e{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& v : draw.vertices) {
        e.left = std::min(e.left, v.x + 0.5f);
        e.top = std::min(e.top, v.y + 0.5f);
        e.right = std::max(e.right, v.x + 0.5f);
        e.bottom = std::max(e.bottom, v.y + 0.5f);
    }
    return e;
}

// A 1920 x 1080 window showing a 480 x 540 design space: scale 2, bars of
// 480 pixels left and right, so the view is (480, 0, 960, 1080). Declared: the
// pointer (16 x 12), the game's magnifier (10 x 10) and its icon (8 x 6);
// the hand and the hand-point icon are not declared.
class CursorDrawTest : public ::testing::Test {
protected:
    test::NullDeviceWindow window{1920, 1080};
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();
    std::unique_ptr<core::CStandaloneApplicationWindows> system;
    std::vector<uint8_t> blob;
    std::unique_ptr<CTextureDeclarations> declarations;
    std::string pointerTexture, iconTexture;

    void SetUp() override {
        system = std::make_unique<core::CStandaloneApplicationWindows>(false);
        // The time manager keeps the clock after the test: it lives on.
        static CManualTimeSource clock{1000};
        CTimeManager::GetInstance().SetTimeSource(clock);
        CTimeManager::GetInstance().Update();
        CTextureManager::GetInstance().ResetForTests();
        renderer->SetSourceSize(480, 540);
        ASSERT_TRUE(renderer->SetMode(false, true, 1920, 1080));
        blob = test::MakeBlob({{"cursors/pointer.png", 16, 12}, {"cursors/magnifier.png", 10, 10},
                               {"cursors/icon.png", 8, 6}},
                              {{"gui_cursors_icon_magnifier", 2},
                               {"gui_cursors_magnifier", 1},
                               {"gui_cursors_pointer", 0}});
        declarations = std::make_unique<CTextureDeclarations>(blob.data(), uint32_t(blob.size()));
        CTextureManager::GetInstance().BuildTextures(*declarations);
        ASSERT_TRUE(CTextureManager::GetInstance().IsBuilt());

        // The built-in table again, now with textures, plus the game's set.
        CCursorManager& m = manager();
        m.ReplaceCursors(CCursorSet());
        CCursorSet game;
        game.Add(test::CursorEntry(2, "gui_cursors_magnifier", "gui_cursors_icon_magnifier"));
        game.Add(test::CursorEntry(3, "gui_cursors_magnifier_puzzle", ""));
        game.Add(test::CursorEntry(5, "gui_cursors_hand_fist", "gui_cursors_icon_hand_point"));
        m.AddCursors(game);
        m.SetHidden(false);
        m.SetFrozen(false);
        m.SetCustomCursor(true);
        m.SetCursor(kCursorPointer);
        ASSERT_TRUE(renderer->BeginFrame());
        // The device textures the pointer and the icon are drawn with.
        NullDevice().ClearRecord();
        CTextureManager::GetInstance().GetTexture("gui_cursors_pointer")->GetSurface()->GetD3DTexture();
        CTextureManager::GetInstance().GetTexture("gui_cursors_icon_magnifier")->GetSurface()->GetD3DTexture();
        pointerTexture = test::CreatedTextureName(0);
        iconTexture = test::CreatedTextureName(1);
        ASSERT_FALSE(pointerTexture.empty());
        ASSERT_FALSE(iconTexture.empty());
        NullDevice().ClearRecord();
    }
    void TearDown() override {
        renderer->EndFrame();
        renderer->ReleaseDevice(false);
        // No entry keeps a handle of the textures about to go.
        CTextureManager::GetInstance().ResetForTests();
        manager().ReplaceCursors(CCursorSet());
        manager().SetCustomCursor(false);
        system.reset();
    }
    static CCursorManager& manager() { return CCursorManager::GetInstance(); }

    // Draws the cursor with the pointer at the screen point and returns the
    // draws that reached the device.
    const std::vector<platform::NullDraw>& DrawAt(int x, int y) {
        platform::headless::SetCursorPosition(x, y);
        manager().Draw(*renderer);
        renderer->Flush();
        return NullDevice().Draws();
    }
};

TEST_F(CursorDrawTest, CustomCursorIsCentredOnThePointerClampedToTheView) {
    manager().Apply();
    EXPECT_EQ(platform::headless::GetState().cursorId, 0); // the system cursor is hidden
    // Design points become screen pixels as 2 * p + (480, 0); the 16 x 12
    // pointer spans (p - (8, 6)) to (p + (8, 6)) in design units.
    const struct {
        bool fullscreen;
        int x, y;    // the pointer on the screen
        bool drawn;  // false: over the bars of a window
        int px, py;  // the design point the image is centred on
    } cases[] = {
        {false, 511, 41, true, 15, 20},     // inside: (31, 41) / 2, truncated
        {false, 480, 0, true, 0, 0},        // the view's top-left corner
        {false, 1440, 1080, true, 480, 540}, // its bottom-right edge
        {false, 479, 41, false, 0, 0},      // the left bar
        {false, 600, 1081, false, 0, 0},    // below the view
        {true, 20, 41, true, 0, 20},        // full screen: clamped to the left edge
        {true, 1900, -5, true, 480, 0},     // and to the right and top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.fullscreen ? " fullscreen" : ""));
        renderer->EndFrame();
        ASSERT_TRUE(renderer->SetMode(c.fullscreen, true, 1920, 1080));
        ASSERT_TRUE(renderer->BeginFrame());
        NullDevice().ClearRecord();
        const auto& draws = DrawAt(c.x, c.y);
        if (!c.drawn) {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_EQ(draws[0].vertices.size(), 6u);
        EXPECT_EQ(draws[0].texture0, pointerTexture);
        EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFFFFFFFFu);
        const Extent e = ExtentOf(draws[0]);
        EXPECT_FLOAT_EQ(e.left, 2.0f * (c.px - 8) + 480);
        EXPECT_FLOAT_EQ(e.top, 2.0f * (c.py - 6));
        EXPECT_FLOAT_EQ(e.right, 2.0f * (c.px + 8) + 480);
        EXPECT_FLOAT_EQ(e.bottom, 2.0f * (c.py + 6));
    }
}

TEST_F(CursorDrawTest, FrozenHiddenUnappliedAndMissingImagesDrawNothing) {
    // Nothing applied since the table was replaced.
    EXPECT_TRUE(DrawAt(511, 41).empty());

    manager().Apply();
    manager().SetFrozen(true);
    EXPECT_TRUE(DrawAt(511, 41).empty());
    // Frozen also keeps Apply from choosing another image.
    manager().SetCursor(2);
    manager().Apply();
    manager().SetFrozen(false);
    ASSERT_EQ(DrawAt(511, 41).size(), 1u);
    EXPECT_FLOAT_EQ(ExtentOf(NullDevice().Draws()[0]).right - ExtentOf(NullDevice().Draws()[0]).left, 32);
    NullDevice().ClearRecord();

    manager().SetHidden(true);
    EXPECT_TRUE(DrawAt(511, 41).empty());
    manager().SetHidden(false);

    // The hand and the game's cursor 3 are not declared.
    for (int id : {kCursorHand, 3}) {
        manager().SetCursor(id);
        manager().Apply();
        EXPECT_TRUE(DrawAt(511, 41).empty()) << id;
    }
}

TEST_F(CursorDrawTest, SystemModeDrawsTheIconBesideThePointer) {
    manager().SetCustomCursor(false);
    manager().OnMouseMove(CPoint(10, 5));
    manager().SetCursor(2);
    manager().Apply();
    EXPECT_EQ(platform::headless::GetState().cursorId, platform::IDC_ARROW);
    // The screen pointer does not matter here: the icon follows the design
    // position of the last move, its top-left corner 9 units right and down.
    const Extent expected{2.0f * 19 + 480, 2.0f * 14, 2.0f * 27 + 480, 2.0f * 20};
    for (bool hiddenAndFrozen : {false, true}) {
        SCOPED_TRACE(hiddenAndFrozen ? "hidden and frozen" : "shown");
        manager().SetHidden(hiddenAndFrozen);
        manager().SetFrozen(hiddenAndFrozen);
        NullDevice().ClearRecord();
        const auto& draws = DrawAt(0, 0);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].texture0, iconTexture);
        const Extent e = ExtentOf(draws[0]);
        EXPECT_FLOAT_EQ(e.left, expected.left);
        EXPECT_FLOAT_EQ(e.top, expected.top);
        EXPECT_FLOAT_EQ(e.right, expected.right);
        EXPECT_FLOAT_EQ(e.bottom, expected.bottom);
    }
    manager().SetHidden(false);
    manager().SetFrozen(false);

    // No icon, or an icon image that is not declared: nothing beside the arrow.
    for (int id : {kCursorPointer, 5}) {
        manager().SetCursor(id);
        manager().Apply();
        NullDevice().ClearRecord();
        EXPECT_TRUE(DrawAt(0, 0).empty()) << id;
    }

    // The custom-cursor option takes effect at the next apply, no move needed.
    manager().SetCursor(2);
    manager().SetCustomCursor(true);
    manager().Apply();
    NullDevice().ClearRecord();
    const auto& draws = DrawAt(511, 41);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(ExtentOf(draws[0]).left, 2.0f * (15 - 5) + 480);
}

// The table loaded before the textures exist (the manager touched early in
// the start-up) shows the images from the first apply after they are built.
TEST_F(CursorDrawTest, ImagesMissingWhenLoadedAreFoundOnceTheTexturesExist) {
    CTextureManager::GetInstance().ResetForTests();
    manager().ReplaceCursors(CCursorSet());
    manager().Apply();
    EXPECT_TRUE(DrawAt(511, 41).empty());

    CTextureManager::GetInstance().BuildTextures(*declarations);
    manager().Apply();
    NullDevice().ClearRecord();
    const auto& draws = DrawAt(511, 41);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(ExtentOf(draws[0]).left, 2.0f * (15 - 8) + 480);
}

// The demo's declarations name every cursor image the table and the game's
// set use: 32 x 32 cursors and 16 x 16 icons, sized from their files, which
// decode to pictures with transparent surroundings.
TEST(DemoCursors, EveryNamedCursorImageIsDeclaredAndDecodes) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(test::FixturePath("../../data").c_str()), 0);
    CVirtualFileSystem files;
    CTextureDeclarations declarations;
    const bool built = declarations.BuildFromXml(CTextureDeclarations::kXmlPath, files);
    CTextureManager& textures = CTextureManager::GetInstance();
    textures.ResetForTests();
    if (built) textures.BuildTextures(declarations);
    const struct {
        const char* name;
        int size;
    } images[] = {{"gui_cursors_pointer", 32},         {"gui_cursors_hand", 32},
                  {"gui_cursors_text", 32},            {"gui_cursors_hourglass", 32},
                  {"gui_cursors_pointer_gear", 32},    {"gui_cursors_magnifier", 32},
                  {"gui_cursors_magnifier_puzzle", 32}, {"gui_cursors_magic", 32},
                  {"gui_cursors_hand_fist", 32},       {"gui_cursors_icon_gear", 16},
                  {"gui_cursors_icon_magnifier", 16},  {"gui_cursors_icon_boy", 16},
                  {"gui_cursors_icon_hand_point", 16}};
    for (const auto& image : images) {
        SCOPED_TRACE(image.name);
        const CTexture* texture = built ? textures.GetTexture(image.name) : nullptr;
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), image.size);
        EXPECT_EQ(texture->GetHeight(), image.size);
        CImageBuffer pixels;
        ASSERT_TRUE(misc::imagelib::LoadImage(texture->GetFilePath(), pixels));
        ASSERT_EQ(pixels.width, image.size);
        ASSERT_EQ(pixels.height, image.size);
        const uint32_t* begin = pixels.pixels;
        const uint32_t* end = begin + image.size * image.size;
        EXPECT_EQ(pixels.pixels[0] >> 24, 0u);
        EXPECT_TRUE(std::any_of(begin, end, [](uint32_t argb) { return argb >> 24 == 0xFF; }));
    }
    textures.ResetForTests();
    ASSERT_EQ(chdir(previous), 0);
}

} // namespace
} // namespace bf
