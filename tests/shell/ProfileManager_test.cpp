/*
 * Checks the profile manager against real files in a temporary folder: saving and loading, setting
 * damaged files aside, backups, the limit on profiles, deletion, and options passed on to sound,
 * cursor and renderer. A test usually drives one manager, then builds a second over the same
 * folder to play the next start, so that what the second knows comes from disk. File contents, the
 * log and the queue of notices are compared with exact expectations. The string table, notices,
 * audio and cursor managers are process-wide, so what a test leaves in them can reach later
 * checks. The last test runs a windowed application to see which screen mode the settings file
 * leads to.
 */
#include "game/profile/ProfileManager.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/ApplicationTestDoubles.h"
#include "core/StringTable.h"
#include "core/VirtualFileSystem.h"
#include "game/profile/FileNotices.h"
#include "gui/CursorManager.h"
#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::CProfile;
using game::CProfileManager;

class ProfileManager : public ShellFixture {
protected:
    // Each string starts with a different word, so a notice's text shows which of the four was
    // picked, and %1 and %2 show what was filled in. For example, 6750 with "a.prf" and "b" reads
    // "unread a.prf kept b".
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(WriteFileBytes(m_Dir / "properties/strings.xml",
                                   "<?xml version=\"1.0\"?><strings><s id=\"6750\">unread %1 kept %2</s>"
                                   "<s id=\"6751\">restored %1 kept %2</s><s id=\"6752\">unread %1 left</s>"
                                   "<s id=\"6753\">failed %1</s></strings>"));
        CVirtualFileSystem files;
        CStringTable::GetInstance().Load(files);
    }
    // The string table outlives the fixture, so its texts are dropped here before the base class
    // cleans up; otherwise the next test would start with them.
    void TearDown() override
    {
        CStringTable::GetInstance().Unload();
        ShellFixture::TearDown();
    }
    // Does not call LoadAll, so a test decides when the files are read. Calling it twice in one
    // test gives two managers that meet only through the saves folder.
    std::unique_ptr<CProfileManager> NewManager(int edition = game::kStandardEdition)
    {
        return std::make_unique<CProfileManager>(Wide(m_Saves).c_str(), edition);
    }
    // Puts the uid into both the file name and the attribute, so the two agree; a test that needs
    // them to differ writes its file by hand. The attributes go in as they are, without XML
    // escaping. A failed ASSERT here leaves only this helper, not the test that called it.
    void WriteProfileFile(const std::string& uid, const std::string& attributes = "")
    {
        ASSERT_TRUE(WriteFileBytes(SavesFile(uid + ".prf"), "<?xml version=\"1.0\"?>\n<Profile uid=\"" + uid +
                                                                "\" " + attributes + "/>\n"));
    }
    // Joins the uids with single spaces in the manager's order, so one comparison covers count,
    // order and identity. Without profiles it is empty.
    static std::string Uids(CProfileManager& manager)
    {
        std::string uids;
        for (int i = 0; i < manager.GetProfileCount(); ++i)
            uids += std::string(i ? " " : "") + manager.GetProfile(i)->GetUid();
        return uids;
    }
};

// The second manager must find again what the first one wrote: both profiles, which one was
// current, its volume and the screen mode.
TEST_F(ProfileManager, ProfilesAndSettingsSurviveARestart)
{
    auto manager = NewManager();
    EXPECT_TRUE(Exists(m_Saves)) << "the folder is made with its parents";
    manager->SaveAll();
    EXPECT_TRUE(ListFolder(m_Saves).empty()) << "nothing is written without a profile";

    CProfile* ann = manager->AddProfile(u"Ann");
    CProfile* bob = manager->AddProfile(u"Bob");
    ASSERT_TRUE(ann && bob);
    // Bob has to be selected before the volume is set, because the setter stores into the current
    // profile; the 55 read back later must come from his file.
    manager->SelectProfile(bob);
    manager->SetMusicVolume(55);
    manager->SetScreenMode(0);
    manager->SaveAll();
    // The manager makes up the uids, so the expected file names can only be built from what it
    // returns.
    const std::string annUid = ann->GetUid(), bobUid = bob->GetUid();
    // The listing is sorted, and a uid may sort after "settings.xml".
    std::vector<std::string> expected{annUid + ".prf", bobUid + ".prf", "settings.xml"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListFolder(m_Saves), expected);
    // The search text includes the closing quote after the uid, so a longer value that merely
    // starts with Bob's uid does not match. It also fixes the order of the attributes.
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

// Fills the folder with one good profile and six bad ones, each broken in another way, then checks
// that only the good one loads and that no bytes are lost.
TEST_F(ProfileManager, ProfilesThatFailToLoadAreSetAsideAndTold)
{
    // The files must be there before a manager exists to make the folder, so it is made by hand,
    // parent first, as mkdir creates one level at a time.
    ASSERT_EQ(mkdir((m_Dir / "user").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(m_Saves.c_str(), 0755), 0);
    WriteProfileFile("good0001", "name=\"Good\"");
    const std::string full = "<?xml version=\"1.0\"?>\n<Profile name=\"Cut\" uid=\"trunc001\" sound_vol=\"5\"/>\n";
    // The text has 73 characters, so half is 36: the 22 of the XML line with its line break and 14
    // more, ending at "<Profile name=". The uid is cut off with the rest.
    ASSERT_TRUE(WriteFileBytes(SavesFile("trunc001.prf"), full.substr(0, full.size() / 2)));
    // Progress lies beside the broken profile under the same uid. It must keep its name and
    // content, since only the ".prf" is set aside.
    ASSERT_TRUE(WriteFileBytes(SavesFile("trunc001.save"), "progress"));
    // File name and attribute agree and the XML is well formed, so it is the uid itself that gets
    // this file refused.
    WriteProfileFile("BADUID01");
    WriteProfileFile("../../x1");  // file "x1.prf" reached by no path outside
    ASSERT_TRUE(WriteFileBytes(SavesFile("noise.prf"), "not xml at all"));
    // A one-bit flip in the uid: the file names another profile.
    ASSERT_TRUE(WriteFileBytes(SavesFile("flip0001.prf"), "<?xml version=\"1.0\"?>\n<Profile uid=\"flip0000\"/>\n"));
    ASSERT_TRUE(WriteFileBytes(SavesFile("flip0001.save"), "flipped progress"));
    // A folder named like a profile.
    ASSERT_EQ(mkdir(SavesFile("fold0001.prf").c_str(), 0755), 0);
    // Larger than any profile.
    WriteProfileFile("huge0001", "name=\"" + std::string(300 << 10, 'a') + "\"");

    auto manager = NewManager();
    manager->LoadAll();
    EXPECT_EQ(Uids(*manager), "good0001");
    // The sorted listing puts upper case first, hence "BADUID01" at the top. The two ".save" files
    // keep their names, and the folder was renamed like a file.
    EXPECT_EQ(ListFolder(m_Saves),
              (std::vector<std::string>{"BADUID01.prf.damaged", "flip0001.prf.damaged", "flip0001.save",
                                        "fold0001.prf.damaged", "good0001.prf", "huge0001.prf.damaged",
                                        "noise.prf.damaged", "trunc001.prf.damaged", "trunc001.save"}))
        << "every damaged file is kept, under a name no later start reads";
    EXPECT_EQ(ReadFileBytes(SavesFile("trunc001.save")), "progress");
    EXPECT_EQ(ReadFileBytes(SavesFile("trunc001.prf.damaged")), full.substr(0, full.size() / 2));
    const std::string log = Log();
    // "huge0001.prf" is not in this loop because its size is looked for separately below.
    for (const char* name : {"trunc001.prf", "BADUID01.prf", "noise.prf", "flip0001.prf", "fold0001.prf"})
        EXPECT_NE(log.find(std::string(name) + " skipped"), std::string::npos) << name << "\n" << log;
    EXPECT_NE(log.find("flip0001.prf holds the uid flip0000"), std::string::npos) << log;
    // The name alone has 300 << 10 = 307200 characters and the markup adds fewer than a hundred,
    // so the file size starts with 307; the remaining digits are left open.
    EXPECT_NE(log.find("huge0001.prf has 307"), std::string::npos) << log;

    // One notice a file, naming it and where it went.
    std::vector<std::u16string> notices;
    // Emptying the queue also matters for the end of the test: the queue is shared, and a notice
    // left from this start would look like one from the next.
    while (game::CFileNotices::GetInstance().HasPending())
        notices.push_back(game::CFileNotices::GetInstance().TakeNext());
    EXPECT_EQ(notices.size(), 6u);
    EXPECT_NE(std::find(notices.begin(), notices.end(), u"unread flip0001.prf kept flip0001.prf.damaged"),
              notices.end());

    // The next start finds only the good profile and tells nothing.
    manager->SaveAll();
    // The ".damaged" files are still in the folder, so this start also shows that their new ending
    // keeps them from being read as profiles.
    auto restarted = NewManager();
    restarted->LoadAll();
    EXPECT_EQ(Uids(*restarted), "good0001");
    EXPECT_FALSE(game::CFileNotices::GetInstance().HasPending());
}

// Follows a profile through two saves, damage, recovery from the ".bp" file, and a second damage
// for which no free name is left.
TEST_F(ProfileManager, ABackupStandsInForADamagedProfileAndIsNeverWrittenOver)
{
    auto manager = NewManager();
    CProfile* ann = manager->AddProfile(u"Ann");
    const std::string uid = ann->GetUid();
    const std::string prf = SavesFile(uid + ".prf"), bp = prf + ".bp";
    manager->SaveAll();
    EXPECT_FALSE(Exists(bp)) << "a first save has nothing to keep";
    const std::string first = ReadFileBytes(prf);
    // The inode number is taken before the second save, so that the backup can later be recognised
    // as the very same file.
    struct stat before {};
    ASSERT_EQ(stat(prf.c_str(), &before), 0);
    manager->SetMusicVolume(0);
    manager->SelectProfile(ann);
    // The first file was written before any volume was set and so holds the default of 30, while
    // the second will hold 55. The volume found after the restart therefore tells which of the two
    // was loaded.
    manager->SetMusicVolume(55);
    manager->SaveAll();
    const std::string second = ReadFileBytes(prf);
    ASSERT_NE(first, second);
    EXPECT_EQ(ReadFileBytes(bp), first) << "the previous file, byte for byte";
    struct stat kept {};
    ASSERT_EQ(stat(bp.c_str(), &kept), 0);
    // An equal inode means the old file got the name ".bp" and the new content went into a
    // different file under the ".prf" name. Writing into the old file in place would change both
    // names at once.
    EXPECT_EQ(kept.st_ino, before.st_ino) << "the previous file itself under a second name, not a copy";

    // The uid's last character flipped by one bit.
    std::string flipped = second;
    // Adding 5 skips the characters uid=" and 7 more lead to the eighth and last character of the
    // uid. Flipping the lowest bit turns a "0" into a "1", for example, so the XML stays readable
    // but the uid no longer fits the file name.
    const size_t at = flipped.find("uid=\"") + 5 + 7;
    flipped[at] = char(flipped[at] ^ 1);
    ASSERT_TRUE(WriteFileBytes(prf, flipped));
    auto restarted = NewManager();
    restarted->LoadAll();
    ASSERT_EQ(Uids(*restarted), uid) << "loaded under its own uid, from the backup";
    // 30 is the value of the first save; the 55 of the second went with the damaged file, so the
    // recovered profile is one save older.
    EXPECT_EQ(restarted->GetProfile(0)->GetOptions().m_MusicVolume, 30);
    EXPECT_EQ(ReadFileBytes(prf + ".damaged"), flipped);
    EXPECT_EQ(ReadFileBytes(prf), first) << "the backup is copied back at once";
    // The text comes from 6751, not 6750: the player is told that the profile was restored as well
    // as where the damaged file went.
    EXPECT_EQ(game::CFileNotices::GetInstance().TakeNext(),
              u"restored " + Wide(uid) + u".prf kept " + Wide(uid) + u".prf.damaged");
    restarted->SaveAll();
    std::vector<std::string> expected{uid + ".prf", uid + ".prf.bp", uid + ".prf.damaged", "settings.xml"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListFolder(m_Saves), expected) << "no profile of another uid is written";

    // A damaged file that cannot be set aside (every name taken) stays,
    // and the save writes over it, never over the good backup.
    const std::string good = ReadFileBytes(bp);
    // ".damaged" is still taken from the first recovery, so these eight suffixes use up the last
    // of the nine names.
    for (const char* suffix : {".damaged2", ".damaged3", ".damaged4", ".damaged5", ".damaged6", ".damaged7",
                               ".damaged8", ".damaged9"})
        ASSERT_TRUE(WriteFileBytes(prf + suffix, "taken"));
    ASSERT_TRUE(WriteFileBytes(prf, flipped));
    auto third = NewManager();
    third->LoadAll();
    ASSERT_EQ(Uids(*third), uid);
    // This time the damaged file stays under its own name and the load does not copy the backup
    // over it, because these bytes are kept nowhere else under that name's control.
    EXPECT_EQ(ReadFileBytes(prf), flipped);
    // Nothing was set aside, so %2 is filled with an empty text and the notice ends after "kept ".
    EXPECT_EQ(game::CFileNotices::GetInstance().TakeNext(), u"restored " + Wide(uid) + u".prf kept ");
    // An ordinary save first turns the present ".prf" into the ".bp". Doing that here would put
    // the flipped bytes over the only good copy, so this save must leave the backup as it is and
    // replace just the ".prf".
    EXPECT_TRUE(third->SaveAll());
    EXPECT_EQ(ReadFileBytes(bp), good);
    // Nothing was changed after loading from the backup, so writing the profile again gives the
    // bytes of the first save.
    EXPECT_EQ(ReadFileBytes(prf), first);
    EXPECT_NE(Log().find("could not be set aside"), std::string::npos);
}

// Two files name the same uid, and only one can be held; the other must be set aside instead of
// loaded as a second profile.
TEST_F(ProfileManager, ASecondProfileWithAUidAlreadyHeldIsSetAside)
{
    ASSERT_EQ(mkdir((m_Dir / "user").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(m_Saves.c_str(), 0755), 0);
    // Both names end in ".prf" as the search sees it and name one uid.
    WriteProfileFile("same0001", "name=\"One\"");
    // The names differ only in letter case, so the test needs a file system that tells them apart.
    // Elsewhere this write would replace the first file.
    ASSERT_TRUE(WriteFileBytes(SavesFile("same0001.PRF"),
                               "<?xml version=\"1.0\"?>\n<Profile uid=\"same0001\" name=\"Two\"/>\n"));
    auto manager = NewManager();
    manager->LoadAll();
    ASSERT_EQ(Uids(*manager), "same0001");
    const std::vector<std::string> files = ListFolder(m_Saves);
    ASSERT_EQ(files.size(), 2u);
    // Either file may be found first, so both outcomes are accepted. "P" sorts before "p": if the
    // ".PRF" was kept, the listing is "same0001.PRF", "same0001.prf.damaged"; if not, it is
    // "same0001.PRF.damaged", "same0001.prf".
    const bool firstKept = files[0] == "same0001.PRF";
    EXPECT_EQ(files[firstKept ? 1 : 0], std::string(firstKept ? "same0001.prf" : "same0001.PRF") + ".damaged")
        << files[0] << " " << files[1];
    EXPECT_NE(Log().find("repeats the uid same0001"), std::string::npos);
    EXPECT_TRUE(game::CFileNotices::GetInstance().HasPending());
}

// Blocks first the backup's name and then the settings file, and checks that SaveAll reports the
// failure, leaves the old profile in place and recovers once the way is free.
TEST_F(ProfileManager, AFailedSaveKeepsTheFilesAndIsToldOnce)
{
    auto manager = NewManager();
    CProfile* ann = manager->AddProfile(u"Ann");
    manager->SelectProfile(ann);
    ASSERT_TRUE(manager->SaveAll());
    // The first save had nothing to keep, so a second one is needed before there is a ".bp" file
    // to remove below.
    manager->SaveAll();
    const std::string prf = SavesFile(std::string(ann->GetUid()) + ".prf");
    const std::string before = ReadFileBytes(prf);
    // The backup's name taken by a folder that cannot be replaced.
    ASSERT_TRUE(std::filesystem::remove(prf + ".bp"));
    ASSERT_EQ(mkdir((prf + ".bp").c_str(), 0755), 0);
    // A file inside makes the folder non-empty, so it can be neither replaced by a file nor
    // removed with a plain rmdir.
    ASSERT_TRUE(WriteFileBytes(prf + ".bp/x", "x"));
    // The new name makes a write visible: as long as the file equals its earlier bytes, the change
    // has not reached the disk.
    ann->SetName(u"Changed");
    EXPECT_FALSE(manager->SaveAll());
    // Without a backup the profile is not written at all, so the last good file survives the
    // failure.
    EXPECT_EQ(ReadFileBytes(prf), before);
    EXPECT_EQ(game::CFileNotices::GetInstance().TakeNext(), u"failed " + Wide(std::string(ann->GetUid())) + u".prf");
    // The result stays false on each failed attempt; only the notice is held back after the first.
    EXPECT_FALSE(manager->SaveAll());
    EXPECT_FALSE(game::CFileNotices::GetInstance().HasPending()) << "told once a session";
    EXPECT_NE(Log().find(".prf not saved: cannot keep its backup"), std::string::npos);

    std::filesystem::remove_all(prf + ".bp");
    EXPECT_TRUE(manager->SaveAll()) << "the next save tries again";
    EXPECT_NE(ReadFileBytes(prf).find("name=\"Changed\""), std::string::npos);
    // "settings.xml" that cannot be replaced.
    ASSERT_TRUE(std::filesystem::remove(SavesFile("settings.xml")));
    ASSERT_EQ(mkdir(SavesFile("settings.xml").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFileBytes(SavesFile("settings.xml/x"), "x"));
    // One failing file is enough for a false result, even though the profile's own file can be
    // written again.
    EXPECT_FALSE(manager->SaveAll());
    EXPECT_NE(Log().find("settings.xml not saved"), std::string::npos);
}

// The limit holds both for profiles read from disk and for those added by a player.
TEST_F(ProfileManager, AtMostNineProfiles)
{
    ASSERT_EQ(mkdir((m_Dir / "user").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(m_Saves.c_str(), 0755), 0);
    // The uids run from "profil10" to "profil20", eight characters each, which leaves two files
    // over the limit.
    for (int i = 0; i < 11; ++i)
        WriteProfileFile("profil" + std::to_string(10 + i));
    auto manager = NewManager();
    manager->LoadAll();
    EXPECT_EQ(manager->GetProfileCount(), 9);
    // The two surplus files are neither loaded nor deleted.
    EXPECT_EQ(ListFolder(m_Saves).size(), 11u);
    const std::string log = Log();
    const std::string warning = "Can't load profile: maximum number of profiles reached.";
    EXPECT_NE(log.find(warning), std::string::npos);
    // The first and the last place of the text are the same only if it occurs once, although two
    // files were turned away.
    EXPECT_EQ(log.find(warning), log.rfind(warning)) << "logged once";

    // This manager never loads, so it starts empty in spite of the eleven files in its folder.
    auto fresh = NewManager();
    for (int i = 0; i < 9; ++i)
        ASSERT_NE(fresh->AddProfile(u"P"), nullptr);
    EXPECT_EQ(fresh->AddProfile(u"Tenth"), nullptr);
    EXPECT_EQ(fresh->GetProfileCount(), 9);
    // Valid indexes are 0 to 8; one past the end gives null instead of a profile.
    EXPECT_EQ(fresh->GetProfile(9), nullptr);
}

// Deletes the middle, the first and then the last profile, watching the files, the order of the
// rest and which profile becomes current.
TEST_F(ProfileManager, DeletingTheCurrentProfileSelectsTheFirstLeft)
{
    auto manager = NewManager();
    CProfile* a = manager->AddProfile(u"A");
    CProfile* b = manager->AddProfile(u"B");
    CProfile* c = manager->AddProfile(u"C");
    // The middle profile is chosen so that "first left" and "next in line" differ: after B is
    // gone, A must be current, not C.
    manager->SelectProfile(b);
    manager->SaveAll();
    char16_t path[256];
    ASSERT_TRUE(manager->GetSaveFilePath(b, path, 256));
    const std::string save = m_Saves + "/" + b->GetUid() + ".save";
    EXPECT_EQ(std::u16string(path), Wide(save));
    // The size counts the characters without the terminator, so a buffer of exactly that length is
    // one short.
    EXPECT_FALSE(manager->GetSaveFilePath(b, path, save.size())) << "no room for the terminator";
    ASSERT_TRUE(WriteFileBytes(save, "s"));
    ASSERT_TRUE(WriteFileBytes(save + ".bp", "s"));
    // The uid is copied before the deletion, so that b is not used once the manager has dropped
    // it.
    const std::string bUid = b->GetUid();

    manager->DeleteProfile(b);
    EXPECT_FALSE(Exists(m_Saves + "/" + bUid + ".prf"));
    EXPECT_FALSE(Exists(save));
    EXPECT_FALSE(Exists(save + ".bp"));
    EXPECT_EQ(manager->GetCurrentProfile(), a);
    EXPECT_EQ(manager->GetProfileCount(), 2);
    // C moves from index 2 to 1 but keeps its address, so pointers to the remaining profiles stay
    // good.
    EXPECT_EQ(manager->GetProfile(1), c);
    // This profile does not belong to the manager; both calls must ignore it and leave the list
    // and the selection alone.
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

// Setters pass values on at once, selecting a profile passes on all of its options, and volumes
// are held to at most 100 on the way.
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
    // The group gets 250 cut down to 100, but with no profile to store it in, the getter keeps
    // answering with the default.
    EXPECT_EQ(audio->GetGroupVolume(CFixedString<char, 88>("sound")), 100.0f);
    EXPECT_EQ(manager->GetSoundVolume(), 70);
    CCursorManager::GetInstance().SetCustomCursor(true);
    manager->SetCustomCursors(false);
    EXPECT_TRUE(CCursorManager::GetInstance().IsCustomCursor()) << "nothing happens without a profile";

    CProfile* p = manager->AddProfile(u"P");
    // Written straight into the options, the 120 passes no setter. It is cut to 100 when the
    // profile is selected, as the "music" group shows.
    p->GetOptions() = {40, 120, false, 2};
    manager->SelectProfile(p);
    EXPECT_EQ(audio->GetGroupVolume(CFixedString<char, 88>("sound")), 40.0f);
    EXPECT_EQ(audio->GetGroupVolume(CFixedString<char, 88>("music")), 100.0f);
    EXPECT_EQ(manager->GetMusicVolume(), 100);
    EXPECT_FALSE(CCursorManager::GetInstance().IsCustomCursor());
    EXPECT_EQ(manager->GetDifficulty(), 2);
    manager->SetSoundVolume(101);
    EXPECT_EQ(p->GetOptions().m_SoundVolume, 100);
    // The pointer leads to the profile's own options, not to a copy, so writing through it changes
    // the profile.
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

// The folder's own name is legal, but a profile's file name added to it makes the path too long,
// so no path is given out and nothing is saved.
TEST_F(ProfileManager, TooLongAFolderNamesNoFile)
{
    // Fills up to exactly 242 characters: with a base path of 20, a slash and 221 letters give 20
    // + 1 + 221. A base path longer than 241 would make the unsigned subtraction wrap.
    const std::string folder = m_Dir.Path() + "/" + std::string(242 - m_Dir.Path().size() - 1, 'f');
    ASSERT_EQ(folder.size(), 242u);
    CProfileManager manager(Wide(folder).c_str(), game::kStandardEdition);
    CProfile* p = manager.AddProfile(u"P");
    manager.SaveAll();
    // 512 characters are ample, so the refusal below cannot come from the buffer.
    char16_t path[512];
    EXPECT_FALSE(manager.GetSaveFilePath(p, path, 512));
    EXPECT_TRUE(ListFolder(folder).empty());
}

// The screen mode and the aspect flag go to the application's window and
// renderer.
class ProfileManagerScreen : public WindowedAppTest<core::CApplication> {};

// Loads one settings file per row and compares the manager's answers with what the renderer was
// asked to do. A missing attribute and a wrong value are not the same: "<GameSettings/>" gives
// mode 0 without the aspect flag, while 7, -1 or "TRUE" fall back to mode 1 or a set flag, as
// without a file.
TEST_F(ProfileManagerScreen, SettingsFileDecidesTheScreenMode)
{
    StartWindowed(std::make_unique<core::CApplication>());
    const std::string saves = gameDir + "/saves";
    // Widens character by character, which is right only for an ASCII path.
    const std::u16string wideSaves(saves.begin(), saves.end());
    const struct {
        const char* settings;  // null: no file
        const char* mode;      // what the renderer was asked
        bool preserve;
        // Also picks the state each row starts from, which has to be the opposite one.
        int screenMode;
    } cases[] = {
        {nullptr, "renderer.SetMode 1 1 1920x1080", true, 1},
        {"<GameSettings/>", "renderer.SetMode 0 1 1366x768", false, 0},
        {"<GameSettings screen_mode=\"1\" preserve_aspect_ratio=\"true\"/>", "renderer.SetMode 1 1 1920x1080", true, 1},
        // Values outside their sets take the defaults of a start without the file.
        {"<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"1\" current_profile_uid=\"nobody00\"/>",
         "renderer.SetMode 0 1 1366x768", true, 0},
        {"<GameSettings screen_mode=\"7\" preserve_aspect_ratio=\"false\"/>", "renderer.SetMode 1 1 1920x1080", false, 1},
        {"<GameSettings screen_mode=\"-1\" preserve_aspect_ratio=\"TRUE\"/>", "renderer.SetMode 1 1 1920x1080", true, 1},
    };
    for (const auto& c : cases) {
        // The flag starts as true and the source at a size no row expects, so a false flag or
        // 1366x768 afterwards can only come from this row's load.
        renderer->preserveAspect = true;
        renderer->source = CPoint(1000, 700);
        app->SetWindowSize(c.screenMode != 1, true, c.screenMode != 1 ? 0 : 1366, 768);  // move away first
        // The move just made may itself have logged a mode change; clearing the journal keeps it
        // from being taken for the one LoadAll asks for.
        journal.lines.clear();
        // Built before the settings are written, because the constructor makes the folder they go
        // into.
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
        // Holds for the row naming "nobody00" too: a uid that no profile has selects nothing.
        EXPECT_EQ(manager.GetCurrentProfile(), nullptr);
    }
}

} // namespace
} // namespace bf::test
