// A declared texture drawn through a sprite on the OpenGL device: loaded
// from its file at the first draw, it lands texel for texel at 1:1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/TimeManager.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bf {
namespace {

constexpr int kWidth = 64, kHeight = 48;

// The expected pixels come from decoding the same PNG directly, so the test compares the whole
// path through manager, sprite and device with the decoder's output.
TEST(TextureGl, DeclaredSpriteLandsTexelForTexel) {
    test::OpenGlWindow window(kWidth, kHeight);
    ASSERT_NE(window.Window(), nullptr);

    test::TempDir dir;
    const std::string png = test::ReadFileBytes(test::FixturePath("images/rgba8.png"));
    ASSERT_TRUE(test::WriteFileBytes(dir.Path() + "/pic.png", png));
    CImageBuffer decoded;
    ASSERT_TRUE(misc::imagelib::CPNGDecoder().DecodeFromMemory(png.data(), png.size(), decoded));
    const std::vector<uint8_t> blob = test::MakeBlob({{"pic.png", decoded.width, decoded.height}}, {{"pic", 0}});
    CTextureDeclarations declarations(blob.data(), uint32_t(blob.size()));
    CTextureManager& manager = CTextureManager::GetInstance();
    // The manager is a singleton, so it is reset here to drop what earlier tests left, and again
    // at the end, before the blob and declarations it was built from go out of scope.
    manager.ResetForTests();
    manager.BuildTextures(declarations);
    {
        // The declared path is relative, and the file is opened only at the first draw, so the
        // directory has to stay current until then.
        test::ScopedCurrentDir cd(dir.Path());
        auto renderer = std::make_unique<CRenderer>();
        renderer->SetSourceSize(kWidth, kHeight);
        ASSERT_TRUE(renderer->SetMode(false, true, kWidth, kHeight));
        ASSERT_FALSE(renderer->IsDeviceLost()) << "no OpenGL device in the offscreen driver";
        ASSERT_TRUE(renderer->BeginFrame());
        CSprite sprite("pic");
        ASSERT_NE(sprite.GetTexture(), nullptr);
        sprite.DrawAt(*renderer, 10, 20);
        unsigned* pixels = nullptr;
        unsigned width = 0, height = 0;
        ASSERT_TRUE(renderer->CaptureBackBuffer(pixels, width, height, CRect()));
        // kWidth serves as the row stride below, so another width would misplace every pixel.
        ASSERT_EQ(width, unsigned(kWidth));
        for (int y = 0; y < decoded.height; ++y)
            for (int x = 0; x < decoded.width; ++x) {
                // Blended over the black back buffer.
                const uint32_t texel = decoded.pixels[y * decoded.width + x];
                const uint32_t alpha = texel >> 24;
                const uint32_t got = pixels[(20 + y) * kWidth + 10 + x];
                // Covers the three colour bytes; the top byte is alpha. Over black, a channel of
                // 200 with alpha 128 gives 200 * 128 / 255 = 100, and the tolerance of 2 allows
                // for rounding.
                for (int shift = 0; shift < 24; shift += 8) {
                    const int expected = int(((texel >> shift) & 0xFF) * alpha / 255);
                    EXPECT_NEAR(int((got >> shift) & 0xFF), expected, 2) << x << "," << y << " shift " << shift;
                }
            }
        EXPECT_EQ(pixels[19 * kWidth + 10] & 0xFFFFFF, 0u); // nothing above the sprite
        // The capture allocates the array and leaves it to the caller to free.
        delete[] pixels;
        renderer->EndFrame();
        renderer->ReleaseDevice(false);
    }
    manager.ResetForTests();
}

} // namespace
} // namespace bf
