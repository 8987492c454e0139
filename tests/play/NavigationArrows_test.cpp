/*
 * Checks how arrows read from an XML file are matched to the quest's scenes and shown over the
 * play window. A record holds one scene with its arrows, and the record of the current scene gives
 * the arrow indexes that hovering and hints use, with -1 for no arrow. Hovering a link shows its
 * arrow in place of the cursor, while a hint shows an arrow for a limited time. Indexes and the
 * cursor change at once, but alphas are read after a frame has run.
 */
#include "game/play/panel/NavigationArrows.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Settings.h"
#include "gui/CursorManager.h"
#include "quest/SceneView.h"
#include "tests/play/HintTestSupport.h"
#include "tests/quest/QuestTestSupport.h"

namespace game::test {
namespace {

class NavigationArrowsTest : public HintFixture {
protected:
    // Points into the arrows' own record list, so the result can be compared with GetCurrent, but
    // reading a level again replaces the records. Null means the scene has no record.
    const CNavigationArrows::NavArrowScene* Record(const char* scene)
    {
        for (const auto& record : Arrows().GetRecords())
            if (record.scene == SceneNamed(scene))
                return &record;
        return nullptr;
    }
    // The current scene must have a record, as GetCurrent is null for a scene without arrows.
    int Alpha(int arrow) { return Arrows().GetCurrent()->arrows[size_t(arrow)].alpha; }
    bool CursorHidden() { return bf::CCursorManager::GetInstance().IsHidden(); }
    // The mouse over Back_1 with the scripts' cursor answer for a link to
    // the scene (null: no link under the mouse).
    void HoverLink(const char* target)
    {
        TableScript& answers = Answers();
        answers.cursorState = target ? 4 : 3;
        answers.cursorScene = target ? SceneNamed(target) : nullptr;
        Hover(500, 400);
    }
};

TEST_F(NavigationArrowsTest, TheLevelsScenesHoldOnlyTheirArrowChildren)
{
    ASSERT_EQ(Arrows().GetRecords().size(), 2u);
    const auto* back1 = Record("Back_1");
    ASSERT_NE(back1, nullptr);
    ASSERT_EQ(back1->arrows.size(), 2u);
    EXPECT_EQ(back1->arrows[0].target, SceneNamed("Back_2"));
    EXPECT_EQ(back1->arrows[0].position.x, 1200.0f);
    EXPECT_EQ(back1->arrows[0].position.y, 400.0f);
    EXPECT_EQ(back1->arrows[0].direction, 3);
    EXPECT_EQ(back1->arrows[1].target, SceneNamed("Hall"));
    EXPECT_EQ(back1->arrows[1].direction, 0);
    ASSERT_NE(Record("Hall"), nullptr);
    EXPECT_FALSE(Arrows().HasArrows() && Arrows().GetCurrent() != back1);
    EXPECT_EQ(Arrows().GetCurrent(), back1);
}

TEST_F(NavigationArrowsTest, DirectionsOutsideTheClipsAndUnknownScenesAreKeptSafely)
{
    std::string arrows;
    // Directions up to 8 are kept; 9, -1, an empty value and a word all become 0.
    for (const char* dir : {"8", "9", "-1", "", "two", "4"})
        arrows += std::string("<arrow crossscene_id=\"Hall\" pos=\"1 2\" dir=\"") + dir + "\"/>";
    arrows += "<arrow crossscene_id=\"Nowhere\" pos=\"x\"/>";
    // With the seven above this makes 307 arrows. Cut to a byte that would wrap to 51, so the
    // reader stops at 255 instead.
    for (int i = 0; i < 300; ++i)
        arrows += "<arrow crossscene_id=\"Hall\"/>";
    bf::core::CSettings document;
    ASSERT_TRUE(document.ParseXmlString("<?xml version=\"1.0\"?><n><level id=\"L1\"><scene id=\"Back_2\">" + arrows +
                                        "</scene><scene id=\"Lost\"/></level></n>"));
    CNavigationArrows reader;
    ASSERT_TRUE(reader.ReadLevel(document, *window->GetQuest()));
    ASSERT_EQ(reader.GetRecords().size(), 2u);
    const auto& record = reader.GetRecords()[0];
    ASSERT_EQ(record.arrows.size(), 255u) << "the count is a byte";;
    const int expected[] = {8, 0, 0, 0, 0, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(record.arrows[size_t(i)].direction, expected[i]) << i;
    // An arrow or a scene with an unknown name keeps its place with a null scene pointer, so code
    // that walks the records must check for null.
    EXPECT_EQ(record.arrows[6].target, nullptr);
    EXPECT_EQ(record.arrows[6].position.x, 0.0f);
    EXPECT_EQ(reader.GetRecords()[1].scene, nullptr);
    const auto messages = qe::test::RecordedMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("can't find scene 'Nowhere' in level 'L1'"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("can't find scene 'Lost'"), std::string::npos) << messages[1];

    bf::core::CSettings other;
    ASSERT_TRUE(other.ParseXmlString("<?xml version=\"1.0\"?><n><level id=\"L2\"/></n>"));
    // A level that is not found also clears what the previous read left, so no arrows of another
    // level stay in use.
    EXPECT_FALSE(reader.ReadLevel(other, *window->GetQuest()));
    EXPECT_TRUE(reader.GetRecords().empty());
}

TEST_F(NavigationArrowsTest, AHoveredLinkShowsItsArrowInPlaceOfTheCursor)
{
    HoverLink("Back_2");
    EXPECT_EQ(Arrows().GetHovered(), 0);
    EXPECT_TRUE(CursorHidden());
    Frame();
    EXPECT_EQ(Alpha(0), 255);
    EXPECT_EQ(Alpha(1), 0);

    // Off the link the cursor comes back and the arrow goes at once.
    HoverLink(nullptr);
    EXPECT_EQ(Arrows().GetHovered(), -1);
    EXPECT_FALSE(CursorHidden());
    Frame();
    EXPECT_EQ(Alpha(0), 0);

    // A link without an arrow keeps the cursor.
    HoverLink("Box");
    EXPECT_EQ(Arrows().GetHovered(), -1);
    EXPECT_FALSE(CursorHidden());
}

TEST_F(NavigationArrowsTest, ASceneWithoutArrowsNeverHidesTheCursor)
{
    window->OpenSceneByName(qe::RecordName("Back_2"));
    FinishTransition();
    ASSERT_EQ(TopScene(), "Back_2");
    EXPECT_EQ(Arrows().GetCurrent(), nullptr);
    // The cursor answer does name a link, so it is the lack of a record, not of a link, that keeps
    // the cursor visible.
    Answers("Back_2").cursorState = 4;
    Answers("Back_2").cursorScene = SceneNamed("Back_1");
    Hover(500, 400);
    EXPECT_FALSE(Arrows().OnMouseMove(500, 400));
    EXPECT_FALSE(CursorHidden());
}

TEST_F(NavigationArrowsTest, TheHintArrowShowsForItsTimeAndFadesAtTheEnd)
{
    // The odd start value shows whether ShowHintArrow wrote the point: it becomes the arrow's
    // place in screen coordinates, or stays at -5 when there is no arrow.
    bf::CVector2 point(-5, -5);
    Arrows().ShowHintArrow(SceneNamed("Back_2"), point);
    const bf::CVector2 expected = window->GetTopView().SceneToScreen(bf::CVector2(1200, 400));
    EXPECT_EQ(point.x, expected.x);
    EXPECT_EQ(point.y, expected.y);
    EXPECT_EQ(Arrows().GetHintArrow(), 0);
    EXPECT_EQ(Arrows().GetHintTime(), CNavigationArrows::kHintMs);
    // The checks fall at 1190, 1300 and 1500 ms: full alpha, part way through the fade, and over.
    Run(1190);
    EXPECT_EQ(Alpha(0), 255);
    Run(110);
    EXPECT_GT(Alpha(0), 0);
    EXPECT_LT(Alpha(0), 255);
    Run(200);
    EXPECT_EQ(Arrows().GetHintArrow(), -1);
    EXPECT_EQ(Alpha(0), 0);

    // A scene with no arrow leaves the point as it was.
    bf::CVector2 untouched(-5, -5);
    Arrows().ShowHintArrow(SceneNamed("Box"), untouched);
    EXPECT_EQ(untouched.x, -5.0f);
    EXPECT_EQ(Arrows().GetHintArrow(), -1);
}

TEST_F(NavigationArrowsTest, HoveringTheHintArrowsLinkEndsTheHintAndShowsItAsTheCursor)
{
    bf::CVector2 point;
    Arrows().ShowHintArrow(SceneNamed("Back_2"), point);
    // Hovering the same link resets the hint's index and time at once, so one arrow is not held as
    // both hint and cursor.
    HoverLink("Back_2");
    EXPECT_EQ(Arrows().GetHintArrow(), -1);
    EXPECT_EQ(Arrows().GetHintTime(), 0);
    EXPECT_EQ(Arrows().GetHovered(), 0);
    EXPECT_TRUE(CursorHidden());
}

TEST_F(NavigationArrowsTest, ACloseupKeepsTheArrowsOfTheSceneBelow)
{
    const auto* below = Arrows().GetCurrent();
    ASSERT_NE(below, nullptr);
    // Box opens as a close-up over Back_1, so the top scene changes while the current record must
    // not.
    window->OpenSceneByName(qe::RecordName("Box"));
    Frame();
    ASSERT_EQ(TopScene(), "Box");
    EXPECT_EQ(Arrows().GetCurrent(), below);
}

class MissingArrowsTest : public NavigationArrowsTest {
protected:
    // A valid file without the quest's level, so the fixture's start-up already goes through the
    // failed lookup.
    std::string ArrowsXml() const override { return "<?xml version=\"1.0\"?>\n<n><level id=\"L9\"/></n>\n"; }
};

TEST_F(MissingArrowsTest, ALevelNotInTheFileIsReportedAndHasNoArrows)
{
    EXPECT_TRUE(Arrows().GetRecords().empty());
    EXPECT_FALSE(Arrows().HasArrows());
    // Earlier reports are cleared, so the one message counted below comes from Load finding no
    // file.
    platform::ClearRecordedMessageBoxes();
    std::filesystem::remove(CNavigationArrows::kFile);
    Arrows().Load(*window->GetQuest());
    const auto messages = qe::test::RecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Can't load 'properties/navigation_arrows.xml'"), std::string::npos);
}

} // namespace
} // namespace game::test
