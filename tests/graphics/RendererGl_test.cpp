// The renderer on the OpenGL device, drawn for real in SDL's offscreen
// driver and read back from the back buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "GraphicsTestSupport.h"
#include "graphics/Renderer.h"

using namespace bf;

namespace {

// The source size is set to the same values in SetUp, so one design unit is one pixel unless a
// test changes it.
constexpr int kWindowWidth = 200;
constexpr int kWindowHeight = 100;

CColor Argb(int a, int r, int g, int b) {
    CColor c;
    c.Set(a, r, g, b);
    return c;
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    // Compares blue, green and red, at shifts 0, 8 and 16. Alpha is left out, so expected values
    // can be written as plain RGB. The default tolerance of 2 per channel absorbs rounding in
    // blending.
    for (int shift = 0; shift < 24; shift += 8) {
        int a = static_cast<int>(actual >> shift & 0xFF), e = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

// The window is shared by the whole suite, while each test gets its own renderer and device. SetUp
// leaves a frame open and TearDown ends it, so a test that ends the frame itself must begin
// another before it returns.
class RendererGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Window = new test::OpenGlWindow(kWindowWidth, kWindowHeight);
        ASSERT_NE(s_Window->Window(), nullptr);
    }
    static void TearDownTestSuite() {
        delete s_Window;
        s_Window = nullptr;
    }

    void SetUp() override {
        renderer = std::make_unique<CRenderer>();
        renderer->SetSourceSize(kWindowWidth, kWindowHeight);
        ASSERT_TRUE(renderer->SetMode(false, true, kWindowWidth, kWindowHeight));
        // Checked apart from the result of SetMode, since device creation can fail and leave the
        // renderer in the lost state without a false return from initialisation.
        ASSERT_FALSE(renderer->IsDeviceLost()) << "no OpenGL device in the offscreen driver";
        ASSERT_TRUE(renderer->BeginFrame());
    }
    void TearDown() override {
        renderer->EndFrame();
        // Released while the shared window still stands; the window is deleted only after the last
        // test of the suite.
        renderer->ReleaseDevice(false);
    }

    // The back buffer as drawn so far.
    std::vector<uint32_t> Pixels() {
        // CaptureBackBuffer allocates the array and the caller frees it with delete[], hence the
        // copy into a vector. The empty rectangle asks for the whole window. Several tests call
        // this without a Flush, so they also rely on the capture including quads that are still
        // queued.
        unsigned* pixels = nullptr;
        unsigned width = 0, height = 0;
        EXPECT_TRUE(renderer->CaptureBackBuffer(pixels, width, height, CRect()));
        std::vector<uint32_t> out(pixels, pixels + static_cast<size_t>(width) * height);
        delete[] pixels;
        return out;
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
        // Rows follow each other from the top without padding: (175, 25) is element 25 * 200 + 175
        // = 5175. This holds only for a capture of the whole window.
        return pixels[static_cast<size_t>(y) * kWindowWidth + static_cast<size_t>(x)];
    }

    static test::OpenGlWindow* s_Window;
    std::unique_ptr<CRenderer> renderer;
};

test::OpenGlWindow* RendererGlTest::s_Window = nullptr;

} // namespace

TEST_F(RendererGlTest, BlendModesGiveTheExpectedColours) {
    renderer->Clear(Argb(255, 0, 0, 255));
    // Alpha 128 is about half. Normal blending gives red 255 * 128/255 = 128 (0x80) and leaves
    // blue 255 * 127/255 = 127 (0x7F). Additive blending gives the same red but keeps blue at 255.
    struct Case {
        int mode;
        uint32_t expected;
    } cases[] = {
        {BlendNormal, 0x800000u | 0x7F},   // half red over blue
        {BlendAdditive, 0x800000u | 0xFF}, // half red added to blue
        {BlendNone, 0xFF0000u},            // the source replaces
    };
    for (int i = 0; i < 3; ++i) {
        renderer->SetBlendMode(cases[i].mode);
        // The squares start at x = 0, 50 and 100 and are sampled at their centres, 25, 75 and 125.
        // Nothing is drawn from 150 on, so the pixel at 175 must still be the exact clear colour.
        // The mode changes between the quads also show that each queued quad keeps its own blend
        // mode.
        renderer->FillQuad(CQuad::FromRect(static_cast<float>(i * 50), 0, 50, 50), Argb(128, 255, 0, 0));
    }
    const std::vector<uint32_t> pixels = Pixels();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(At(pixels, i * 50 + 25, 25), cases[i].expected)) << "mode " << cases[i].mode;
    EXPECT_TRUE(Near(At(pixels, 175, 25), 0x0000FFu, 0));
}

TEST_F(RendererGlTest, DesignAreaAndBarsLandOnTheirPixels) {
    // A 50 x 50 design space in 200 x 100: scale 2, bars of 50 at the sides.
    renderer->EndFrame();
    // The smaller of 200/50 and 100/50 is the scale, 2. The design space then covers 100 pixels of
    // the width, and the remaining 100 are split into two bars of 50.
    renderer->SetSourceSize(50, 50);
    EXPECT_FLOAT_EQ(renderer->GetAspectK()->x, 2);
    EXPECT_FLOAT_EQ(renderer->GetViewportRect().x, 50);
    ASSERT_TRUE(renderer->BeginFrame());
    // White is used by neither the design area nor the bars, so any pixel the quads miss shows up
    // as an error.
    renderer->Clear(Argb(255, 255, 255, 255));
    // The design space in green, the bars in black, as the frame draws them.
    renderer->FillQuad(CQuad::FromRect(0, 0, 50, 50), Argb(255, 0, 255, 0));
    // The bar width in design units: 50 pixels / 2 = 25. The left bar starts at -25, which lands
    // on pixel -25 * 2 + 50 = 0, and the right one at 50, which lands on 50 * 2 + 50 = 150.
    const float bar = renderer->GetViewportRect().x / renderer->GetAspectK()->x;
    const CColor black = Argb(255, 0, 0, 0);
    renderer->FillQuad(CQuad::FromRect(-bar, 0, bar, 50), black);
    renderer->FillQuad(CQuad::FromRect(50, 0, bar, 50), black);
    const std::vector<uint32_t> pixels = Pixels();
    // The columns are the outermost pixels and the pairs on either side of each edge, 49/50 and
    // 149/150, so a shift of one pixel fails. The rows are the top, the middle and the last.
    for (int y : {0, 50, 99}) {
        EXPECT_TRUE(Near(At(pixels, 0, y), 0x000000u, 0));
        EXPECT_TRUE(Near(At(pixels, 49, y), 0x000000u, 0));
        EXPECT_TRUE(Near(At(pixels, 50, y), 0x00FF00u, 0));
        EXPECT_TRUE(Near(At(pixels, 149, y), 0x00FF00u, 0));
        EXPECT_TRUE(Near(At(pixels, 150, y), 0x000000u, 0));
        EXPECT_TRUE(Near(At(pixels, 199, y), 0x000000u, 0));
    }
}

TEST_F(RendererGlTest, SpriteLandsTexelForTexelAndClipsToItsClip) {
    // A 4 x 4 texture of distinct texels, drawn 1:1 at (10, 20).
    platform::IDevice* device = CD3DDevice::GetInstance().GetDevice();
    test::FakeTextures textures;
    test::FakeSurface surface;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED,
                                    &surface.texture),
              platform::D3D_OK);
    platform::LockedRect locked;
    ASSERT_EQ(surface.texture->LockRect(0, &locked, nullptr, 0), platform::D3D_OK);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            // Red encodes the column and green the row, so a shifted or flipped sprite is noticed.
            // Texel (3, 1) is 0xFFB43C80: red 180, green 60, blue 128.
            uint32_t texel = 0xFF000000u | (x * 60) << 16 | (y * 60) << 8 | 0x80;
            // Rows are stepped by the pitch the device reports, which may be larger than the 16
            // bytes that four texels take.
            std::memcpy(static_cast<char*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch) + x * 4, &texel, 4);
        }
    ASSERT_EQ(surface.texture->UnlockRect(0), platform::D3D_OK);
    surface.width = surface.height = 4;
    test::FakeTexture texture;
    texture.surface = &surface;
    texture.width = texture.height = 4;

    // The source rectangle 0 to 1 spans the whole texture, and opaque white leaves the texel
    // colours unchanged.
    renderer->DrawTexture(test::AsTexture(&texture), CRectF(10, 20, 4, 4), CRectF(0, 0, 1, 1),
                          Argb(255, 255, 255, 255));
    // The same sprite under a clip that keeps its left half.
    renderer->PushState();
    // The clip covers columns 100 and 101 only. The surrounding PushState and PopState keep it
    // from affecting later draws.
    renderer->PushClip(CQuad::FromRect(100, 20, 2, 4));
    renderer->DrawTexture(test::AsTexture(&texture), CRectF(100, 20, 4, 4), CRectF(0, 0, 1, 1),
                          Argb(255, 255, 255, 255));
    renderer->PopState();
    const std::vector<uint32_t> pixels = Pixels();
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            uint32_t expected = (x * 60) << 16 | (y * 60) << 8 | 0x80;
            EXPECT_TRUE(Near(At(pixels, 10 + static_cast<int>(x), 20 + static_cast<int>(y)), expected, 1))
                << x << "," << y;
            // The two columns cut off by the clip must show the background. This test does not
            // call Clear, so it expects the frame to start out black.
            EXPECT_TRUE(Near(At(pixels, 100 + static_cast<int>(x), 20 + static_cast<int>(y)), x < 2 ? expected : 0, 1))
                << "clipped " << x << "," << y;
        }
    // Queued sprites may still refer to the texture, so they are drawn first. The batch is then
    // told that the texture is going, and only after that is the reference from CreateTexture
    // given up.
    renderer->Flush();
    renderer->GetRenderBatch()->OnTextureRelease(surface.texture);
    surface.texture->Release();
}

TEST_F(RendererGlTest, MergedRunsDrawTheSamePixelsAsDrawsInOrder) {
    // Two half-transparent textures, so that the order of overlapping
    // sprites shows in every blended pixel.
    platform::IDevice* device = CD3DDevice::GetInstance().GetDevice();
    test::FakeTextures textures;
    test::FakeSurface surfaces[2];
    test::FakeTexture sprites[2];
    for (uint32_t t = 0; t < 2; ++t) {
        ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED,
                                        &surfaces[t].texture),
                  platform::D3D_OK);
        platform::LockedRect locked;
        ASSERT_EQ(surfaces[t].texture->LockRect(0, &locked, nullptr, 0), platform::D3D_OK);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                // The first texture has alpha 0x90 and red growing by column, the second alpha
                // 0x70 and green growing by row. Neither hides what lies beneath it, so swapping
                // two overlapping sprites changes the result.
                const uint32_t texel = t == 0 ? 0x90000000u | (x * 30) << 16 | 0x40 : 0x70000000u | (y * 30) << 8 | 0xC0;
                std::memcpy(static_cast<char*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch) + x * 4, &texel,
                            4);
            }
        ASSERT_EQ(surfaces[t].texture->UnlockRect(0), platform::D3D_OK);
        surfaces[t].width = surfaces[t].height = 8;
        sprites[t].surface = &surfaces[t];
        sprites[t].width = sprites[t].height = 8;
    }
    // Sprites of alternating textures, some apart and some on top of each
    // other, every fifth added on; drawn as one batch, then with a flush
    // after each so that nothing can be reordered.
    auto draw = [&](bool flushEach) {
        renderer->Clear(Argb(255, 20, 40, 60));
        // The fixed seed gives both passes the same positions. The first step yields 3429651764,
        // from which x = 85 * 0.7 = 59.5 and y = 108 * 0.65 = 70.2. At most x is 178.5 and y
        // 82.55, so the 12-pixel sprites stay inside the window.
        uint32_t seed = 7;
        for (int i = 0; i < 80; ++i) {
            seed = seed * 1103515245u + 12345u;
            const float x = static_cast<float>(seed >> 8 & 0xFF) * 0.7f;
            const float y = static_cast<float>(seed >> 16 & 0x7F) * 0.65f;
            renderer->SetBlendMode(i % 5 == 4 ? BlendAdditive : BlendNormal);
            renderer->DrawTexture(test::AsTexture(&sprites[i % 2]), CRectF(x, y, 12, 12), CRectF(0, 0, 1, 1),
                                  Argb(255, 255, 255, 255));
            if (flushEach)
                renderer->Flush();
        }
        // Read before the final flush, which empties the queue. When every sprite was flushed on
        // its own, nothing is left and the count is 0.
        const size_t runs = renderer->GetRenderBatch()->GetPendingRunCount();
        renderer->Flush();
        return std::make_pair(Pixels(), runs);
    };
    // Both passes run inside the same frame; the Clear at the start of draw wipes the first
    // picture.
    const auto [batched, runs] = draw(false);
    const auto [inOrder, none] = draw(true);
    EXPECT_EQ(none, 0u);
    // Neighbouring sprites never share a texture, so strict order would take 80 runs. Two textures
    // times two blend modes make four combinations, so more than four runs means that some merges
    // were refused.
    EXPECT_LT(runs, 60u); // some merged
    EXPECT_GT(runs, 4u);  // and some were held back by overlaps
    ASSERT_EQ(batched.size(), inOrder.size());
    size_t differing = 0;
    for (size_t i = 0; i < batched.size(); ++i)
        differing += batched[i] != inOrder[i];
    EXPECT_EQ(differing, 0u);
    // Guards against two pictures that agree because nothing was drawn. 0x14283C is the clear
    // colour 20, 40, 60, and more than a quarter of the 20000 pixels must differ from it.
    size_t drawn = 0;
    for (uint32_t pixel : batched)
        drawn += (pixel & 0xFFFFFFu) != 0x14283Cu;
    EXPECT_GT(drawn, batched.size() / 4);
    renderer->Flush();
    for (test::FakeSurface& surface : surfaces) {
        renderer->GetRenderBatch()->OnTextureRelease(surface.texture);
        surface.texture->Release();
    }
}
