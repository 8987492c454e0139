// A decoded WebM frame drawn for real on the OpenGL device in SDL's
// offscreen driver: at 1:1 the back buffer holds the frame's pixels, for a
// size that is not a multiple of 16 as well.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "graphics/WebmVideo.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/VideoTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bf {
namespace {

constexpr int kWidth = 80, kHeight = 64;

TEST(WebmVideoGl, DecodedFrameLandsPixelForPixel) {
    test::OpenGlWindow window(kWidth, kHeight);
    ASSERT_NE(window.Window(), nullptr);
    CTextureManager& manager = CTextureManager::GetInstance();
    manager.ResetForTests();
    {
        test::ScopedCurrentDir cd(test::FixturePath("video"));
        auto renderer = std::make_unique<CRenderer>();
        renderer->SetSourceSize(kWidth, kHeight);
        ASSERT_TRUE(renderer->SetMode(false, true, kWidth, kHeight));
        ASSERT_FALSE(renderer->IsDeviceLost()) << "no OpenGL device in the offscreen driver";
        graphics::CWebMOpaqueVideo video;
        ASSERT_TRUE(video.Open("odd.webm"));
        ASSERT_NE(video.GetSurface(), nullptr);
        const std::vector<uint8_t> reference = test::ReferenceFrame("odd_webm_frame0.yuv", 60, 44);

        ASSERT_TRUE(renderer->BeginFrame());
        video.Draw(renderer.get(), 7, 5);
        unsigned* pixels = nullptr;
        unsigned width = 0, height = 0;
        ASSERT_TRUE(renderer->CaptureBackBuffer(pixels, width, height, CRect()));
        ASSERT_EQ(width, unsigned(kWidth));
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 60; ++x) {
                const uint32_t got = pixels[(5 + y) * kWidth + 7 + x];
                const uint8_t* want = &reference[(size_t(y) * 60 + x) * 4];
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(int((got >> (8 * c)) & 0xFF), int(want[c]), 1) << x << "," << y << " byte " << c;
            }
        EXPECT_EQ(pixels[4 * kWidth + 7] & 0xFFFFFF, 0u);   // nothing above the frame
        EXPECT_EQ(pixels[5 * kWidth + 67] & 0xFFFFFF, 0u);  // nor right of it
        delete[] pixels;
        renderer->EndFrame();
        video.Close();
        renderer->ReleaseDevice(false);
    }
    manager.ResetForTests();
}

} // namespace
} // namespace bf
