#pragma once
// The shell suites' kit: a game folder of its own as the current folder
// (with the achievements table the profiles read), a profiles folder inside
// it, the audio library on its null output, and a log captured to a file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <string>
#include <vector>

#include "core/ApplicationTestDoubles.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/StandaloneApplicationWindows.h"
#include "core/TimeManager.h"
#include "game/profile/FileNotices.h"
#include "game/profile/ProfileManager.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/GuiTestSupport.h"
#include "gui/WidgetFactory.h"
#include "sound/AudioManager.h"
#include "sound/AudioTestSupport.h"
#include "support/TestSupport.h"

namespace bf::test {

// Set before the audio library's first use, as the program starts.
inline const std::string g_ShellNullAudio = audio::ConfigureOutput("null");

// "properties/achievements.xml" with entries of ids 0..count-1 (name id
// 1000+i, description id 2000+i, picture "ach_pic_<i>"), then the extra
// elements verbatim.
inline std::string AchievementsXml(int count, const std::string& extra = "")
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Achievements>\n";
    for (int i = 0; i < count; ++i)
        xml += "  <Achievement Id=\"" + std::to_string(i) + "\" NameId=\"" + std::to_string(1000 + i) +
               "\" DescrId=\"" + std::to_string(2000 + i) + "\" PictId=\"ach_pic_" + std::to_string(i) + "\"/>\n";
    return xml + extra + "</Achievements>\n";
}

// The names in a folder, sorted.
inline std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(mkdir((m_Dir / "properties").c_str(), 0755), 0);
        WriteAchievements(AchievementsXml(25));
        m_Saves = m_Dir / "user/saves";
        m_LogPath = m_Dir / "log.txt";
        CLog::GetInstance().Open(Wide(m_LogPath).c_str());
        game::CFileNotices::GetInstance().Reset();
    }
    void TearDown() override
    {
        CLog::GetInstance().Close();
        sound::CAudioManager::DestroyInstance();
    }

    void WriteAchievements(const std::string& xml)
    {
        ASSERT_TRUE(WriteFileBytes(m_Dir / "properties/achievements.xml", xml));
    }
    // The log so far.
    std::string Log()
    {
        CLog::GetInstance().Flush();
        return ReadFileBytes(m_LogPath);
    }
    static std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
    std::string SavesFile(const std::string& name) const { return m_Saves + "/" + name; }
    static bool Exists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
    TempDir m_Dir;
    ScopedCurrentDir m_Cwd{m_Dir.Path()};
    std::string m_Saves;
    std::string m_LogPath;
};


// The kit's clock: the time manager's source for every shell suite (it
// outlives the tests, as the time manager does).
inline CManualTimeSource& ShellClock()
{
    static CManualTimeSource clock{1000};
    return clock;
}

// A shell fixture with a headless window on the null device and a renderer
// of the design size, for windows and widgets that make textures.
class ShellScreenFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        CTimeManager::GetInstance().SetTimeSource(ShellClock());
        CTimeManager::GetInstance().Update();
        CTextureManager::GetInstance().ResetForTests();
        m_Renderer->SetSourceSize(1366, 768);
        ASSERT_TRUE(m_Renderer->SetMode(false, true, 1366, 768));
    }
    void TearDown() override
    {
        CTextureManager::GetInstance().ResetForTests();
        ShellFixture::TearDown();
    }
    // Moves the clock and updates the time manager.
    void Advance(int ms)
    {
        ShellClock().Advance(ms);
        CTimeManager::GetInstance().Update();
    }

    NullDeviceWindow m_Window{1366, 768};
    std::unique_ptr<CRenderer> m_Renderer = std::make_unique<CRenderer>();
    std::unique_ptr<core::CStandaloneApplicationWindows> m_System =
        std::make_unique<core::CStandaloneApplicationWindows>(false);
};

// The menu windows' elements with the children their code looks up and
// no looks (sizes from the elements; the list and the edit field in the
// font "grid" so that they hold lines and take letters).
inline const char* const kShellWindowsGui = R"(<?xml version="1.0"?>
<GUI>
  <window id="generic_dialog_without_title" width="520" height="300">
    <label_widget id="message_label" width="400" height="40"/>
    <button_widget id="ok_button" width="150" height="50"/><button_widget id="cancel_button" width="150" height="50"/>
    <button_widget id="yes_button" width="150" height="50"/><button_widget id="no_button" width="150" height="50"/>
  </window>
  <window id="generic_dialog_with_title" width="520" height="320">
    <label_widget id="message_label" width="400" height="40"/>
    <button_widget id="ok_button" width="150" height="50"/><button_widget id="cancel_button" width="150" height="50"/>
    <button_widget id="yes_button" width="150" height="50"/><button_widget id="no_button" width="150" height="50"/>
  </window>
  <window id="difficulity_dlg" width="500" height="400">
    <checkbox_widget id="casual"/><checkbox_widget id="advanced"/><checkbox_widget id="expert"/>
    <button_widget id="ok_button" width="150" height="50"/><button_widget id="cancel_button" width="150" height="50"/>
  </window>
  <window id="edit_profile" width="400" height="200">
    <edit_widget id="edit" edit_template="grid_edit" width="300" height="30"/>
    <button_widget id="ok" width="150" height="50"/><button_widget id="cancel" width="150" height="50"/>
  </window>
  <window id="user_profiles" width="500" height="500">
    <list_widget id="profiles_list" list_template="grid_list" width="300" list_height="9"/>
    <button_widget id="new" width="150" height="50"/><button_widget id="delete" width="150" height="50"/>
    <button_widget id="ok" width="150" height="50"/>
  </window>
  <window id="options_window" width="540" height="520">
    <slider_widget id="music_volume_slider" abs_pos="true" width="200"/>
    <slider_widget id="sound_volume_slider" abs_pos="true" width="200"/>
    <checkbox_widget id="full_screen_checkbox" abs_pos="true"/><checkbox_widget id="custom_cursor_checkbox" abs_pos="true"/>
    <button_widget id="ok_button" abs_pos="true" width="150" height="50"/>
    <button_widget id="cancel_button" abs_pos="true" width="150" height="50"/>
    <button_widget id="credits_button" abs_pos="true" width="150" height="50"/>
    <button_widget id="dif_button" abs_pos="true" width="150" height="50"/>
  </window>
  <window id="credits_window" width="900" height="560" moveable="false"/>
  <window id="play_window" width="700" height="420" moveable="false"/>
  <window id="more_games_dialog" width="640" height="500" moveable="false">
    <button_widget id="button_close" abs_pos="true" x="220" y="420" width="200" height="48"/>
  </window>
</GUI>)";
inline const char* const kShellWindowsTemplates = R"(<?xml version="1.0"?>
<GUITemplates>
  <list_template id="grid_list" font="grid"/>
  <edit_template id="grid_edit" font="grid"/>
</GUITemplates>)";

// The main menu as the windows see it: its name, and a log of what it
// heard ("message <text> from <sender>", "nobody" for none).
class CMenuStandIn : public gui::CBaseWindow {
public:
    explicit CMenuStandIn(Log* log) : gui::CBaseWindow(Name("main_menu_window")), m_Log(log) {}
    std::function<void(const char*)> onMessage;
    void OnMessage(const char* message, gui::CBaseWidget* sender) override
    {
        m_Log->push_back(std::string("main_menu_window message ") + message + " from " +
                         (sender ? sender->GetName().GetText() : "nobody"));
        if (onMessage)
            onMessage(message);
    }

private:
    Log* m_Log;
};

// An application on the stand-in renderer (design size 1366 x 768) whose
// settings hold the menu windows above, a main menu stand-in to open them
// from and the profile manager of an edition over the fixture's folder.
class ShellWindowsFixture : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        GridFont();
        RegisterWidgetKinds();
        WriteAchievements();
        app = std::make_unique<core::CApplication>();
        ASSERT_TRUE(app->GetSettings().ParseXmlString(kShellWindowsTemplates));
        ASSERT_TRUE(app->GetSettings().ParseXmlString(kShellWindowsGui));
        menu = new CMenuStandIn(&messages);
        saves = gameDir + "/saves";
    }
    void TearDown() override
    {
        menu.reset();
        game::CProfileManager::DestroyInstance();
        app.reset();
        sound::CAudioManager::DestroyInstance();
        AppTest::TearDown();
    }
    void WriteAchievements()
    {
        ASSERT_EQ(mkdir((gameDir + "/properties").c_str(), 0755), 0);
        ASSERT_TRUE(WriteFileBytes(gameDir + "/properties/achievements.xml", AchievementsXml(25)));
    }
    // The manager with the profiles named, the first one current.
    game::CProfileManager& UseProfiles(std::vector<std::u16string> names, int edition = game::kStandardEdition)
    {
        game::CProfileManager::Create(std::u16string(saves.begin(), saves.end()).c_str(), edition);
        game::CProfileManager& profiles = *game::CProfileManager::GetInstance();
        for (const std::u16string& name : names)
            profiles.AddProfile(name.c_str());
        profiles.SelectProfile(profiles.GetProfile(0));
        return profiles;
    }
    game::CProfile* Current() const { return game::CProfileManager::GetInstance()->GetCurrentProfile(); }
    static void Press(gui::CBaseWindow& window, const char* child)
    {
        gui::CBaseWidget* widget = window.FindChild(child, true).get();
        ASSERT_NE(widget, nullptr) << child;
        window.OnMessage("pressed", widget);
    }
    // Moves the clock and updates the time manager: the next frame's delta.
    static void Advance(int ms)
    {
        TestClock().Advance(ms);
        CTimeManager::GetInstance().Update();
    }
    // The messages the main menu stand-in heard, emptied.
    std::vector<std::string> Heard() { return TakeMessages(messages); }

    std::unique_ptr<core::CApplication> app;
    Log messages;
    boost::intrusive_ptr<CMenuStandIn> menu;
    std::string saves;
};

} // namespace bf::test
