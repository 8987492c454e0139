// The demo quest's start scene "Back_1" built from the demo data as the
// game loads it (texture, clip and quest declarations from their sources
// through the file system over the data folder) and drawn through a scene
// view on the OpenGL device: the background shows where nothing covers it
// and the helper "pacan" stands over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QuestTestSupport.h"
#include "anim/ClipLibrary.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "quest/QuestData.h"
#include "quest/SceneView.h"
#include "tests/anim/AnimTestSupport.h"
#include "tests/graphics/PngTestSupport.h"

namespace qe {
namespace {

constexpr int kWidth = 1366, kHeight = 768;

// A picture of the demo data, decoded.
template <class Decoder>
std::vector<uint32_t> Decode(const std::string& path, int& width) {
    const std::string bytes = bf::test::ReadFileBytes(path);
    bf::CImageBuffer image;
    EXPECT_TRUE(Decoder().DecodeFromMemory(bytes.data(), bytes.size(), image)) << path;
    width = image.width;
    return std::vector<uint32_t>(image.pixels, image.pixels + size_t(image.width) * size_t(image.height));
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

TEST(DemoSceneGl, Back1DrawsFromTheDemoData) {
    const std::string data = bf::test::FixturePath("../../data/");
    bf::test::StartTestClock();
    bf::test::ScopedCurrentDir cd(data);
    bf::CVirtualFileSystem files;
    bf::CTextureDeclarations textures;
    ASSERT_TRUE(textures.Load(files));
    bf::CTextureManager::GetInstance().ResetForTests();
    bf::CTextureManager::GetInstance().BuildTextures(textures);
    bf::CClipDeclarations::GetInstance().Load(files);
    CQuestData questData;
    questData.Load(files);
    ASSERT_GT(questData.GetQuestCount(), 0);
    // A new game starts with the first quest record's level.
    std::unique_ptr<CQuest> quest = questData.CreateQuest(questData.GetQuestRecord(0)->m_Id, nullptr);
    ASSERT_NE(quest, nullptr);
    CScene* back1 = quest->FindScene(RecordName("Back_1"));
    ASSERT_NE(back1, nullptr);
    EXPECT_EQ(quest->GetStartScene(), back1);
    ASSERT_NE(back1->FindObject(RecordName("pacan")), nullptr);

    {
        bf::test::OpenGlWindow window(kWidth, kHeight);
        ASSERT_NE(window.Window(), nullptr);
        auto renderer = std::make_unique<bf::CRenderer>();
        renderer->SetSourceSize(kWidth, kHeight);
        ASSERT_TRUE(renderer->SetMode(false, true, kWidth, kHeight));
        ASSERT_FALSE(renderer->IsDeviceLost()) << "no OpenGL device in the offscreen driver";

        CSceneView view;
        view.SetFitMode(CSceneView::FitOneAxis);
        view.SetViewSize(kWidth, kHeight);
        view.SetScene(back1);
        view.Update();
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->Clear(bf::CColor::FromArgb(0xFF000000u));
        view.Render(*renderer);
        unsigned* captured = nullptr;
        unsigned width = 0, height = 0;
        ASSERT_TRUE(renderer->CaptureBackBuffer(captured, width, height, bf::CRect()));
        std::vector<uint32_t> frame(captured, captured + size_t(width) * height);
        delete[] captured;
        renderer->EndFrame();
        view.SetScene(nullptr);
        renderer->ReleaseDevice(false);
        ASSERT_EQ(width, unsigned(kWidth));
        if (const char* out = std::getenv("BF_QUEST_DRAW_PNG")) {
            for (uint32_t& p : frame) p |= 0xFF000000u;
            bf::test::WriteFileBytes(out, bf::test::EncodePng(kWidth, kHeight, frame));
        }

        // Where no object covers it the background is the scene picture.
        int backWidth = 0;
        const std::vector<uint32_t> back = Decode<bf::misc::imagelib::CJPEGDecoder>(data + "scenes/back_1.jpg", backWidth);
        ASSERT_EQ(backWidth, kWidth);
        for (const bf::CPoint& p : {bf::CPoint(100, 100), bf::CPoint(1300, 700), bf::CPoint(683, 60)})
            EXPECT_LE(ChannelDistance(frame[size_t(p.y * kWidth + p.x)], back[size_t(p.y * kWidth + p.x)]), 3)
                << p.x << "," << p.y;
        // The helper, drawn at its own size centred on (230, 600), over it.
        int pacanWidth = 0;
        const std::vector<uint32_t> pacan = Decode<bf::misc::imagelib::CPNGDecoder>(data + "items/obj_pacan.png", pacanWidth);
        ASSERT_EQ(pacanWidth, 120);
        const uint32_t middle = pacan[size_t(90 * 120 + 60)];
        ASSERT_EQ(middle >> 24, 0xFFu);
        EXPECT_LE(ChannelDistance(frame[size_t(600 * kWidth + 230)], middle), 3);
        EXPECT_GT(ChannelDistance(frame[size_t(600 * kWidth + 230)], back[size_t(600 * kWidth + 230)]), 3);
    }
    quest.reset();
    bf::CTextureManager::GetInstance().ResetForTests();
}

} // namespace
} // namespace qe
