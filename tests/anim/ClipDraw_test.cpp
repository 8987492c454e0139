// One clip holding images, a text and a particle emitter, loaded from the
// clip library and drawn for real on the OpenGL device in SDL's offscreen
// driver: placement and scale, the clip region and mirroring, read back as
// pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "ClipTestSupport.h"
#include "anim/Clip.h"
#include "anim/ParticleSystem.h"
#include "core/Declarations.h"
#include "core/TimeManager.h"
#include "graphics/FontManager.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/PngTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bf::test {
namespace {

using misc::anim::CClip;

constexpr int kWidth = 240, kHeight = 160;

const char kParticles[] = R"(<?xml version="1.0" encoding="utf-8"?>
<particles>
  <particle id="blue" flags="4096" emission="1" max_life_particles="1" life_time_max="100000"
            life_time_min="100000" size="1 1 1 0 0" start_color="-16776961" mid_color="-16776961"
            end_color="-16776961" var_color="0" base_var_color="0" tex_id="white"/>
</particles>)";

// 100 x 50 declared. "pic": a 20 x 10 picture, red left and green right
// half, centred at (20, 25); "edge": the same picture across the right side
// of the rectangle; "label": a text box at (50, 2), 40 x 20; "spark": one
// blue 8 x 8 particle at (20, 40).
const char kClips[] = R"(
<Clip id="scene" w="100" h="50">
  <image id="pic" i_id="halves" vis="true"><kp t="0" p="20 25" py="-10 -5 10 -5 10 5 -10 5" c="-1"/></image>
  <image id="edge" i_id="halves" vis="true"><kp t="0" p="95 25" py="-10 -5 10 -5 10 5 -10 5" c="-1"/></image>
  <text id="label" ft="button" tx="Hg" tx_fl="585" bnd="0 0 40 20" vis="true">
    <kp t="0" p="50 2" py="0 0 40 0 40 20 0 20" c="-1"/>
  </text>
  <particle id="spark" p_id="blue" vis="true"><kp t="0" p="20 40" py="-4 -4 4 -4 4 4 -4 4" c="-1"/></particle>
</Clip>
)";

CTexture* ManagedTexture(const CFixedStringBase<char>& name) {
    return CTextureManager::GetInstance().GetTexture(name.Chars());
}

class ClipDrawTest : public ClipClockFixture {
protected:
    std::unique_ptr<OpenGlWindow> window;
    std::unique_ptr<CRenderer> renderer;
    TempDir dir;
    std::unique_ptr<ScopedCurrentDir> cd;
    std::vector<uint8_t> blob;
    std::unique_ptr<CTextureDeclarations> declarations;
    std::vector<uint32_t> pixels;

    void SetUp() override {
        ClipClockFixture::SetUp();
        LoadParticleDeclarations(kParticles);
        LoadClipDeclarations(kClips);

        cd = std::make_unique<ScopedCurrentDir>(dir.Path());
        std::vector<uint32_t> halves(20 * 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) halves[size_t(y * 20 + x)] = x < 10 ? 0xFFFF0000u : 0xFF00FF00u;
        ASSERT_TRUE(WriteFileBytes("halves.png", EncodePng(20, 10, halves)));
        ASSERT_TRUE(WriteFileBytes("white.png", EncodePng(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu))));
        const std::string fonts = FixturePath("../../data/fonts/");
        ASSERT_TRUE(WriteFileBytes("font_button.png", ReadFileBytes(fonts + "font_button.png")));
        ASSERT_TRUE(WriteFileBytes("font_button.xml", ReadFileBytes(fonts + "font_button.xml")));
        CImageBuffer atlas;
        const std::string atlasPng = ReadFileBytes("font_button.png");
        ASSERT_TRUE(misc::imagelib::CPNGDecoder().DecodeFromMemory(atlasPng.data(), atlasPng.size(), atlas));

        blob = MakeBlob({{"font_button.png", atlas.width, atlas.height}, {"halves.png", 20, 10}, {"white.png", 8, 8}},
                        {{"font_button", 0}, {"halves", 1}, {"white", 2}});
        declarations = std::make_unique<CTextureDeclarations>(blob.data(), uint32_t(blob.size()));
        CTextureManager::GetInstance().ResetForTests();
        CTextureManager::GetInstance().BuildTextures(*declarations);
        SetParticleTextureLookup(&ManagedTexture);
        const std::string fontGroup =
            "<?xml version=\"1.0\"?><fonts><font id=\"button\" image=\"font_button\" file=\"font_button.xml\"/></fonts>";
        CDeclarationGroup group;
        group.Parse(fontGroup.data(), fontGroup.size());
        core::CFontManager::GetInstance().LoadGroup(group, nullptr);
        ASSERT_NE(core::CFontManager::GetInstance().FindFont("button"), nullptr);

        window = std::make_unique<OpenGlWindow>(kWidth, kHeight);
        ASSERT_NE(window->Window(), nullptr);
        renderer = std::make_unique<CRenderer>();
        renderer->SetSourceSize(kWidth, kHeight);
        ASSERT_TRUE(renderer->SetMode(false, true, kWidth, kHeight));
        ASSERT_FALSE(renderer->IsDeviceLost()) << "no OpenGL device in the offscreen driver";
    }
    void TearDown() override {
        if (renderer) renderer->ReleaseDevice(false);
        renderer.reset();
        window.reset();
        SetParticleTextureLookup(nullptr);
        CTextureManager::GetInstance().ResetForTests();
    }

    // Draws the clip over black and reads the frame back.
    void DrawFrame(CClip& clip) {
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->Clear(CColor::FromArgb(0xFF000000u));
        clip.Draw(*renderer);
        unsigned* data = nullptr;
        unsigned width = 0, height = 0;
        ASSERT_TRUE(renderer->CaptureBackBuffer(data, width, height, CRect()));
        pixels.assign(data, data + size_t(width) * height);
        delete[] data;
        renderer->EndFrame();
        ASSERT_EQ(width, unsigned(kWidth));
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y * kWidth + x)] & 0xFFFFFFu; }
    // Pixels with all three channels above half, in a window rectangle.
    int WhiteIn(int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t p = At(x, y);
                count += (p >> 16 & 0xFF) > 128 && (p >> 8 & 0xFF) > 128 && (p & 0xFF) > 128;
            }
        return count;
    }
};

TEST_F(ClipDrawTest, PlacedScaledClippedAndMirroredByPixels) {
    CClip clip;
    ASSERT_TRUE(clip.Load("scene", true));
    // Declared (x, y) lands at (2x + 10, 2y + 25); the region is x 10..210,
    // y 25..125.
    clip.SetPosition(CVector2(110, 75));
    clip.SetSize(CVector2(200, 100));
    Frame(16);
    clip.Update();
    DrawFrame(clip);

    // The picture: red 30..50, green 50..70, rows 65..85.
    EXPECT_EQ(At(35, 75), 0xFF0000u);
    EXPECT_EQ(At(65, 75), 0x00FF00u);
    EXPECT_EQ(At(35, 62), 0u);
    EXPECT_EQ(At(25, 75), 0u);
    // The edge picture is cut at the region's right side (210).
    EXPECT_EQ(At(190, 75), 0xFF0000u);
    EXPECT_EQ(At(205, 75), 0x00FF00u);
    EXPECT_EQ(At(215, 75), 0u);
    // The particle: a blue square of 16 around (50, 105).
    EXPECT_EQ(At(50, 105), 0x0000FFu);
    EXPECT_EQ(At(50, 116), 0u);
    // The text lies in its box (from (110, 29) on) and nowhere else.
    const int text = WhiteIn(105, 25, 211, 126);
    EXPECT_GT(text, 30);
    EXPECT_EQ(WhiteIn(0, 0, kWidth, kHeight), text);

    // Mirrored left-right about the position (x -> 220 - x).
    clip.SetFlags(1);
    DrawFrame(clip);
    EXPECT_EQ(At(185, 75), 0xFF0000u);
    EXPECT_EQ(At(155, 75), 0x00FF00u);
    EXPECT_EQ(At(30, 75), 0xFF0000u);
    EXPECT_EQ(At(15, 75), 0x00FF00u);
    EXPECT_EQ(At(5, 75), 0u);
    EXPECT_EQ(At(170, 105), 0x0000FFu);
    EXPECT_NEAR(WhiteIn(9, 25, 116, 126), text, 4);
}

} // namespace
} // namespace bf::test
