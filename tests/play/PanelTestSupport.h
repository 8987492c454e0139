/*
 * Builds a small game world around one compiled quest, so that panel code can be tested without a
 * play window. SetUp writes the text files, loads the strings, declares the textures and then
 * creates the quest; TearDown drops the quest before the device, the textures and the strings.
 * Sounds reach one shared list through an observer, and a test drains that list with TakeSounds.
 * Time moves when a test calls Run, which passes each step to OnFrame. Suites adapt the kit by
 * overriding Strings, Captions or OnFrame.
 */
#pragma once
// The panel suites' kit: a fresh game folder with the strings and the
// minigame captions the panel reads, the suites' hand-moved clock, a
// 1366 x 768 renderer on the null device with the strip's textures declared,
// a fixture quest of ordinary, group and many filler items, and the sounds
// the panel plays, heard in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "core/VirtualFileSystem.h"
#include "game/play/panel/PanelSupport.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "platform/MessageBox.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "support/TestSupport.h"
#include "tests/anim/AnimTestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureBlob.h"
#include "tests/quest/QuestTestSupport.h"

namespace game::test {

inline std::vector<std::string>& HeardSounds()
{
    // A static inside an inline function is one list for the whole program, so the observer and
    // the tests share it whichever source file they are in.
    static std::vector<std::string> sounds;
    return sounds;
}

// Strip textures: the back 808 x 135, the found box 400 x 260, its button
// strip of four 100 x 40 frames, the complex marker 20 x 20; items draw
// "plain", 10 x 10. The journal: the book 1366 x 768, its close button
// 40 x 30, arrows 80 x 46, the bonus badge 60 x 60.
inline std::vector<uint8_t> PanelTextureBlob()
{
    // The number beside each texture name is a position in the picture list above it, counted from
    // 0: the panel back has 2, which is img/back.png, 808 x 135. A picture added in the middle
    // shifts the numbers after it, so add new ones at the end.
    return bf::test::MakeBlob({{"img/button.png", 400, 40},
                               {"img/marker.png", 20, 20},
                               {"img/back.png", 808, 135},
                               {"img/found.png", 400, 260},
                               {"img/plain.png", 10, 10},
                               {"img/book.png", 1366, 768},
                               {"img/close.png", 40, 30},
                               {"img/close_sel.png", 40, 30},
                               {"img/arrow_l.png", 80, 46},
                               {"img/arrow_l_sel.png", 80, 46},
                               {"img/arrow_r.png", 80, 46},
                               {"img/arrow_r_sel.png", 80, 46},
                               {"img/badge.png", 60, 60}},
                              {{"gui_buttons_button_int_small_4states", 0},
                               {"gui_gamepanel_complex_plus", 1},
                               {"gui_gamepanel_gamepanel_panel_back", 2},
                               {"gui_gamepanel_youfind", 3},
                               {"gui_journal_back_se", 5},
                               {"gui_journal_buttons_b_arow_left_def", 8},
                               {"gui_journal_buttons_b_arow_left_sel", 9},
                               {"gui_journal_buttons_b_arow_right_def", 10},
                               {"gui_journal_buttons_b_arow_right_sel", 11},
                               {"gui_journal_buttons_b_close_def", 6},
                               {"gui_journal_buttons_b_close_sel", 7},
                               {"gui_journal_fbi", 12},
                               {"plain", 4}});
}

// Scene "Room" (the start scene) holds "key" (hint "$215"), "coin" (hint
// "216"), the group "lamp" with its "__inv" look, the group "bare" without
// one, "filler0" .. "filler24", and the area "spot"; "Closeup" is a close-up
// with "part"; "Dark" is shown without the panel.
inline std::string PanelQuestXml()
{
    std::string fillers;
    // The fillers stand in a row at y 500, from x 20 to x 500. They are 20 apart and 10 wide, so
    // they do not overlap.
    for (int i = 0; i < 25; ++i)
        fillers += "<image id=\"filler" + std::to_string(i) + "\" guid=\"F" + std::to_string(i) +
                   "\" image_id=\"plain\" offset=\"" + std::to_string(20 + i * 20) + " 500\" size=\"10 10\"/>";
    // The close-up's work area is centred across the screen: 800 of 1366 leaves 283 on each side.
    // Its "part" at 500, 300 lies inside that area. The filler objects are spliced in between the
    // two raw strings, so they belong to "Room".
    return R"(<q><Structure><level id="L1">
  <scene id="Room" guid="1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
  <scene id="Closeup" guid="2" flags="2" size="1366 768" work_area="283 60 800 640"/>
  <scene id="Dark" guid="3" flags="4" size="1366 768" work_area="0 0 1366 768"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <image id="key" guid="K" image_id="plain" offset="100 100" size="10 10" hint="$215"/>
    <image id="coin" guid="C" image_id="plain" offset="150 100" size="10 10" hint="216"/>
    <group id="lamp" guid="L"><image id="__inv" guid="LI" image_id="plain" offset="200 100" size="10 10" hint="$217"/><image id="body" guid="LB" image_id="plain" offset="200 100" size="10 10"/></group>
    <group id="bare" guid="B"><image id="body" guid="BB" image_id="plain" offset="300 100" size="10 10"/></group>
    <area id="spot" guid="S" offset="400 100" size="10 10"><point offset="395 95"/><point offset="405 95"/><point offset="405 105"/><point offset="395 105"/></area>
    )" + fillers + R"(
  </objects></scene_content>
  <scene_content guid="2"><objects>
    <image id="part" guid="P" image_id="plain" offset="500 300" size="10 10"/>
  </objects></scene_content>
  <scene_content guid="3"><objects/></scene_content>
</q>)";
}

class PanelFixture : public bf::test::ClipClockFixture {
protected:
    void SetUp() override
    {
        ClipClockFixture::SetUp();
        // The paths below are relative, so the current folder has to be the temporary one before
        // anything is written.
        m_Cd.emplace(m_Dir.Path());
        std::filesystem::create_directories("properties");
        ASSERT_TRUE(bf::test::WriteFileBytes("properties/strings.xml", Strings()));
        ASSERT_TRUE(bf::test::WriteFileBytes("properties/minigame_scenes.xml", Captions()));
        // Created once the files are in place, and then used to load the string table.
        m_Files.emplace();
        bf::CStringTable::GetInstance().Load(*m_Files);
        platform::ClearRecordedMessageBoxes();
        // The texture manager is shared by the whole process, so an earlier test's declarations
        // are cleared before this test adds its own.
        bf::CTextureManager::GetInstance().ResetForTests();
        m_Renderer->SetSourceSize(1366, 768);
        ASSERT_TRUE(m_Renderer->SetMode(false, true, 1366, 768));
        m_TextureBlob = PanelTextureBlob();
        m_Textures = std::make_unique<bf::CTextureDeclarations>(m_TextureBlob.data(), uint32_t(m_TextureBlob.size()));
        bf::CTextureManager::GetInstance().BuildTextures(*m_Textures);
        m_Description = qe::test::CompileQuestXml(PanelQuestXml());
        m_Quest = std::make_unique<qe::CQuest>(nullptr);
        // The quest record starts four bytes into the compiled data. Init is handed a reference
        // into m_Description, so that buffer must not be changed or freed while the quest lives.
        m_Quest->Init(*reinterpret_cast<const qe::CQuestRecord*>(m_Description.data() + 4), nullptr);
        HeardSounds().clear();
        SetPanelSoundObserver([](const char* sound) { HeardSounds().push_back(sound); });
        // The cursor manager is process-wide too; a fixed value here keeps the cursor of an
        // earlier test from showing up in this one.
        bf::CCursorManager::GetInstance().SetCursor(100);
    }
    void TearDown() override
    {
        // The observer goes first, so that nothing played during the teardown is recorded for the
        // next test.
        SetPanelSoundObserver(nullptr);
        HeardSounds().clear();
        // Destroyed while the renderer, the textures and the strings still exist.
        m_Quest.reset();
        m_Renderer->ReleaseDevice(false);
        bf::CTextureManager::GetInstance().ResetForTests();
        bf::CStringTable::GetInstance().Unload();
        platform::ClearRecordedMessageBoxes();
        m_Files.reset();
        m_Cd.reset();
    }

    // Ids 215 to 217 are the names behind the hints of "key", "coin" and "lamp"; 230 and 500 are
    // the texts that Captions refers to. SetUp calls this, so an override takes effect before the
    // quest is made.
    virtual std::string Strings() const
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><strings><s id=\"1\">OK</s><s id=\"28\">Inventory</s>"
               "<s id=\"215\">Brass key</s><s id=\"216\">Gold coin</s><s id=\"217\">Oil lamp</s>"
               "<s id=\"230\">Task</s><s id=\"500\">Turn the wheels</s></strings>";
    }
    // "Room" is listed twice, first with 500 and then with 230, so a test can tell which entry the
    // panel uses. "Dark" has no entry.
    virtual std::string Captions() const
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><minigames><mg id=\"Room\" TextKey=\"500\"/>"
               "<mg id=\"Closeup\" TextKey=\"\"/><mg id=\"Room\" TextKey=\"230\"/></minigames>";
    }

    // The scene must exist, as the result is dereferenced unchecked: "Room", "Closeup" or "Dark"
    // in the default quest.
    qe::CScene& Scene(const char* name) { return *m_Quest->FindScene(qe::RecordName(name)); }
    // Looks in a single scene, so "part" needs "Closeup" as the second argument. An unknown name
    // fails the test but still returns null, because a function with a result cannot use ASSERT.
    qe::CSceneObject* Object(const char* name, const char* scene = "Room")
    {
        qe::CSceneObject* object = Scene(scene).FindObject(qe::RecordName(name));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    static std::vector<std::string> Messages() { return qe::test::RecordedMessages(); }
    // The sounds heard since the last call.
    static std::vector<std::string> TakeSounds()
    {
        std::vector<std::string> sounds;
        // The swap hands over the list and leaves the shared one empty, so the next call starts
        // from here.
        sounds.swap(HeardSounds());
        return sounds;
    }
    // Frames of the given length until ms have passed.
    void Run(int ms, int step = 10)
    {
        for (int t = 0; t < ms; t += step)
            OnFrame(step);
    }
    // The place for a suite to update or draw its own object on each step; an override has to call
    // Frame itself if the clock is to move.
    virtual void OnFrame(int ms) { Frame(ms); }

    // Members are destroyed from the last to the first, so the folder outlives the scope that made
    // it current, the window outlives the renderer, and the description outlives the quest.
    bf::test::TempDir m_Dir;
    std::optional<bf::test::ScopedCurrentDir> m_Cd;
    std::optional<bf::CVirtualFileSystem> m_Files;
    bf::test::NullDeviceWindow m_Window{1366, 768};
    std::unique_ptr<bf::CRenderer> m_Renderer = std::make_unique<bf::CRenderer>();
    std::vector<uint8_t> m_TextureBlob;
    std::unique_ptr<bf::CTextureDeclarations> m_Textures;
    std::vector<uint8_t> m_Description;
    std::unique_ptr<qe::CQuest> m_Quest;
};

} // namespace game::test
