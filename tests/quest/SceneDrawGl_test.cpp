// A small scene of an image, a clip and a video object shown through a
// scene view and drawn for real on the OpenGL device in SDL's offscreen
// driver, read back as pixels: the mirrored and scaled picture, the clip's
// picture at its place, and the video's first frame pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QuestTestSupport.h"
#include "graphics/Renderer.h"
#include "graphics/Surface.h"
#include "graphics/TextureManager.h"
#include "quest/SceneView.h"
#include "quest/VideoObject.h"
#include "tests/anim/ClipTestSupport.h"
#include "tests/graphics/PngTestSupport.h"
#include "tests/graphics/VideoTestSupport.h"

namespace qe {
namespace {

constexpr int kWidth = 160, kHeight = 120;

// "pair": red left half, green right half (20 x 10); "white": 8 x 8.
const char kClips[] = R"(
<Clip id="spark" w="20" h="20">
  <image id="dot" i_id="white" vis="true"><kp t="0" p="10 10" py="-4 -4 4 -4 4 4 -4 4" c="-1"/></image>
</Clip>
)";

// The picture drawn twice its size and mirrored: green x 10..30, red
// 30..50, rows 20..40. The clip's 8 x 8 white dot centred on (120, 30). The
// video's 64 x 48 first frame at (8, 64).
const char kScene[] = R"(<q>
  <Structure><level id="L1">
    <scene id="Room" guid="1" flags="1" size="160 120" work_area="0 0 160 120"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <image id="pic" guid="A" image_id="pair" color="#255 255 255 255" offset="30 30" size="40 20" flip_h="true"/>
    <clip id="spark" guid="B" clip_id="spark" color="#255 255 255 255" offset="120 30" size="20 20"/>
    <video id="tv" guid="C" video_id="opaque.webm" color="#255 255 255 255" offset="40 88" size="64 48"
           animation_flags="1"/>
  </objects></scene_content>
</q>)";

class SceneDrawGlTest : public bf::test::ClipClockFixture {
protected:
    bf::test::TempDir dir;
    std::unique_ptr<bf::test::ScopedCurrentDir> cd;
    std::unique_ptr<bf::test::OpenGlWindow> window;
    std::unique_ptr<bf::CRenderer> renderer;
    std::vector<uint8_t> blob;
    std::unique_ptr<bf::CTextureDeclarations> declarations;
    std::vector<uint8_t> description;
    std::unique_ptr<CQuest> quest;
    std::vector<uint32_t> pixels;

    void SetUp() override {
        ClipClockFixture::SetUp();
        cd = std::make_unique<bf::test::ScopedCurrentDir>(dir.Path());
        std::vector<uint32_t> pair(20 * 10);
        for (int i = 0; i < 200; ++i) pair[size_t(i)] = i % 20 < 10 ? 0xFFFF0000u : 0xFF00FF00u;
        ASSERT_TRUE(bf::test::WriteFileBytes("pair.png", bf::test::EncodePng(20, 10, pair)));
        ASSERT_TRUE(bf::test::WriteFileBytes("white.png",
                                             bf::test::EncodePng(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu))));
        ASSERT_TRUE(bf::test::WriteFileBytes("opaque.webm",
                                             bf::test::ReadFileBytes(bf::test::VideoFixture("opaque.webm"))));
        blob = bf::test::MakeBlob({{"pair.png", 20, 10}, {"white.png", 8, 8}}, {{"pair", 0}, {"white", 1}});
        declarations = std::make_unique<bf::CTextureDeclarations>(blob.data(), uint32_t(blob.size()));
        bf::CTextureManager::GetInstance().ResetForTests();
        bf::CTextureManager::GetInstance().BuildTextures(*declarations);
        bf::test::LoadClipDeclarations(kClips);

        window = std::make_unique<bf::test::OpenGlWindow>(kWidth, kHeight);
        ASSERT_NE(window->Window(), nullptr);
        renderer = std::make_unique<bf::CRenderer>();
        renderer->SetSourceSize(kWidth, kHeight);
        ASSERT_TRUE(renderer->SetMode(false, true, kWidth, kHeight));
        ASSERT_FALSE(renderer->IsDeviceLost()) << "no OpenGL device in the offscreen driver";

        description = test::CompileQuestXml(kScene);
        quest = std::make_unique<CQuest>(nullptr);
        quest->Init(*reinterpret_cast<const CQuestRecord*>(description.data() + 4), nullptr);
    }
    void TearDown() override {
        quest.reset();
        if (renderer) renderer->ReleaseDevice(false);
        renderer.reset();
        window.reset();
        bf::CTextureManager::GetInstance().ResetForTests();
        cd.reset();
    }

    void DrawFrame(CSceneView& view) {
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->Clear(bf::CColor::FromArgb(0xFF000000u));
        view.Render(*renderer);
        unsigned* data = nullptr;
        unsigned width = 0, height = 0;
        ASSERT_TRUE(renderer->CaptureBackBuffer(data, width, height, bf::CRect()));
        pixels.assign(data, data + size_t(width) * height);
        delete[] data;
        renderer->EndFrame();
        ASSERT_EQ(width, unsigned(kWidth));
        if (const char* out = std::getenv("BF_QUEST_DRAW_PNG"))
            bf::test::WriteFileBytes(out, bf::test::EncodePng(kWidth, kHeight, [&] {
                                         std::vector<uint32_t> opaque(pixels);
                                         for (uint32_t& p : opaque) p |= 0xFF000000u;
                                         return opaque;
                                     }()));
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y * kWidth + x)] & 0xFFFFFFu; }
};

TEST_F(SceneDrawGlTest, ImageClipAndVideoLandWhereTheSceneSays) {
    CSceneView view;
    view.SetFitMode(CSceneView::FitOneAxis);
    view.SetViewSize(kWidth, kHeight);
    view.SetScene(quest->GetStartScene());
    auto* tv = static_cast<CVideoObject*>(quest->GetStartScene()->FindObject(test::Name("tv")));
    ASSERT_TRUE(tv->IsOpen());
    Frame(16);
    view.Update();
    DrawFrame(view);

    // The mirrored picture: green on the left, red on the right.
    EXPECT_EQ(At(15, 30), 0x00FF00u);
    EXPECT_EQ(At(45, 30), 0xFF0000u);
    EXPECT_EQ(At(30, 17), 0u);
    EXPECT_EQ(At(8, 30), 0u);
    // The clip's dot.
    EXPECT_EQ(At(120, 30), 0xFFFFFFu);
    EXPECT_EQ(At(126, 30), 0u);
    // The video, drawn 1:1 at (8, 64): the frame its surface holds.
    const std::vector<uint8_t> frame = bf::test::SurfacePixels(
        static_cast<bf::graphics::CVideoBase*>(tv->GetVideo())->GetSurface());
    ASSERT_EQ(frame.size(), size_t(64 * 48 * 4));
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t got = At(8 + x, 64 + y);
            const uint8_t* want = &frame[(size_t(y) * 64 + x) * 4];
            for (int c = 0; c < 3; ++c) differing += std::abs(int((got >> (8 * c)) & 0xFF) - int(want[c])) > 1;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(At(40, 88), 0u);
    EXPECT_EQ(At(40, 113), 0u);  // below the video

    // Hidden objects are not drawn.
    quest->GetStartScene()->FindObject(test::Name("spark"))->SetFlag(ObjectHidden);
    DrawFrame(view);
    EXPECT_EQ(At(120, 30), 0u);
    view.SetScene(nullptr);
}

} // namespace
} // namespace qe
