// The hidden-object scene in a play window: items found by a click on
// themselves, on their "*" area or on a group's "object" child; items not
// yet findable; the flight to the list; the end; the leave area; extra
// items; the hint's object; and the saved record.
#include "game/minigames/Hog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/panel/GamePanel.h"
#include "tests/minigames/MinigameTestSupport.h"
#include "tests/quest/QuestTestSupport.h"

namespace game::test {
namespace {

const std::string kWon = "<auto_action_block guid=\"won\" id=\"won\"><commands><mark v=\"won\"/></commands>"
                         "<unblock_inputs><i guid=\"mg\"/></unblock_inputs></auto_action_block>";

// The items "hog1_0" .. "hog1_<count - 1>", 20 x 20 images in a row at y =
// 100, x = 20 + 40 n; item 1 is a group whose "object" child lies there,
// item 2 has a click area at y = 300.
std::string Items(int count)
{
    std::string xml;
    for (int n = 0; n < count; ++n) {
        const std::string id = "hog1_" + std::to_string(n), guid = "h" + std::to_string(n);
        if (n == 1)
            xml += Group(id, guid, Image("object", guid + "o", 20 + 40 * n, 100, 20, 20));
        else
            xml += Image(id, guid, 20 + 40 * n, 100, 20, 20);
    }
    return xml + Area("hog1_2*", "ha", 60, 300, 40, 40) + Area("leave", "lv", 600, 600, 50, 50) +
           Image("hog2_x", "other", 800, 100, 20, 20) +
           Group("bonus", "bg", Image("__inv", "bgi", 900, 100, 10, 10)) + Image("flat", "fl", 950, 100, 10, 10);
}

class HogTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        UsePlainTexture();
    }
    void StartHog(int count = 12, const std::string& more = "")
    {
        StartQuest(ProbeQuestXml(MinigameBlock("mg", "hog",
                                               Argument("leave_area", "leave") + Argument("prev_scene", "T1") + more) +
                                     kWon,
                                 Items(count)));
        ASSERT_EQ(Manager().GetHeldCount(), 1);
    }
    CHog& Hog() { return First<CHog>(); }
    qe::CSceneObject* Item(int n)
    {
        return window->GetTopView().GetScene()->FindObject(qe::RecordName(("hog1_" + std::to_string(n)).c_str()));
    }
    bool Find(int n) { return ClickScene(30 + 40 * n, 110); }
    int Mode() { return window->GetGamePanel().GetMode(); }
    bool Won()
    {
        for (int i = 0; i < 3; ++i)
            Frame();
        const std::vector<std::string> log = TakeLog();
        return std::find(log.begin(), log.end(), "mark won") != log.end() && Manager().GetHeldCount() == 0;
    }
    std::vector<uint8_t> Record()
    {
        qe::CStateWriter writer;
        writer.Allocate(256);
        Hog().SaveState(writer);
        return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
    }
};

TEST_F(HogTest, ItemsAreFoundByThemselvesTheirAreasAndTheirObjectChild)
{
    StartHog();
    EXPECT_EQ(Mode(), CGamePanel::ModeHog);
    EXPECT_EQ(Hog().GetItemCount(), 12);
    EXPECT_EQ(Hog().GetItem(0).name, u"<empty_label>");
    // Item 2 answers on its area only; item 3 cannot be found yet.
    EXPECT_FALSE(Find(2));
    Item(3)->SetFlag(qe::ObjectNotInteractive);
    EXPECT_FALSE(Find(3));
    EXPECT_TRUE(ClickScene(70, 310));
    EXPECT_TRUE(Hog().GetItem(2).found);
    EXPECT_TRUE(Item(2)->HasFlag(qe::ObjectCollected));
    // Clicks during a flight find more; each starts its own flight.
    EXPECT_TRUE(Find(1));
    EXPECT_EQ(Hog().GetFlight().item, 1);
    EXPECT_TRUE(Find(0));
    EXPECT_EQ(Hog().GetFoundCount(), 3);
    const CHog::Flight flight = Hog().GetFlight();
    EXPECT_EQ(flight.to.x, Hog().GetNamePosition(0).x);
    EXPECT_EQ(flight.to.y, Hog().GetNamePosition(0).y);
    EXPECT_EQ(flight.from.x, 30);
    EXPECT_EQ(flight.from.y, 110);
    Frame(500);
    Frame();
    EXPECT_NEAR(Hog().GetFlight().progress, 0.5f, 0.02f);
    Frame(600);
    Frame();
    EXPECT_FALSE(Hog().GetFlight().IsRunning());
    for (int n : {0, 1, 2})
        EXPECT_TRUE(Item(n)->HasFlag(qe::ObjectHidden | qe::ObjectCollected)) << n;
    // A found item is found once; a click beside every item reaches the scene.
    EXPECT_FALSE(Find(0));
    EXPECT_FALSE(ClickScene(300, 500));
    EXPECT_EQ(Hog().GetFoundCount(), 3);
}

TEST_F(HogTest, TheLastFlightSolvesTheListAndGivesThePanelItsModeBack)
{
    StartHog(5);
    EXPECT_EQ(Hog().GetItemCount(), 5);
    for (int n : {0, 1, 3, 4})
        ASSERT_TRUE(Find(n));
    ASSERT_TRUE(ClickScene(70, 310));
    EXPECT_TRUE(Hog().IsDone());
    // No item is found once done, the leave area still answers the hint.
    EXPECT_EQ(Hog().GetHintObject(qe::RecordName()), Hog().GetLeaveArea());
    EXPECT_EQ(Mode(), CGamePanel::ModeHog);
    Frame(1000);
    EXPECT_TRUE(Won());
    EXPECT_EQ(Mode(), CGamePanel::ModeNormal);
}

TEST_F(HogTest, AtMostTwelveItemsAreListed)
{
    StartHog(14);
    EXPECT_EQ(Hog().GetItemCount(), 12);
    EXPECT_EQ(Hog().GetItem(11).object, Item(11));
}

TEST_F(HogTest, TheLeaveAreaTakesThePlayerBackAtAnyTime)
{
    StartHog();
    ASSERT_TRUE(Find(0));
    EXPECT_TRUE(ClickScene(620, 620));
    EXPECT_EQ(Mode(), CGamePanel::ModeNormal);
    FinishTransition();
    EXPECT_EQ(TopScene(), "T1");
    // Still held, with what was found.
    ASSERT_EQ(Manager().GetHeldCount(), 1);
    EXPECT_EQ(Hog().GetFoundCount(), 1);
}

TEST_F(HogTest, TheHintPointsAtAnItemStillToFind)
{
    StartHog(3);
    ASSERT_TRUE(Find(0));
    ASSERT_TRUE(ClickScene(70, 310));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Hog().GetHintObject(qe::RecordName()),
                  static_cast<qe::CGroupObject*>(Item(1))->FindChild(qe::RecordName("object")));
}

TEST_F(HogTest, ExtraItemsCountTheGroupsWithAPictureOnly)
{
    struct Case {
        std::string arguments;
        int count;
    } cases[] = {
        {Argument("item1", "bonus") + Argument("item2", "bonus"), 2},
        // The slot-1 text is contained in "item12": slot 1, given twice.
        {Argument("item12", "bonus") + Argument("item1", "bonus"), 1},
        {Argument("item2", "bonus"), 1},
        {Argument("item1", "flat") + Argument("item2", "missing"), 0},
    };
    for (const Case& c : cases) {
        StartHog(12, c.arguments);
        EXPECT_EQ(Hog().GetExtraCount(), c.count) << c.arguments;
        if (c.count > 0) {
            EXPECT_EQ(Hog().GetExtra(0).x, 10 + 300 / (c.count + 1));
            EXPECT_NE(Hog().GetExtra(0).picture, nullptr);
        }
    }
}

TEST_F(HogTest, TheRecordRoundTripsAndALoadWithEveryItemFoundSolves)
{
    StartHog(4);
    ASSERT_TRUE(Find(0));
    std::vector<uint8_t> record = Record();
    ASSERT_EQ(record.size(), 96u + 4 + 4 + 12 * 4);
    // Another version, or a cut record, is refused and changes nothing.
    StartHog(4);
    for (std::vector<uint8_t> bad : {record, std::vector<uint8_t>(record.begin(), record.end() - 4)}) {
        if (bad.size() == record.size())
            qe::test::SetIntAt(bad, 96, 3);
        qe::CStateReader reader(bad.data(), static_cast<int>(bad.size()));
        EXPECT_FALSE(Hog().LoadState(reader));
        EXPECT_EQ(Hog().GetFoundCount(), 0);
    }
    qe::CStateReader reader(record.data(), static_cast<int>(record.size()));
    ASSERT_TRUE(Hog().LoadState(reader));
    EXPECT_EQ(Hog().GetFoundCount(), 1);
    EXPECT_TRUE(Item(0)->HasFlag(qe::ObjectHidden));
    EXPECT_EQ(Record(), record);

    // Quit during the last flight: the record says every item is found; the
    // next game solves at its first update, once.
    ASSERT_TRUE(Find(1));
    ASSERT_TRUE(ClickScene(70, 310));
    ASSERT_TRUE(Find(3));
    record = Record();
    StartHog(4);
    qe::CStateReader last(record.data(), static_cast<int>(record.size()));
    ASSERT_TRUE(Hog().LoadState(last));
    EXPECT_TRUE(Won());
    EXPECT_EQ(Mode(), CGamePanel::ModeNormal);
}

TEST_F(HogTest, ItemsTakenBeforeTheSceneStartsAreListedFoundAndEndTheList)
{
    // Item 0 left the scene before the minigame was built.
    std::string items = Items(2);
    const std::string first = "<image id=\"hog1_0\"";
    items.replace(items.find(first), first.size(), first + " object_flags=\"4\"");
    StartQuest(ProbeQuestXml(MinigameBlock("mg", "hog", Argument("leave_area", "leave")) + kWon, items));
    ASSERT_EQ(Manager().GetHeldCount(), 1);
    EXPECT_TRUE(Hog().GetItem(0).found);
    EXPECT_FALSE(Find(0));
    ASSERT_TRUE(Find(1));
    // Not counted: the list ends with the flight, not at the click.
    EXPECT_FALSE(Hog().IsDone());
    Frame(1100);
    EXPECT_TRUE(Won());
}

} // namespace
} // namespace game::test
