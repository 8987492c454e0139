// Particle systems drawn for real on the OpenGL device in SDL's offscreen
// driver and read back from the back buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "AnimTestSupport.h"
#include "anim/ParticleLibrary.h"
#include "anim/ParticleSystem.h"
#include "core/VirtualFileSystem.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/Renderer.h"
#include "support/TestSupport.h"

namespace bf {
namespace {

// Window, source size and mode all use this value, so one drawing unit is one pixel.
constexpr int kSize = 100;

// The start colours are 0xFFFF0000 and 0xFF00FF00. Both systems are drawn at age 0, so the later
// colours, which are not given, play no part.
const char kDeclarations[] = R"(<?xml version="1.0" encoding="utf-8"?>
<particles>
  <particle id="red" flags="4096" emission="1" max_life_particles="1" life_time_max="1000" life_time_min="1000"
            size="1 1 1 0 0" start_color="-65536" var_color="0" base_var_color="0" tex_id="white"/>
  <particle id="green" flags="4608" emission="1" max_life_particles="1" life_time_max="1000" life_time_min="1000"
            size="1 1 1 0 0" start_color="-16711936" var_color="0" base_var_color="0" tex_id="white"/>
</particles>)";

test::FakeTexture* g_Texture = nullptr;

// The name is ignored, so whatever a declaration asks for gets the one white texture.
CTexture* LookUp(const CFixedStringBase<char>&) {
    return test::AsTexture(g_Texture);
}

CColor Argb(int a, int r, int g, int b) {
    CColor c;
    c.Set(a, r, g, b);
    return c;
}

TEST(ParticleGlTest, ParticlesPaintTheirSquares) {
    test::LoadParticleDeclarations(kDeclarations);
    test::OpenGlWindow window(kSize, kSize);
    ASSERT_NE(window.Window(), nullptr);
    auto renderer = std::make_unique<CRenderer>();
    renderer->SetSourceSize(kSize, kSize);
    ASSERT_TRUE(renderer->SetMode(false, true, kSize, kSize));
    // This is checked apart from the result of SetMode, because the pixel checks below mean
    // nothing without a working device.
    ASSERT_FALSE(renderer->IsDeviceLost()) << "no OpenGL device in the offscreen driver";

    // An 8 x 8 white texture, drawn 16 x 16 by nothing but its size.
    test::FakeTextures textures;
    test::FakeSurface surface;
    ASSERT_EQ(CD3DDevice::GetInstance().GetDevice()->CreateTexture(8, 8, 1, 0, platform::D3DFMT_A8R8G8B8,
                                                                   platform::D3DPOOL_MANAGED, &surface.texture),
              platform::D3D_OK);
    platform::LockedRect locked;
    ASSERT_EQ(surface.texture->LockRect(0, &locked, nullptr, 0), platform::D3D_OK);
    // Rows are filled one by one because the pitch may be larger than the 32 bytes of a row. All
    // bits set give opaque white, which leaves the particle colours unchanged.
    for (int y = 0; y < 8; ++y) std::memset(static_cast<char*>(locked.bits) + y * locked.pitch, 0xFF, 8 * 4);
    ASSERT_EQ(surface.texture->UnlockRect(0), platform::D3D_OK);
    surface.width = surface.height = 8;
    test::FakeTexture texture;
    texture.surface = &surface;
    texture.width = texture.height = 16;
    g_Texture = &texture;
    SetParticleTextureLookup(&LookUp);

    CParticleSystem red(nullptr);
    ASSERT_TRUE(red.Load(ParticleId("red")));
    red.SetPositionXY(30, 50);
    // A step of 0 ms emits the particle without ageing it, so it still has its start colour.
    red.Step(0);
    CParticleSystem green(nullptr);
    ASSERT_TRUE(green.Load(ParticleId("green")));
    green.SetPositionXY(70, 50);
    green.Step(0);

    ASSERT_TRUE(renderer->BeginFrame());
    // A blue background tells the two blend modes apart: one replaces it, the other keeps it in
    // the sum.
    renderer->Clear(Argb(255, 0, 0, 255));
    red.Draw(*renderer);
    green.Draw(*renderer);
    unsigned* pixels = nullptr;
    unsigned width = 0, height = 0;
    // The pixels are read while the frame is still open. The default rectangle yields the full
    // width, as the check below confirms.
    ASSERT_TRUE(renderer->CaptureBackBuffer(pixels, width, height, CRect()));
    std::vector<uint32_t> image(pixels, pixels + size_t(width) * height);
    // The captured array belongs to the caller, so it is copied into the vector and freed at once.
    delete[] pixels;
    renderer->EndFrame();
    ASSERT_EQ(width, unsigned(kSize));
    // Rows are indexed with kSize, which is valid only because the captured width was just
    // compared with it. The mask drops alpha.
    auto at = [&](int x, int y) { return image[size_t(y) * kSize + size_t(x)] & 0xFFFFFFu; };
    // Normal blending covers the blue; additive green adds to it.
    EXPECT_EQ(at(30, 50), 0xFF0000u);
    // The red square covers about 22 to 38 across and 42 to 58 down, so this point lies near its
    // corner, while (30, 60) is just below it and (50, 50) between the two squares.
    EXPECT_EQ(at(24, 44), 0xFF0000u);
    EXPECT_EQ(at(70, 50), 0x00FFFFu);
    EXPECT_EQ(at(30, 60), 0x0000FFu);
    EXPECT_EQ(at(50, 50), 0x0000FFu);

    // The lookup is removed first because it leads to a local texture, and the surface is released
    // while the device still exists.
    SetParticleTextureLookup(nullptr);
    surface.texture->Release();
    renderer->ReleaseDevice(false);
    renderer.reset();
}

} // namespace
} // namespace bf
