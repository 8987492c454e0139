#include "game/shell/ProfileManager.h"

#include <algorithm>

#include "ShellTestSupport.h"
#include "core/ApplicationTestDoubles.h"
#include "gui/CursorManager.h"

namespace bf::test {
namespace {

using game::CProfile;
using game::CProfileManager;

class ProfileManager : public ShellFixture {
protected:
    std::unique_ptr<CProfileManager> NewManager(int edition = game::kStandardEdition)
    {
        return std::make_unique<CProfileManager>(Wide(m_Saves).c_str(), edition);
    }
    void WriteProfileFile(const std::string& uid, const std::string& attributes = "")
    {
        ASSERT_TRUE(WriteFileBytes(SavesFile(uid + ".prf"), "<?xml version=\"1.0\"?>\n<Profile uid=\"" + uid +
                                                                "\" " + attributes + "/>\n"));
    }
    static std::string Uids(CProfileManager& manager)
    {
        std::string uids;
        for (int i = 0; i < manager.GetProfileCount(); ++i)
            uids += std::string(i ? " " : "") + manager.GetProfile(i)->GetUid();
        return uids;
    }
};

TEST_F(ProfileManager, ProfilesAndSettingsSurviveARestart)
{
    auto manager = NewManager();
    EXPECT_TRUE(Exists(m_Saves)) << "the folder is made with its parents";
    manager->SaveAll();
    EXPECT_TRUE(ListFolder(m_Saves).empty()) << "nothing is written without a profile";

    CProfile* ann = manager->AddProfile(u"Ann");
    CProfile* bob = manager->AddProfile(u"Bob");
    ASSERT_TRUE(ann && bob);
    manager->SelectProfile(bob);
    manager->SetMusicVolume(55);
    manager->SetScreenMode(0);
    manager->SaveAll();
    const std::string annUid = ann->GetUid(), bobUid = bob->GetUid();
    // The listing is sorted, and a uid may sort after "settings.xml".
    std::vector<std::string> expected{annUid + ".prf", bobUid + ".prf", "settings.xml"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListFolder(m_Saves), expected);
    const std::string settings = ReadFileBytes(SavesFile("settings.xml"));
    EXPECT_NE(settings.find("<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\" current_profile_uid=\"" +
                            bobUid + "\""),
              std::string::npos)
        << settings;

    auto restarted = NewManager();
    restarted->LoadAll();
    ASSERT_EQ(restarted->GetProfileCount(), 2);
    EXPECT_EQ(restarted->GetScreenMode(), 0);
    ASSERT_NE(restarted->GetCurrentProfile(), nullptr);
    EXPECT_EQ(restarted->GetCurrentProfile()->GetUid(), bobUid);
    EXPECT_EQ(restarted->GetCurrentProfile()->GetOptions().m_MusicVolume, 55);
    // Loading again starts from nothing.
    restarted->LoadAll();
    EXPECT_EQ(restarted->GetProfileCount(), 2);
}

TEST_F(ProfileManager, ProfilesThatFailToLoadAreSkippedAndKept)
{
    ASSERT_EQ(mkdir((m_Dir / "user").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(m_Saves.c_str(), 0755), 0);
    WriteProfileFile("good0001", "name=\"Good\"");
    const std::string full = "<?xml version=\"1.0\"?>\n<Profile name=\"Cut\" uid=\"trunc001\" sound_vol=\"5\"/>\n";
    ASSERT_TRUE(WriteFileBytes(SavesFile("trunc001.prf"), full.substr(0, full.size() / 2)));
    ASSERT_TRUE(WriteFileBytes(SavesFile("trunc001.save"), "progress"));
    WriteProfileFile("BADUID01");
    WriteProfileFile("../../x1");  // file "x1.prf" reached by no path outside
    ASSERT_TRUE(WriteFileBytes(SavesFile("noise.prf"), "not xml at all"));
    const std::vector<std::string> before = ListFolder(m_Saves);

    auto manager = NewManager();
    manager->LoadAll();
    EXPECT_EQ(Uids(*manager), "good0001");
    EXPECT_EQ(ListFolder(m_Saves), before) << "no file is deleted";
    EXPECT_EQ(ReadFileBytes(SavesFile("trunc001.save")), "progress");
    const std::string log = Log();
    for (const char* name : {"trunc001.prf", "BADUID01.prf", "noise.prf"})
        EXPECT_NE(log.find(std::string(name) + " skipped"), std::string::npos) << name << "\n" << log;
}

TEST_F(ProfileManager, AtMostNineProfiles)
{
    ASSERT_EQ(mkdir((m_Dir / "user").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(m_Saves.c_str(), 0755), 0);
    for (int i = 0; i < 11; ++i)
        WriteProfileFile("profil" + std::to_string(10 + i));
    auto manager = NewManager();
    manager->LoadAll();
    EXPECT_EQ(manager->GetProfileCount(), 9);
    EXPECT_EQ(ListFolder(m_Saves).size(), 11u);
    const std::string log = Log();
    const std::string warning = "Can't load profile: maximum number of profiles reached.";
    EXPECT_NE(log.find(warning), std::string::npos);
    EXPECT_EQ(log.find(warning), log.rfind(warning)) << "logged once";

    auto fresh = NewManager();
    for (int i = 0; i < 9; ++i)
        ASSERT_NE(fresh->AddProfile(u"P"), nullptr);
    EXPECT_EQ(fresh->AddProfile(u"Tenth"), nullptr);
    EXPECT_EQ(fresh->GetProfileCount(), 9);
    EXPECT_EQ(fresh->GetProfile(9), nullptr);
}

TEST_F(ProfileManager, DeletingTheCurrentProfileSelectsTheFirstLeft)
{
    auto manager = NewManager();
    CProfile* a = manager->AddProfile(u"A");
    CProfile* b = manager->AddProfile(u"B");
    CProfile* c = manager->AddProfile(u"C");
    manager->SelectProfile(b);
    manager->SaveAll();
    char16_t path[256];
    ASSERT_TRUE(manager->GetSaveFilePath(b, path, 256));
    const std::string save = m_Saves + "/" + b->GetUid() + ".save";
    EXPECT_EQ(std::u16string(path), Wide(save));
    EXPECT_FALSE(manager->GetSaveFilePath(b, path, save.size())) << "no room for the terminator";
    ASSERT_TRUE(WriteFileBytes(save, "s"));
    ASSERT_TRUE(WriteFileBytes(save + ".bp", "s"));
    const std::string bUid = b->GetUid();

    manager->DeleteProfile(b);
    EXPECT_FALSE(Exists(m_Saves + "/" + bUid + ".prf"));
    EXPECT_FALSE(Exists(save));
    EXPECT_FALSE(Exists(save + ".bp"));
    EXPECT_EQ(manager->GetCurrentProfile(), a);
    EXPECT_EQ(manager->GetProfileCount(), 2);
    EXPECT_EQ(manager->GetProfile(1), c);
    CProfile stranger;
    manager->DeleteProfile(&stranger);
    manager->SelectProfile(&stranger);
    EXPECT_EQ(manager->GetProfileCount(), 2);
    EXPECT_EQ(manager->GetCurrentProfile(), a);

    manager->DeleteProfile(a);
    EXPECT_EQ(manager->GetCurrentProfile(), c);
    manager->DeleteProfile(c);
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
    CProfile* added = manager->AddProfile(u"New");
    EXPECT_EQ(added, manager->GetProfile(0));
}

TEST_F(ProfileManager, OptionsReachTheirServicesAndClamp)
{
    auto manager = NewManager();
    sound::CAudioManager* audio = sound::CAudioManager::GetInstance();
    // Without a profile: the defaults, and the volumes still reach the groups.
    EXPECT_EQ(manager->GetSoundVolume(), 70);
    EXPECT_EQ(manager->GetMusicVolume(), 30);
    EXPECT_FALSE(manager->GetCustomCursors());
    EXPECT_EQ(manager->GetCurrentOptions(), nullptr);
    manager->SetSoundVolume(250);
    EXPECT_EQ(audio->GetGroupVolume(CFixedString<char, 88>("sound")), 100.0f);
    EXPECT_EQ(manager->GetSoundVolume(), 70);
    CCursorManager::GetInstance().SetCustomCursor(true);
    manager->SetCustomCursors(false);
    EXPECT_TRUE(CCursorManager::GetInstance().IsCustomCursor()) << "nothing happens without a profile";

    CProfile* p = manager->AddProfile(u"P");
    p->GetOptions() = {40, 120, false, 2};
    manager->SelectProfile(p);
    EXPECT_EQ(audio->GetGroupVolume(CFixedString<char, 88>("sound")), 40.0f);
    EXPECT_EQ(audio->GetGroupVolume(CFixedString<char, 88>("music")), 100.0f);
    EXPECT_EQ(manager->GetMusicVolume(), 100);
    EXPECT_FALSE(CCursorManager::GetInstance().IsCustomCursor());
    EXPECT_EQ(manager->GetDifficulty(), 2);
    manager->SetSoundVolume(101);
    EXPECT_EQ(p->GetOptions().m_SoundVolume, 100);
    EXPECT_EQ(manager->GetCurrentOptions(), &p->GetOptions());
    manager->SelectProfile(nullptr);
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
}

TEST_F(ProfileManager, EditionValue)
{
    EXPECT_EQ(NewManager()->GetGameMode(), 3);
    EXPECT_FALSE(NewManager()->IsCeMode());
    EXPECT_EQ(NewManager(game::kCollectorsEdition)->GetGameMode(), 4);
    EXPECT_TRUE(NewManager(game::kCollectorsEdition)->IsCeMode());
}

TEST_F(ProfileManager, TooLongAFolderNamesNoFile)
{
    const std::string folder = m_Dir.Path() + "/" + std::string(242 - m_Dir.Path().size() - 1, 'f');
    ASSERT_EQ(folder.size(), 242u);
    CProfileManager manager(Wide(folder).c_str(), game::kStandardEdition);
    CProfile* p = manager.AddProfile(u"P");
    manager.SaveAll();
    char16_t path[512];
    EXPECT_FALSE(manager.GetSaveFilePath(p, path, 512));
    EXPECT_TRUE(ListFolder(folder).empty());
}

// The screen mode and the aspect flag go to the application's window and
// renderer.
class ProfileManagerScreen : public WindowedAppTest<core::CApplication> {};

TEST_F(ProfileManagerScreen, SettingsFileDecidesTheScreenMode)
{
    StartWindowed(std::make_unique<core::CApplication>());
    const std::string saves = gameDir + "/saves";
    const std::u16string wideSaves(saves.begin(), saves.end());
    const struct {
        const char* settings;  // null: no file
        const char* mode;      // what the renderer was asked
        bool preserve;
        int screenMode;
    } cases[] = {
        {nullptr, "renderer.SetMode 1 1 1920x1080", true, 1},
        {"<GameSettings/>", "renderer.SetMode 0 1 1366x768", false, 0},
        {"<GameSettings screen_mode=\"1\" preserve_aspect_ratio=\"true\"/>", "renderer.SetMode 1 1 1920x1080", true, 1},
        {"<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"1\" current_profile_uid=\"nobody00\"/>",
         "renderer.SetMode 0 1 1366x768", false, 0},
    };
    for (const auto& c : cases) {
        renderer->preserveAspect = true;
        renderer->source = CPoint(1000, 700);
        app->SetWindowSize(c.screenMode != 1, true, c.screenMode != 1 ? 0 : 1366, 768);  // move away first
        journal.lines.clear();
        CProfileManager manager(wideSaves.c_str(), game::kStandardEdition);
        if (c.settings)
            ASSERT_TRUE(WriteFileBytes(saves + "/settings.xml", std::string("<?xml version=\"1.0\"?>\n") + c.settings));
        else
            std::remove((saves + "/settings.xml").c_str());
        manager.LoadAll();
        EXPECT_TRUE(journal.Has(c.mode)) << (c.settings ? c.settings : "none");
        EXPECT_EQ(manager.GetScreenMode(), c.screenMode);
        EXPECT_EQ(renderer->preserveAspect, c.preserve);
        EXPECT_EQ(manager.GetPreserveAspectRatio(), c.preserve);
        if (c.screenMode == 0) {
            EXPECT_EQ(renderer->source.x, 1366);
            EXPECT_EQ(renderer->source.y, 768);
        }
        EXPECT_EQ(manager.GetCurrentProfile(), nullptr);
    }
}

} // namespace
} // namespace bf::test
