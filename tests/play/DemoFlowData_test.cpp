// The demo data of the flow of play: each level's ambient sounds are
// declared sound types with their files and name the level's scenes, the
// first level has a loop, a sound with pauses and a close-up volume; the
// sounds the scripts queue and sting with are declared; the pause menu has
// its four buttons and the difficulty's text; every way out of a room is
// where a 4:3 screen shows it, above the panel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/Files.h"
#include "core/Settings.h"
#include "core/StringTable.h"
#include "core/VirtualFileSystem.h"
#include "game/play/audio/BackgroundSounds.h"
#include "sound/SoundDeclarations.h"
#include "support/TestSupport.h"

namespace game::test {
namespace {

class DemoFlowData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_Previous, sizeof m_Previous), nullptr);
        ASSERT_EQ(chdir(bf::test::FixturePath("../../data").c_str()), 0);
        bf::CVirtualFileSystem files;
        ASSERT_TRUE(m_Sounds.Load(files));
        ASSERT_TRUE(m_Quest.LoadXml("properties/quest.xml"));
    }
    void TearDown() override { ASSERT_EQ(chdir(m_Previous), 0); }

    // A declared sound type whose file is there.
    bool IsDeclared(const std::string& id) const
    {
        for (uint32_t i = 0; i < m_Sounds.GetCount(); ++i)
            if (id == m_Sounds.GetDeclaration(i).m_Id.Chars())
                return bf::FileAccessA(m_Sounds.GetDeclaration(i).m_File.Chars(), 4) == 0;
        return false;
    }
    // Every element under `root` and `root` itself, depth first.
    static void ForEachElement(const bf::core::CSettingsGroup& root,
                               const std::function<void(const bf::core::CSettingsGroup&)>& visit)
    {
        visit(root);
        for (const bf::core::CSettingsGroup* child = root.FindFirstChild(); child; child = child->FindNextSibling())
            ForEachElement(*child, visit);
    }
    // Every element of the quest source, depth first.
    void ForEachQuestElement(const std::function<void(const bf::core::CSettingsGroup&)>& visit) const
    {
        ForEachElement(m_Quest, visit);
    }

    bf::sound::CSoundDeclarations m_Sounds;
    bf::core::CSettings m_Quest;
    char m_Previous[4096];
};

TEST_F(DemoFlowData, EachLevelsAmbientSoundsAreDeclaredForItsScenes)
{
    std::set<std::string> scenes;
    ForEachQuestElement([&scenes](const bf::core::CSettingsGroup& element) {
        if (bf::core::SettingsName("scene").Equals(element.GetName()))
            scenes.insert(element.GetStringCopy("id"));
    });
    bf::core::CSettings ambient;
    ASSERT_TRUE(ambient.LoadXml(CBackgroundSounds::kFile));
    for (const char* level : {"level_1", "level_2"}) {
        SCOPED_TRACE(level);
        CBackgroundSounds sounds;
        ASSERT_TRUE(sounds.ReadLevel(ambient, qe::RecordName(level)));
        EXPECT_FALSE(sounds.GetSounds().empty());
        for (const CBackgroundSounds::Sound& sound : sounds.GetSounds()) {
            EXPECT_TRUE(IsDeclared(sound.m_Id.Chars())) << sound.m_Id.Chars();
            for (const CBackgroundSounds::SceneVolume& entry : sound.m_Scenes)
                EXPECT_EQ(scenes.count(entry.m_Scene.Chars()), 1u) << entry.m_Scene.Chars();
        }
    }
    CBackgroundSounds first;
    ASSERT_TRUE(first.ReadLevel(ambient, qe::RecordName("level_1")));
    bool loop = false, pauses = false, closeupVolume = false;
    for (const CBackgroundSounds::Sound& sound : first.GetSounds()) {
        loop |= sound.IsLooping() && sound.m_Enabled;
        pauses |= sound.m_MinDelay > 0 && sound.m_MaxDelay > sound.m_MinDelay && sound.m_Enabled;
        const CBackgroundSounds::SceneVolume* box = sound.Find(qe::RecordName("Closeup_Box"));
        const CBackgroundSounds::SceneVolume* study = sound.Find(qe::RecordName("Back_1"));
        closeupVolume |= box && study && box->m_Volume > 0 && box->m_Volume < study->m_Volume;
    }
    EXPECT_TRUE(loop && pauses && closeupVolume);
}

TEST_F(DemoFlowData, TheScriptsQueueAndStingWithDeclaredSounds)
{
    int stingers = 0, delayed = 0;
    ForEachQuestElement([&](const bf::core::CSettingsGroup& element) {
        if (bf::core::SettingsName("play_stinger").Equals(element.GetName())) {
            ++stingers;
            EXPECT_TRUE(IsDeclared(element.GetStringCopy("id")));
            EXPECT_GT(element.GetInt("Time"), 0);
        } else if (bf::core::SettingsName("play_sound_delay").Equals(element.GetName())) {
            ++delayed;
            const auto& values = element.GetValuesInDocumentOrder();
            ASSERT_EQ(values.size(), 2u);
            EXPECT_TRUE(IsDeclared(values[1].m_Value.GetString()));
        }
    });
    EXPECT_GE(stingers, 1);
    EXPECT_GE(delayed, 1);
}

TEST_F(DemoFlowData, ThePauseMenuHasItsFourButtonsAndTheDifficultysText)
{
    bf::core::CSettings gui;
    ASSERT_TRUE(gui.LoadXml("properties/gui.xml"));
    const bf::core::CSettingsGroup* menu = gui.GetChild("GUI").FindChildByValue("window", "id", "pause_window", true);
    ASSERT_NE(menu, nullptr);
    for (const char* button : {"continue", "options", "achievements", "main_menu"})
        EXPECT_NE(menu->FindChildByValue("button_widget", "id", button, true), nullptr) << button;
    bf::CVirtualFileSystem files;
    bf::CStringTable strings;
    strings.Load(files);
    const char16_t* text = strings.GetText(214);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::u16string(text), u"");
}

// A 4:3 screen shows the design's columns 171 to 1194; the panel's strip
// covers the rows from 633 down. Every object a scene link leaves by lies
// within those columns, its middle above the strip.
TEST_F(DemoFlowData, EveryWayOutOfARoomIsOnA43ScreenAboveThePanel)
{
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    int links = 0;
    ForEachQuestElement([&](const bf::core::CSettingsGroup& content) {
        if (!bf::core::SettingsName("scene_content").Equals(content.GetName()))
            return;
        std::map<std::string, Box> objects;
        ForEachElement(content, [&](const bf::core::CSettingsGroup& element) {
            Box box;
            if (std::sscanf(element.GetStringCopy("offset").c_str(), "%d %d", &box.x, &box.y) == 2 &&
                std::sscanf(element.GetStringCopy("size").c_str(), "%d %d", &box.width, &box.height) == 2)
                objects[element.GetStringCopy("id")] = box;
        });
        ForEachElement(content, [&](const bf::core::CSettingsGroup& element) {
            if (!bf::core::SettingsName("scene_block").Equals(element.GetName()))
                return;
            const std::string id = element.GetStringCopy("id"), object = element.GetStringCopy("object");
            const auto found = objects.find(object);
            if (found == objects.end())
                return; // a link by event, not by an object
            ++links;
            const Box& box = found->second;
            EXPECT_GE(box.x - box.width / 2, 171) << id << " leaves by " << object;
            EXPECT_LE(box.x + box.width / 2, 1195) << id << " leaves by " << object;
            EXPECT_LT(box.y, 633) << id << " leaves by " << object;
        });
    });
    EXPECT_GE(links, 10);
}

} // namespace
} // namespace game::test
