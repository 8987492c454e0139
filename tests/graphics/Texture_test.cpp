// Texture handles: frames by time, frame rectangles, pixel addresses and
// the ownership of information blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/Surface.h"
#include "graphics/Texture.h"

namespace bf {
namespace {

// An information block with the given delays, map and rectangles, in
// memory laid out as the declarations store it.
struct Block {
    // The block and its rectangles live in these bytes, so a pointer from info() holds only while
    // the Block exists and the vector is not resized.
    std::vector<uint8_t> bytes;
    ImageInfo* info() { return reinterpret_cast<ImageInfo*>(bytes.data()); }

    // Each entry of map must be a valid index into delays, because the constructor looks the delay
    // up without a check. An empty map makes a still image with a duration of 0.
    Block(uint32_t anim, std::vector<int16_t> delays, std::vector<int8_t> map,
          std::vector<TextureFrameRect> rects = {{0, 0, 1, 1}}, int width = 10, int height = 10)
        : bytes(ImageInfo::SizeFor(rects.size())) {
        // Placement new starts the ImageInfo at the head of the buffer. SizeFor has reserved the
        // room for the rectangles that GetFrameRects reaches below.
        ImageInfo* i = new (bytes.data()) ImageInfo;
        i->m_Name.Assign("block");
        i->m_AnimType = anim;
        i->m_FrameWidth = uint16_t(width);
        i->m_FrameHeight = uint16_t(height);
        // Entries beyond the given ones keep all bits set, so a lookup past the counts does not
        // meet a plausible zero delay or frame 0.
        std::memset(i->m_Delays, 0xFF, sizeof(i->m_Delays));
        std::memset(i->m_FrameMap, 0xFF, sizeof(i->m_FrameMap));
        int16_t total = 0;
        for (size_t k = 0; k < delays.size(); ++k)
            i->m_Delays[k] = delays[k];
        for (size_t k = 0; k < map.size(); ++k) {
            i->m_FrameMap[k] = map[k];
            // The duration is summed over the map, not over the delays, so a frame mapped twice
            // counts twice. Delays {100, 100, 200} with map {0, 1, 2} give 400. The sum must fit
            // in 16 signed bits.
            total = int16_t(total + delays[size_t(map[k])]);
        }
        i->m_FrameCount = uint8_t(delays.size());
        i->m_MapCount = uint8_t(map.size());
        i->m_TotalDuration = total;
        i->m_RectCount = uint16_t(rects.size());
        for (size_t k = 0; k < rects.size(); ++k)
            i->GetFrameRects()[k] = rects[k];
    }
};

// In the looping block frame 2 covers 200 to 399 ms, so 1000 reduces to 1000 % 400 = 200 and gives
// frame 2, while playing once holds frame 2 from 400 on. The backward map is already stored
// reversed: 150 falls in its second entry, frame 1. With zero durations frame 0 is expected even
// where the map begins with 2.
TEST(TextureFrames, FrameAtTimeFollowsTheMapAndTheAnimationType) {
    Block loop(kTextureAnimLoop, {100, 100, 200}, {0, 1, 2});
    Block once(kTextureAnimOnce, {100, 100, 200}, {0, 1, 2});
    Block backward(kTextureAnimBackwardLoop, {100, 100, 100}, {2, 1, 0});
    Block zero(kTextureAnimLoop, {0, 0, 0}, {0, 1, 2});
    Block zeroBackward(kTextureAnimBackwardLoop, {0, 0, 0}, {2, 1, 0});
    struct Case {
        Block* block;
        int time;
        int frame;
    } cases[] = {
        {&loop, 0, 0},      {&loop, 99, 0},    {&loop, 100, 1},    {&loop, 399, 2},    {&loop, 400, 0},
        {&loop, 1000, 2},   {&loop, -5, 0},    {&once, 399, 2},    {&once, 400, 2},    {&once, 100000, 2},
        {&backward, 0, 2},  {&backward, 150, 1}, {&backward, 250, 0}, {&backward, 300, 2},
        // Delays all 0: no time can be reduced modulo the duration.
        {&zero, 0, 0},      {&zero, 1234, 0},  {&zeroBackward, 50, 0},
    };
    for (const Case& c : cases) {
        CTexture texture;
        // The handle uses the Block's own memory, which must outlive it.
        texture.ShareInfo(c.block->info());
        EXPECT_EQ(texture.GetFrameAtTime(c.time), c.frame) << "time " << c.time;
    }
}

TEST(TextureFrames, SingleFramesStartTimesAndRectangles) {
    Block loop(kTextureAnimLoop, {100, 100, 200}, {0, 1, 2},
               {{0, 0, 0.25f, 1}, {0.25f, 0, 0.5f, 1}, {0.5f, 0, 0.75f, 1}});
    CTexture texture;
    texture.ShareInfo(loop.info());
    EXPECT_TRUE(texture.IsMultiFrame());
    // Frame 2 starts after the two delays before it, 100 + 100. An index outside the map gives 0.
    EXPECT_EQ(texture.GetFrameStartTime(2), 200);
    EXPECT_EQ(texture.GetFrameStartTime(3), 0);
    EXPECT_EQ(texture.GetFrameStartTime(-1), 0);
    EXPECT_EQ(texture.GetAnimationTotal(), 400);
    EXPECT_EQ(CTexture().GetAnimationTotal(), 0);
    EXPECT_FLOAT_EQ(texture.GetFrameRect(1).x, 0.25f);
    EXPECT_FLOAT_EQ(texture.GetFrameRect(-1).width, 0.25f); // the first one
    EXPECT_FLOAT_EQ(texture.GetFrameRect(3).width, 0.25f);
    EXPECT_FLOAT_EQ(texture.GetUVRect().width, 0.25f);

    // With no map entries the time plays no part: even 5000 ms gives frame 0.
    Block still(kTextureAnimNone, {0}, {});
    CTexture single;
    single.ShareInfo(still.info());
    EXPECT_FALSE(single.IsMultiFrame());
    EXPECT_EQ(single.GetFrameAtTime(5000), 0);

    // A handle without a block answers -1, which keeps "no image" apart from frame 0.
    CTexture empty;
    EXPECT_EQ(empty.GetFrameAtTime(0), -1);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetPixelAddress(0, 0, 0), nullptr);
}

TEST(TexturePixels, AddressesInsideTheFrameOfTheSystemCopy) {
    // Declared before the handles, the surface is destroyed after they have let go of it.
    CSurface surface(8, 4, 0);
    // A system copy without touching the device: Release keeps it.
    surface.AllocSystemCopy();
    ASSERT_NE(surface.GetSystemCopy(), nullptr);
    // The right half of the surface, 4 x 4 logical pixels.
    Block part(kTextureAnimNone, {0}, {}, {{0.5f, 0, 1, 1}}, 4, 4);
    CTexture texture;
    texture.SetSurface(&surface);
    texture.ShareInfo(part.info());
    // The frame's left edge is 0.5 * 8 = 4 stored pixels, so x = 1 lands in column 5 of row 2.
    // Frame -1 falls back to the first rectangle.
    EXPECT_EQ(texture.GetPixelAddress(1, 2, -1), surface.GetSystemCopy() + 2 * 8 + 5);
    EXPECT_EQ(texture.GetPixelAddressConst(3, 3, 0), surface.GetSystemCopy() + 3 * 8 + 7);
    // The limits are the frame's, not the surface's: x = -1 would still hit stored column 3, but
    // it belongs to the other half.
    EXPECT_EQ(texture.GetPixelAddress(4, 0, 0), nullptr);
    EXPECT_EQ(texture.GetPixelAddress(-1, 0, 0), nullptr);
    EXPECT_EQ(texture.GetPixelAddress(0, 4, 0), nullptr);

    // A file stored at half the resolution of its image: logical 16 x 8
    // over the 8 x 4 stored pixels.
    CTexture half;
    half.SetSurface(&surface);
    half.SetSingleFrame(CFixedString<char, 88>("half"), 16, 8);
    // Logical coordinates are halved, rounding down: (15, 7) becomes column 7 of row 3, and (6, 2)
    // below becomes column 3 of row 1.
    EXPECT_EQ(half.GetPixelAddress(15, 7, 0), surface.GetSystemCopy() + 3 * 8 + 7);
    EXPECT_EQ(half.GetPixelAddress(6, 2, 0), surface.GetSystemCopy() + 1 * 8 + 3);
    EXPECT_EQ(half.GetPixelAddress(16, 0, 0), nullptr);
    // Without the system copy even coordinates inside the frame have no address.
    surface.FreeSystemCopy();
    EXPECT_EQ(half.GetPixelAddress(0, 0, 0), nullptr);
}

TEST(TextureHandles, CopiesCountReferencesAndCloneOrShareBlocks) {
    CSurface surface(32, 16, 0);
    {
        // The inner scope ends every handle while the surface is still alive, so that the count
        // can be read afterwards.
        CTexture own;
        own.CreateForSurface(&surface);
        EXPECT_EQ(surface.GetRefCount(), 1);
        EXPECT_EQ(own.GetWidth(), 32);
        EXPECT_EQ(own.GetHeight(), 16);
        EXPECT_STREQ(own.GetName(), "");
        CTexture copy(own);
        EXPECT_EQ(surface.GetRefCount(), 2);
        EXPECT_NE(copy.GetInfo(), own.GetInfo()); // cloned
        EXPECT_EQ(copy.GetWidth(), 32);

        Block shared(kTextureAnimNone, {0}, {});
        // This flag is what makes a copied handle point to the same block instead of cloning it.
        shared.info()->m_Flags = kImageInfoShared;
        CTexture sharing;
        sharing.ShareInfo(shared.info());
        // Assignment replaces both parts of the handle. As sharing has no surface, copy gives up
        // its reference and the count falls from 2 to 1.
        copy = sharing;
        EXPECT_EQ(copy.GetInfo(), shared.info());
        EXPECT_EQ(surface.GetRefCount(), 1);

        // A copy of a declared (not shared-flagged) block is its own clone.
        Block declared(kTextureAnimNone, {0}, {});
        CTexture handle;
        handle.SetSurface(&surface);
        // ShareInfo takes the block as it is, flag or not; the flag matters only once the handle
        // is copied.
        handle.ShareInfo(declared.info());
        CTexture clone = handle;
        EXPECT_NE(clone.GetInfo(), declared.info());
        EXPECT_STREQ(clone.GetName(), "block");
        // The three references are those of own, handle and clone.
        EXPECT_EQ(surface.GetRefCount(), 3);
    }
    EXPECT_EQ(surface.GetRefCount(), 0);
}

} // namespace
} // namespace bf
