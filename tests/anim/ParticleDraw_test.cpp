// Drawing particle systems: vertices recorded by the null device.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "AnimTestSupport.h"
#include "anim/ParticleLibrary.h"
#include "anim/ParticleSystem.h"
#include "core/VirtualFileSystem.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/Renderer.h"
#include "support/TestSupport.h"

namespace bf {
namespace {

using platform::NullDevice;

// Each system sets up one case for the tests below. The dots start at -16711936, which is
// 0xFF00FF00, and turn white by mid-life. The aging ones end at -8355712, which is 0xFF808080.
// Flags 4608 are the others' 4096 plus 512, and plain names a texture that LookUp does not know.
const char kDeclarations[] = R"(<?xml version="1.0" encoding="utf-8"?>
<particles>
  <particle id="dots" flags="4096" emission="3" max_life_particles="3" life_time_max="1000" life_time_min="1000"
            size="1 1 1 0 0" start_color="-16711936" mid_color="-1" end_color="-1" var_color="0" base_var_color="0"
            tex_id="dot"/>
  <particle id="glow" flags="4608" emission="1" max_life_particles="1" life_time_max="1000" life_time_min="1000"
            size="2 2 2 0 0" spin="1.5707964 1.5707964 1.5707964 0 0" tex_id="dot"/>
  <particle id="tiny" flags="4096" emission="1" max_life_particles="1" life_time_max="1000" size="0.05 0.05 0.05 0 0"
            tex_id="dot"/>
  <particle id="aging" flags="4096" emission="200" max_life_particles="200" life_time_max="1000" life_time_min="1"
            size="1 1 1 0 0" start_color="-1" mid_color="-1" end_color="-8355712" var_color="0"
            base_var_color="0" tex_id="dot"/>
  <particle id="plain" flags="4096" emission="1" max_life_particles="1" life_time_max="1000" size="1 1 1 0 0"
            tex_id="none"/>
</particles>)";

// LookUp is installed as a plain function pointer and cannot capture the fixture, so it reaches
// the texture through this global. SetUp points it at the current test's own member.
test::FakeTexture* g_Texture = nullptr;

// Any name but "dot" resolves to null, which is how the plain system ends up without a texture.
CTexture* LookUp(const CFixedStringBase<char>& name) {
    return name.Compare("dot") == 0 ? test::AsTexture(g_Texture) : nullptr;
}

class ParticleDrawTest : public ::testing::Test {
protected:
    // The declarations are loaded once and shared by the tests, which only read them.
    static void SetUpTestSuite() { test::LoadParticleDeclarations(kDeclarations); }

    // The window is declared before the renderer, so it is constructed first and destroyed last.
    test::NullDeviceWindow window{800, 600};
    test::FakeTextures textures;
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();
    test::FakeSurface surface;
    test::FakeTexture texture;
    std::string textureName;

    void SetUp() override {
        // A fixed random state makes the emitted particles the same on every run and in any test
        // order.
        SetParticleRandomState(7);
        renderer->SetSourceSize(800, 600);
        ASSERT_TRUE(renderer->SetMode(false, true, 800, 600));
        // The record is emptied before CreateTexture so that index 0 in CreatedTextureName refers
        // to the texture made here.
        NullDevice().ClearRecord();
        ASSERT_TRUE(platform::Succeeded(CD3DDevice::GetInstance().GetDevice()->CreateTexture(
            32, 32, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED, &surface.texture)));
        textureName = test::CreatedTextureName(0);
        surface.width = surface.height = 32;
        texture.surface = &surface;
        texture.width = texture.height = 32;
        // The frame covers only part of the texture, u 0.25 to 0.75 and v 0 to 0.5, so a draw that
        // used the full 0 to 1 range would be noticed.
        texture.frames = {CRectF(0.25f, 0, 0.75f, 0.5f)};
        g_Texture = &texture;
        SetParticleTextureLookup(&LookUp);
        ASSERT_TRUE(renderer->BeginFrame());
        // What mode setting and BeginFrame recorded is dropped, which leaves index 0 for the
        // test's first draw.
        NullDevice().ClearRecord();
    }
    void TearDown() override {
        SetParticleTextureLookup(nullptr);
        renderer->ReleaseDevice(false);
        // The fixture holds this reference itself. The check matters because TearDown also runs
        // when an assertion in SetUp has failed, possibly before the texture existed.
        if (surface.texture) surface.texture->Release();
    }

    // A burst system placed at (x, y) after one step of dt.
    CParticleSystem Emitted(const char* name, float x, float y, uint32_t dt = 0) {
        CParticleSystem system(nullptr);
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(system.Load(ParticleId(name))) << name;
        system.SetPositionXY(x, y);
        system.Step(dt);
        return system;
    }

    // Ending the frame brings batched vertices to the device before they are read, so a test needs
    // a new BeginFrame to draw again. The result refers to the device's own record and must be
    // used before the next ClearRecord.
    const std::vector<platform::NullDraw>& Draws() {
        renderer->EndFrame();
        return NullDevice().Draws();
    }
};

// Three particles of six vertices give 18, and one shared texture and blend mode let them go out
// as a single draw.
TEST_F(ParticleDrawTest, SixVerticesAParticleWithTheTextureRectangle) {
    CParticleSystem system = Emitted("dots", 100, 50);
    ASSERT_EQ(system.GetAliveCount(), 3);
    ASSERT_NE(system.GetTexture(), nullptr);
    system.Draw(*renderer);
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture0, textureName);
    EXPECT_EQ(draws[0].type, 4u);
    EXPECT_EQ(draws[0].srcBlend, 5u);   // normal blending
    EXPECT_EQ(draws[0].destBlend, 6u);
    const auto& v = draws[0].vertices;
    ASSERT_EQ(v.size(), 18u);
    // Corners at the position -/+ half the texture, in two triangles.
    const float expected[6][4] = {{84, 34, 0.25f, 0},     {116, 34, 0.75f, 0}, {84, 66, 0.25f, 0.5f},
                                  {84, 66, 0.25f, 0.5f}, {116, 34, 0.75f, 0}, {116, 66, 0.75f, 0.5f}};
    // Only the first particle is compared in full. The 32 px texture at size 1 around (100, 50)
    // spans 84 to 116 across and 34 to 66 down.
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(v[k].x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(v[k].y, expected[k][1]) << k;
        EXPECT_FLOAT_EQ(v[k].u, expected[k][2]) << k;
        EXPECT_FLOAT_EQ(v[k].v, expected[k][3]) << k;
    }
    // Age 0: the start colour, opaque green.
    EXPECT_EQ(v[0].diffuse, 0xFF00FF00u);
}

TEST_F(ParticleDrawTest, AnAnimatedTextureShowsEachParticleTheFrameOfItsAge) {
    texture.frames = {CRectF(0, 0, 0.5f, 0.5f), CRectF(0.5f, 0, 1, 0.5f), CRectF(0, 0.5f, 0.5f, 1)};
    // With 100 ms a frame, age 150 falls in frame 1 and age 250 in frame 2, counted from 0.
    texture.frameDuration = 100;
    CParticleSystem system = Emitted("dots", 100, 50);
    ASSERT_EQ(system.GetAliveCount(), 3);
    system.Step(150);  // all three are 150 ms old: the second frame
    system.Draw(*renderer);
    const auto& v = Draws().at(0).vertices;
    ASSERT_EQ(v.size(), 18u);
    // The step of 6 visits each particle: its vertex 0 is the top-left corner and its vertex 5 the
    // bottom-right.
    for (size_t k = 0; k < v.size(); k += 6) {
        EXPECT_FLOAT_EQ(v[k].u, 0.5f) << k;      // top-left corner of the frame
        EXPECT_FLOAT_EQ(v[k + 5].u, 1.0f) << k;  // bottom-right
        EXPECT_FLOAT_EQ(v[k + 5].v, 0.5f) << k;
    }
    // Draws() has ended the frame, so a second one is begun, and the cleared record makes at(0)
    // the new draw.
    NullDevice().ClearRecord();
    ASSERT_TRUE(renderer->BeginFrame());
    system.Step(100);  // 250 ms: the third
    system.Draw(*renderer);
    const auto& later = Draws().at(0).vertices;
    EXPECT_FLOAT_EQ(later[0].u, 0.0f);
    EXPECT_FLOAT_EQ(later[0].v, 0.5f);
}

TEST_F(ParticleDrawTest, ColourFollowsAgeAndTheRendererColour) {
    CParticleSystem system = Emitted("dots", 100, 50);
    system.Step(250);  // a quarter of the life: half way from green to white
    CColor half;
    half.Set(128, 255, 255, 255);
    renderer->SetColor(half);
    system.Draw(*renderer);
    // Flush is used instead of Draws() because the frame has to stay open for the second draw
    // below.
    renderer->Flush();
    // Particle 0 is 250 ms old: red and blue half way, alpha at half strength.
    const auto& v = NullDevice().Draws().at(0).vertices;
    // Mid-life is 500 ms, so 250 ms is half of the way from 0xFF00FF00 to white: red and blue
    // reach 127.5 and end as 0x7F, while green stays 0xFF. Alpha is 255 scaled by 128/255, which
    // is 0x80.
    EXPECT_EQ(v[0].diffuse, 0x807FFF7Fu);

    // An invisible renderer colour draws nothing.
    CColor clear;
    clear.Set(0, 255, 255, 255);
    renderer->SetColor(clear);
    NullDevice().ClearRecord();
    system.Draw(*renderer);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(ParticleDrawTest, ParticlesDrawnPastTheirLifeKeepTheEndColour) {
    // Pre-ages up to 900 ms against lives from 1 ms: some are drawn once
    // after their life before the next step removes them.
    CParticleSystem system = Emitted("aging", 400, 300, 900);
    system.Draw(*renderer);
    const auto& draws = Draws();
    ASSERT_FALSE(draws.empty());
    std::vector<platform::Vertex> vertices;
    // The particles may be spread over several draws. Joining them in draw order puts pool entry i
    // at vertices 6 * i onward, provided that no living particle was skipped, which the size check
    // confirms.
    for (const auto& draw : draws) vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
    ASSERT_EQ(vertices.size(), 6u * system.GetAliveCount());
    int expired = 0;
    for (uint32_t i = 0; i < system.GetAliveCount(); ++i) {
        const Particle& p = system.GetPool()[i];
        if (p.m_Age <= p.m_Life) continue;
        ++expired;
        EXPECT_EQ(vertices[6 * i].diffuse, 0xFF808080u) << p.m_Age << " " << p.m_Life;
    }
    // Without an expired particle the loop would check nothing, so at least one is required. The
    // fixed random state keeps this repeatable.
    EXPECT_GT(expired, 0);
}

TEST_F(ParticleDrawTest, AdditiveRotatedAndSkippedParticles) {
    CParticleSystem glow = Emitted("glow", 200, 200);
    glow.Draw(*renderer);
    CParticleSystem tiny = Emitted("tiny", 10, 10);
    tiny.Draw(*renderer);
    CParticleSystem plain = Emitted("plain", 10, 10);
    EXPECT_EQ(plain.GetTexture(), nullptr);
    plain.Draw(*renderer);
    // One draw of six vertices in total shows that only glow was drawn: tiny would be 0.05 * 32 =
    // 1.6 px wide, and plain has no texture.
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].srcBlend, 5u);  // additive
    EXPECT_EQ(draws[0].destBlend, 2u);
    const auto& v = draws[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    // Size 2, a quarter turn about the centre: the top-left corner moves to
    // the top right.
    EXPECT_NEAR(v[0].x, 232, 1e-3);
    // Unturned, the 64 px square runs from 168 to 232 on both axes. The quarter turn takes (168,
    // 168) to (232, 168) and (232, 232) to (168, 232), with a small tolerance for the rounding of
    // the rotation.
    EXPECT_NEAR(v[0].y, 168, 1e-3);
    EXPECT_NEAR(v[5].x, 168, 1e-3);
    EXPECT_NEAR(v[5].y, 232, 1e-3);
}

TEST_F(ParticleDrawTest, TransformAndClipApply) {
    CParticleSystem system = Emitted("dots", 100, 50);
    renderer->PushState();
    // A clip that keeps the left half of each moved quad.
    renderer->PushClip(CQuad::FromRect(0, 0, 110, 600));
    // The translation comes after the clip and leaves its edge at x = 110. The quads move from
    // 84..116 to 94..126, and their top from 34 to 54.
    CMatrix3 move;
    move.MakeTranslation(10, 20);
    renderer->MultTransform(move);
    system.Draw(*renderer);
    // The state is popped before the frame ends, so the transform and the clip must have taken
    // effect by then and not when the batch is read.
    renderer->PopState();
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Clipping may change the number of vertices, so the test compares the extent of the whole
    // draw instead of single corners.
    float left = 1000, right = 0, top = 1000;
    for (const auto& vertex : draws[0].vertices) {
        left = std::min(left, vertex.x);
        right = std::max(right, vertex.x);
        top = std::min(top, vertex.y);
    }
    EXPECT_NEAR(left, 94, 0.01);
    EXPECT_NEAR(right, 110, 0.01);
    EXPECT_NEAR(top, 54, 0.01);
}

} // namespace
} // namespace bf
