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
    // The names in a folder, sorted.
    static std::vector<std::string> ListFolder(const std::string& folder);

    TempDir m_Dir;
    ScopedCurrentDir m_Cwd{m_Dir.Path()};
    std::string m_Saves;
    std::string m_LogPath;
};

inline std::vector<std::string> ShellFixture::ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace bf::test
