#pragma once
// The scene-stack suites' kit, over the play suites' (application, renderer
// on the null device, hand-moved clock, quest stores, the "mark" and "wait"
// commands): a quest of one main scene, a second main scene and six
// close-ups (five framed, one full-screen), the frame and close-button
// images of the close-up views, a stack over them, and the fixture as the
// stack's host, counting what it is told. The GUI suites' GuiSounds records
// what plays.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/play/scene/SceneStack.h"
#include "graphics/TextureDeclarations.h"
#include "gui/GuiTestSupport.h"
#include "PlayTestSupport.h"
#include "tests/graphics/TextureBlob.h"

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
inline const char kStackQuest[] = R"(<quest>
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
</quest>)";

// The frame image is 640 x 440, both close-button images 40 x 40.
constexpr int kFrameWidth = 640, kFrameHeight = 440, kButtonSize = 40;

class SceneStackFixture : public PlayFixture, public CSceneStackHost {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        // The quest's picture and the close-up view's, ids in byte order.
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
        // Opaque everywhere, for the images' hit tests.
        bf::CTexture* plain = bf::CTextureManager::GetInstance().GetTexture("plain");
        ASSERT_NE(plain, nullptr);
        plain->AllocSystemCopy();
        for (int y = 0; y < plain->GetHeight(); ++y)
            for (int x = 0; x < plain->GetWidth(); ++x)
                *plain->GetPixelAddress(x, y, 0) = 0xFFFFFFFFu;
        LoadQuest(kStackQuest);
        quest = qe::CQuestData::GetInstance().CreateQuest(qe::RecordName("L1"), this, nullptr);
        ASSERT_NE(quest, nullptr);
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
        quest.reset();
        PlayFixture::TearDown();
    }

    void OnSceneChanged() override { ++changes; }
    void ClearCloseupScene() override { ++cleared; }

    // The design area W x H, for layouts and for drawing.
    void SetDesignSize(int width, int height) { m_Renderer->SetSourceSize(width, height); }
    static void MoveMouse(const bf::CPoint& point) { bf::CCursorManager::GetInstance().OnMouseMove(point); }
    qe::CScene* Scene(const char* name) { return quest->FindScene(qe::RecordName(name)); }
    // Opens the close-ups by name, each from the current mouse position.
    void Open(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            stack->OpenSceneByName(qe::RecordName(name));
    }
    // One frame of the scripts.
    void Step(int ms = 10)
    {
        Advance(ms);
        quest->UpdateScripts();
    }
    // One frame of ms: the clock, then the stack.
    void Run(int ms)
    {
        Advance(ms);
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
    // "caption: text" of the message boxes shown since they were last cleared.
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const platform::RecordedMessageBox& box : platform::GetRecordedMessageBoxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }
    // The null device's record of one frame of the stack.
    std::vector<platform::NullDraw> DrawnFrame()
    {
        EXPECT_TRUE(m_Renderer->BeginFrame());
        platform::NullDevice().ClearRecord();
        stack->Draw(*m_Renderer);
        m_Renderer->Flush();
        std::vector<platform::NullDraw> draws = platform::NullDevice().Draws();
        m_Renderer->EndFrame();
        return draws;
    }
    // The vertex colours of one frame in drawing order, each run of one
    // colour once.
    std::vector<uint32_t> Colours()
    {
        std::vector<uint32_t> colours;
        for (const platform::NullDraw& d : DrawnFrame())
            for (const platform::Vertex& v : d.vertices)
                if (colours.empty() || colours.back() != v.diffuse)
                    colours.push_back(v.diffuse);
        return colours;
    }
    static bf::CPoint Centre(const bf::CRect& r) { return bf::CPoint(r.x + r.width / 2, r.y + r.height / 2); }

    std::unique_ptr<qe::CQuest> quest;
    std::unique_ptr<CSceneStack> stack;
    int changes = 0;
    int cleared = 0;

private:
    std::vector<uint8_t> m_Blob;
    std::unique_ptr<bf::CTextureDeclarations> m_Textures;
};

} // namespace game::test
