#pragma once
// The scene-stack suites' kit: a quest of one main scene, a second main
// scene and six close-ups (five framed, one full-screen), with scripts, on
// the quest suites' null device and hand-moved clock; the frame and
// close-button images of the close-up views; an application whose stand-in
// renderer gives the design size; the audio library on its null output (the
// GUI suites' GuiSounds records what plays); and the fixture as the stack's
// host, counting what it is told.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ApplicationTestDoubles.h"
#include "game/play/SceneStack.h"
#include "game/shell/ProfileManager.h"
#include "gui/CursorManager.h"
#include "gui/GuiTestSupport.h"
#include "quest/QuestTestSupport.h"
#include "sound/AudioManager.h"

namespace game::test {

// Scene colours (0xAARRGGBB) by which recorded draws tell the scenes apart.
constexpr uint32_t kRoomColour = 0xFF00FF00u;
constexpr uint32_t kBoxColour = 0xFFFF0000u;
constexpr uint32_t kMapColour = 0xFF0000FFu;
constexpr uint32_t kDrawerColour = 0xFFFFFF00u;

// Room (the start scene) and Hall are main scenes; Box 600 x 400 (with a
// "lid" in its middle whose click marks "lid" and keeps the scripts busy
// for two frames, and an image "collection"), Drawer 400 x 300, Chest, Shelf and Safe are framed close-ups; Map is a
// full-screen close-up of the whole design area.
inline const char kStackQuest[] = R"(<q>
  <Structure><level id="L1">
    <scene id="Room" guid="1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
    <scene id="Hall" guid="2" flags="0" size="1366 768" work_area="0 0 1366 768"/>
    <scene id="Box" guid="3" flags="2" size="600 400" work_area="0 0 600 400"/>
    <scene id="Drawer" guid="4" flags="2" size="400 300" work_area="0 0 400 300"/>
    <scene id="Chest" guid="5" flags="2" size="300 200" work_area="0 0 300 200"/>
    <scene id="Shelf" guid="6" flags="2" size="300 200" work_area="0 0 300 200"/>
    <scene id="Safe" guid="7" flags="2" size="300 200" work_area="0 0 300 200"/>
    <scene id="Map" guid="8" flags="6" size="1366 768" work_area="0 0 1366 768"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <image id="floor" guid="1a" image_id="plain" offset="683 384" size="1366 768" color="#255 0 255 0"/>
  </objects></scene_content>
  <scene_content guid="3">
    <objects>
      <image id="lid" guid="3a" image_id="plain" offset="300 200" size="100 100" color="#255 255 0 0"/>
      <image id="collection" guid="3b" image_id="plain" offset="50 50" size="10 10" color="#255 255 0 0"/>
      <image id="back" guid="3c" object_flags="1" image_id="plain" offset="300 200" size="600 400" color="#255 255 0 0"/>
    </objects>
    <scripts>
      <action_block guid="3x" id="open_lid" object="lid" active_object=""><correct_commands><sequence><mark m="lid"/><wait n="2"/></sequence></correct_commands></action_block>
    </scripts>
  </scene_content>
  <scene_content guid="4"><objects>
    <image id="back" guid="4a" object_flags="1" image_id="plain" offset="200 150" size="400 300" color="#255 255 255 0"/>
  </objects></scene_content>
  <scene_content guid="8"><objects>
    <image id="back" guid="8a" object_flags="1" image_id="plain" offset="683 384" size="1366 768" color="#255 0 0 255"/>
  </objects></scene_content>
</q>)";

// The frame image is 640 x 440, both close-button images 40 x 40.
constexpr int kFrameWidth = 640, kFrameHeight = 440, kButtonSize = 40;

class SceneStackFixture : public qe::test::ScriptFixture, public CSceneStackHost {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Design-size queries go to the application's stand-in renderer.
        setenv("XDG_DATA_HOME", m_Dir.Path().c_str(), 1);
        m_Cwd.emplace(m_Dir.Path());
        bf::core::CApplication::SetServiceFactories({
            [this] {
                auto r = std::make_unique<bf::test::FakeRenderer>(m_Journal);
                m_DesignRenderer = r.get();
                return std::unique_ptr<bf::core::CRendererInterface>(std::move(r));
            },
            nullptr,
        });
        m_App = std::make_unique<bf::core::CApplication>();
        SetDesignSize(1366, 768);
        // The quest suites' pictures and the close-up view's, ids in byte order.
        bf::CTextureManager::GetInstance().ResetForTests();
        m_Blob = bf::test::MakeBlob({{"img/plain.png", 10, 10},
                                     {"img/frame.png", kFrameWidth, kFrameHeight},
                                     {"img/close.png", kButtonSize, kButtonSize},
                                     {"img/close_sel.png", kButtonSize, kButtonSize}},
                                    {{"gui_gamepanel_gamepanel_closereg_button_def", 2},
                                     {"gui_gamepanel_gamepanel_closereg_button_sel", 3},
                                     {"gui_gamepanel_gamepanel_ramka_reg_above", 1},
                                     {"plain", 0}});
        m_Textures = std::make_unique<bf::CTextureDeclarations>(m_Blob.data(), uint32_t(m_Blob.size()));
        bf::CTextureManager::GetInstance().BuildTextures(*m_Textures);
        Paint("plain", [](int, int) { return 0xFFFFFFFFu; });
        BuildScripts(kStackQuest);
        Step();
        TakeLog();
        // The views look their images up when they are made.
        stack = std::make_unique<CSceneStack>();
        stack->Init(quest.get(), this);
        stack->UpdateLayout();
        stack->OpenSceneByName(qe::RecordName("Room"));
        changes = cleared = 0;
        MoveMouse(bf::CPoint(683, 300));
    }
    void TearDown() override
    {
        stack.reset();
        CProfileManager::DestroyInstance();
        bf::sound::CAudioManager::DestroyInstance();
        ScriptFixture::TearDown();
        m_App.reset();
        bf::core::CApplication::SetServiceFactories({});
        m_Cwd.reset();
    }

    void OnSceneChanged() override { ++changes; }
    void ClearCloseupScene() override { ++cleared; }

    // The design area W x H, for layouts and for drawing.
    void SetDesignSize(int width, int height)
    {
        m_DesignRenderer->source = bf::CPoint(width, height);
        renderer->SetSourceSize(width, height);
    }
    static void MoveMouse(const bf::CPoint& point) { bf::CCursorManager::GetInstance().OnMouseMove(point); }
    qe::CScene* Scene(const char* name) { return &SceneOf(name); }
    // Opens the close-ups by name, each from the current mouse position.
    void Open(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            stack->OpenSceneByName(qe::RecordName(name));
    }
    // One frame of ms: the clock, then the stack.
    void Run(int ms)
    {
        Frame(ms);
        stack->Update();
    }
    // Frames of 10 ms until the top close-up has opened.
    void RunOpen()
    {
        for (int i = 0; i < 40 && stack->GetCloseupCount() > 0 &&
                        stack->GetCloseup(stack->GetCloseupCount() - 1).IsAnimating();
             ++i)
            Run(10);
    }
    // The names of the open close-ups, lowest first.
    std::vector<std::string> OpenNames()
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < stack->GetCloseupCount(); ++i)
            names.push_back(stack->GetCloseup(i).GetScene()->GetName().Chars());
        return names;
    }
    static bf::CPoint Centre(const bf::CRect& r) { return bf::CPoint(r.x + r.width / 2, r.y + r.height / 2); }

    std::unique_ptr<CSceneStack> stack;
    int changes = 0;
    int cleared = 0;

private:
    bf::test::Journal m_Journal;
    bf::test::FakeRenderer* m_DesignRenderer = nullptr;
    std::unique_ptr<bf::core::CApplication> m_App;
    bf::test::TempDir m_Dir;
    std::optional<bf::test::ScopedCurrentDir> m_Cwd;
    std::vector<uint8_t> m_Blob;
    std::unique_ptr<bf::CTextureDeclarations> m_Textures;
};

} // namespace game::test
