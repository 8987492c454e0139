// The OpenGL device, drawn for real in SDL's offscreen driver and read back.
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/DeviceCommon.h"
#include "platform/GlDevice.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The background that stands for "nothing drawn here". Its red, green and blue all differ, so
// swapped channels show up as well.
constexpr uint32_t kClear = 0xFF204060u;

// Colours are packed as ARGB: shift 16 is red, 8 green, 0 blue and 24 alpha.
int Channel(uint32_t colour, int shift) { return int((colour >> shift) & 0xFF); }

// Colours equal within `tolerance` in each of red, green and blue.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
    // The loop ends before shift 24, so a difference in alpha alone is not noticed.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
    return ::testing::AssertionSuccess();
}

// One window and one device serve the whole suite; SetUp brings the device back to a known state
// with Reset, so a test may change any render state without putting it back. Settings made through
// the free SetGl functions are not part of that state, and a test that changes them restores them
// itself.
class GlDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set before the window is created, because SDL picks its video driver when video starts.
        // The last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowClass windowClass;
        windowClass.name = u"DeviceTest";
        windowClass.proc = &DefWindowProc;
        ASSERT_TRUE(RegisterWindowClass(windowClass));
        // The size matters to the tests: SetUp insists on a back buffer of 64 by 48, and several
        // tests place their quads and choose their vertex counts by it.
        s_Window = CreateMainWindow(u"DeviceTest", u"Device test", WS_POPUP, 0, 0, 64, 48);
        ASSERT_NE(s_Window, nullptr);
        // The backend is chosen before CreateGraphics, which has to hand out the OpenGL one.
        SetDeviceBackend(DeviceBackend::OpenGL);
        s_Graphics = CreateGraphics(D3D_SDK_VERSION);
        ASSERT_NE(s_Graphics, nullptr);
        PresentParameters p = Parameters();
        ASSERT_EQ(s_Graphics->CreateDevice(0, D3DDEVTYPE_HAL, s_Window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p,
                                           &s_Device),
                  D3D_OK);
    }
    static void TearDownTestSuite() {
        if (s_Device) {
            // Release returns the references that are left. Anything but zero means that a test or
            // an object still holds the device.
            EXPECT_EQ(s_Device->Release(), 0u);
        }
        if (s_Graphics)
            s_Graphics->Release();
        DestroyWindow(s_Window);
        UnregisterWindowClass(u"DeviceTest");
        s_Device = nullptr;
        s_Graphics = nullptr;
    }
    // Built anew for each call, since CreateDevice and Reset take the structure by a pointer they
    // may write through. The immediate interval keeps Present from waiting for the display's
    // refresh.
    static PresentParameters Parameters() {
        PresentParameters p;
        p.backBufferFormat = D3DFMT_X8R8G8B8;
        p.presentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return p;
    }

    // A fresh device state, the renderer's fixed states, an open scene and
    // a cleared back buffer.
    void SetUp() override {
        // When the suite's set-up failed this stops the test before its body runs, and leaves the
        // member device null for TearDown to see.
        ASSERT_NE(s_Device, nullptr);
        device = s_Device;
        PresentParameters p = Parameters();
        ASSERT_EQ(device->Reset(&p), D3D_OK);
        // The surface comes with a reference of its own, which TearDown gives back before the next
        // test calls Reset.
        ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
        SurfaceDesc desc;
        ASSERT_EQ(back->GetDesc(&desc), D3D_OK);
        width = int(desc.width);
        height = int(desc.height);
        ASSERT_EQ(width, 64);
        ASSERT_EQ(height, 48);
        EXPECT_EQ(device->SetFVF(kVertexFvf), D3D_OK);
        EXPECT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
        EXPECT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1), D3D_OK);
        EXPECT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
        EXPECT_EQ(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
        // Alpha becomes texture times diffuse. The colour operation is not set here and stays as
        // Reset leaves it, which in Direct3D 9 is also MODULATE for stage 0.
        EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), D3D_OK);
        EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE), D3D_OK);
        EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), D3D_OK);
        Filter(D3DTEXF_LINEAR);
        EXPECT_EQ(device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), D3D_OK);
        EXPECT_EQ(device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->Clear(D3DCLEAR_TARGET, kClear, 0, 0), D3D_OK);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so there may be no device
        // to finish with.
        if (!device)
            return;
        // Unbinds the test's last texture, so that the binding does not reach into the next test.
        device->SetTexture(0, nullptr);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        EXPECT_EQ(device->Present(), D3D_OK);
        if (back)
            back->Release();
    }

    // Both filters change together, so a 1:1 draw samples the same way whether the device treats
    // it as enlarging or as reducing.
    void Filter(uint32_t filter) {
        EXPECT_EQ(device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter), D3D_OK);
        EXPECT_EQ(device->SetSamplerState(0, D3DSAMP_MINFILTER, filter), D3D_OK);
    }

    // Two triangles covering pixels x..x+w-1, y..y+h-1, with the renderer's
    // half-pixel shift.
    static std::vector<Vertex> Quad(float x, float y, float w, float h, uint32_t colour, float u0 = 0, float v0 = 0,
                                    float u1 = 1, float v1 = 1) {
        // Direct3D 9 puts pixel centres on whole coordinates. A quad at x = 10 with w = 8
        // therefore runs from 9.5 to 17.5 and covers exactly the centres 10 to 17, with no edge
        // running through a centre.
        auto at = [&](float px, float py, float u, float v) {
            Vertex vertex;
            vertex.x = px - 0.5f;
            vertex.y = py - 0.5f;
            vertex.diffuse = colour;
            vertex.u = u;
            vertex.v = v;
            return vertex;
        };
        Vertex tl = at(x, y, u0, v0), tr = at(x + w, y, u1, v0), bl = at(x, y + h, u0, v1),
               br = at(x + w, y + h, u1, v1);
        // Both triangles run clockwise on screen. The corners at positions 1 and 4 are the same
        // top right one, and those at 2 and 3 the same bottom left one; the quad list test relies
        // on this order.
        return {tl, tr, bl, bl, tr, br};
    }
    void Draw(uint32_t type, const std::vector<Vertex>& vertices) {
        // Only lists are handled: two vertices for a line, three for a triangle. A vector that is
        // no multiple of that would lose its last vertices to the division.
        uint32_t perPrimitive = type == D3DPT_LINELIST ? 2 : 3;
        ASSERT_EQ(device->DrawPrimitiveUP(type, uint32_t(vertices.size()) / perPrimitive, vertices.data(),
                                          sizeof(Vertex)),
                  D3D_OK);
    }
    std::vector<uint32_t> Read(int x, int y, int w, int h, ISurface* surface = nullptr) {
        // Right and bottom of the rectangle are exclusive, and the pixels arrive row by row
        // without padding, so pixel (i, j) of the result is at j * w + i. Without a surface the
        // back buffer is read.
        std::vector<uint32_t> pixels(size_t(w) * h);
        EXPECT_EQ((surface ? surface : back)->ReadPixels({x, y, x + w, y + h}, pixels.data()), D3D_OK);
        return pixels;
    }
    uint32_t Pixel(int x, int y) { return Read(x, y, 1, 1)[0]; }

    // A managed texture filled with the bytes of a whole level.
    ITexture* Texture(Format format, uint32_t w, uint32_t h, const void* bytes) {
        // The caller owns the returned texture and must release it. After a failed creation the
        // result is null, so tests assert on it before use.
        ITexture* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
        if (!texture)
            return nullptr;
        LockedRect locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), D3D_OK);
        // The single copy below is right only if the locked rows have no padding, so the pitch is
        // checked against the packed one first.
        EXPECT_EQ(uint32_t(locked.pitch), GetRowPitch(format, w));
        std::memcpy(locked.bits, bytes, device::LevelBytes(format, w, h));
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        return texture;
    }

    // Shared by all tests: made once by SetUpTestSuite and destroyed by TearDownTestSuite, device
    // first and window last.
    static WindowHandle s_Window;
    static IGraphics* s_Graphics;
    static IDevice* s_Device;
    // This test's view of the shared device, not a reference of its own; it is never released
    // here. Only back holds one.
    IDevice* device = nullptr;
    ISurface* back = nullptr;
    int width = 0, height = 0;
};

WindowHandle GlDeviceTest::s_Window = nullptr;
IGraphics* GlDeviceTest::s_Graphics = nullptr;
IDevice* GlDeviceTest::s_Device = nullptr;

TEST_F(GlDeviceTest, ClearFillsTheWholeTarget) {
    // The second colour has alpha 0. The back buffer format stores no alpha, so both colours must
    // read back as opaque.
    for (uint32_t colour : {0xFF336699u, 0x00FF0000u}) {
        ASSERT_EQ(device->Clear(D3DCLEAR_TARGET, colour, 0, 0), D3D_OK);
        for (uint32_t pixel : Read(0, 0, width, height))
            ASSERT_EQ(pixel, colour | 0xFF000000u);
    }
    uint32_t pixel;
    // The right edge 65 lies one past the 64 pixels of the target: such a rectangle is refused,
    // not clipped.
    EXPECT_EQ(back->ReadPixels({60, 40, 65, 41}, &pixel), D3DERR_INVALIDCALL);
}

TEST_F(GlDeviceTest, OneToOneQuadLandsTexelForTexel) {
    // Bilinear filtering shows any half-pixel error as a blend of neighbours.
    const uint32_t w = 8, h = 6;
    std::vector<uint32_t> texels(w * h);
    // Since 37 is odd, red differs in all 48 texels, so a shift by even one texel is seen. Texel 1
    // has red 37, green 244 and blue 5: 0xFF25F405.
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | (i * 37 % 256) << 16 | (255 - i * 11 % 256) << 8 | (i * 5 % 256);
    ITexture* texture = Texture(D3DFMT_A8R8G8B8, w, h, texels.data());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(device->SetTexture(0, texture), D3D_OK);
    Draw(D3DPT_TRIANGLELIST, Quad(10, 7, float(w), float(h), 0xFFFFFFFFu));
    // One pixel more on every side, to catch a quad that spills over its edges as well as one that
    // falls short.
    std::vector<uint32_t> pixels = Read(9, 6, w + 2, h + 2);
    for (uint32_t y = 0; y < h + 2; ++y) {
        for (uint32_t x = 0; x < w + 2; ++x) {
            bool inside = x >= 1 && x <= w && y >= 1 && y <= h;
            // Entry (1, 1) of the block is screen pixel (10, 7) and must show texel 0; the margin
            // must still show the background.
            uint32_t expected = inside ? texels[(y - 1) * w + (x - 1)] : kClear;
            EXPECT_EQ(pixels[y * (w + 2) + x], expected) << "pixel " << x + 9 << ", " << y + 6;
        }
    }
    texture->Release();
}

TEST_F(GlDeviceTest, BlendFactorsMixSourceAndTarget) {
    // The factors restate the blend modes as numbers for the source alpha 0x80, which is 128 of
    // 255. With blending off the source simply replaces the target, hence 1 and 0.
    struct Case {
        uint32_t enable, src, dest;
        double srcFactor, destFactor; // for alpha 128
    } cases[] = {
        {0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, 0},
        {1, D3DBLEND_ONE, D3DBLEND_ZERO, 1, 0},
        {1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 128 / 255.0, 127 / 255.0},
        {1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 128 / 255.0, 1},
        {1, D3DBLEND_ZERO, D3DBLEND_ONE, 0, 1},
    };
    const uint32_t colour = 0x80FFC000u;
    int x = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.enable), D3D_OK);
        EXPECT_EQ(device->SetRenderState(D3DRS_DESTBLEND, c.dest), D3D_OK);
        EXPECT_EQ(device->SetRenderState(D3DRS_SRCBLEND, c.src), D3D_OK);
        Draw(D3DPT_TRIANGLELIST, Quad(float(x), 0, 4, 4, colour));
        uint32_t expected = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            // For SRCALPHA with INVSRCALPHA, red is 255 * 128/255 + 32 * 127/255 = 143.9, so 144
            // is expected. The device may round differently, which is why a difference of 1
            // passes.
            double value = Channel(colour, shift) * c.srcFactor + Channel(kClear, shift) * c.destFactor;
            expected |= uint32_t(std::lround(std::fmin(value, 255.0))) << shift;
        }
        EXPECT_TRUE(Near(Pixel(x + 1, 1), expected, 1)) << "case " << x / 4;
        // Each case draws on fresh background beside the one before, as the result depends on what
        // was there.
        x += 4;
    }
}

TEST_F(GlDeviceTest, StagesCombineTextureAndDiffuse) {
    // No channel of the two colours is the same, so the wrong argument or operation gives a
    // visibly different result. MODULATE multiplies per channel: green 0x40 * 0x80 / 255 is 0x20.
    const uint32_t texel = 0xC0804020u, diffuse = 0x80FF8040u;
    ITexture* texture = Texture(D3DFMT_A8R8G8B8, 1, 1, &texel);
    ASSERT_NE(texture, nullptr);
    // Drawn with normal blending over black, so the alpha shows in the colour.
    struct Case {
        uint32_t colorOp, alphaOp;
        uint32_t rgb;      // the stage's colour
        double alpha;      // the stage's alpha
    } cases[] = {
        {D3DTOP_MODULATE, D3DTOP_MODULATE, 0x802008, (0xC0 / 255.0) * (0x80 / 255.0)},
        {D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, 0x804020, 0xC0 / 255.0},
        {D3DTOP_SELECTARG2, D3DTOP_SELECTARG2, 0xFF8040, 0x80 / 255.0},
        {D3DTOP_DISABLE, D3DTOP_DISABLE, 0xFF8040, 0x80 / 255.0},
    };
    EXPECT_EQ(device->Clear(D3DCLEAR_TARGET, 0xFF000000u, 0, 0), D3D_OK);
    EXPECT_EQ(device->SetTexture(0, texture), D3D_OK);
    int x = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp), D3D_OK);
        EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp), D3D_OK);
        Draw(D3DPT_TRIANGLELIST, Quad(float(x), 0, 2, 2, diffuse));
        // Over black the target adds nothing, so a channel is the stage's colour times its alpha:
        // red in the first case is 128 * 0.378, rounded to 48.
        uint32_t expected = 0;
        for (int shift = 0; shift < 24; shift += 8)
            expected |= uint32_t(std::lround(Channel(c.rgb, shift) * c.alpha)) << shift;
        EXPECT_TRUE(Near(Pixel(x, 0), expected, 2)) << "case " << x / 2;
        x += 2;
    }
    // A stage without a texture reads opaque white: the diffuse colour.
    EXPECT_EQ(device->SetTexture(0, nullptr), D3D_OK);
    // The loop ended on DISABLE, which gives the diffuse colour whatever the texture is. Only
    // MODULATE shows that the missing texture counts as white.
    EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), D3D_OK);
    Draw(D3DPT_TRIANGLELIST, Quad(20, 0, 2, 2, 0xFFFF8040u));
    EXPECT_EQ(Pixel(20, 0), 0xFFFF8040u);
    texture->Release();
}

// A line from pixel centre to pixel centre lights the pixels it passes
// through, the last one left out.
TEST_F(GlDeviceTest, LinesCoverEveryPixelButTheLast) {
    // No half-pixel shift here: whole coordinates are already pixel centres, and the lines are
    // meant to run through them.
    auto line = [](float x0, float y0, float x1, float y1) {
        Vertex a, b;
        a.x = x0;
        a.y = y0;
        b.x = x1;
        b.y = y1;
        a.diffuse = b.diffuse = 0xFFFFFFFFu;
        return std::vector<Vertex>{a, b};
    };
    Draw(D3DPT_LINELIST, line(2, 3, 12, 3));
    Draw(D3DPT_LINELIST, line(30, 10, 30, 20));
    // The row is read beyond both ends: 2 to 11 must be lit, while 12, the end point, stays dark.
    // The column below does the same with 10 to 19.
    std::vector<uint32_t> row = Read(0, 3, 16, 1);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(row[x], x >= 2 && x < 12 ? 0xFFFFFFFFu : kClear) << "x " << x;
    std::vector<uint32_t> column = Read(30, 8, 1, 14);
    for (int y = 8; y < 22; ++y)
        EXPECT_EQ(column[y - 8], y >= 10 && y < 20 ? 0xFFFFFFFFu : kClear) << "y " << y;
}

TEST_F(GlDeviceTest, CullingFollowsTheWindingOnScreen) {
    Vertex cw[3], ccw[3];
    const float points[3][2] = {{0, 0}, {8, 0}, {0, 8}}; // clockwise with y downwards
    for (int i = 0; i < 3; ++i) {
        cw[i].x = points[i][0];
        // Filled from the back, so the second triangle has the same corners in the opposite order
        // and covers the same pixels.
        cw[i].y = points[i][1];
        ccw[2 - i] = cw[i];
    }
    for (Vertex* v : {cw, ccw})
        for (int i = 0; i < 3; ++i)
            v[i].diffuse = 0xFFFFFFFFu;
    // The mode names the winding that is thrown away, so D3DCULL_CCW keeps the clockwise triangle.
    // A picture flipped vertically on its way to OpenGL would reverse both answers unless the
    // device allows for it.
    struct Case {
        uint32_t mode;
        bool cwDrawn, ccwDrawn;
    } cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(device->SetRenderState(D3DRS_CULLMODE, c.mode), D3D_OK);
        EXPECT_EQ(device->Clear(D3DCLEAR_TARGET, kClear, 0, 0), D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, 32), D3D_OK);
        EXPECT_EQ(Pixel(1, 1) != kClear, c.cwDrawn) << c.mode;
        // Cleared again, or the pixel left by the first triangle would count as drawn by the
        // second.
        EXPECT_EQ(device->Clear(D3DCLEAR_TARGET, kClear, 0, 0), D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, 32), D3D_OK);
        EXPECT_EQ(Pixel(1, 1) != kClear, c.ccwDrawn) << c.mode;
    }
}

TEST_F(GlDeviceTest, RenderTargetTextureKeepsItsTopRowOnTop) {
    ITexture* target = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    ISurface* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    EXPECT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
    EXPECT_EQ(device->Clear(D3DCLEAR_TARGET, 0xFF0000FFu, 0, 0), D3D_OK);
    // Only the top four rows turn red, which makes the picture differ from its mirror image.
    // OpenGL counts rows from the bottom, so a missed flip shows either in the direct read or in
    // the textured draw.
    Draw(D3DPT_TRIANGLELIST, Quad(0, 0, 16, 4, 0xFFFF0000u));
    EXPECT_EQ(Read(0, 0, 1, 1, surface)[0], 0xFFFF0000u);
    EXPECT_EQ(Read(0, 4, 1, 1, surface)[0], 0xFF0000FFu);

    // The texture must stop being the target before it is sampled: reading and drawing the same
    // image at once has no defined result.
    EXPECT_EQ(device->SetRenderTarget(0, back), D3D_OK);
    Filter(D3DTEXF_POINT);
    EXPECT_EQ(device->SetTexture(0, target), D3D_OK);
    Draw(D3DPT_TRIANGLELIST, Quad(20, 10, 16, 16, 0xFFFFFFFFu));
    // Rows 9 to 26: background at 9 and 26, red from 10 to 13, blue from 14 to 25.
    std::vector<uint32_t> column = Read(20, 9, 1, 18);
    for (int y = 9; y < 27; ++y) {
        uint32_t expected = y < 10 || y >= 26 ? kClear : y < 14 ? 0xFFFF0000u : 0xFF0000FFu;
        EXPECT_EQ(column[y - 9], expected) << "y " << y;
    }
    // Unbound before it becomes the target again, for the same reason.
    EXPECT_EQ(device->SetTexture(0, nullptr), D3D_OK);
    surface->Release();
    // Released while it is the target: drawing goes back to the back buffer.
    EXPECT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
    target->Release();
    // GetRenderTarget adds a reference even when it returns the surface the fixture already holds,
    // so current is released separately from back.
    ISurface* current = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &current), D3D_OK);
    EXPECT_EQ(current, back);
    current->Release();
}

// 4 by 4 levels of each format, drawn 1:1 with point sampling; the locked
// level reads back as it was written.
TEST_F(GlDeviceTest, FormatsUploadDrawAndLockBack) {
    // Texels are widened to eight bits a channel: a four-bit 8 becomes 0x88. In 565 the grey
    // 0x8410 has red 16 of 31 and green 32 of 63, which gives 0x84 and 0x82, so it is not quite
    // neutral.
    const uint16_t argb4444[4] = {0xF84C, 0xF000, 0xFFFF, 0xF0F0};
    const uint16_t rgb565[4] = {0xF800, 0x07E0, 0x001F, 0x8410};
    const uint16_t argb1555[4] = {0xFC00, 0x83E0, 0x801F, 0xFFFF};
    auto sixteen = [](const uint16_t* values) {
        // Sixteen texels of two bytes; i % 4 repeats the same four colours in each row.
        std::vector<uint8_t> level(32);
        for (int i = 0; i < 16; ++i)
            std::memcpy(&level[size_t(i) * 2], &values[i % 4], 2);
        return level;
    };
    // 32-bit texels keep their bytes (blue first) and show their colours.
    const uint32_t argb8888[4] = {0x80FF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x40123456u};
    // The target has no alpha and blending is off below, so a texel with alpha 0x80 or 0x40 still
    // shows its full colour.
    const uint32_t expect8888[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF123456u};
    auto thirtyTwo = [&] {
        std::vector<uint8_t> level(64);
        for (int i = 0; i < 16; ++i)
            std::memcpy(&level[size_t(i) * 4], &argb8888[i % 4], 4);
        return level;
    };
    const uint32_t expect4444[4] = {0xFF8844CCu, 0xFF000000u, 0xFFFFFFFFu, 0xFF00FF00u};
    const uint32_t expect565[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF848284u};
    const uint32_t expect1555[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    // One DXT block, with alpha 255 where the format has any.
    std::vector<uint8_t> colour = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0xB1};
    std::vector<uint8_t> dxt3(8, 0xFF), dxt5 = {255, 255, 0, 0, 0, 0, 0, 0};
    // DXT3 and DXT5 blocks hold eight bytes of alpha followed by the same kind of colour block as
    // DXT1, so one colour block serves all three formats.
    dxt3.insert(dxt3.end(), colour.begin(), colour.end());
    dxt5.insert(dxt5.end(), colour.begin(), colour.end());

    struct Case {
        Format format;
        std::vector<uint8_t> level;
        const uint32_t* rowColours; // the four colours of each row, or null for DXT
        bool decode;
    } cases[] = {
        {D3DFMT_A8R8G8B8, thirtyTwo(), expect8888, false},
        {D3DFMT_X8R8G8B8, thirtyTwo(), expect8888, false},
        {D3DFMT_A4R4G4B4, sixteen(argb4444), expect4444, false},
        {D3DFMT_R5G6B5, sixteen(rgb565), expect565, false},
        {D3DFMT_A1R5G5B5, sixteen(argb1555), expect1555, false},
        {D3DFMT_DXT1, colour, nullptr, false},
        {D3DFMT_DXT3, dxt3, nullptr, false},
        {D3DFMT_DXT5, dxt5, nullptr, false},
        {D3DFMT_DXT1, colour, nullptr, true},
        {D3DFMT_DXT5, dxt5, nullptr, true},
    };
    Filter(D3DTEXF_POINT);
    EXPECT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0), D3D_OK);
    int x = 0;
    for (const Case& c : cases) {
        // On only while the texture is created, and off again before the assertion, so a failing
        // case cannot leave it on for later tests.
        SetGlDxtDecoding(c.decode);
        ITexture* texture = Texture(c.format, 4, 4, c.level.data());
        SetGlDxtDecoding(false);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(device->SetTexture(0, texture), D3D_OK);
        Draw(D3DPT_TRIANGLELIST, Quad(float(x), 0, 4, 4, 0xFFFFFFFFu));
        uint32_t expected[16];
        if (c.rowColours) {
            for (int i = 0; i < 16; ++i)
                expected[i] = c.rowColours[i % 4];
        } else {
            // The software decoder gives the reference for both ways of drawing DXT. A difference
            // of 2 is allowed, as decoders round the in-between colours differently.
            device::DecodeDxt(c.format, c.level.data(), GetRowPitch(c.format, 4), 4, 4, expected);
        }
        std::vector<uint32_t> pixels = Read(x, 0, 4, 4);
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(Near(pixels[i], expected[i], 2)) << "format " << c.format << " decode " << c.decode
                                                         << " texel " << i;
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // The bytes must come back unchanged even when the texture was decoded for drawing, so a
        // lock may not hand out the decoded pixels.
        EXPECT_EQ(std::memcmp(locked.bits, c.level.data(), c.level.size()), 0) << "format " << c.format;
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        EXPECT_EQ(device->SetTexture(0, nullptr), D3D_OK);
        texture->Release();
        // One column stays free between cases. The tenth starts at 45 and ends at 48, still inside
        // the 64 pixels.
        x += 5;
    }
}

TEST_F(GlDeviceTest, PixelShaderDrawsAndBrokenOneReportsItsErrors) {
    // Exchanges red and blue, so a draw that ignored the shader could not pass: orange 0xFF8000
    // has to turn into 0x0080FF.
    const char swap[] = "vec4 Swap() {\n    return vec4(vDiffuse.b, vDiffuse.g, vDiffuse.r, 1.0);\n}\n";
    IBuffer* code = nullptr;
    IBuffer* errors = nullptr;
    IConstantTable* constants = nullptr;
    // The length leaves out the terminating zero. On success the error buffer pointer stays null.
    ASSERT_EQ(device->CompilePixelShader(swap, sizeof swap - 1, "Swap", "ps_2_0", 0, &code, &errors, &constants),
              D3D_OK);
    EXPECT_EQ(errors, nullptr);
    EXPECT_EQ(constants->SetDefaults(device), D3D_OK);
    IPixelShader* shader = nullptr;
    ASSERT_EQ(device->CreatePixelShader(code->GetBufferPointer(), &shader), D3D_OK);
    EXPECT_EQ(device->SetPixelShader(shader), D3D_OK);
    Draw(D3DPT_TRIANGLELIST, Quad(0, 0, 2, 2, 0xFFFF8000u));
    EXPECT_TRUE(Near(Pixel(0, 0), 0xFF0080FFu, 1));
    // Setting null returns to the texture stages, which the next quad proves by keeping its own
    // colour.
    EXPECT_EQ(device->SetPixelShader(nullptr), D3D_OK);
    Draw(D3DPT_TRIANGLELIST, Quad(4, 0, 2, 2, 0xFFFF8000u));
    EXPECT_EQ(Pixel(4, 0), 0xFFFF8000u);

    // Returns a vec3 from a function declared as vec4, which GLSL does not convert, so the
    // compiler has to reject it.
    const char broken[] = "vec4 Broken() {\n    return vec3(1.0);\n}\n";
    IBuffer* none = nullptr;
    EXPECT_EQ(device->CompilePixelShader(broken, sizeof broken - 1, "Broken", "ps_2_0", 0, &none, &errors, nullptr),
              E_FAIL);
    EXPECT_EQ(none, nullptr);
    ASSERT_NE(errors, nullptr);
    std::string text = static_cast<const char*>(errors->GetBufferPointer());
    // The message text depends on the driver; only the word "error" is looked for, and the whole
    // text is printed if it is missing.
    EXPECT_NE(text.find("error"), std::string::npos) << text;
    errors->Release();
    shader->Release();
    constants->Release();
    code->Release();
}

TEST_F(GlDeviceTest, VerticesStreamPastTheEndOfTheRing) {
    // Each draw covers the whole target with one-pixel quads (about 590 kB
    // of vertices); a dozen of them go round the streaming buffer.
    EXPECT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0), D3D_OK);
    std::vector<Vertex> vertices;
    for (int round = 0; round < 12; ++round) {
        // Red rises and blue falls by 20 a round, from 0 and 255 to 220 and 35 in the last.
        // Vertices left over from an earlier round would thus show up in the wrong colour.
        const uint32_t colour = 0xFF000000u | uint32_t(round * 20) << 16 | uint32_t(255 - round * 20);
        vertices.clear();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (const Vertex& v : Quad(float(x), float(y), 1, 1, colour))
                    vertices.push_back(v);
        Draw(D3DPT_TRIANGLELIST, vertices);
        // Read back in every round, because the next draw covers the whole target and would hide a
        // mistake in this one.
        for (uint32_t pixel : Read(0, 0, width, height))
            ASSERT_EQ(pixel, colour) << "round " << round;
    }
}

TEST_F(GlDeviceTest, QuadListsAndOtherTrianglesDrawAsGiven) {
    // More one-pixel quads than one index list covers, each a colour of its
    // own, going round the target so that later ones cover earlier ones.
    EXPECT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0), D3D_OK);
    // 32868 quads: two full lists of 16384 and a remainder of 100, so both the change from list to
    // list and a short last list are drawn.
    const int quads = 16384 * 2 + 100;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> expected(size_t(width) * height, kClear);
    for (int q = 0; q < quads; ++q) {
        // 7919 shares no factor with the 3072 pixels, so every pixel is visited once before one
        // repeats, and each is covered ten or eleven times in all. Quad 1 lands on pixel 1775:
        // column 47, row 27.
        const int at = int((uint64_t(q) * 7919) % uint64_t(width * height));
        // The product wraps at 32 bits and the shift keeps its upper 24, so the colour never runs
        // into the alpha.
        const uint32_t colour = 0xFF000000u | uint32_t(q * 2654435761u >> 8);
        for (const Vertex& v : Quad(float(at % width), float(at / width), 1, 1, colour))
            vertices.push_back(v);
        // Later quads overwrite earlier ones here as on screen, so quads drawn out of order fail
        // the comparison.
        expected[size_t(at)] = colour;
    }
    Draw(D3DPT_TRIANGLELIST, vertices);
    const std::vector<uint32_t> pixels = Read(0, 0, width, height);
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(pixels[i], expected[i]) << "pixel " << i % size_t(width) << ", " << i / size_t(width);

    // Two triangles that share a corner but are no quad: drawn in one call
    // they cover what they cover drawn one by one.
    std::vector<Vertex> pair = Quad(4, 4, 12, 10, 0xFF20A040u);
    // Moves the second triangle's top right corner from (15.5, 3.5) to (24.5, 10.5), away from the
    // first triangle's. The bottom left corner is still shared, so six vertices may be joined into
    // a quad only after both pairs have been compared.
    pair[4].x += 9;
    pair[4].y += 7;
    ASSERT_EQ(device->Clear(D3DCLEAR_TARGET, kClear, 0, 0), D3D_OK);
    Draw(D3DPT_TRIANGLELIST, {pair.begin(), pair.begin() + 3});
    Draw(D3DPT_TRIANGLELIST, {pair.begin() + 3, pair.end()});
    // 32 by 32 pixels take in the moved corner as well. The separate draws are the reference for
    // the joint one.
    const std::vector<uint32_t> apart = Read(0, 0, 32, 32);
    ASSERT_EQ(device->Clear(D3DCLEAR_TARGET, kClear, 0, 0), D3D_OK);
    Draw(D3DPT_TRIANGLELIST, pair);
    EXPECT_EQ(Read(0, 0, 32, 32), apart);
}

TEST_F(GlDeviceTest, SystemMemoryTextureFillsAManagedOne) {
    // Makes the copies happen on the drawing thread. The next test runs through both settings.
    SetGlUploadsOnDrawingThread(true);
    const uint32_t w = 5, h = 3;
    const std::vector<uint32_t> grey(w * h, 0xFF808080u);
    ITexture* shown = Texture(D3DFMT_A8R8G8B8, w, h, grey.data());
    ASSERT_NE(shown, nullptr);
    ITexture* frame = nullptr;
    ASSERT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &frame), D3D_OK);
    LockedRect locked;
    ASSERT_EQ(frame->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    ASSERT_EQ(uint32_t(locked.pitch), w * 4);
    std::vector<uint32_t> texels(w * h);
    // The largest product, 14 * 0x0B1D37, still fits into 24 bits, so the alpha stays 0xFF and all
    // texels differ.
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | i * 0x0B1D37u;
    std::memcpy(locked.bits, texels.data(), texels.size() * 4);
    Filter(D3DTEXF_POINT);
    EXPECT_EQ(device->SetTexture(0, shown), D3D_OK);
    // While the next frame is being filled the texture shows the last one,
    // and neither texture can be copied.
    EXPECT_EQ(device->UpdateTexture(frame, shown), D3DERR_INVALIDCALL);
    Draw(D3DPT_TRIANGLELIST, Quad(0, 0, float(w), float(h), 0xFFFFFFFFu));
    EXPECT_EQ(Read(0, 0, int(w), int(h)), grey);
    // The copy is accepted only once the source is unlocked.
    ASSERT_EQ(frame->UnlockRect(0), D3D_OK);
    // The texture stays bound through the copy, so the next draw must show the new texels without
    // another SetTexture.
    ASSERT_EQ(device->UpdateTexture(frame, shown), D3D_OK);
    Draw(D3DPT_TRIANGLELIST, Quad(0, 0, float(w), float(h), 0xFFFFFFFFu));
    EXPECT_EQ(Read(0, 0, int(w), int(h)), texels);

    // Only a system-memory source of the managed texture's size and format.
    ITexture* other = nullptr;
    ASSERT_EQ(device->CreateTexture(w + 1, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &other), D3D_OK);
    // The source comes first. The three refusals are a source one texel too wide, a managed
    // source, and a system-memory destination.
    EXPECT_EQ(device->UpdateTexture(other, shown), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->UpdateTexture(shown, shown), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->UpdateTexture(shown, frame), D3DERR_INVALIDCALL);
    other->Release();
    // System-memory textures are not offered in a compressed format.
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, &other), D3DERR_INVALIDCALL);
    // A texture released while locked gives its memory back.
    ASSERT_EQ(frame->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_EQ(device->SetTexture(0, nullptr), D3D_OK);
    frame->Release();
    shown->Release();
    // The setting belongs to the whole process and not to the device state, so Reset would not
    // bring back the default.
    SetGlUploadsOnDrawingThread(false);
}

// Video frames: copied on the upload thread (the default) or on the drawing
// thread, each draw shows what was given before it and nothing given after.
TEST_F(GlDeviceTest, FramesCopiedFromSystemMemoryShowInTheOrderGiven) {
    const uint32_t w = 16, h = 8;
    const std::vector<uint32_t> grey(w * h, 0xFF808080u);
    for (bool drawingThread : {false, true}) {
        SCOPED_TRACE(drawingThread ? "copies on the drawing thread" : "copies on the upload thread");
        SetGlUploadsOnDrawingThread(drawingThread);
        ITexture* shown = Texture(D3DFMT_A8R8G8B8, w, h, grey.data());
        ITexture* frame = nullptr;
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &frame), D3D_OK);
        // Fills the source with one colour and asks for its copy into shown. An ASSERT in a lambda
        // leaves only the lambda, so after a failure the test carries on to its own checks.
        auto give = [&](ITexture* from, uint32_t colour) {
            LockedRect locked;
            ASSERT_EQ(from->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
            for (uint32_t i = 0; i < w * h; ++i)
                std::memcpy(static_cast<uint8_t*>(locked.bits) + i * 4, &colour, 4);
            ASSERT_EQ(from->UnlockRect(0), D3D_OK);
            ASSERT_EQ(device->UpdateTexture(from, shown), D3D_OK);
        };
        Filter(D3DTEXF_POINT);
        EXPECT_EQ(device->SetTexture(0, shown), D3D_OK);

        // A draw made before a copy keeps the old picture, even though the
        // card draws it later; one made after it shows the new one. As in
        // play: the frames before are drawn and waited for.
        give(frame, 0xFF808080u);
        Draw(D3DPT_TRIANGLELIST, Quad(0, 0, float(w), float(h), 0xFFFFFFFFu));
        IQuery* frameDone = nullptr;
        // The event completes once everything drawn before it is done, so the first grey picture
        // is finished before the draw and the copy that are to be compared.
        ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, &frameDone), D3D_OK);
        ASSERT_EQ(frameDone->Issue(D3DISSUE_END), D3D_OK);
        EXPECT_EQ(frameDone->Wait(10000), S_OK);
        frameDone->Release();
        // Left quad before the copy, right quad after it, with no read in between: reading would
        // wait for the left draw and hide a copy that overtook it.
        Draw(D3DPT_TRIANGLELIST, Quad(0, 0, float(w), float(h), 0xFFFFFFFFu));
        give(frame, 0xFFFF0000u);
        Draw(D3DPT_TRIANGLELIST, Quad(float(w), 0, float(w), float(h), 0xFFFFFFFFu));
        EXPECT_EQ(Read(0, 0, int(w), int(h)), grey);
        EXPECT_EQ(Read(int(w), 0, int(w), int(h)), std::vector<uint32_t>(w * h, 0xFFFF0000u));

        // Frames given one after another with no draw between, the memory
        // locked again at once: the last one shows, and the memory keeps it.
        give(frame, 0xFF0000FFu);
        give(frame, 0xFF00FF00u);
        give(frame, 0xFFFFFF00u);
        Draw(D3DPT_TRIANGLELIST, Quad(0, 0, float(w), float(h), 0xFFFFFFFFu));
        EXPECT_EQ(Read(0, 0, int(w), int(h)), std::vector<uint32_t>(w * h, 0xFFFFFF00u));
        LockedRect kept;
        ASSERT_EQ(frame->LockRect(0, &kept, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Checks that a read-only lock still finds the last colour, so a copy must not take the
        // source's contents away.
        EXPECT_EQ(std::memcmp(kept.bits, std::vector<uint32_t>(w * h, 0xFFFFFF00u).data(), w * h * 4), 0);
        ASSERT_EQ(frame->UnlockRect(0), D3D_OK);

        // A lock of the shown texture reads the frame given last.
        give(frame, 0xFF00FFFFu);
        // The lock has to wait for a copy that is still on its way, or it would return the yellow
        // frame from before.
        ASSERT_EQ(shown->LockRect(0, &kept, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(std::memcmp(kept.bits, std::vector<uint32_t>(w * h, 0xFF00FFFFu).data(), w * h * 4), 0);
        ASSERT_EQ(shown->UnlockRect(0), D3D_OK);

        // The memory released at once after its copy was asked for.
        give(frame, 0xFFFF00FFu);
        // Releasing the source must not lose a copy already asked for: its pixels have to live
        // until they are taken over.
        frame->Release();
        Draw(D3DPT_TRIANGLELIST, Quad(0, 0, float(w), float(h), 0xFFFFFFFFu));
        EXPECT_EQ(Read(0, 0, int(w), int(h)), std::vector<uint32_t>(w * h, 0xFFFF00FFu));
        // And the texture released with a copy into it not yet shown.
        ASSERT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &frame), D3D_OK);
        // No pixel is checked after this copy. The device simply has to cope with both textures
        // going away, and the second pass of the loop and the later tests go on using it.
        give(frame, 0xFF123456u);
        EXPECT_EQ(device->SetTexture(0, nullptr), D3D_OK);
        shown->Release();
        frame->Release();
    }
    SetGlUploadsOnDrawingThread(false);
}

TEST_F(GlDeviceTest, EventQueryAnswersOnceTheWorkIsDone) {
    IQuery* query = nullptr;
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3D_OK);
    Draw(D3DPT_TRIANGLELIST, Quad(0, 0, 64, 48, 0xFF00FF00u));
    ASSERT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
    // Polled as the renderer does, for at most ten seconds of a busy machine.
    HRESULT result = S_FALSE;
    const double start = MonotonicMs();
    // S_FALSE means not finished yet. The flush flag makes sure the commands are on their way, as
    // otherwise polling could wait for work that was never sent. The time limit turns a hang into
    // a failure.
    while (result == S_FALSE && MonotonicMs() - start < 10000) {
        result = query->GetData(nullptr, 0, D3DGETDATA_FLUSH);
        // Gives other threads a chance to run between two polls.
        SleepMs(0);
    }
    EXPECT_EQ(result, S_OK);
    // The blocking wait answers the same once the work is done.
    EXPECT_EQ(query->Wait(0), S_OK);
    Draw(D3DPT_TRIANGLELIST, Quad(0, 0, 64, 48, 0xFF0000FFu));
    // The same query is issued again for new work; its earlier answer no longer counts, and it has
    // to be waited for anew.
    ASSERT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
    EXPECT_EQ(query->Wait(10000), S_OK);
    EXPECT_EQ(query->GetData(nullptr, 0, D3DGETDATA_FLUSH), S_OK);
    IQuery* unissued = nullptr;
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, &unissued), D3D_OK);
    // Waiting for a query that was never issued is an error at once, not a time-out.
    EXPECT_EQ(unissued->Wait(1), D3DERR_INVALIDCALL);
    unissued->Release();
    query->Release();
    IQuery* other = nullptr;
    // A query of another type is refused, so there is nothing to release afterwards.
    EXPECT_EQ(device->CreateQuery(4, &other), D3DERR_NOTAVAILABLE);
}

} // namespace
