/*
 * Drives the renderer on a null device that records calls, and checks the vertices, colours,
 * textures and targets that arrive there. The fixture begins a frame before each test; drawing
 * calls gather vertices in a batch, and Draws ends the frame so that the batch reaches the device
 * and can be compared. Neighbouring quads with the same texture and blend mode end up in one
 * recorded draw, so the tests index into its vertex list. Drawing again after Draws needs a new
 * BeginFrame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GraphicsTestSupport.h"
#include "graphics/Renderer.h"

using namespace bf;
using platform::NullDevice;

namespace {

CColor Argb(int a, int r, int g, int b) {
    CColor c;
    c.Set(a, r, g, b);
    return c;
}

const CColor kWhite = Argb(255, 255, 255, 255);

// A renderer in a frame on the null device, with two stand-in textures: A
// (64 by 32, loadable) and B (its surface cannot be loaded).
class DrawTest : public ::testing::Test {
protected:
    // The window comes first so that it is built before the renderer and outlives it.
    test::NullDeviceWindow window{1366, 768};
    test::FakeTextures textures;
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();
    test::FakeSurface surfaceA, surfaceB;
    test::FakeTexture textureA, textureB;
    std::string nameA;

    void SetUp() override {
        // Source size and mode are equal, so coordinates reach the device unscaled and only the
        // half-pixel shift shows in the tests.
        renderer->SetSourceSize(1366, 768);
        ASSERT_TRUE(renderer->SetMode(false, true, 1366, 768));
        // Cleared so that the texture created next is number 0 for CreatedTextureName.
        NullDevice().ClearRecord();
        ASSERT_TRUE(platform::Succeeded(CD3DDevice::GetInstance().GetDevice()->CreateTexture(
            64, 32, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED, &surfaceA.texture)));
        nameA = test::CreatedTextureName(0);
        surfaceA.width = 64;
        surfaceA.height = 32;
        textureA.surface = &surfaceA;
        textureA.width = 64;
        textureA.height = 32;
        textureB.surface = &surfaceB;
        textureB.width = 16;
        textureB.height = 16;
        ASSERT_TRUE(renderer->BeginFrame());
        NullDevice().ClearRecord();
    }
    void TearDown() override {
        renderer->ReleaseDevice(false);
        if (surfaceA.texture)
            surfaceA.texture->Release();
    }

    CTexture* A() { return test::AsTexture(&textureA); }
    CTexture* B() { return test::AsTexture(&textureB); }

    // Ends the frame and returns the recorded draws.
    const std::vector<platform::NullDraw>& Draws() {
        renderer->EndFrame();
        return NullDevice().Draws();
    }
};

} // namespace

TEST_F(DrawTest, TexturedQuadLandsOnPixelCentresWithItsUVs) {
    // A quad is six vertices: 0 is top left, 1 top right, 2 bottom left and 5 bottom right.
    // Direct3D 9 has pixel centres at whole coordinates, so positions move by half a pixel: 10
    // becomes 9.5 and 10 + 64 becomes 73.5.
    renderer->DrawTexture(A(), CRectF(10, 20, 64, 32), CRectF(0, 0, 1, 1), kWhite);
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(draws[0].texture0, nameA);
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 19.5f);
    EXPECT_FLOAT_EQ(v[5].x, 73.5f);
    EXPECT_FLOAT_EQ(v[5].y, 51.5f);
    EXPECT_EQ(v[1].u, 1);
    EXPECT_EQ(v[1].v, 0);
    EXPECT_EQ(v[2].u, 0);
    EXPECT_EQ(v[2].v, 1);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
}

TEST_F(DrawTest, ColourRules) {
    // Plain white as argument leaves the current colour 80FF00FF. The second colour is multiplied
    // with it per channel: red 255 by 0 and green 0 by 255 both give 0, blue stays FF and alpha
    // 80, hence 800000FF.
    renderer->SetColor(Argb(128, 255, 0, 255));
    renderer->DrawTexture(A(), CRectF(0, 0, 8, 8), CRectF(0, 0, 1, 1), kWhite);               // current colour
    renderer->DrawTexture(A(), CRectF(0, 0, 8, 8), CRectF(0, 0, 1, 1), Argb(255, 0, 255, 255)); // modulated
    renderer->FillQuad(CQuad::FromRect(0, 0, 8, 8), kWhite);                                  // always modulated
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0x80FF00FFu);
    // The two textured quads share one draw, so vertex 6 begins the second; the fill has no
    // texture and gets its own draw.
    EXPECT_EQ(draws[0].vertices[6].diffuse, 0x800000FFu);
    EXPECT_EQ(draws[1].vertices[0].diffuse, 0x80FF00FFu);
    EXPECT_EQ(draws[1].texture0, "null");
}

TEST_F(DrawTest, InvisibleAndUnloadableDrawsAddNothing) {
    renderer->DrawTexture(A(), CRectF(0, 0, 8, 8), CRectF(0, 0, 1, 1), Argb(0, 255, 255, 255));
    renderer->DrawTexture(nullptr, CRectF(0, 0, 8, 8), CRectF(0, 0, 1, 1), kWhite);
    // A surface without a device texture draws nothing, not a white quad.
    renderer->DrawTexture(B(), CRectF(0, 0, 8, 8), CRectF(0, 0, 1, 1), kWhite);
    EXPECT_EQ(surfaceB.loads, 1);
    renderer->SetColor(Argb(0, 255, 255, 255));
    renderer->DrawTexture(A(), CRectF(0, 0, 8, 8), CRectF(0, 0, 1, 1), kWhite);
    renderer->DrawLine(CVector2(0, 0), CVector2(5, 5), kWhite);
    // Read before Draws, since ending the frame would empty the batch and hide stray vertices.
    // That no texture is wanted shows that the skipped draws returned before they touched the
    // batch state.
    EXPECT_EQ(renderer->GetRenderBatch()->GetVertexCount(), 0u);
    EXPECT_EQ(renderer->GetRenderBatch()->GetWantedStage(0).texture, nullptr);
    EXPECT_TRUE(Draws().empty());
    // Offscreen, the surface is not even loaded.
    EXPECT_EQ(surfaceA.loads, 0);
}

TEST_F(DrawTest, PartsFramesAndQuads) {
    textureA.frames = {CRectF(0, 0, 0.5f, 1), CRectF(0.5f, 0, 1, 1)};
    CRect16 part;
    part.x = 16;
    part.y = 8;
    part.width = 32;
    part.height = 16;
    // Texture A is 64 by 32, so u runs from 16/64 to 48/64 and v from 8/32 to 24/32, and the part
    // ends at x = 100 + 32 - 0.5 = 131.5.
    renderer->DrawTexturePartAt(A(), 100, 100, part, kWhite);
    renderer->DrawTextureFrameAt(A(), 0, 0, 1, kWhite);
    renderer->DrawTextureFrameAt(A(), 0, 0, 7, kWhite); // out of range: frame 0
    CQuad quad = CQuad::FromRect(200, 200, 40, 20);
    renderer->DrawTextureQuad(A(), quad, CRectF(0, 0, 1, 1), kWhite);
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 1u); // one texture, one blend mode: one call
    const auto& v = draws[0].vertices;
    ASSERT_EQ(v.size(), 6u * 3 + 12u);
    // The part: UVs are its pixels over the surface size; the size is the part's.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.25f);
    EXPECT_FLOAT_EQ(v[5].u, 0.75f);
    EXPECT_FLOAT_EQ(v[5].v, 0.75f);
    EXPECT_FLOAT_EQ(v[5].x, 131.5f);
    EXPECT_FLOAT_EQ(v[5].y, 115.5f);
    // Frames at the texture's size.
    EXPECT_FLOAT_EQ(v[6].u, 0.5f);
    EXPECT_FLOAT_EQ(v[11].x, 63.5f);
    EXPECT_FLOAT_EQ(v[12].u, 0);
    EXPECT_FLOAT_EQ(v[17].u, 0.5f);
    // The quad fans from its centre: (centre, corner i, corner i - 1).
    EXPECT_FLOAT_EQ(v[18].x, 219.5f);
    EXPECT_FLOAT_EQ(v[18].y, 209.5f);
    EXPECT_FLOAT_EQ(v[18].u, 0.5f);
    EXPECT_FLOAT_EQ(v[19].x, 199.5f); // corner 0
    EXPECT_FLOAT_EQ(v[20].x, 199.5f); // corner 3
    EXPECT_FLOAT_EQ(v[20].y, 219.5f);
    EXPECT_FLOAT_EQ(v[20].v, 1);
}

TEST_F(DrawTest, NinePatchTiles) {
    // A 30 x 30 pixel source: the texture is 30 x 30 with the whole UV range.
    textureA.width = 30;
    textureA.height = 30;
    // The source is cut into thirds of 10 pixels; corners keep their size and the middle repeats.
    // A width of 105 leaves 85 between the corners, 8 tiles of 10 and one of 5, so 11 columns by
    // 10 rows give 110 quads.
    struct Case {
        float w, h;
        size_t quads;
    } cases[] = {
        {20, 100, 1},   // narrower than the source: stretched
        {30, 30, 1},    // exactly the source
        {100, 100, 100}, // tiles of 10: 8 middle tiles, no partial ones
        {105, 100, 110}, // a partial column of 5 in every row
        {100, 107, 110}, // a partial row of 7
    };
    for (const Case& c : cases) {
        NullDevice().ClearRecord();
        renderer->DrawTextureNinePatch(A(), CRectF(0, 0, c.w, c.h), CRectF(0, 0, 1, 1), kWhite);
        const auto& draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        const auto& v = draws[0].vertices;
        ASSERT_EQ(v.size(), c.quads * 6) << c.w << "x" << c.h;
        // The pieces cover the destination exactly.
        double area = 0;
        for (size_t q = 0; q < v.size(); q += 6)
            area += (v[q + 5].x - v[q].x) * (v[q + 5].y - v[q].y);
        EXPECT_NEAR(area, c.w * c.h, 1e-3);
        if (c.w == 105) {
            // Row 0: corner, 8 tiles, then the partial column: 5 wide, half
            // the middle third of the texture.
            const CVertex* partial = &v[9 * 6];
            // Half a tile takes half of the middle third: u ends at 1/3 + 1/6 = 0.5. Quads go row
            // by row, so the same column in the bottom row is quad 9 * 11 + 9 = 108.
            EXPECT_FLOAT_EQ(partial[5].x - partial[0].x, 5);
            EXPECT_NEAR(partial[0].u, 1.0f / 3, 1e-6);
            EXPECT_NEAR(partial[5].u, 0.5f, 1e-6);
            // Bottom row too.
            const CVertex* bottomPartial = &v[(9 * 11 + 9) * 6];
            EXPECT_NEAR(bottomPartial[5].u, 0.5f, 1e-6);
            EXPECT_NEAR(bottomPartial[5].v, 1.0f, 1e-6);
        }
        ASSERT_TRUE(renderer->BeginFrame());
    }
}

TEST_F(DrawTest, PartNinePatchNeedsASurface) {
    CRect16 part;
    part.width = 30;
    part.height = 30;
    // The UVs of a part are its pixels divided by the surface size; without a surface there is no
    // size, and nothing is drawn.
    textureA.surface = nullptr;
    renderer->DrawTexturePartNinePatch(A(), CRectF(0, 0, 100, 100), part, kWhite);
    renderer->DrawTexturePart(A(), CRectF(0, 0, 100, 100), part, kWhite);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(DrawTest, FillQuadClampsToTheWindowAndLinesAreLineLists) {
    renderer->FillQuad(CQuad::FromRect(-100, -100, 2000, 2000), kWhite);
    renderer->DrawRect(CRectF(10, 10, 20, 20), kWhite);
    const auto& draws = Draws();
    // The rectangle is a line list and can't share the triangles' draw. Its four edges give 8
    // vertices, starting with the edge from corner 0 to corner 3.
    ASSERT_EQ(draws.size(), 2u);
    for (const CVertex& v : draws[0].vertices) {
        EXPECT_GE(v.x, -0.5f);
        EXPECT_LE(v.x, 1365.5f);
        EXPECT_GE(v.y, -0.5f);
        EXPECT_LE(v.y, 767.5f);
    }
    EXPECT_EQ(draws[1].type, platform::D3DPT_LINELIST);
    ASSERT_EQ(draws[1].vertices.size(), 8u);
    // (0,3), (1,0), (2,1), (3,2).
    EXPECT_FLOAT_EQ(draws[1].vertices[0].y, 9.5f);
    EXPECT_FLOAT_EQ(draws[1].vertices[1].y, 29.5f);
    EXPECT_FLOAT_EQ(draws[1].vertices[2].x, 29.5f);
}

TEST_F(DrawTest, ClippedLineStaysTwoVertices) {
    renderer->PushState();
    renderer->PushClip(CQuad::FromRect(100, 100, 100, 100));
    // The line is cut against the clip before it reaches the device: x from 0 to 400 becomes 100
    // to 200, shifted to 99.5 and 199.5.
    renderer->DrawLine(CVector2(0, 150), CVector2(400, 150), kWhite);
    renderer->PopState();
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 99.5f);
    EXPECT_FLOAT_EQ(draws[0].vertices[1].x, 199.5f);
}

TEST_F(DrawTest, ClearDrawsWhatWasBufferedFirst) {
    renderer->DrawTexture(A(), CRectF(0, 0, 8, 8), CRectF(0, 0, 1, 1), kWhite);
    // The buffered quad has to reach the device before the clear, or it would be drawn over the
    // cleared target. The calls are checked before EndFrame, so that Clear is still the last one.
    renderer->Clear(Argb(255, 0, 0, 255));
    const auto& calls = NullDevice().Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].rfind("DrawPrimitiveUP", 0), 0u);
    EXPECT_EQ(calls.back(), "Clear(1, ff0000ff)");
    renderer->EndFrame();
}

TEST_F(DrawTest, RenderTargetsAreBoundOnlyForRenderTargetSurfaces) {
    test::FakeSurface target;
    target.renderTarget = true;
    ASSERT_TRUE(platform::Succeeded(CD3DDevice::GetInstance().GetDevice()->CreateTexture(
        32, 32, 1, platform::D3DUSAGE_RENDERTARGET, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_DEFAULT,
        &target.texture)));
    const std::string targetName = test::CreatedTextureName(0);
    renderer->SetRenderTarget(test::AsSurface(&surfaceA)); // not a render target: ignored
    renderer->FillQuad(CQuad::FromRect(0, 0, 8, 8), kWhite);
    renderer->SetRenderTarget(test::AsSurface(&target));
    renderer->FillQuad(CQuad::FromRect(0, 0, 8, 8), kWhite);
    renderer->SetRenderTarget(nullptr);
    renderer->FillQuad(CQuad::FromRect(0, 0, 8, 8), kWhite);
    const auto& draws = Draws();
    // The three fills are alike, but a change of target sends what is buffered first, so each has
    // its own draw.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].renderTarget, "backbuffer");
    EXPECT_EQ(draws[1].renderTarget, targetName);
    EXPECT_EQ(draws[2].renderTarget, "backbuffer");
    // The batch is told before the release, so that it keeps no pointer to a freed texture.
    renderer->GetRenderBatch()->OnTextureRelease(target.texture);
    target.texture->Release();
}
