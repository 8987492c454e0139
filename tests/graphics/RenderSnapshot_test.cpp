#include "graphics/RenderSnapshot.h"

#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "core/TextConversion.h"
#include "graphics/RenderBatch.h"
#include "graphics/RenderStateStack.h"
#include "support/TestSupport.h"

using namespace bf;
using platform::NullDevice;

namespace {

CVertex V(float x, float y, float u, float v) {
    CVertex out;
    out.x = x;
    out.y = y;
    out.u = u;
    out.v = v;
    // Distinct channel values show up a mix-up in the report: the bytes 80, FF, 40 and 20 print as
    // a=128 r=255 g=64 b=32.
    out.diffuse = 0x80FF4020u;
    return out;
}

// A recorded frame on the null device, with surfaces A (64 x 64, 16 KB) and
// B (32 x 16, 2 KB) known to the stand-in texture manager.
class RenderSnapshotTest : public ::testing::Test {
protected:
    test::NullDeviceWindow window{800, 600};
    test::FakeTextures textures;
    test::FakeSurface a, b;
    CRenderBatch* batch = nullptr;

    void SetUp() override {
        CD3DDevice& holder = CD3DDevice::GetInstance();
        ASSERT_TRUE(holder.CreateOrReset(window.Window(), 800, 600, false));
        platform::IDevice* device = holder.GetDevice();
        ASSERT_TRUE(platform::Succeeded(
            device->CreateTexture(64, 64, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED, &a.texture)));
        ASSERT_TRUE(platform::Succeeded(
            device->CreateTexture(32, 16, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED, &b.texture)));
        a.width = a.height = 64;
        // Four bytes for each pixel: 64 * 64 * 4 = 16384 here and 32 * 16 * 4 = 2048 for b.
        a.videoMemory = 16384;
        a.name = "a.png";
        b.width = 32;
        b.height = 16;
        b.videoMemory = 2048;
        b.name = "b.png";
        textures.surfaces = {&a, &b};
        batch = new CRenderBatch;
        ASSERT_TRUE(batch->InitDeviceStates());
        // The request takes effect at the next BeginScene, so it has to come first.
        batch->RequestSnapshot();
        ASSERT_TRUE(batch->BeginScene());
        ASSERT_TRUE(IsRenderSnapshotRecording());
    }
    void TearDown() override {
        // Ending the scene also has to work when a test has already written and deleted the
        // record.
        batch->EndScene();
        EXPECT_FALSE(IsRenderSnapshotRecording());
        EXPECT_FALSE(batch->IsSnapshotActive());
        delete batch;
        a.texture->Release();
        b.texture->Release();
    }

    // Two triangles cover 10 x 10 = 100 pixels and the full 0..1 texture range, so one sprite
    // fetches every texel once. Sprites share one place, so those with different states keep their
    // order.
    void Sprite(platform::ITexture* texture) {
        const CVertex quad[6] = {V(0, 0, 0, 0), V(10, 0, 1, 0), V(0, 10, 0, 1),
                                 V(0, 10, 0, 1), V(10, 0, 1, 0), V(10, 10, 1, 1)};
        batch->SetTexture(0, texture);
        batch->AddVertices(platform::D3DPT_TRIANGLELIST, quad, 6);
    }

    std::string Text() {
        // Pending vertices are not in the record until they are drawn, so a report made without
        // this flush would miss the last runs.
        batch->Flush();
        return FormatRenderSnapshot();
    }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST_F(RenderSnapshotTest, CountsChangesPerSurfaceAndSubOptimalOnes) {
    Sprite(a.texture);
    Sprite(a.texture);
    Sprite(b.texture);
    Sprite(a.texture);
    batch->SetBlendMode(BlendAdditive);
    Sprite(a.texture);
    const std::string text = Text();
    // The zero texture of the scene's start, then A, B and A again.
    EXPECT_TRUE(Contains(text, "Total texture state changes occurs: 4\n")) << text;
    // The one sub-optimal change is the return to A after B, as A had been used before.
    EXPECT_TRUE(Contains(text, "Total sub-optimal texture changes (non-batching): 1\n"));
    // A is bound twice but its memory counts once: 16384 + 2048 = 18432.
    EXPECT_TRUE(Contains(text, "Total video memory used to draw this frame: 18432 bytes\n"));
    EXPECT_TRUE(Contains(text, "Total texture blend state changes occurs: 2\n"));
    EXPECT_TRUE(Contains(text, "Total triangles drawn: 10\n"));
    EXPECT_TRUE(Contains(text, "  1,    0,    0,       0,  1,      0,      0,      0,       0,    0.00, zero texture\n"))
        << text;
    // A: 4 sprites of 100 pixels, each fetching all 4096 texels.
    EXPECT_TRUE(Contains(text, "  2,   64,   64,   16384,  2,     24,    400,  16384,   65536,    4.00, a.png\n"))
        << text;
    EXPECT_TRUE(Contains(text, "texture change: #2(64x64): a.png\n"));
    EXPECT_TRUE(Contains(text, "texture change: #3(32x16): b.png\n"));
    EXPECT_TRUE(Contains(text, "blend mode change: BlendAdditive\n"));
    // The first two sprites share texture and blend mode, so they are pushed as one list of 2 * 6
    // vertices.
    EXPECT_TRUE(Contains(text, "push a TriangleList with 12 vertices:\n"));
    EXPECT_TRUE(Contains(text, "    >x=   0.0 y=   0.0 u=0.00 v=0.00 a=128 r=255 g= 64 b= 32\n"));
    EXPECT_TRUE(Contains(text, "     x=  10.0 y=   0.0 u=1.00 v=0.00 a=128 r=255 g= 64 b= 32\n"));
    // The closing line is 19 characters long with its line break, so this proves that nothing
    // follows it.
    EXPECT_EQ(text.rfind("End of render log.\n"), text.size() - 19);
}

TEST_F(RenderSnapshotTest, FrameWithoutDrawsListsTheZeroTexture) {
    const std::string text = Text();
    EXPECT_TRUE(Contains(text, "zero texture\n"));
    EXPECT_TRUE(Contains(text, "texture change: #1(0x0): zero texture\n"));
    EXPECT_TRUE(Contains(text, "Total pixels rasterized: 0\n"));
}

TEST_F(RenderSnapshotTest, AreasByCrossProductWithoutNaNs) {
    batch->SetTexture(0, a.texture);
    // 50 pixels, 2048 texels on 64 x 64; then a degenerate triangle.
    const CVertex v[6] = {V(0, 0, 0, 0), V(10, 0, 1, 0),   V(0, 10, 0, 1),
                          V(0, 0, 0, 0), V(5, 5, 0.5f, 0.5f), V(10, 10, 1, 1)};
    batch->AddVertices(platform::D3DPT_TRIANGLELIST, v, 6);
    const CVertex line[2] = {V(0, 0, 0, 0), V(3, 3, 0, 0)};
    batch->AddVertices(platform::D3DPT_LINELIST, line, 2);
    const std::string text = Text();
    EXPECT_TRUE(Contains(text, "Total pixels rasterized: 50\n")) << text;
    EXPECT_TRUE(Contains(text, "Total texels fetched: 2048\n"));
    EXPECT_TRUE(Contains(text, "push a LineList with 2 vertices:\n"));
    EXPECT_FALSE(Contains(text, "nan"));
}

TEST_F(RenderSnapshotTest, ZeroSizedSurfaceDividesNothing) {
    // The size is changed after the scene began, and the report must show the new values. With
    // width and memory both 0, the texel, byte and ratio columns print zeros, while vertices and
    // pixels are still counted.
    a.width = 0;
    a.videoMemory = 0;
    Sprite(a.texture);
    const std::string text = Text();
    EXPECT_TRUE(Contains(text, "  2,    0,   64,       0,  1,      6,    100,      0,       0,    0.00, a.png\n"))
        << text;
}

TEST_F(RenderSnapshotTest, FileIsWrittenOnceAndTheRecordDeleted) {
    Sprite(b.texture);
    batch->Flush();
    // The expected text is taken before writing, because a write deletes the record.
    const std::string expected = FormatRenderSnapshot();
    test::TempDir dir;
    ASSERT_TRUE(WriteRenderSnapshotTo(AnsiToWide((dir / "snap").c_str())));
    EXPECT_EQ(test::ReadFileBytes(dir / "snap"), expected);
    EXPECT_FALSE(IsRenderSnapshotRecording());
    EXPECT_FALSE(WriteRenderSnapshotTo(AnsiToWide((dir / "snap").c_str())));

    // Starts a record directly, without a scene. A write that fails because the folder does not
    // exist must drop the record too, or the recording would go on.
    BeginRenderSnapshot();
    EXPECT_FALSE(WriteRenderSnapshotTo(AnsiToWide((dir / "no/such/folder/snap").c_str())));
    EXPECT_FALSE(IsRenderSnapshotRecording());
}

TEST(RenderSnapshotName, LocalTimeWithBlanksAndColonsReplaced) {
    std::tm t = {};
    t.tm_wday = 0;
    t.tm_mon = 11;
    t.tm_mday = 20;
    t.tm_hour = 13;
    t.tm_min = 21;
    t.tm_sec = 7;
    // The tm structure counts years from 1900 and months from 0, so month 11 is December.
    t.tm_year = 2026 - 1900;
    EXPECT_EQ(RenderSnapshotFileName(t), "render_snapshot_at_Sun_Dec_20_13_21_07_2026");
    t.tm_mday = 5;
    // The weekday is copied from the structure and not worked out from the date. A one-digit day
    // is padded with a blank, which becomes the second underscore in "Jan__5".
    t.tm_wday = 6;
    t.tm_mon = 0;
    EXPECT_EQ(RenderSnapshotFileName(t), "render_snapshot_at_Sat_Jan__5_13_21_07_2026");
}
