/*
 * Checks the aspect arithmetic on its own, then drives a renderer over a null device that records
 * calls and can be told to fail. Each device test starts from a working windowed 1366 x 768 device
 * with an empty record, so the counts it reads cover only its own actions. Losses and failures are
 * arranged before the frame that is to meet them, and the result of Frame() tells whether that
 * frame was drawn or skipped. The tests together follow the device through creation, loss, reset,
 * release and creation again.
 */
#include "graphics/Renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "GraphicsTestSupport.h"
#include "core/Log.h"
#include "core/TextConversion.h"
#include "support/TestSupport.h"

using namespace bf;
using platform::NullDevice;

TEST(RendererAspect, WindowSizesGiveBarsScalesAndViewports) {
    struct Case {
        // Design size, then window size; the expected scales and bar offsets follow. The fitted
        // side is cut to whole pixels before the scale is taken. For 1920 x 1200, 768 * 1.405564 =
        // 1079.47 becomes 1079, so ky = 1079/768 = 1.404948 and the bars are (1200 - 1079) / 2 =
        // 60.5. For 2560 x 1080, 1920.94 becomes 1920, leaving bars of 320.
        int sw, sh, ww, wh;
        bool preserve;
        float kx, ky, ox, oy;
    } cases[] = {
        {1366, 768, 1920, 1200, true, 1.405564f, 1.404948f, 0, 60.5f}, // taller window: bars top and bottom
        {1366, 768, 1920, 1080, true, 1.405564f, 1.40625f, 0, 0},      // aspects within 0.001: no bars
        {1366, 768, 2560, 1080, true, 1.405564f, 1.40625f, 320, 0},    // wider window: bars at the sides
        {1366, 768, 1366, 768, true, 1, 1, 0, 0},                      // the design size itself
        {1366, 768, 0, 768, true, 1, 1, 0, 0},                         // zero window sizes
        {1366, 768, 1920, 0, true, 1, 1, 0, 0},
        {0, 0, 1920, 1080, true, 1, 1, 0, 0},                          // no design size yet
        {1366, 0, 1920, 1080, true, 1, 1, 0, 0},                       // half a design size
        {1366, 768, 1920, 1200, false, 1.405564f, 1.5625f, 0, 0},      // preservation off: stretched
    };
    for (const Case& c : cases) {
        CVector2 k, offset;
        // A static function that needs no device. Any size of zero must give scale 1 and offset 0,
        // which also rules out a division by zero.
        CRenderer::ComputeAspect(c.sw, c.sh, c.ww, c.wh, c.preserve, k, offset);
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " in " << c.ww << "x" << c.wh);
        EXPECT_NEAR(k.x, c.kx, 1e-5);
        EXPECT_NEAR(k.y, c.ky, 1e-5);
        EXPECT_FLOAT_EQ(offset.x, c.ox);
        EXPECT_FLOAT_EQ(offset.y, c.oy);
    }
}

namespace {

class RendererDeviceTest : public ::testing::Test {
protected:
    // Declared before the renderer and so destroyed after it; the window outlives the device that
    // uses it.
    test::NullDeviceWindow window{1366, 768};
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();

    void SetUp() override {
        renderer->SetSourceSize(1366, 768);
        ASSERT_TRUE(renderer->SetMode(false, true, 1366, 768));
        ASSERT_FALSE(renderer->IsDeviceLost());
        // Drops the calls made while creating the device, so the tests count from zero.
        NullDevice().ClearRecord();
    }
    void TearDown() override { renderer->ReleaseDevice(false); }

    // EndFrame is called only after a successful BeginFrame; a refused frame has nothing to end.
    bool Frame() {
        if (!renderer->BeginFrame())
            return false;
        renderer->EndFrame();
        return true;
    }
};

} // namespace

TEST_F(RendererDeviceTest, WindowedModeTakesTheClientSizeAndSetsAspect) {
    EXPECT_EQ(renderer->GetWidth(), 1366);
    EXPECT_EQ(renderer->GetHeight(), 768);
    EXPECT_FLOAT_EQ(renderer->GetAspectK()->x, 1);
    CRectF view = renderer->GetViewportRect();
    EXPECT_FLOAT_EQ(view.width, 1366);
    EXPECT_FLOAT_EQ(view.height, 768);

    // Unchanged values do not touch the device.
    EXPECT_TRUE(renderer->SetMode(false, true, 1366, 768));
    EXPECT_TRUE(NullDevice().Calls().empty());

    // Full screen keeps the stored size and letterboxes the design space.
    ASSERT_TRUE(renderer->SetMode(true, true, 1920, 1080));
    // The change of mode reuses the device through a single reset. The stored size of 1920 x 1080
    // appears in the recorded call.
    EXPECT_EQ(NullDevice().CountPrefix("Reset(1920, 1080, fullscreen, immediate)"), 1u);
    EXPECT_NEAR(renderer->GetAspectK()->y, 1.40625f, 1e-6);
    EXPECT_TRUE(Frame());
}

TEST_F(RendererDeviceTest, LostDeviceSkipsFramesUntilItCanBeReset) {
    // The device refuses two checks and then reports that it can be reset. No reset may be tried
    // before that, and only the third frame gets as far as Present.
    NullDevice().LoseDevice(2);
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(renderer->IsDeviceLost());
    EXPECT_EQ(NullDevice().Count("Reset"), 0u);
    EXPECT_TRUE(Frame()); // D3DERR_DEVICENOTRESET: reset, then draw
    EXPECT_EQ(NullDevice().Count("Reset"), 1u);
    EXPECT_FALSE(renderer->IsDeviceLost());
    EXPECT_EQ(NullDevice().Count("Present"), 1u);
}

TEST_F(RendererDeviceTest, FailedCreationKeepsTrueButRetriesNextFrame) {
    test::TempDir dir;
    CLog::GetInstance().Open(AnsiToWide((dir / "log.bflog").c_str()).c_str());
    // Without a device, InitGraphics has to create one and so runs into the arranged failure.
    renderer->ReleaseDevice(false);
    NullDevice().FailCall("CreateDevice", platform::E_FAIL);
    // The return value stays true; the failure shows only in the log and in the lost state. The
    // log is closed before it is read, and 80004005 is E_FAIL in hexadecimal.
    EXPECT_TRUE(renderer->InitGraphics());
    CLog::GetInstance().Close();
    EXPECT_NE(test::ReadFileBytes(dir / "log.bflog").find("[graphics][3]: Create D3D device failed, result: 80004005"),
              std::string::npos);
    EXPECT_TRUE(renderer->IsDeviceLost());
    EXPECT_EQ(CD3DDevice::GetInstance().GetDevice(), nullptr);
    EXPECT_TRUE(Frame());
    // The failed attempt and the successful one. The arranged failure applies to one call only, so
    // the frame in between recovers by itself.
    EXPECT_EQ(NullDevice().Count("CreateDevice"), 2u);
    EXPECT_FALSE(renderer->IsDeviceLost());
}

TEST_F(RendererDeviceTest, FailedResetStaysLostAndIsRetried) {
    NullDevice().LoseDevice(0); // can be reset at once
    NullDevice().FailCall("Reset", platform::D3DERR_DRIVERINTERNALERROR);
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(renderer->IsDeviceLost());
    // A frame whose reset failed must stop before it touches the scene.
    EXPECT_EQ(NullDevice().Count("BeginScene"), 0u);
    EXPECT_TRUE(Frame());
    EXPECT_EQ(NullDevice().Count("Reset"), 2u);
}

TEST_F(RendererDeviceTest, FailedBeginSceneMarksLostAndTheNextFrameRestores) {
    // The device itself is not lost here. The renderer treats the failed call as a loss all the
    // same, and the next frame recovers with a reset.
    NullDevice().FailCall("BeginScene", platform::D3DERR_INVALIDCALL);
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(renderer->IsDeviceLost());
    EXPECT_TRUE(Frame());
    EXPECT_EQ(NullDevice().Count("Reset"), 1u);
}

TEST_F(RendererDeviceTest, ReleasesBeforeResetAndOnFullRelease) {
    test::FakeTextures textures;
    // The device already exists, so this resets it. Direct3D 9 refuses a reset while render
    // targets are alive, so these are released first, while the other textures stay. ReleaseDevice
    // below gives up everything.
    ASSERT_TRUE(renderer->InitGraphics());
    EXPECT_EQ(textures.releasedRenderTargets, 1);
    EXPECT_EQ(textures.releasedAll, 0);
    renderer->ReleaseDevice(false);
    EXPECT_EQ(textures.releasedAll, 1);
    EXPECT_EQ(CD3DDevice::GetInstance().GetDevice(), nullptr);
    EXPECT_EQ(CD3DDevice::GetInstance().GetBackBuffer(), nullptr);
    // The next frame creates a device again.
    EXPECT_TRUE(Frame());
}

TEST_F(RendererDeviceTest, FrameHooksRunAroundEveryRenderedFrame) {
    // Static, so that the hooks can reach them without a capture. They are zeroed by hand because
    // statics keep their values if the test is repeated in one process.
    static int begins, ends;
    begins = ends = 0;
    renderer->SetFrameHooks([] { ++begins; }, [] { ++ends; });
    EXPECT_TRUE(Frame());
    NullDevice().LoseDevice(1);
    EXPECT_FALSE(Frame());
    // The refused frame ran neither hook, so both counts still come from the first frame.
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(RendererDeviceTest, StateIsResetAtEveryFrame) {
    ASSERT_TRUE(renderer->BeginFrame());
    // Neither this push nor the clip below is popped; the next BeginFrame has to discard them.
    renderer->PushState();
    renderer->SetBlendMode(BlendAdditive);
    renderer->PushClip(CQuad::FromRect(0, 0, 10, 10));
    renderer->EndFrame();
    ASSERT_TRUE(renderer->BeginFrame());
    EXPECT_EQ(renderer->GetBlendMode(), BlendNormal);
    EXPECT_FALSE(renderer->GetStateStack()->IsClipActive());
    renderer->EndFrame();
}

TEST_F(RendererDeviceTest, CaptureBackBufferMapsDesignAreasToPixels) {
    ASSERT_TRUE(renderer->SetMode(true, true, 1920, 1080));
    ASSERT_TRUE(renderer->BeginFrame());
    CColor red;
    red.Set(255, 255, 0, 0);
    renderer->Clear(red);

    struct Case {
        CRect area;
        // In the last case the area ends at the design edge, 1366 x 768. The sizes fit edges that
        // are scaled and truncated separately: 1300 becomes 1827 and 1366 becomes 1920, 93 apart,
        // whereas 66 * 1.40556 would truncate to 92. Vertically, 1080 - 984 = 96.
        unsigned width, height;
    } cases[] = {
        {CRect(0, 0, 0, 0), 1920, 1080},            // the whole window
        {CRect(0, 0, 100, 100), 140, 140},          // 100 x 1.40556 and 1.40625, truncated
        {CRect(1300, 700, 200, 200), 93, 96},       // cut to the design area first
    };
    for (const Case& c : cases) {
        unsigned* pixels = nullptr;
        unsigned width = 0, height = 0;
        ASSERT_TRUE(renderer->CaptureBackBuffer(pixels, width, height, c.area));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // The first and last pixels show that the whole reported size is filled. The mask leaves
        // alpha out of the comparison.
        EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(pixels[width * height - 1] & 0xFFFFFFu, 0xFF0000u);
        delete[] pixels;
    }
    renderer->EndFrame();

    NullDevice().LoseDevice(1);
    EXPECT_FALSE(Frame());
    // The outputs start with values that are not empty, so the checks prove that a failed capture
    // clears them. The pointer is never dereferenced.
    unsigned* pixels = reinterpret_cast<unsigned*>(1);
    unsigned width = 1, height = 1;
    EXPECT_FALSE(renderer->CaptureBackBuffer(pixels, width, height, CRect()));
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(width, 0u);
}

TEST_F(RendererDeviceTest, DisplayModesComeFromTheAdapter) {
    EXPECT_TRUE(renderer->EnumerateDisplayModes());
    // An assertion that stops the test, since the lines below index the list. The third mode of
    // the null adapter is the one 1366 wide.
    ASSERT_EQ(renderer->GetDisplayModes().size(), NullDevice().adapterModes.size());
    EXPECT_EQ(renderer->GetDisplayModes()[2].width, 1366);
    EXPECT_TRUE(renderer->GetDisplayModes()[2].trueColour);
}
