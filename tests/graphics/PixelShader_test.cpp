/*
 * Checks how CPixelShader loads a shader from a text file, reports failures and comes back after a
 * full device release. The tests run against the null device, which records the calls made to it,
 * fails a chosen call on request and lists the draws, so the assertions read that record and the
 * log instead of pixels. The fixture puts the shader source, the device and the log in place
 * before a test body starts.
 */
#include "graphics/PixelShader.h"

#include <gtest/gtest.h>

#include <memory>

#include "GraphicsTestSupport.h"
#include "core/Log.h"
#include "core/TextConversion.h"
#include "graphics/Renderer.h"
#include "support/TestSupport.h"

using namespace bf;
using bf::graphics::CPixelShader;
using platform::NullDevice;

namespace {

const char* const kShader = "vec4 tint() { return vDiffuse * vec4(1.0, 0.5, 0.5, 1.0); }\n";

// A device, a shader file in the current folder and the log in a file.
class PixelShaderTest : public ::testing::Test {
protected:
    test::NullDeviceWindow window{800, 600};
    test::TempDir dir;
    // The tests load tint.glsl by its bare name, which resolves here. Declared after dir because
    // it is built from dir's path; members are destroyed in reverse, so this one goes before the
    // folder.
    test::ScopedCurrentDir cwd{dir.Path()};

    void SetUp() override {
        ASSERT_TRUE(test::WriteFileBytes(dir / "tint.glsl", kShader));
        ASSERT_TRUE(CD3DDevice::GetInstance().CreateOrReset(window.Window(), 800, 600, false));
        CLog::GetInstance().Open(AnsiToWide((dir / "log.bflog").c_str()).c_str());
        // Cleared last, so that calls made while creating the device cannot enter the exact counts
        // the tests compare.
        NullDevice().ClearRecord();
    }
    void TearDown() override { CLog::GetInstance().Close(); }

    // Returns the whole log since SetUp, not just the newest lines; the flush comes first so that
    // buffered text is in the file when it is read.
    std::string Log() {
        CLog::GetInstance().Flush();
        return test::ReadFileBytes(dir / "log.bflog");
    }
};

} // namespace

TEST_F(PixelShaderTest, LoadsCompilesAndCreatesTheDeviceShader) {
    CPixelShader shader;
    EXPECT_EQ(shader.GetD3DShader(), nullptr);
    ASSERT_TRUE(shader.LoadShader("tint.glsl", "tint", "ps_2_0"));
    EXPECT_NE(shader.GetD3DShader(), nullptr);
    EXPECT_EQ(NullDevice().Count("CompilePixelShader"), 1u);
    shader.ApplyDefaults();
    EXPECT_EQ(NullDevice().Count("SetDefaults"), 1u);

    // Loading again releases the first device shader first.
    ASSERT_TRUE(shader.LoadShader("tint.glsl", "tint", "ps_2_0"));
    EXPECT_EQ(NullDevice().CountPrefix("Destroy(ps"), 1u);
    shader.Release();
    EXPECT_EQ(shader.GetD3DShader(), nullptr);
    EXPECT_EQ(NullDevice().CountPrefix("Destroy(ps"), 2u);
}

TEST_F(PixelShaderTest, FailuresReturnFalseAndLogWhatTheyShould) {
    CPixelShader shader;
    // A missing file: false, nothing logged.
    EXPECT_FALSE(shader.LoadShader("missing.glsl", "tint", "ps_2_0"));
    // Has to come before the compile error below: the log accumulates, and that step writes this
    // very text.
    EXPECT_EQ(Log().find("LoadShader failed"), std::string::npos);

    // A compile error with messages.
    NullDevice().FailCall("CompilePixelShader", platform::E_FAIL);
    // An injected failure must hit one call only: the next load is expected to get past compiling
    // and stop at CreatePixelShader, and the one after that to succeed.
    NullDevice().SetCompileErrors("0:1(7): error: syntax error");
    EXPECT_FALSE(shader.LoadShader("tint.glsl", "tint", "ps_2_0"));
    EXPECT_NE(Log().find("LoadShader failed: 0:1(7): error: syntax error"), std::string::npos);

    // No device shader: logged, and the shader draws as none.
    NullDevice().FailCall("CreatePixelShader", platform::E_OUTOFMEMORY);
    EXPECT_FALSE(shader.LoadShader("tint.glsl", "tint", "ps_2_0"));
    EXPECT_NE(Log().find("CreatePixelShader failed"), std::string::npos);
    EXPECT_EQ(shader.GetD3DShader(), nullptr);

    // Usable again afterwards; and nothing at all without a device.
    EXPECT_TRUE(shader.LoadShader("tint.glsl", "tint", "ps_2_0"));
    CD3DDevice::GetInstance().ReleaseAll();
    CPixelShader other;
    EXPECT_FALSE(other.LoadShader("tint.glsl", "tint", "ps_2_0"));
}

TEST_F(PixelShaderTest, FullReleaseDrawsWithoutTheShaderUntilRecreated) {
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();
    renderer->SetSourceSize(800, 600);
    ASSERT_TRUE(renderer->SetMode(false, true, 800, 600));
    CPixelShader shader;
    ASSERT_TRUE(shader.LoadShader("tint.glsl", "tint", "ps_2_0"));
    CColor white;

    // Draws one quad with the shader and one after PopState without it, then returns the first
    // draw's shader and the number of draws, such as "null/1" when both quads merge into one run.
    auto drawFrame = [&] {
        NullDevice().ClearRecord();
        EXPECT_TRUE(renderer->BeginFrame());
        renderer->PushState();
        renderer->SetPixelShader(&shader);
        renderer->FillQuad(CQuad::FromRect(0, 0, 10, 10), white);
        renderer->PopState();
        renderer->FillQuad(CQuad::FromRect(0, 0, 10, 10), white);
        renderer->EndFrame();
        // The first quad's shader; a shader that draws as none joins the
        // second quad's run.
        const auto& draws = NullDevice().Draws();
        EXPECT_FALSE(draws.empty());
        return draws.empty() ? std::string() : draws[0].pixelShader + "/" + std::to_string(draws.size());
    };
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix "ps".
    EXPECT_EQ(drawFrame().rfind("ps", 0), 0u);

    renderer->ReleaseDevice(false);
    EXPECT_EQ(shader.GetD3DShader(), nullptr);
    EXPECT_EQ(drawFrame(), "null/1");

    EXPECT_TRUE(RecreateAllPixelShaders());
    EXPECT_NE(shader.GetD3DShader(), nullptr);
    const std::string recreated = drawFrame();
    EXPECT_EQ(recreated.rfind("ps", 0), 0u);
    // The last character is the draw count: with the shader back, the two quads differ in state
    // and need two draws again.
    EXPECT_EQ(recreated.back(), '2');
    renderer->ReleaseDevice(false);
}
