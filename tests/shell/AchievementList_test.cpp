/*
 * Checks how a list of achievements is built from properties/achievements.xml and how its unlocked
 * flags are turned into text and back. Constructing a list reads the table, so a test that needs a
 * different one rewrites or removes the file first. After that the flags belong to the list
 * object: Unlock and FromString change them, and ToString gives one '0' or '1' per entry, in id
 * order.
 */
#include "game/profile/AchievementList.h"

#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::CAchievementList;

using AchievementList = ShellFixture;

TEST_F(AchievementList, LoadsTheTableAndUnlocksWithinRange)
{
    const CAchievementList list;
    ASSERT_EQ(list.GetCount(), 25);
    for (int i = 0; i < 25; ++i) {
        const CAchievementList::Entry& entry = list.GetEntries()[i];
        EXPECT_EQ(entry.m_NameId, 1000 + i);
        EXPECT_EQ(entry.m_DescriptionId, 2000 + i);
        EXPECT_EQ(std::string(entry.m_Picture.Chars()), "ach_pic_" + std::to_string(i));
        EXPECT_FALSE(entry.m_Unlocked);
    }
    CAchievementList copy = list;
    for (int i : {-1, 0, 7, 24, 25, 1000})
        copy.Unlock(i);
    // Only 0, 7 and 24 are in range and show as '1'; -1, 25 and 1000 change nothing.
    EXPECT_EQ(copy.ToString(), "1000000100000000000000001");
    EXPECT_FALSE(copy.IsUnlocked(-1));
    EXPECT_FALSE(copy.IsUnlocked(25));
    EXPECT_TRUE(copy.IsUnlocked(24));
    EXPECT_EQ(list.ToString(), std::string(25, '0'));  // the copy is its own
}

TEST_F(AchievementList, TextsShorterThanTheTableLeaveTheRestLocked)
{
    CAchievementList list;
    const struct {
        const char* text;
        const char* flags;
    } cases[] = {
        {"", "0000000000000000000000000"},
        {"11", "1100000000000000000000000"},
        {"1x0 1", "1101100000000000000000000"},  // anything but '0' unlocks
        {"11111111111111111111111111111", "1111111111111111111111111"},
    };
    for (const auto& c : cases) {
        // In "1x0 1" the 'x' and the space unlock entries 1 and 3, and the '0' keeps 2 locked.
        // Characters beyond the 25th entry are ignored.
        list.FromString(c.text);
        EXPECT_EQ(list.ToString(), c.flags) << '"' << c.text << '"';
    }
}

TEST_F(AchievementList, BadIdsAreSkippedAndLogged)
{
    WriteAchievements(AchievementsXml(25, "<A Id=\"-1\" NameId=\"7\"/>\n<A Id=\"25\"/>\n<A Id=\"3\" NameId=\"9\"/>\n"
                                          "<A Id=\"x\"/>\n"));
    const CAchievementList list;
    // Neither the ids out of range nor the repeats add an entry.
    EXPECT_EQ(list.GetCount(), 25);
    EXPECT_EQ(list.GetEntries()[3].m_NameId, 1003);  // the repeat did not replace the first
    // "x" reads as 0, a repeat of 0.
    EXPECT_EQ(list.GetEntries()[0].m_NameId, 1000);
    const std::string log = Log();
    EXPECT_NE(log.find("achievement id -1 is outside 0..24"), std::string::npos) << log;
    EXPECT_NE(log.find("achievement id 25 is outside 0..24"), std::string::npos) << log;
    EXPECT_NE(log.find("achievement id 3 is repeated"), std::string::npos) << log;
}

TEST_F(AchievementList, MissingTableGivesAnEmptyList)
{
    // Must succeed, or the list would load the normal table.
    ASSERT_EQ(std::remove((m_Dir / "properties/achievements.xml").c_str()), 0);
    CAchievementList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.ToString(), "");
    // With no entries there is no flag for the text to set.
    list.FromString("1111");
    EXPECT_EQ(list.ToString(), "");
}

} // namespace
} // namespace bf::test
