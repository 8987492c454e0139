// A generated demo font drawn for real on the OpenGL device in SDL's
// offscreen driver: each glyph's pixels are its atlas texels at the place
// its rectangle and top offset say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "GraphicsTestSupport.h"
#include "graphics/Font.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Renderer.h"
#include "support/TestSupport.h"

using namespace bf;

namespace {

// The back buffer and the source size are both set from these two values, so a text coordinate is
// also a pixel coordinate.
constexpr int kWidth = 200;
constexpr int kHeight = 100;

// SetUp loads a font description and its atlas image, copies the atlas into a device texture and
// opens a frame. The decoded atlas stays in memory as the reference that the captured pixels are
// compared with.
class TextRenderGlTest : public ::testing::Test {
protected:
    std::unique_ptr<test::OpenGlWindow> window;
    std::unique_ptr<CRenderer> renderer;
    test::FakeTextures textures;
    test::FakeSurface surface;
    test::FakeTexture texture;
    graphics::FontBlob blob;
    graphics::CFont font;
    CImageBuffer atlas;

    void SetUp() override {
        window = std::make_unique<test::OpenGlWindow>(kWidth, kHeight);
        ASSERT_NE(window->Window(), nullptr);
        renderer = std::make_unique<CRenderer>();
        renderer->SetSourceSize(kWidth, kHeight);
        ASSERT_TRUE(renderer->SetMode(false, true, kWidth, kHeight));
        ASSERT_FALSE(renderer->IsDeviceLost()) << "no OpenGL device in the offscreen driver";

        const std::string folder = test::FixturePath("../../data/fonts/");
        const std::string png = test::ReadFileBytes(folder + "font_button.png");
        misc::imagelib::CPNGDecoder decoder;
        // The image is decoded first because compiling the description needs the atlas width and
        // height.
        ASSERT_TRUE(decoder.DecodeFromMemory(png.data(), png.size(), atlas));
        const std::string xml = test::ReadFileBytes(folder + "font_button.xml");
        ASSERT_FALSE(xml.empty());
        graphics::CompileFontDescription(xml.data(), xml.size(), atlas.width, atlas.height, "font_button", blob);
        font.SetData(blob.Data());

        platform::IDevice* device = CD3DDevice::GetInstance().GetDevice();
        ASSERT_EQ(device->CreateTexture(static_cast<uint32_t>(atlas.width), static_cast<uint32_t>(atlas.height), 1, 0,
                                        platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED, &surface.texture),
                  platform::D3D_OK);
        platform::LockedRect locked;
        ASSERT_EQ(surface.texture->LockRect(0, &locked, nullptr, 0), platform::D3D_OK);
        // Rows are copied one at a time because the pitch of the locked texture may be larger than
        // the atlas row. The pitch counts bytes, while the atlas pointer steps in pixels of 4
        // bytes.
        for (int y = 0; y < atlas.height; ++y)
            std::memcpy(static_cast<char*>(locked.bits) + y * locked.pitch, atlas.pixels + y * atlas.width,
                        static_cast<size_t>(atlas.width) * 4);
        ASSERT_EQ(surface.texture->UnlockRect(0), platform::D3D_OK);
        surface.width = atlas.width;
        surface.height = atlas.height;
        texture.surface = &surface;
        font.m_Texture = test::AsTexture(&texture);
        ASSERT_TRUE(renderer->BeginFrame());
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, so the renderer and the
        // texture may not exist yet.
        if (renderer) {
            renderer->EndFrame();
            if (surface.texture) {
                // The batch is told before the texture is released, so that it does not keep using
                // a texture that is gone.
                renderer->GetRenderBatch()->OnTextureRelease(surface.texture);
                surface.texture->Release();
            }
            renderer->ReleaseDevice(false);
        }
        // The renderer goes before the window it draws to.
        renderer.reset();
        window.reset();
    }
};

} // namespace

// The test repeats the layout by hand, moving a pen through the text, and compares every texel of
// each glyph with the captured pixel at its place. Over black, full red blended by the texel's
// alpha leaves a red value equal to that alpha.
TEST_F(TextRenderGlTest, GlyphPixelsAreTheAtlasTexelsAtTheGlyphRectangle) {
    renderer->Clear(CColor::FromArgb(0xFF000000u));
    const CRect box(20, 10, 150, 60);
    const std::u16string text = u"Hg";
    ASSERT_TRUE(renderer->DrawTextBox(&font, text, box, 0, 0, CColor(), CColor::FromArgb(0), CColor(),
                                      CColor::FromArgb(0), -1, -1));
    unsigned* pixels = nullptr;
    unsigned width = 0, height = 0;
    // The empty rectangle captures the whole back buffer. The array belongs to the caller and is
    // freed at the end of the test.
    ASSERT_TRUE(renderer->CaptureBackBuffer(pixels, width, height, CRect()));
    ASSERT_EQ(width, static_cast<unsigned>(kWidth));

    int pen = 0, lit = 0;
    char16_t previous = 0;
    for (char16_t c : text) {
        const graphics::FontGlyph* glyph = font.FindGlyph(c);
        ASSERT_NE(glyph, nullptr);
        // Kerning depends on the previous character, so it moves the pen before the glyph is
        // placed; the advance and the symbol gap follow afterwards. The first glyph has 0 as its
        // predecessor.
        pen += font.GetKerning(glyph, previous);
        previous = c;
        // The glyph image includes the left padding, so it starts that far left of the pen.
        const int left = box.x + pen - font.GetPaddingLeft(), top = box.y + glyph->m_TopOffset;
        for (int y = 0; y < glyph->m_Rect.height; ++y)
            for (int x = 0; x < glyph->m_Rect.width; ++x) {
                const uint32_t texel = atlas.pixels[(glyph->m_Rect.y + y) * atlas.width + glyph->m_Rect.x + x];
                const int coverage = static_cast<int>(texel >> 24);
                const int red = static_cast<int>(pixels[(top + y) * kWidth + left + x] >> 16 & 0xFF);
                // The tolerance of 2 leaves room for rounding in blending.
                EXPECT_NEAR(red, coverage, 2) << char(c) << " at " << x << "," << y;
                // Texels above half coverage are counted, because an empty atlas on a black screen
                // would pass every comparison above. The check after the loop demands more than 20
                // of them.
                lit += coverage > 128;
            }
        pen += glyph->m_Advance + font.GetSymbolGap();
    }
    EXPECT_GT(lit, 20);
    // Nothing lands left of the first glyph's rectangle or above the line.
    for (int y = 0; y < kHeight; ++y)
        EXPECT_EQ(pixels[y * kWidth + box.x - font.GetPaddingLeft() - 1] & 0xFFFFFF, 0u) << y;
    // This is row 9, just above the box; the mask leaves out the alpha of the cleared background.
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(pixels[(box.y - 1) * kWidth + x] & 0xFFFFFF, 0u) << x;
    delete[] pixels;
}
