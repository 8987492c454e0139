// The demo's rain as the game shows it: the garden gate drawn through the scene
// stack on the OpenGL device from the demo data, the weather's drops over it,
// and the same picture shifted while a shake of the demo's templates runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "anim/ClipLibrary.h"
#include "core/Random.h"
#include "game/play/scene/SceneEffects.h"
#include "game/play/scene/SceneStack.h"
#include "game/play/scene/WeatherEffects.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "quest/QuestData.h"
#include "quest/QuestTestSupport.h"
#include "sound/AudioManager.h"
#include "sound/AudioTestSupport.h"
#include "tests/graphics/PngTestSupport.h"

namespace game {
namespace {

constexpr int kWidth = 1366, kHeight = 768;

// Kept only for its initialiser, which selects the null output before the test body runs and so
// needs no sound device.
const std::string g_NullAudio = bf::test::audio::ConfigureOutput("null");

class DemoWeatherGl : public bf::test::ClipClockFixture, public CSceneStackHost {
protected:
    void OnSceneChanged() override {}
    void ClearCloseupScene() override {}

    // One frame: the effects around the stack, then the rain; written as PNG
    // when the environment names a folder for it.
    std::vector<uint32_t> Draw(bf::CRenderer& renderer, CSceneStack& stack, CSceneEffectManager* effects,
                               CWeatherEffects* weather, const char* name)
    {
        EXPECT_TRUE(renderer.BeginFrame());
        renderer.Clear(bf::CColor::FromArgb(0xFF000000u));
        // Taken once, so that BeginDraw and EndDraw are given the same scene.
        qe::CScene* scene = stack.GetTopView().GetScene();
        if (effects)
            effects->BeginDraw(renderer, scene);
        // Drawn between BeginDraw and EndDraw, which is how a shake gets to move the scene. The
        // rain comes after EndDraw, on top of the finished picture. A null pointer leaves out that
        // part, so two frames can differ in just one thing.
        stack.Draw(renderer);
        if (effects)
            effects->EndDraw(renderer, scene);
        if (weather)
            weather->Draw(renderer);
        unsigned* captured = nullptr;
        unsigned width = 0, height = 0;
        EXPECT_TRUE(renderer.CaptureBackBuffer(captured, width, height, bf::CRect()));
        std::vector<uint32_t> frame(captured, captured + size_t(width) * height);
        // The captured array belongs to the caller and has been copied by now.
        delete[] captured;
        renderer.EndFrame();
        // Here the returned frame is made opaque too, because Differing compares whole pixels and
        // would otherwise count a difference in alpha alone.
        for (uint32_t& p : frame)
            p |= 0xFF000000u;
        if (const char* folder = std::getenv("BF_WEATHER_DRAW_DIR"))
            bf::test::WriteFileBytes(std::string(folder) + "/" + name + ".png",
                                     bf::test::EncodePng(kWidth, kHeight, frame));
        return frame;
    }
    // Counts the pixels that are not exactly equal, with no tolerance. Both frames must have the
    // same size, since the loop goes by the first; frames from Draw do.
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        int count = 0;
        for (size_t i = 0; i < a.size(); ++i)
            count += a[i] != b[i];
        return count;
    }
};

TEST_F(DemoWeatherGl, TheGardenGateRainsAndShakes)
{
    const std::string data = bf::test::FixturePath("../../data/");
    bf::test::ScopedCurrentDir cd(data);
    bf::CVirtualFileSystem files;
    bf::CTextureDeclarations textures;
    ASSERT_TRUE(textures.Load(files));
    bf::CTextureManager::GetInstance().ResetForTests();
    bf::CTextureManager::GetInstance().BuildTextures(textures);
    bf::CClipDeclarations::GetInstance().Load(files);
    qe::CQuestData questData;
    questData.Load(files);
    ASSERT_GT(questData.GetQuestCount(), 0);
    std::unique_ptr<qe::CQuest> quest = questData.CreateQuest(questData.GetQuestRecord(0)->m_Id, nullptr);
    ASSERT_NE(quest, nullptr);
    {
        // The window is declared first and so goes last, after the renderer and the stack that
        // draw into it.
        bf::test::OpenGlWindow glWindow(kWidth, kHeight);
        ASSERT_NE(glWindow.Window(), nullptr);
        auto renderer = std::make_unique<bf::CRenderer>();
        renderer->SetSourceSize(kWidth, kHeight);
        ASSERT_TRUE(renderer->SetMode(false, true, kWidth, kHeight));
        ASSERT_FALSE(renderer->IsDeviceLost()) << "no OpenGL device in the offscreen driver";
        {
            CSceneStack stack;
            stack.Init(quest.get(), this);
            stack.UpdateLayout();
            stack.OpenSceneByName(qe::RecordName("Back_22"));
            // The scene is opened by name from the demo data; a missing one has to stop the test
            // here, as the weather and the shake are both built on it.
            ASSERT_NE(stack.GetTopView().GetScene(), nullptr);
            // Seeded before the weather is made, so that the drops fall in the same places on each
            // run and the pixel count does not vary.
            bf::SeedRandom(3);
            CWeatherEffects weather;
            weather.LoadSceneTable();
            weather.OnSceneChanged(stack.GetTopView());
            ASSERT_TRUE(weather.IsActive());
            // The clock moves once before both drawings and not between them, so the rain is all
            // that tells them apart. At about 36 * 3 = 108 pixels a streak, the 5000 asked for
            // below are reached by some 47 streaks that do not overlap.
            Frame(20);
            const std::vector<uint32_t> dry = Draw(*renderer, stack, nullptr, nullptr, "gate");
            const std::vector<uint32_t> rain = Draw(*renderer, stack, nullptr, &weather, "gate_rain");
            // Hundreds of streaks of some 36 x 3 pixels each.
            EXPECT_GT(Differing(dry, rain), 5000);

            CSceneEffectManager effects;
            effects.Init(&stack);
            effects.SetLayout(bf::CPoint(kWidth, kHeight), 1.0f);
            // The shake is started by this name, so its absence is reported here and not as a
            // shake that never runs.
            ASSERT_NE(effects.FindTemplate("quake"), nullptr);
            auto shake = std::make_shared<CShakeSceneEffect>(stack.GetTopView().GetScene());
            effects.AddEffect(shake);
            shake->SetTemplate("quake");
            // A shake passes through moments without any offset, and a frame drawn then would look
            // like the still one. The loop stops at the first sideways offset, or gives up after
            // 40 updates of 16 ms, 640 ms in all.
            for (int i = 0; i < 40 && !(shake->IsShaking() && shake->GetOffset().x != 0.0f); ++i)
                effects.Update(16);
            ASSERT_TRUE(shake->IsShaking());
            // Drawn without rain, like the dry frame it is compared with, so that only the shift
            // counts.
            const std::vector<uint32_t> shaken = Draw(*renderer, stack, &effects, nullptr, "gate_shaken");
            // The returned frame is not needed; the call serves Draw's own checks and the picture
            // written when a folder is named.
            Draw(*renderer, stack, &effects, &weather, "gate_shaken_rain");
            // A quarter of the screen is 1366 * 768 / 4 = 262272 pixels. Even areas of the picture
            // look the same after a shift, so not every pixel can be expected to change.
            EXPECT_GT(Differing(dry, shaken), kWidth * kHeight / 4) << "the whole picture moved";
            // Empties the view before the quest, which owns the scene, is destroyed further down.
            stack.GetMainView().SetScene(nullptr);
        }
        renderer->ReleaseDevice(false);
    }
    // Reset by hand, because the quest would otherwise live to the end of the test, past the
    // managers cleared below.
    quest.reset();
    bf::sound::CAudioManager::DestroyInstance();
    bf::CTextureManager::GetInstance().ResetForTests();
}

} // namespace
} // namespace game
