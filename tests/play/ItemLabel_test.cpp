/*
 * Walks one label through a fixed sequence, where each check relies on the text the previous step
 * left, and compares the hint parser with a table of strings.
 */
#include "game/play/panel/ItemLabel.h"

#include <gtest/gtest.h>

#include "tests/play/PanelTestSupport.h"

namespace game::test {
namespace {

using ItemLabelTest = PanelFixture;

TEST_F(ItemLabelTest, ShowsTheStringTheHintNamesBesideThePointer)
{
    CItemLabel label;
    // "$215" and "216" both name a string.
    ASSERT_TRUE(label.SetObject(Object("key")));
    EXPECT_EQ(label.GetText(), u"Brass key");
    EXPECT_FALSE(label.SetObject(Object("key")));
    ASSERT_TRUE(label.SetObject(Object("coin")));
    EXPECT_EQ(label.GetText(), u"Gold coin");
    // A record without a hint keeps the text; the strips clear first.
    EXPECT_TRUE(label.SetObject(Object("bare")));
    EXPECT_EQ(label.GetText(), u"Gold coin");
    EXPECT_TRUE(label.Clear());
    EXPECT_FALSE(label.Clear());
    EXPECT_TRUE(label.GetText().empty());

    // The anchor lies 40 to the right of the pointer and 10 below it: 1350 + 40 = 1390, 700 + 10 =
    // 710.
    label.OnMouseMove(bf::CPoint(1350, 700));
    EXPECT_FLOAT_EQ(label.GetAnchor().x, 1390);
    EXPECT_FLOAT_EQ(label.GetAnchor().y, 710);
}

TEST(HintStringIdTest, ReadsTheDigitsAfterAnOptionalDollar)
{
    struct Case {
        const char* hint;
        int id;
    };
    // Reading stops at the first character that is no digit, a string without leading digits gives
    // 0, and a number too large for an int stays at 2147483647.
    for (const Case& c : {Case{"$215", 215}, Case{"215", 215}, Case{"$12ab", 12}, Case{"", 0}, Case{"$", 0},
                          Case{"key", 0}, Case{"99999999999", 2147483647}})
        EXPECT_EQ(HintStringId(c.hint), c.id) << c.hint;
}

} // namespace
} // namespace game::test
