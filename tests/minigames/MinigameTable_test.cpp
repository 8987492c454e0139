// The minigame type names on the registry, each with its own class, and
// how every minigame reads its block's arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/app/MinigameTable.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;

// Adds nothing to MinigameFixture but a suite name of its own; the inherited SetUp registers the
// game's minigames before each test.
class MinigameTableTest : public MinigameFixture {};

TEST_F(MinigameTableTest, TheTableHoldsTheThirtyOneNamesInOrderEachWithItsClass)
{
    const std::vector<MinigameEntry>& table = GetMinigameTable();
    // A wrong size has to end the test here, since the fixed indexes 25 and 26 below would read
    // past the end of a shorter table.
    ASSERT_EQ(table.size(), 31u);
    EXPECT_STREQ(table.front().name, "hog");
    EXPECT_STREQ(table[25].name, "back_47mg");
    EXPECT_STREQ(table[26].name, "ratate_candy");
    EXPECT_STREQ(table.back().name, "back_58_mg");
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_NE(table[i].factory, nullptr) << table[i].name;
        // Starting at i + 1 compares each pair once and never a name with itself; the comparison
        // is by text, not by pointer.
        for (size_t j = i + 1; j < table.size(); ++j)
            EXPECT_STRNE(table[i].name, table[j].name);
    }
}

TEST_F(MinigameTableTest, OnlyTheNamesAsWrittenAreRegistered)
{
    // The last two names are near misses of table entries: "back_47_mg" has one underscore more
    // than "back_47mg", and "rotate_candy" differs from "ratate_candy" in one letter.
    const std::string blocks = "<minigame_block guid=\"m1\" id=\"m1\" minigame=\"kristali_mg\"/>"
                               "<minigame_block guid=\"m2\" id=\"m2\" minigame=\"back_47mg\"/>"
                               "<minigame_block guid=\"m3\" id=\"m3\" minigame=\"back_47_mg\"/>"
                               "<minigame_block guid=\"m4\" id=\"m4\" minigame=\"rotate_candy\"/>";
    StartQuest(ProbeQuestXml(blocks));
    EXPECT_EQ(Manager().GetHeldCount(), 2);
    // Other message boxes may be recorded as well, so only the registry's errors are kept, in the
    // order they appeared.
    const auto boxes = platform::GetRecordedMessageBoxes();
    Log texts;
    for (const auto& box : boxes)
        if (box.caption == "Error" && box.text.find("Minigame is not registered") != std::string::npos)
            texts.push_back(box.text);
    EXPECT_EQ(texts, (Log{"Minigame is not registered: 'back_47_mg'", "Minigame is not registered: 'rotate_candy'"}));
}

TEST(MinigameArguments, KeysMatchByContainmentOrExactlyAndNumbersLeniently)
{
    // The key has to contain the whole word, not the reverse: "bt_sound2" matches "bt_sound" but
    // "bt_soun" does not. Case counts in both modes.
    struct Case {
        const char* key;
        const char* word;
        KeyMatch match;
        bool matches;
    } cases[] = {
        {"bt_sound", "bt_sound", KeyMatch::Contains, true},
        {"bt_sound2", "bt_sound", KeyMatch::Contains, true},
        {"my_bt_sound_x", "bt_sound", KeyMatch::Contains, true},
        {"bt_soun", "bt_sound", KeyMatch::Contains, false},
        {"BT_SOUND", "bt_sound", KeyMatch::Contains, false},
        {"collection", "collection", KeyMatch::Exact, true},
        {"collection_id", "collection", KeyMatch::Exact, false},
        {"", "collection", KeyMatch::Exact, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgumentKeyMatches(qe::RecordName(c.key), c.word, c.match), c.matches) << c.key << " / " << c.word;

    // Leading spaces and a sign are accepted and reading stops at the first non-digit, so "  -7x"
    // gives -7. Text without digits gives 0, and a value too large for an int is held at
    // 2147483647.
    const std::pair<const char*, int> numbers[] = {{"42", 42}, {"  -7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0},
                                                   {"99999999999", 2147483647}};
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(ArgumentInt(qe::RecordName(text)), value) << text;
}

} // namespace
} // namespace game::test
