// Sprites on the null device: reset and textures, source rectangles,
// nine-patches, scale, snapping, animated frames and value semantics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/TimeManager.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace bf {
namespace {

using platform::NullDevice;

// Each test runs inside an open frame on a 200 x 100 null device. One 40 x 20 surface backs both
// textures: still shows all of it, while animated splits it into two frames through hand-built
// info. That info lives in block, a member, so its bytes stay in place for the whole test.
class SpriteTest : public ::testing::Test {
protected:
    test::NullDeviceWindow window{200, 100};
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();
    CSurface surface{40, 20, 0};
    CTexture still;
    CTexture animated;
    std::vector<uint8_t> block;

    void SetUp() override {
        // The manager is a singleton, so it is reset before this test creates anything.
        CTextureManager::GetInstance().ResetForTests();
        renderer->SetSourceSize(200, 100);
        ASSERT_TRUE(renderer->SetMode(false, true, 200, 100));
        ASSERT_TRUE(renderer->BeginFrame());
        still.CreateForSurface(&surface);
        // Two 20 x 20 frames of 100 ms side by side.
        block.assign(ImageInfo::SizeFor(2), 0);
        auto* info = new (block.data()) ImageInfo;
        // Both tables are filled with 0xFF bytes first; only the two entries in use are
        // overwritten below.
        std::memset(info->m_Delays, 0xFF, sizeof(info->m_Delays));
        std::memset(info->m_FrameMap, 0xFF, sizeof(info->m_FrameMap));
        info->m_AnimType = kTextureAnimLoop;
        info->m_FrameWidth = info->m_FrameHeight = 20;
        info->m_Delays[0] = info->m_Delays[1] = 100;
        info->m_FrameMap[0] = 0;
        info->m_FrameMap[1] = 1;
        info->m_FrameCount = info->m_MapCount = 2;
        info->m_TotalDuration = 200;
        info->m_RectCount = 2;
        // Frame rectangles are left, top, right and bottom as fractions of the surface: 0.5 of 40
        // texels is the frame width of 20.
        info->GetFrameRects()[0] = {0, 0, 0.5f, 1};
        info->GetFrameRects()[1] = {0.5f, 0, 1, 1};
        animated.SetSurface(&surface);
        animated.ShareInfo(info);
        // Calls recorded during setup are dropped, so the tests count only their own draws.
        NullDevice().ClearRecord();
    }
    void TearDown() override {
        // The frame opened in SetUp is closed before the device is released.
        renderer->EndFrame();
        renderer->ReleaseDevice(false);
        still.Delete();
        animated.Delete();
    }
    // The draws issued so far.
    const std::vector<platform::NullDraw>& Draws() {
        // The renderer batches its draws, so without the flush the pending ones would be missing
        // from the device's record.
        renderer->Flush();
        return NullDevice().Draws();
    }
};

TEST_F(SpriteTest, ResetTakesTheImageSizeAndUnknownImagesDrawNothing) {
    CSprite sprite(&still);
    EXPECT_EQ(sprite.GetRect().width, 40);
    EXPECT_EQ(sprite.GetRect().height, 20);
    EXPECT_EQ(sprite.GetTimer(), nullptr);
    EXPECT_EQ(sprite.GetSize().x, 40);

    CSprite unknown("no such image");
    EXPECT_EQ(unknown.GetTexture(), nullptr);
    EXPECT_EQ(unknown.GetSize().x, 0);
    EXPECT_EQ(unknown.GetSize().y, 0);
    unknown.DrawAt(*renderer, 0, 0);
    // This sprite has a valid texture, so only the zero scale can keep its draw out of the record.
    sprite.SetScale(0);
    sprite.Draw(*renderer);
    EXPECT_TRUE(Draws().empty());

    // Passing true resets the sprite along with the texture: the scale returns from 0 to 1, and a
    // timer exists only while the texture is animated.
    sprite.SetTextureHandle(&animated, true);
    EXPECT_NE(sprite.GetTimer(), nullptr);
    EXPECT_EQ(sprite.GetScale(), 1.0f);
    sprite.SetTextureHandle(&still, true);
    EXPECT_EQ(sprite.GetTimer(), nullptr);
}

TEST_F(SpriteTest, SourceRectanglesAndNinePatches) {
    CSprite sprite(&still);
    // With no rectangle of its own, the sprite reports the whole image.
    const CRect16* shared = sprite.GetSourceRect();
    EXPECT_EQ(shared->width, 40);
    EXPECT_EQ(shared->height, 20);
    sprite.SetSourceRect(CRect(4, 2, 8, 6));
    EXPECT_EQ(sprite.GetSourceRect()->x, 4);
    EXPECT_EQ(sprite.GetSourceRect()->height, 6);
    {
        // A copy keeps its own rectangle after the original is gone.
        auto original = std::make_unique<CSprite>(sprite);
        CSprite copy(*original);
        original.reset();
        EXPECT_EQ(copy.GetSourceRect()->width, 8);
        CSprite plain(&still);
        // Assigning from a sprite without a source rectangle also removes the one the target had.
        copy = plain;
        EXPECT_FALSE(copy.HasSourceRect());
    }
    sprite.SetFlags(CSprite::NinePatch);
    sprite.DrawInRect(*renderer, CRectF(0, 0, 60, 30));
    ASSERT_EQ(Draws().size(), 1u);
    // The cells of the nine-patch sample only the part (4, 2, 8, 6) of 40 x 20.
    const auto& vertices = Draws()[0].vertices;
    // Nine cells of two triangles with three vertices each make 54.
    EXPECT_GE(vertices.size(), 54u);
    // The bounds start at the opposite ends of the range, so the first vertices pull them in.
    float minU = 1, maxU = 0;
    for (const auto& v : vertices) {
        minU = std::min(minU, v.u);
        maxU = std::max(maxU, v.u);
    }
    // The part starts at texel 4 and ends at 4 + 8 = 12, so u runs from 0.1 to 0.3.
    EXPECT_FLOAT_EQ(minU, 4.0f / 40);
    EXPECT_FLOAT_EQ(maxU, 12.0f / 40);
    // A negative width clears the current rectangle instead of being stored.
    sprite.SetSourceRect(CRect(0, 0, -1, 5));
    EXPECT_FALSE(sprite.HasSourceRect());

    CSprite moving(&animated);
    // A sprite with an animated texture does not take a source rectangle, since its frames decide
    // what is sampled.
    moving.SetSourceRect(CRect(1, 1, 2, 2));
    EXPECT_FALSE(moving.HasSourceRect());
}

TEST_F(SpriteTest, AnimatedFramesFollowTheTimerAndSnappingTruncates) {
    CSprite sprite(&animated);
    ASSERT_NE(sprite.GetTimer(), nullptr);
    // Frame 1 begins when the 100 ms of frame 0 are over, so the timer lands on 100.
    sprite.SetFrame(1);
    EXPECT_EQ(sprite.GetTimer()->m_Time, 100);
    sprite.SetFlags(CSprite::SnapToPixels);
    // Position and size are truncated separately: 10.7 becomes 10 and 20.6 becomes 20. Rounding
    // would give a width of 21, and so would truncating the right edge, 31.3, to 31.
    sprite.DrawInRect(*renderer, CRectF(10.7f, 5.9f, 20.6f, 20.2f));
    ASSERT_EQ(Draws().size(), 1u);
    const auto& vertices = Draws()[0].vertices;
    float minX = 1e9f, maxX = -1e9f, minU = 1;
    for (const auto& v : vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minU = std::min(minU, v.u);
    }
    EXPECT_FLOAT_EQ(minU, 0.5f); // the second frame
    EXPECT_FLOAT_EQ(maxX - minX, 20.0f);
    EXPECT_FLOAT_EQ(minX - std::floor(minX), 0.5f); // 10 in pixel-centre coordinates
    CSprite copy(sprite);
    ASSERT_NE(copy.GetTimer(), nullptr);
    // The copy has a timer object of its own that starts at the same time as the original's.
    EXPECT_NE(copy.GetTimer(), sprite.GetTimer());
    EXPECT_EQ(copy.GetTimer()->m_Time, 100);
}

} // namespace
} // namespace bf
