// Surfaces on the null device: the resident list, creation and its
// failures, uploads, read-back on padded pitches, copies and the list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/TextConversion.h"
#include "core/TimeManager.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bf {
namespace {

using platform::NullDevice;

// The tests compare the order of the resident list, which links surfaces from the least to the
// most recently used. Resident() copies that chain into a vector so that a whole order can be
// checked at once.
class SurfaceTest : public test::TextureManagerFixture {
protected:
    CSurfaceList& list = manager.GetSurfaceList();
    static std::vector<CSurface*> Resident() {
        std::vector<CSurface*> order;
        for (CSurface* s = CSurface::GetLeastRecentlyUsed(); s; s = s->GetNext())
            order.push_back(s);
        return order;
    }
};

TEST(SurfaceFormats, BitsAndBytesPerFormat) {
    // The byte counts are for 64 x 64 texels: 4096 times the bits, divided by 8. Format 8 with 4
    // bits gives 2048. Formats 0 and 16 have no size and must give zero, not fail.
    struct Case {
        unsigned format, bits, bytes64;
    } cases[] = {{0, 0, 0},    {1, 32, 16384}, {3, 16, 8192}, {5, 16, 8192}, {8, 4, 2048},
                 {9, 2, 1024}, {11, 4, 2048},  {13, 8, 4096}, {15, 8, 4096}, {16, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetBitsPerPixel(c.format), c.bits) << c.format;
        EXPECT_EQ(ComputeTextureBytes(c.format, 64, 64), c.bytes64) << c.format;
    }
    EXPECT_EQ(GetDeviceFormat(11), platform::D3DFMT_DXT1);
    // A format can lack a device counterpart; the lookup then answers UNKNOWN.
    EXPECT_EQ(GetDeviceFormat(2), platform::D3DFMT_UNKNOWN);
}

TEST_F(SurfaceTest, UseMovesASurfaceToTheTailOncePerFrame) {
    CSurface* a = list.Add(4, 4, 0);
    CSurface* b = list.Add(4, 4, 0);
    CSurface* c = list.Add(4, 4, 0);
    // The first uses happen in the order a, b, c, so a is the oldest and heads the list.
    a->GetD3DTexture();
    b->GetD3DTexture();
    c->GetD3DTexture();
    EXPECT_EQ(Resident(), (std::vector<CSurface*>{a, b, c}));
    a->GetD3DTexture(); // same frame: stays where it is
    EXPECT_EQ(Resident(), (std::vector<CSurface*>{a, b, c}));
    // Only a use in a later frame moves a surface: a goes from the head to the tail.
    NextFrame();
    a->GetD3DTexture();
    EXPECT_EQ(Resident(), (std::vector<CSurface*>{b, c, a}));
    // Here b is the head, so the release must hand that place to c and clear both of b's links.
    b->Release();
    EXPECT_EQ(Resident(), (std::vector<CSurface*>{c, a}));
    EXPECT_EQ(b->GetPrevious(), nullptr);
    EXPECT_EQ(b->GetNext(), nullptr);
    // Releasing a surface without a texture keeps its system copy; with a
    // texture the copy goes with it.
    CSurface idle(4, 4, 0);
    idle.SetFormat(SurfaceFormatEtc4); // cannot be created
    idle.AllocSystemCopy();
    idle.Release();
    EXPECT_NE(idle.GetSystemCopy(), nullptr);
    c->AllocSystemCopy();
    // Eviction takes the surface off the list and drops its system copy, and it also leaves a flag
    // behind.
    c->Evict();
    EXPECT_EQ(c->GetSystemCopy(), nullptr);
    EXPECT_TRUE(c->GetFlags() & kSurfaceEvicted);
    EXPECT_EQ(Resident(), (std::vector<CSurface*>{a}));
    // This surface was never linked, so releasing and unlinking it must leave the list's ends
    // alone.
    CSurface never(4, 4, 0);
    never.Release();
    never.Unlink();
    EXPECT_EQ(Resident(), (std::vector<CSurface*>{a}));
}

TEST_F(SurfaceTest, FormatsWithoutADeviceFormatFailAndDrawNothing) {
    test::TempDir dir;
    // The log goes to a temporary file so that the messages can be read back below.
    CLog::GetInstance().Open(AnsiToWide((dir.Path() + "/log.txt").c_str()).c_str());
    CSurface* pvrtc = list.Add(8, 8, 0);
    pvrtc->SetFormat(SurfaceFormatPvrtc4);
    EXPECT_EQ(pvrtc->GetD3DTexture(), nullptr);
    EXPECT_EQ(pvrtc->GetD3DTexture(), nullptr); // tried again, no crash
    // A failed creation must not be counted in the video memory total.
    EXPECT_EQ(manager.GetVideoMemory(), 0u);
    // The log is flushed and closed before the file is read, so that buffered messages are in it.
    CLog::GetInstance().Flush();
    CLog::GetInstance().Close();
    const std::string log = test::ReadFileBytes(dir.Path() + "/log.txt");
    EXPECT_NE(log.find("unknown format for windows texture: 8"), std::string::npos);
    EXPECT_NE(log.find("Can't create surface"), std::string::npos);
}

TEST_F(SurfaceTest, UploadsFollowTheFormatAndThePitch) {
    CSurface* s = list.Add(4, 2, 0);
    const uint32_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Three rows do not match the surface's height of 2, and 32 bytes are too few for 4 x 3
    // pixels, so the upload is refused.
    EXPECT_FALSE(s->UploadData(pixels, sizeof(pixels), 4, 3, 1));
    // A row holds 4 x 4 = 16 bytes, and the padding makes it 28. Copying all 32 bytes in one go
    // would misplace the second row, so upload and read-back both have to step by the pitch.
    NullDevice().pitchPadding = 12; // rows 28 bytes apart
    EXPECT_TRUE(s->Upload(pixels));
    s->AllocSystemCopy();
    s->ReadBack();
    ASSERT_NE(s->GetSystemCopy(), nullptr);
    EXPECT_EQ(std::vector<uint32_t>(s->GetSystemCopy(), s->GetSystemCopy() + 8),
              std::vector<uint32_t>(pixels, pixels + 8));

    // DXT1 64 x 64 on a packed pitch: one copy of 16 block rows of 128 bytes.
    NullDevice().pitchPadding = 0;
    CSurface* dxt = list.Add(64, 64, 0);
    dxt->SetFormat(SurfaceFormatDxt1);
    // DXT1 packs 4 x 4 texels into 8 bytes, so the 64 x 64 image takes 16 x 16 x 8 = 2048 bytes.
    std::vector<uint8_t> blocks(64 * 128 / 4);
    // The pattern makes neighbouring block rows differ: row 0 starts with 0, row 1 with 128 * 7
    // mod 256 = 128.
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i * 7);
    EXPECT_TRUE(dxt->UploadData(blocks.data(), uint32_t(blocks.size()), 64, 64, SurfaceFormatDxt1));
    EXPECT_EQ(dxt->GetVideoMemory(), 2048);
    platform::LockedRect locked;
    ASSERT_TRUE(platform::Succeeded(dxt->PeekD3DTexture()->LockRect(0, &locked, nullptr, platform::D3DLOCK_READONLY)));
    // One comparison covers the whole image only because the pitch is packed.
    EXPECT_EQ(std::memcmp(locked.bits, blocks.data(), blocks.size()), 0);
    dxt->PeekD3DTexture()->UnlockRect(0);
}

TEST_F(SurfaceTest, CopyResampleAndDropUnused) {
    CSurface* source = list.Add(4, 4, 0);
    uint32_t pixels[16];
    // Each pixel is opaque and has its own low byte, at most 15 * 16 = 240, so a misplaced pixel
    // shows up.
    for (uint32_t i = 0; i < 16; ++i)
        pixels[i] = 0xFF000000u | (i * 16);
    ASSERT_TRUE(source->Upload(pixels));
    // The target starts at 1 x 1; the copy gives it the size of the source.
    CSurface* copy = list.Add(1, 1, kSurfaceEvictable);
    ASSERT_TRUE(list.Copy(source, copy));
    EXPECT_EQ(copy->GetWidth(), 4);
    copy->AllocSystemCopy();
    copy->ReadBack();
    EXPECT_EQ(copy->GetSystemCopy()[5], pixels[5]);

    CSurface* small = list.Add(1, 1, 0);
    ASSERT_TRUE(list.Resample(source, small, 2, 2));
    // Each pixel averages a 2 x 2 box: the top-left one of 0, 16, 64, 80.
    EXPECT_EQ(small->GetSystemCopy()[0], 0xFF000028u);
    EXPECT_EQ(source->GetSystemCopy(), nullptr); // the source's copy was temporary

    CTexture holder;
    // Only this surface is held by a texture, so DropUnused removes source and small, and their
    // pointers are not used after it.
    holder.CreateForSurface(copy);
    list.DropUnused();
    ASSERT_EQ(list.GetSurfaces().size(), 1u);
    // The survivor keeps its address, so pointers to it stay valid while others are removed.
    EXPECT_EQ(&list.GetSurfaces().front(), copy);
    EXPECT_EQ(list.FindByTexture(copy->PeekD3DTexture()), copy);
}

} // namespace
} // namespace bf
