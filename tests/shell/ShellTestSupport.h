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

#include "core/Log.h"
#include "core/StandaloneApplicationWindows.h"
#include "core/TimeManager.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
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

} // namespace bf::test
