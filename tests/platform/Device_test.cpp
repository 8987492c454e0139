// The device layer's shared pieces and the null device.
#include "platform/Device.h"
#include "platform/DeviceCommon.h"
#include "platform/NullDevice.h"
#include "platform/WindowHeadless.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Uncompressed pitch is width times bytes per pixel with no rounding up, so 3 pixels of R5G6B5
// give 6. DXT formats count 4 by 4 blocks, rounded up: a 5 by 5 DXT1 level is 2 blocks across at 8
// bytes each, pitch 16, and 2 rows. DXT3 and DXT5 blocks take 16 bytes, so even a 2 by 2 level
// needs a full 16. An unknown format gets pitch 0 while its row count stays the height.
TEST(DevicePitch, RowsOfPixelsAndOfBlocks) {
    struct Case {
        Format format;
        uint32_t width, height, pitch, rows;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 5, 3, 20, 3}, {D3DFMT_X8R8G8B8, 1, 1, 4, 1}, {D3DFMT_R5G6B5, 3, 2, 6, 2},
        {D3DFMT_A1R5G5B5, 7, 1, 14, 1}, {D3DFMT_A4R4G4B4, 2, 9, 4, 9},  {D3DFMT_DXT1, 64, 64, 128, 16},
        {D3DFMT_DXT1, 5, 5, 16, 2},     {D3DFMT_DXT3, 8, 4, 32, 1},     {D3DFMT_DXT5, 2, 2, 16, 1},
        {D3DFMT_UNKNOWN, 8, 8, 0, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetRowPitch(c.format, c.width), c.pitch) << c.format << " " << c.width;
        EXPECT_EQ(GetRowCount(c.format, c.height), c.rows) << c.format << " " << c.height;
    }
}

// The level is 8 by 6 with a pitch of 100, wider than any of these formats needs, so a right
// offset must use the pitch passed in and not one worked out from the width. For DXT1 the
// rectangle at (4, 4) is block row 1, block column 1: 100 + 8. A rectangle must be non-empty, lie
// inside the level and start on a block corner; its bottom edge may fall inside a block when that
// is where the level ends.
TEST(DevicePitch, LockedRectanglesStartOnTheirFirstPixelOrBlock) {
    struct Case {
        Format format;
        PixelRect rect;
        bool valid;
        size_t offset;
    } cases[] = {
        {D3DFMT_A8R8G8B8, {1, 2, 3, 4}, true, 2 * 100 + 4},
        {D3DFMT_R5G6B5, {3, 0, 4, 1}, true, 6},
        {D3DFMT_A8R8G8B8, {0, 0, 9, 1}, false, 0},  // past the right edge
        {D3DFMT_A8R8G8B8, {2, 2, 2, 3}, false, 0},  // empty
        {D3DFMT_DXT1, {4, 4, 8, 6}, true, 100 + 8},
        {D3DFMT_DXT5, {4, 0, 8, 6}, true, 16},      // the bottom edge ends a partial block
        {D3DFMT_DXT1, {2, 0, 8, 4}, false, 0},      // off the block grid
    };
    for (const Case& c : cases) {
        size_t offset = 99;
        EXPECT_EQ(device::LockOffset(c.format, 8, 6, 100, &c.rect, &offset), c.valid) << c.format << " " << c.rect.left;
        // The offset is compared only on success, so what a refused rectangle leaves in it is not
        // part of the contract.
        if (c.valid) {
            EXPECT_EQ(offset, c.offset) << c.format << " " << c.rect.left;
        }
    }
    // A null rectangle means the whole level. Starting from 99 makes the 0 below prove that the
    // offset was written.
    size_t whole = 99;
    EXPECT_TRUE(device::LockOffset(D3DFMT_DXT3, 8, 6, 100, nullptr, &whole));
    EXPECT_EQ(whole, 0u);
}

// Blocks built by hand: colours 0xF800 (red) and 0x001F (blue), indices
// 0, 1, 2, 3 along each row.
std::vector<uint8_t> ColourBlock(uint16_t c0, uint16_t c1) {
    // Both colours are stored low byte first. 0xE4 is 11 10 01 00 in binary and texels are read
    // from the low bits up, which gives indices 0, 1, 2, 3 for one row; the byte is repeated for
    // four rows.
    return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), 0xE4, 0xE4, 0xE4, 0xE4};
}

TEST(DeviceDxt, DecodesTheFourColourAndThreeColourModes) {
    uint32_t pixels[16];
    std::vector<uint8_t> four = ColourBlock(0xF800, 0x001F);
    device::DecodeDxt(D3DFMT_DXT1, four.data(), 8, 4, 4, pixels);
    // With c0 > c1, index 2 is two thirds c0 and one third c1, and index 3 the reverse. Red at two
    // thirds is 255 * 2 / 3 = 170 = 0xAA, blue at one third is 85 = 0x55.
    const uint32_t expectFour[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(pixels[k], expectFour[k % 4]) << k;

    // The order of the two colours alone selects the mode, so swapping them is enough to reach the
    // other one.
    std::vector<uint8_t> three = ColourBlock(0x001F, 0xF800); // c0 <= c1
    device::DecodeDxt(D3DFMT_DXT1, three.data(), 8, 4, 4, pixels);
    // Index 2 is now the even mix, 255 / 2 cut down to 127 = 0x7F in red and blue, and index 3 is
    // fully transparent black, the one entry whose alpha is not 255.
    const uint32_t expectThree[4] = {0xFF0000FFu, 0xFFFF0000u, 0xFF7F007Fu, 0x00000000u};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(pixels[k], expectThree[k % 4]) << k;
}

TEST(DeviceDxt, DecodesExplicitAndInterpolatedAlpha) {
    uint32_t pixels[16];
    // DXT3: alpha nibbles 0..15 in texel order; the colour block is always
    // four-colour, even when c0 <= c1.
    std::vector<uint8_t> dxt3 = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    // Red is the larger value, so this order would mean three colours in DXT1. The same block is
    // reused after the DXT5 alpha bytes below.
    std::vector<uint8_t> colour = ColourBlock(0x001F, 0xF800);
    dxt3.insert(dxt3.end(), colour.begin(), colour.end());
    device::DecodeDxt(D3DFMT_DXT3, dxt3.data(), 16, 4, 4, pixels);
    // Alpha nibbles are read low half first and widened by 17: nibble 0 gives 0, nibble 3 gives
    // 0x33 and nibble 15 gives 255. Texel 0 has colour index 0, which is blue here, and keeps that
    // colour although its alpha is 0.
    EXPECT_EQ(pixels[0], 0x000000FFu);
    EXPECT_EQ(pixels[3], 0x33AA0055u); // four-colour mode: 2/3 red, 1/3 blue
    EXPECT_EQ(pixels[15] >> 24, 255u);

    // DXT5, a0 > a1: eight levels; a0 <= a1: six levels, then 0 and 255.
    struct Case {
        // Indices 0 and 1 are a0 and a1 themselves. The first case blends in sevenths, cut down:
        // index 2 is (6 * 255 + 0) / 7 = 218. The second blends in fifths: index 2 is (4 * 0 +
        // 255) / 5 = 51, and indices 6 and 7 are the fixed 0 and 255.
        uint8_t a0, a1;
        uint32_t expected[8];
    } cases[] = {
        {255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
    };
    for (const Case& c : cases) {
        // Texel k takes index k % 8: the 48 index bits hold 0..7 twice.
        uint64_t bits = 0;
        // Counting down shifts texel 0 in last, so it ends up in the lowest three bits, where the
        // decoder looks for it.
        for (int k = 15; k >= 0; --k)
            bits = bits << 3 | uint64_t(k % 8);
        std::vector<uint8_t> dxt5 = {c.a0, c.a1};
        // The 48 index bits go out as six bytes, lowest first. With the two end values and the 8
        // colour bytes this makes one 16-byte block.
        for (int i = 0; i < 6; ++i)
            dxt5.push_back(uint8_t(bits >> (8 * i)));
        dxt5.insert(dxt5.end(), colour.begin(), colour.end());
        device::DecodeDxt(D3DFMT_DXT5, dxt5.data(), 16, 4, 4, pixels);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(pixels[k] >> 24, c.expected[k % 8]) << int(c.a0) << " texel " << k;
    }
}

TEST(DeviceDxt, PartialBlocksFillOnlyTheLevel) {
    // A 5 by 2 level: two blocks across, one block row.
    std::vector<uint8_t> blocks = ColourBlock(0xF800, 0x001F);
    // Equal colours, so index 0 is pure green whichever way the block is read. That makes pixels
    // from the second block easy to tell from the red at the start of the first.
    std::vector<uint8_t> second = ColourBlock(0x07E0, 0x07E0);
    blocks.insert(blocks.end(), second.begin(), second.end());
    // The extra eleventh element is a guard. Each block holds 16 texels but the level has only 10
    // pixels, so a decoder that wrote whole blocks would run over it.
    std::vector<uint32_t> pixels(10 + 1, 0x12345678u);
    device::DecodeDxt(D3DFMT_DXT1, blocks.data(), 16, 5, 2, pixels.data());
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    // Pixel 4 is the first texel of the second block; the block's other three columns lie past the
    // right edge and must be dropped.
    EXPECT_EQ(pixels[4], 0xFF00FF00u);
    EXPECT_EQ(pixels[5], 0xFFFF0000u); // row 1 starts after 5 pixels
    EXPECT_EQ(pixels[10], 0x12345678u);
}

// ---- the null device ----

struct NullDeviceTest : ::testing::Test {
    IGraphics* graphics = nullptr;
    IDevice* device = nullptr;

    // The backend has to be chosen before CreateGraphics, which takes no backend argument. Reset
    // drops whatever an earlier test scripted or recorded, and the final ClearRecord removes the
    // calls made while creating the device, so a test's record starts with its own first call.
    void SetUp() override {
        SetDeviceBackend(DeviceBackend::Null);
        NullDevice().Reset();
        graphics = CreateGraphics(D3D_SDK_VERSION);
        ASSERT_NE(graphics, nullptr);
        PresentParameters p = Windowed();
        ASSERT_EQ(graphics->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
                  D3D_OK);
        NullDevice().ClearRecord();
    }
    // This also runs when SetUp stopped at a failed assertion, hence the null checks. The device's
    // count must reach 0 here, so a test that keeps a device reference fails. The backend choice
    // outlives the fixture and is put back for tests that follow.
    void TearDown() override {
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
        if (graphics)
            graphics->Release();
        SetDeviceBackend(DeviceBackend::OpenGL);
    }
    // Sets neither the windowed flag nor a size, so both keep the defaults of PresentParameters.
    // With no window passed to CreateDevice the back buffer comes out as 800 by 600, which the
    // ReadPixels checks further down depend on.
    static PresentParameters Windowed() {
        PresentParameters p;
        p.backBufferFormat = D3DFMT_X8R8G8B8;
        p.presentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return p;
    }
};

TEST_F(NullDeviceTest, RecordsCallsAndDraws) {
    ITexture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    Vertex quad[3];
    quad[1].x = 4;
    quad[2].y = 2;
    quad[0].diffuse = 0x80FF0000u;
    EXPECT_EQ(device->SetFVF(kVertexFvf), D3D_OK);
    EXPECT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1), D3D_OK);
    EXPECT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    EXPECT_EQ(device->SetTexture(0, texture), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->Clear(D3DCLEAR_TARGET, 0xFF000000u, 0, 0), D3D_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad, sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->Present(), D3D_OK);
    // The texture is still bound to stage 0. Its Destroy entry must nevertheless come right after
    // Present, so a binding does not keep a texture alive.
    texture->Release();

    // Object numbers go on across tests of one process.
    ASSERT_FALSE(NullDevice().Calls().empty());
    const std::string& created = NullDevice().Calls()[0];
    // A creation entry ends in "-> " and the object's name, so the text after the last space is
    // the name. The rfind call below, anchored at position 0, is a test for the prefix "tex".
    const std::string name = created.substr(created.rfind(' ') + 1);
    EXPECT_EQ(name.rfind("tex", 0), 0u) << created;
    // The record is compared as exact text: the vertex format and the clear colour are written in
    // hex without a prefix, the other arguments in decimal. Changing how a call is logged, or the
    // order of the calls above, breaks this list.
    const std::vector<std::string> expected = {
        "CreateTexture(4, 2, 1, 0, 21, 1) -> " + name,
        "SetFVF(1c4)",
        "SetRenderState(27, 1)",
        "SetRenderState(19, 5)",
        "SetTexture(0, " + name + ")",
        "BeginScene()",
        "Clear(1, ff000000)",
        "DrawPrimitiveUP(4, 1, 32)",
        "EndScene()",
        "Present()",
        "Destroy(" + name + ")",
    };
    EXPECT_EQ(NullDevice().Calls(), expected);
    ASSERT_EQ(NullDevice().Draws().size(), 1u);
    // A draw entry is a snapshot of the vertices and the state in force at the call. Textures and
    // targets are held by name, so the entry can still be read after the texture is gone.
    const NullDraw& draw = NullDevice().Draws()[0];
    EXPECT_EQ(draw.type, uint32_t(D3DPT_TRIANGLELIST));
    ASSERT_EQ(draw.vertices.size(), 3u);
    EXPECT_EQ(draw.vertices[0].diffuse, 0x80FF0000u);
    EXPECT_EQ(draw.vertices[1].x, 4.0f);
    EXPECT_EQ(draw.texture0, name);
    EXPECT_EQ(draw.renderTarget, "backbuffer");
    EXPECT_EQ(draw.alphaBlendEnable, 1u);
    EXPECT_EQ(draw.srcBlend, uint32_t(D3DBLEND_SRCALPHA));
    // Never set in this test: the entry carries the state's initial value.
    EXPECT_EQ(draw.destBlend, uint32_t(D3DBLEND_ZERO));
    // Count goes by the call's name whatever its arguments, while CountPrefix matches the start of
    // the logged text and can single out one state.
    EXPECT_EQ(NullDevice().Count("SetRenderState"), 2u);
    EXPECT_EQ(NullDevice().CountPrefix("SetRenderState(27"), 1u);
}

// Each test's record names its objects from tex1 on, whatever ran before it;
// a reset while a texture lives keeps counting, so names stay unique.
TEST_F(NullDeviceTest, ResetRestartsObjectNamesUnlessATextureLives) {
    const auto create = [this] {
        ITexture* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        return texture;
    };
    ITexture* first = create();
    // Reset empties the record but the first texture, tex1, is still alive, so numbering goes on
    // and the next one is tex2. Only that second creation is in the record. The device itself
    // stays usable across a Reset of the null backend.
    NullDevice().Reset();
    ITexture* second = create();
    EXPECT_EQ(NullDevice().Calls(), std::vector<std::string>{"CreateTexture(4, 4, 1, 0, 21, 1) -> tex2"});
    first->Release();
    second->Release();
    // Both textures are gone by now, so the count starts over and the name tex1 can be used again.
    NullDevice().Reset();
    create()->Release();
    EXPECT_EQ(NullDevice().Calls(),
              (std::vector<std::string>{"CreateTexture(4, 4, 1, 0, 21, 1) -> tex1", "Destroy(tex1)"}));
}

TEST_F(NullDeviceTest, RejectsWhatTheDeviceDoesNotOffer) {
    Vertex v[3];
    ITexture* texture = nullptr;
    // No vertex format yet, then outside a scene, then a wrong stride.
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    // Each refusal here breaks one rule while the others hold, in the order scene, format, stride,
    // type, count. Here the scene is open and the stride right, and only the vertex format is
    // missing.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, 32), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetFVF(0x142), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetFVF(kVertexFvf), D3D_OK);
    // The stride must equal sizeof(Vertex), which is 32; 28 is refused although it is smaller than
    // the array's elements.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, 28), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(7, 1, v, 32), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_LINELIST, 0, v, 32), D3DERR_INVALIDCALL);
    // Scenes do not nest, and the refused call leaves the open one in place: the first EndScene
    // below still succeeds and the second has nothing to end.
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, 32), D3DERR_INVALIDCALL);

    // A state is checked on two counts: the state must be known, which 999 is not, and the value
    // must be one the device offers for it.
    struct StateCase {
        uint32_t state, value;
        HRESULT result;
    } states[] = {
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, D3D_OK}, {D3DRS_DESTBLEND, 0, D3DERR_INVALIDCALL},
        {D3DRS_SRCBLEND, 7, D3DERR_INVALIDCALL},         {D3DRS_CULLMODE, D3DCULL_NONE, D3D_OK},
        {D3DRS_LIGHTING, 2, D3DERR_INVALIDCALL},         {999, 0, D3DERR_INVALIDCALL},
    };
    for (const StateCase& c : states)
        EXPECT_EQ(device->SetRenderState(c.state, c.value), c.result) << c.state << " " << c.value;
    EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_COLOROP, 9), D3DERR_INVALIDCALL);
    // Stage 2 is refused even for D3DTOP_DISABLE, so the stage number is checked as well as the
    // value.
    EXPECT_EQ(device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3D_OK);
    EXPECT_EQ(device->SetSamplerState(0, D3DSAMP_ADDRESSU, 5), D3DERR_INVALIDCALL);

    // Level counts 0 and 1 are accepted and 2 is not. The width of 8192 is over the 4096 reported
    // in the device caps. A render target must be in the default pool and uncompressed, so the
    // last two rows each change one thing from the row that works.
    struct TextureCase {
        uint32_t width, height, levels, usage;
        Format format;
        Pool pool;
        HRESULT result;
    } textures[] = {
        {64, 64, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, D3D_OK},
        {64, 64, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, D3D_OK},
        {64, 64, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {0, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {8192, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {64, 64, 1, 0, Format(50), D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3D_OK},
        {64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
    };
    for (const TextureCase& c : textures) {
        EXPECT_EQ(device->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, &texture), c.result)
            << c.width << "x" << c.height << " format " << c.format;
        // The output pointer must be set exactly when the call succeeds. It goes back to null
        // after each case so that a pointer from an earlier one can't satisfy the check.
        EXPECT_EQ(texture != nullptr, c.result == D3D_OK);
        if (texture)
            texture->Release();
        texture = nullptr;
    }
}

TEST_F(NullDeviceTest, FailsOnCommand) {
    // The last argument is how many calls fail: 2 lets the third BeginScene through, -1 goes on
    // failing without end. The second script is still active when the test finishes, so later
    // tests rely on the Reset in SetUp to clear it.
    NullDevice().FailCall("BeginScene", D3DERR_DEVICELOST, 2);
    NullDevice().FailCall("CreateQuery", D3DERR_NOTAVAILABLE, -1);
    EXPECT_EQ(device->BeginScene(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->BeginScene(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    // A non-null dummy value, so the null check after the first failure proves that the call wrote
    // the pointer. It is never dereferenced.
    IQuery* query = reinterpret_cast<IQuery*>(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3DERR_NOTAVAILABLE);
        EXPECT_EQ(query, nullptr);
    }
    // Calls that fail by script are recorded too.
    EXPECT_EQ(NullDevice().Count("CreateQuery"), 3u);

    // CreateGraphics has no HRESULT to return, so a scripted failure shows up as a null pointer.
    NullDevice().FailCall("CreateGraphics", E_FAIL);
    EXPECT_EQ(CreateGraphics(D3D_SDK_VERSION), nullptr);
    EXPECT_EQ(CreateGraphics(32), nullptr);
}

// The two frames asked for are used up by TestCooperativeLevel: it answers lost twice, then
// not-reset until a Reset succeeds. The Present and the early Reset fail without using one up; if
// that Reset did, the second lost answer would not come.
TEST_F(NullDeviceTest, LossLastsTheFramesAskedThenWaitsForReset) {
    NullDevice().LoseDevice(2);
    PresentParameters p = Windowed();
    EXPECT_EQ(device->Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&p), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Reset(&p), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(), D3D_OK);
}

TEST_F(NullDeviceTest, ResetNeedsRenderTargetsAndBackBufferReleasedAndRestoresStates) {
    PresentParameters p = Windowed();
    ITexture* target = nullptr;
    ISurface* back = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    // The default-pool texture and the back buffer reference from GetRenderTarget each block a
    // reset on their own. Releasing them one at a time, with a Reset between, shows that the back
    // buffer alone is still enough.
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);
    target->Release();
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);
    back->Release();
    EXPECT_EQ(device->SetFVF(kVertexFvf), D3D_OK);
    EXPECT_EQ(device->Reset(&p), D3D_OK);

    // States went back to their initial values: the vertex format too.
    Vertex v[2];
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    // Scene, type, count and stride are all valid, so the refusal can only come from the vertex
    // format that Reset cleared.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_LINELIST, 1, v, 32), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL); // inside a scene
    EXPECT_EQ(device->EndScene(), D3D_OK);

    // Full screen only in a listed mode.
    p.windowed = false;
    // 1366 by 768 is among the modes the null device lists; changing the width alone to 1000
    // leaves no match.
    p.backBufferWidth = 1366;
    p.backBufferHeight = 768;
    EXPECT_EQ(device->Reset(&p), D3D_OK);
    p.backBufferWidth = 1000;
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);
}

TEST_F(NullDeviceTest, TexturesKeepTheirMemoryAndTargetsTheirClearColour) {
    // Must be set before the texture is created. The padding makes the pitch 3 * 2 + 12 = 18, so
    // code that takes rows to be tightly packed reads the wrong bytes.
    NullDevice().pitchPadding = 12;
    ITexture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(3, 2, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture), D3D_OK);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), D3D_OK);
    EXPECT_EQ(locked.pitch, 3 * 2 + 12);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL); // locked already
    // Writes the second row: 3 pixels of 2 bytes. It uses the result of the first lock, so the
    // refused second lock must have left both that lock and the LockedRect untouched.
    std::memset(static_cast<uint8_t*>(locked.bits) + locked.pitch, 0xAB, 6);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    // Pixel (1, 1) lies at 18 + 2 = 20 bytes, inside the row filled above. Finding 0xAB there
    // shows that the memory outlives the unlock and that a partial lock points at its own first
    // pixel.
    PixelRect second{1, 1, 3, 2};
    ASSERT_EQ(texture->LockRect(0, &locked, &second, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.bits)[0], 0xAB);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    ISurface* none = reinterpret_cast<ISurface*>(1);
    EXPECT_EQ(texture->GetSurfaceLevel(0, &none), D3DERR_INVALIDCALL); // not a render target
    EXPECT_EQ(none, nullptr);
    texture->Release();

    // Clear fills the current target; ReadPixels reads it.
    ITexture* target = nullptr;
    ISurface* surface = nullptr;
    ISurface* back = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL); // default pool
    // The back buffer is cleared before the target is switched, and its own colour is read back
    // later: the second clear must touch only the bound texture.
    EXPECT_EQ(device->Clear(D3DCLEAR_TARGET, 0xFF102030u, 0, 0), D3D_OK);
    EXPECT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
    EXPECT_EQ(device->Clear(D3DCLEAR_TARGET, 0x80405060u, 0, 0), D3D_OK);
    uint32_t pixels[4] = {};
    EXPECT_EQ(surface->ReadPixels({0, 0, 2, 2}, pixels), D3D_OK);
    // Four pixels are read tightly packed, so index 3 is (1, 1). The clear colour's alpha of 0x80
    // comes back as 0xFF.
    EXPECT_EQ(pixels[3], 0xFF405060u);
    // The bottom right corner of the 800 by 600 back buffer. One pixel further right, as in the
    // 801 below, is refused.
    EXPECT_EQ(back->ReadPixels({798, 598, 800, 600}, pixels), D3D_OK);
    EXPECT_EQ(pixels[0], 0xFF102030u);
    EXPECT_EQ(back->ReadPixels({0, 0, 801, 1}, pixels), D3DERR_INVALIDCALL);
    surface->Release();
    // Releasing the target texture while it is bound returns drawing to the
    // back buffer.
    EXPECT_EQ(target->Release(), 0u);
    ISurface* current = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &current), D3D_OK);
    EXPECT_EQ(current, back);
    current->Release();
    back->Release();
    // Only textures made with CreateTexture count; the back buffer still exists at this point.
    EXPECT_EQ(NullDevice().LiveTextures(), 0);
}

TEST_F(NullDeviceTest, SystemMemoryTextureHandsItsBytesToAManagedOne) {
    ITexture* shown = nullptr;
    ITexture* frame = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &shown), D3D_OK);
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &frame), D3D_OK);
    LockedRect locked;
    ASSERT_EQ(frame->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // Two rows of 2 pixels at 4 bytes fill 16 bytes only if the pitch is 8, so this needs
    // pitchPadding to be 0 again after the test that sets it.
    std::memset(locked.bits, 0x5A, 16);
    EXPECT_EQ(device->UpdateTexture(frame, shown), D3DERR_INVALIDCALL); // still locked
    ASSERT_EQ(frame->UnlockRect(0), D3D_OK);
    // Drops the refused UpdateTexture from the record, so the count of 1 below stands for the
    // successful call alone.
    NullDevice().ClearRecord();
    ASSERT_EQ(device->UpdateTexture(frame, shown), D3D_OK);
    EXPECT_EQ(NullDevice().Count("UpdateTexture"), 1u);
    ASSERT_EQ(shown->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.bits)[15], 0x5A);
    EXPECT_EQ(shown->UnlockRect(0), D3D_OK);
    // Copying goes one way, from system memory to a managed texture. The sizes must match as well:
    // 3 by 2 into 2 by 2 is refused below.
    EXPECT_EQ(device->UpdateTexture(shown, frame), D3DERR_INVALIDCALL);
    ITexture* wide = nullptr;
    ASSERT_EQ(device->CreateTexture(3, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &wide), D3D_OK);
    EXPECT_EQ(device->UpdateTexture(wide, shown), D3DERR_INVALIDCALL);
    wide->Release();
    frame->Release();
    shown->Release();
}

TEST_F(NullDeviceTest, ShadersQueriesAndModes) {
    const char source[] = "vec4 Shade() { return vDiffuse; }";
    IBuffer* code = nullptr;
    IBuffer* errors = nullptr;
    IConstantTable* constants = nullptr;
    // The length leaves out the string's terminating zero. The entry point must be "Shade"; the
    // same source compiled with "main" is refused further down, where null is also passed for the
    // outputs not wanted.
    ASSERT_EQ(device->CompilePixelShader(source, sizeof source - 1, "Shade", "ps_2_0", 0, &code, &errors, &constants),
              D3D_OK);
    EXPECT_EQ(errors, nullptr);
    ASSERT_NE(constants, nullptr);
    EXPECT_EQ(constants->SetDefaults(device), D3D_OK);
    IPixelShader* shader = nullptr;
    EXPECT_EQ(device->CreatePixelShader(code->GetBufferPointer(), &shader), D3D_OK);
    IPixelShader* foreign = reinterpret_cast<IPixelShader*>(1);
    EXPECT_EQ(device->CreatePixelShader(source, &foreign), D3DERR_INVALIDCALL); // not compiled code
    EXPECT_EQ(foreign, nullptr);
    IBuffer* rejected = nullptr;
    EXPECT_EQ(device->CompilePixelShader(source, sizeof source - 1, "main", "ps_2_0", 0, &rejected, nullptr, nullptr),
              D3DERR_INVALIDCALL);
    constants->Release();

    // Two settings work together: this one supplies the message and FailCall makes the compile
    // fail. The failed call then hands out an error buffer, which the caller must release, and no
    // code.
    NullDevice().SetCompileErrors("line 1: syntax error");
    NullDevice().FailCall("CompilePixelShader", E_FAIL);
    EXPECT_EQ(
        device->CompilePixelShader(source, sizeof source - 1, "Shade", "ps_2_0", 0, &rejected, &errors, nullptr),
        E_FAIL);
    EXPECT_EQ(rejected, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_STREQ(static_cast<const char*>(errors->GetBufferPointer()), "line 1: syntax error");
    errors->Release();

    NullDevice().queryBusyPolls = 2;
    IQuery* query = nullptr;
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3D_OK);
    // Until Issue has been called there is nothing to poll or wait for, so both calls are errors
    // and not a busy answer.
    EXPECT_EQ(query->GetData(nullptr, 0, D3DGETDATA_FLUSH), D3DERR_INVALIDCALL); // not issued
    EXPECT_EQ(query->Wait(5), D3DERR_INVALIDCALL);
    EXPECT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
    uint32_t done = 0;
    // queryBusyPolls is 2, so two polls answer S_FALSE and the third S_OK, with 1 written as the
    // result. Each Issue starts the count again.
    EXPECT_EQ(query->GetData(&done, 4, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->GetData(&done, 4, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->GetData(&done, 4, D3DGETDATA_FLUSH), S_OK);
    EXPECT_EQ(done, 1u);
    // A wait uses up one busy answer: it timed out.
    EXPECT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
    EXPECT_EQ(query->Wait(5), S_FALSE);
    // The timed-out wait took the first busy answer and this poll takes the second, so the next
    // wait succeeds. A null buffer of size 0 is a valid way to poll.
    EXPECT_EQ(query->GetData(nullptr, 0, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->Wait(5), S_OK);
    // Includes the wait refused before the first Issue, as well as the one that timed out and the
    // one that succeeded.
    EXPECT_EQ(NullDevice().CountPrefix("Wait(query"), 3u);
    query->Release();
    IQuery* other = nullptr;
    EXPECT_EQ(device->CreateQuery(4, &other), D3DERR_NOTAVAILABLE);

    ASSERT_EQ(graphics->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 4u);
    EXPECT_EQ(graphics->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);
    AdapterMode mode;
    // Mode indices are zero-based: with 4 modes, 3 is the last and 4 is refused. Only the 32-bit
    // display format lists any modes.
    EXPECT_EQ(graphics->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 2, &mode), D3D_OK);
    EXPECT_EQ(mode.width, 1366u);
    EXPECT_EQ(graphics->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 4, &mode), D3DERR_INVALIDCALL);
    DeviceCaps caps;
    EXPECT_EQ(graphics->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.maxTextureWidth, 4096u);

    shader->Release();
    code->Release();
}

// Stands outside the fixture because the device needs a real window handle, here from the headless
// window layer. No back buffer size is given, so it is taken from the window's drawing area, and a
// WS_POPUP window without borders has 320 by 200 of it. The headless layer has to be on before the
// class is registered, and cleanup runs in reverse, with the device released before its window is
// destroyed.
TEST(NullDeviceWindow, WindowedBackBufferTakesTheDrawingArea) {
    headless::Enable();
    WindowClass windowClass;
    windowClass.name = u"NullDeviceTest";
    windowClass.proc = &DefWindowProc;
    ASSERT_TRUE(RegisterWindowClass(windowClass));
    WindowHandle window = CreateMainWindow(u"NullDeviceTest", u"test", WS_POPUP, 0, 0, 320, 200);
    ASSERT_NE(window, nullptr);
    SetDeviceBackend(DeviceBackend::Null);
    NullDevice().Reset();
    IGraphics* graphics = CreateGraphics(D3D_SDK_VERSION);
    ASSERT_NE(graphics, nullptr);
    PresentParameters p;
    p.backBufferFormat = D3DFMT_X8R8G8B8;
    IDevice* device = nullptr;
    ASSERT_EQ(graphics->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &p, &device), D3D_OK);
    ISurface* back = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    SurfaceDesc desc;
    EXPECT_EQ(back->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.width, 320u);
    EXPECT_EQ(desc.height, 200u);
    back->Release();
    device->Release();
    graphics->Release();
    DestroyWindow(window);
    UnregisterWindowClass(u"NullDeviceTest");
    headless::Enable(false);
    SetDeviceBackend(DeviceBackend::OpenGL);
}

} // namespace
