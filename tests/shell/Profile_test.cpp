/*
 * Checks how a player profile is saved, loaded and changed. The round-trip test sets every stored
 * value through the profile's own calls, saves, looks at the file's text, then loads the file into
 * a second, empty profile. The other load tests write small files by hand through WriteProfile, so
 * that one attribute at a time is absent, malformed or short. A load succeeds only when the uid is
 * well formed and matches the file's name, so each test has to keep the two in step. The last
 * tests use no file and check the collection and difficulty rules in memory.
 */
#include "game/profile/Profile.h"

#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::CProfile;

class Profile : public ShellFixture {
protected:
    // A profile file with these attributes.
    // The file is named by the uid the attributes give, as the profile's
    // own files are.
    std::u16string WriteProfile(const std::string& attributes)
    {
        // The search text is five characters long, hence uid + 5 for the start of the value; the
        // value ends at the next quote.
        const size_t uid = attributes.find("uid=\"");
        std::string name =
            uid == std::string::npos ? "p" : attributes.substr(uid + 5, attributes.find('"', uid + 5) - uid - 5);
        // A malformed uid such as "../../xy" must not become part of a path, or the file could
        // land outside the test's folder. The attribute text keeps the bad uid, so Load still
        // meets it.
        if (!CProfile::IsValidUid(name))
            name = "p";
        const std::string path = m_Dir / (name + ".prf");
        // The attributes go in verbatim, so callers must escape XML characters themselves.
        EXPECT_TRUE(WriteFileBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profile " + attributes + "/>\n"));
        return Wide(path);
    }
};

TEST_F(Profile, EveryKeyRoundTripsInItsOrder)
{
    // The name has a letter outside ASCII and three characters around XML escaping, so both the
    // UTF-8 encoding and the escapes are exercised.
    CProfile profile(u"Ann\u00e9e <&>", "a1b2c3d4");
    profile.GetOptions() = {100, 5, false, 2};
    for (int i = 0; i < 3; ++i) profile.AddTotalHint();
    profile.AddHogHint();
    for (int i = 0; i < 4; ++i) profile.AddMinigameHint();
    profile.SetCutsceneSkips(6);
    profile.SetCurrentLevel(game::kMainStoryFinished);
    profile.SetTutorial(1);
    // Each collection takes six characters of the state text, and item i of collection c is at 6 *
    // c + 1 + i. Item 0 of collection 1 is thus character 7, the single '1' expected in the file
    // below.
    profile.CollectItem(1, 0);
    profile.CountDifficultyChange();
    profile.SetExtrasFlags(game::kExtrasUnlockPending | game::kExtrasBonusUnlocked);
    // The first mask says which entries are available, the second which are locked. Masks with the
    // top bit set are written as signed numbers: 0xFFFFFFFF becomes -1 and 0x80000000 becomes
    // -2147483648.
    profile.GetVideoFlags().SetMasks(0xFFFFFFFFu, 3);
    // Unlocking clears the entry's bit in the locked mask and leaves the available mask alone: 511
    // - 1 = 510 for concept_dis, while concept_open stays 511.
    profile.GetConceptFlags().Unlock(0);
    profile.GetWallpaperFlags().SetMasks(1, 0x80000000u);
    profile.SetCharactersUnlocked(true);
    profile.SetGuidePage(9);
    profile.GetAchievements().Unlock(0);
    // Achievements 0 and 24 are the two ends of the 25-character text, so a shifted or reversed
    // order of characters between them would still have the right length but a zero at an end.
    profile.GetAchievements().Unlock(24);
    const std::u16string path = Wide(m_Dir / "a1b2c3d4.prf");
    ASSERT_TRUE(profile.Save(path.c_str()));

    const std::string text = ReadFileBytes(m_Dir / "a1b2c3d4.prf");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
    // The first literal is split after \xa9 because a hex escape takes in every hex digit that
    // follows, and the next letter, e, is one.
    const char* const order[] = {
        "name=\"Ann\xc3\xa9" "e &lt;&amp;&gt;\"", "uid=\"a1b2c3d4\"", "sound_vol=\"100\"", "music_vol=\"5\"",
        "custom_cursors=\"false\"", "difficulty=\"2\"", "total_hint=\"3\"", "hog_hint=\"1\"", "mg_hint=\"4\"",
        "cutscene_skip=\"6\"", "papers_count=\"0\"", "curlevel=\"3\"", "tutorial=\"1\"",
        "collections=\"000000010000000000000000000000\"", "dif_change_count=\"1\"", "bonus_en=\"0\"",
        "unlock_extras=\"144\"", "video_open=\"-1\"", "video_dis=\"3\"", "concept_open=\"511\"",
        "concept_dis=\"510\"", "wp_open=\"1\"", "wp_dis=\"-2147483648\"", "unlock_char=\"1\"", "unlock_mus=\"0\"",
        "guide_page=\"9\"", "achi=\"1000000000000000000000001\""};
    size_t at = 0;
    for (const char* attribute : order) {
        // Searching from the previous match makes this a check of order as well as of presence: an
        // attribute written too early is not found.
        const size_t found = text.find(attribute, at);
        ASSERT_NE(found, std::string::npos) << attribute << " in order in " << text;
        at = found;
    }
    // The fixture itself makes log.txt and properties, so the profile is the one file that saving
    // may add.
    EXPECT_EQ(ListFolder(m_Dir.Path()), (std::vector<std::string>{"a1b2c3d4.prf", "log.txt", "properties"}))
        << "no temporary file is left";

    // A second object, so that a value Load failed to read would show its default and not what was
    // set above.
    CProfile loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_EQ(std::u16string(loaded.GetName().Chars()), u"Ann\u00e9e <&>");
    EXPECT_STREQ(loaded.GetUid(), "a1b2c3d4");
    EXPECT_EQ(loaded.GetOptions().m_SoundVolume, 100);
    EXPECT_EQ(loaded.GetOptions().m_MusicVolume, 5);
    EXPECT_FALSE(loaded.GetOptions().m_CustomCursors);
    EXPECT_EQ(loaded.GetDifficulty(), 2);
    EXPECT_EQ(loaded.GetTotalHints(), 3);
    EXPECT_EQ(loaded.GetHogHints(), 1);
    EXPECT_EQ(loaded.GetMinigameHints(), 4);
    EXPECT_EQ(loaded.GetCutsceneSkips(), 6);
    EXPECT_EQ(loaded.GetCurrentLevel(), 3);
    EXPECT_EQ(loaded.GetTutorial(), 1);
    EXPECT_EQ(std::string(loaded.GetCollectionState().Chars()), "000000010000000000000000000000");
    EXPECT_EQ(loaded.GetDifficultyChangeCount(), 1);
    EXPECT_TRUE(loaded.HasExtrasFlag(game::kExtrasBonusUnlocked));
    EXPECT_FALSE(loaded.HasExtrasFlag(game::kExtrasBonusAnimation));
    EXPECT_EQ(loaded.GetVideoFlags().GetAvailableMask(), 0xFFFFFFFFu);
    EXPECT_EQ(loaded.GetVideoFlags().GetLockedMask(), 3u);
    EXPECT_FALSE(loaded.GetConceptFlags().IsLocked(0));
    // Bit 8 is the highest of the nine in 511, and only bit 0 was unlocked.
    EXPECT_TRUE(loaded.GetConceptFlags().IsLocked(8));
    EXPECT_EQ(loaded.GetWallpaperFlags().GetLockedMask(), 0x80000000u);
    EXPECT_TRUE(loaded.AreCharactersUnlocked());
    EXPECT_EQ(loaded.GetGuidePage(), 9);
    EXPECT_EQ(loaded.GetAchievements().ToString(), "1000000000000000000000001");
}

TEST_F(Profile, AbsentKeysTakeTheDefaults)
{
    CProfile profile;
    ASSERT_TRUE(profile.Load(WriteProfile("uid=\"zzzz0000\"").c_str()));
    EXPECT_TRUE(profile.GetName().IsEmpty());
    EXPECT_EQ(profile.GetOptions().m_SoundVolume, 70);
    EXPECT_EQ(profile.GetOptions().m_MusicVolume, 30);
    EXPECT_TRUE(profile.GetOptions().m_CustomCursors);
    EXPECT_EQ(profile.GetDifficulty(), 0);
    EXPECT_EQ(profile.GetTotalHints() + profile.GetHogHints() + profile.GetMinigameHints() +
                  profile.GetCutsceneSkips() + profile.GetTutorial() + profile.GetCurrentLevel() +
                  profile.GetGuidePage(),
              0);
    EXPECT_EQ(std::string(profile.GetCollectionState().Chars()), std::string(30, '0'));
    // 1048575 is 2^20 - 1, twenty entries available and all of them locked. In the same way 511
    // covers nine concept entries and 255 eight wallpapers.
    EXPECT_EQ(profile.GetVideoFlags().GetAvailableMask(), 1048575u);
    EXPECT_EQ(profile.GetVideoFlags().GetLockedMask(), 1048575u);
    EXPECT_EQ(profile.GetConceptFlags().GetLockedMask(), 511u);
    EXPECT_EQ(profile.GetWallpaperFlags().GetAvailableMask(), 255u);
    // No achievements text: every achievement locked.
    EXPECT_EQ(profile.GetAchievements().ToString(), std::string(25, '0'));
}

TEST_F(Profile, UidsOtherThanEightDigitsOrLowerCaseLettersFail)
{
    // The first three have the wrong length. The rest are eight bytes long, so only their
    // characters can rule them out.
    const char* const uids[] = {"", "abc", "abcdefghi", "ABCDEFGH", "../../xy", "abc/defg", "abcd efg", "abcdefg\xc3"};
    for (const char* uid : uids) {
        CProfile profile;
        EXPECT_FALSE(profile.Load(WriteProfile(std::string("uid=\"") + uid + "\"").c_str())) << uid;
        // Asked directly too, because the file for a bad uid is named p.prf and its name alone
        // could make Load fail.
        EXPECT_FALSE(CProfile::IsValidUid(uid)) << uid;
    }
    CProfile profile;
    EXPECT_FALSE(profile.Load(WriteProfile("name=\"x\"").c_str()));
    // The uid must be the file's own name up to its first '.'.
    const std::string text = "<?xml version=\"1.0\"?>\n<Profile uid=\"zzzz0000\"/>\n";
    // The same text goes under two names: zzzz0001 differs from the uid in its last digit and is
    // refused, while zzzz0000.prf.bp matches up to the first dot and loads.
    ASSERT_TRUE(WriteFileBytes(m_Dir / "zzzz0001.prf", text));
    EXPECT_FALSE(profile.Load(Wide(m_Dir / "zzzz0001.prf").c_str()));
    ASSERT_TRUE(WriteFileBytes(m_Dir / "zzzz0000.prf.bp", text));
    EXPECT_TRUE(profile.Load(Wide(m_Dir / "zzzz0000.prf.bp").c_str()));
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(CProfile::IsValidUid(CProfile::NewUid()));
}

TEST_F(Profile, CollectionsArePaddedAndIndicesChecked)
{
    const struct {
        const char* stored;
        const char* loaded;
    } cases[] = {
        {"111111111111111111111111111111", "111111111111111111111111111111"},
        {"01111101", "000000000000000000000000000000"},  // ten characters or fewer reset
        {"01111101111", "011111011110000000000000000000"},
    };
    for (const auto& c : cases) {
        CProfile profile;
        // Eleven characters are the fewest that are kept: the third case gets 19 zeros to reach
        // 30, while the eight of the second case are dropped.
        ASSERT_TRUE(profile.Load(WriteProfile(std::string("uid=\"00000000\" collections=\"") + c.stored + "\"").c_str()));
        EXPECT_EQ(std::string(profile.GetCollectionState().Chars()), c.loaded) << c.stored;
        // Every item of every collection can be read and set.
        EXPECT_EQ(profile.CollectItem(4, 4), std::string(c.loaded).substr(25, 4) == "1111") << c.stored;
    }

    CProfile profile;
    for (int item : {0, 1, 2, 3})
        EXPECT_FALSE(profile.CollectItem(2, item));
    // The fifth item completes the collection, and it is at 6 * 2 + 1 + 4 = 17.
    EXPECT_TRUE(profile.CollectItem(2, 4));
    EXPECT_EQ(profile.GetCollectionState().GetChar(17), '1');
    EXPECT_EQ(profile.GetLastCollection(), 2);
    const std::string before = profile.GetCollectionState().Chars();
    // Both indices need their own range check: item 5 of collection 0 would give character 6,
    // which is still inside the text but belongs to collection 1.
    for (auto [c, i] : {std::pair{-1, 0}, {5, 0}, {0, -1}, {0, 5}, {1000000, 0}})
        EXPECT_FALSE(profile.CollectItem(c, i)) << c << "," << i;
    EXPECT_EQ(profile.GetCollectionState().Chars(), before);
    // A refused call must not change the last collection either.
    EXPECT_EQ(profile.GetLastCollection(), 2);
    EXPECT_FALSE(profile.AreAllCollectionsComplete());
    // Collection 2 is complete already, so this also collects items a second time.
    for (int c = 0; c < 5; ++c)
        for (int i = 0; i < 5; ++i)
            profile.CollectItem(c, i);
    EXPECT_TRUE(profile.AreAllCollectionsComplete());
}

TEST_F(Profile, DifficultyAboveCasualEndsTheTutorial)
{
    CProfile profile;
    profile.SetDifficulty(0);
    EXPECT_EQ(profile.GetTutorial(), 0);
    // Only the change to 1 moves the tutorial value from 0 to 1; setting difficulty 0 above left
    // it alone.
    profile.SetDifficulty(1);
    EXPECT_EQ(profile.GetTutorial(), 1);
    EXPECT_EQ(profile.GetDifficulty(), 1);
}

} // namespace
} // namespace bf::test
