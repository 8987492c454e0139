// The map and hidden-object commands on hand-built records in a play window
// on the fixture quest: the map's page and signs, what reaches the
// hidden-object item panel, the map button's state, and the flags that
// "show_hog" and "hog_toggle" leave on scene objects.
#include "game/play/commands/MapHogCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/overlays/GameMap.h"
#include "game/play/panel/GamePanel.h"
#include "platform/MessageBox.h"
#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "tests/play/CommandTestSupport.h"
#include "tests/play/PlayTestSupport.h"

namespace game::test {
namespace {

class MapHogCommandsTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        // Page 0 of the map holds the signs "TL1" and "SL2"; page 6 exists.
        ASSERT_TRUE(bf::test::WriteFileBytes(
            gameDir + "/properties/map_settings.xml",
            "<?xml version=\"1.0\"?><map CaseCount=\"7\"><Case Id=\"0\" ScenesCount=\"2\"><s id=\"TL1\"/>"
            "<s id=\"SL2\"/></Case><Case Id=\"6\" ScenesCount=\"0\"/></map>"));
        // The second scene's item panel: two cells, two items queued.
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/hogs.xml",
                                             "<?xml version=\"1.0\"?><hogs><level id=\"L1\"><hog id=\"TL1\" number=\"2\">"
                                             "<i id=\"SL1/finish\"/><i id=\"SL1/busy\"/><i id=\"SL1/mark\"/>"
                                             "<i id=\"TL1/tk_coin\"/></hog></level></hogs>"));
        Start();
        // The fixture has no fonts; only the commands' own reports count.
        platform::ClearRecordedMessageBoxes();
    }
    CGamePanel& Panel() { return window->GetGamePanel(); }
    // Runs the command on the start scene; every one of them is done at once.
    void Run(const char* name, const Arguments& arguments)
    {
        EXPECT_TRUE(MakeCommand(*window, "SL1", name, arguments, m_Record)->IsDone()) << name;
    }
    qe::CSceneObject& Object(const char* scene, const char* name)
    {
        qe::CSceneObject* object = window->GetQuest()->FindScene(qe::RecordName(scene))->FindObject(qe::RecordName(name));
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }

    // The texts of the message boxes shown since the last look.
    static std::string MessageBoxes()
    {
        std::string texts;
        for (const platform::RecordedMessageBox& box : platform::GetRecordedMessageBoxes())
            texts += box.text + "\n";
        platform::ClearRecordedMessageBoxes();
        return texts;
    }

    std::vector<uint8_t> m_Record;
};

TEST_F(MapHogCommandsTest, MapCommandsPassTheirFirstArgumentAndThePageSwitchesTheButton)
{
    struct Step {
        const char* name;
        Arguments arguments;
        int page;
        bool firstOpened, secondOpened;
        int buttonState;
    };
    // In order: the map's page and signs and the button's state carry from
    // one step to the next. Page 0 holds the signs "TL1" and "SL2".
    const Step steps[] = {
        {"map_scene_open", {{"", "TL1"}}, 0, true, false, CMapButton::Normal},
        {"map_scene_open", {{"scene", "SL2"}, {"", "TL2"}}, 0, true, true, CMapButton::Normal},
        {"map_scene_close", {{"", "TL1"}}, 0, false, true, CMapButton::Normal},
        {"map_set_page", {{"", "2"}}, 2, false, true, CMapButton::Normal},
        {"map_set_page", {{"", "100"}}, 2, false, true, CMapButton::Disabled},
        {"map_set_page", {{"", "250"}}, 2, false, true, CMapButton::Disabled},
        // A page past the last enables the button and keeps the page.
        {"map_set_page", {{"", "7"}}, 2, false, true, CMapButton::Normal},
        {"map_set_page", {{"", "100"}}, 2, false, true, CMapButton::Disabled},
        {"map_set_page", {{"", "-1"}}, 2, false, true, CMapButton::Normal},
        // A page that is not a number reads 0.
        {"map_set_page", {{"", "six"}}, 0, false, true, CMapButton::Normal},
        {"map_set_page", {{"", "6"}}, 6, false, true, CMapButton::Normal},
        // Only the current page's signs open.
        {"map_scene_open", {{"", "TL1"}}, 6, false, true, CMapButton::Normal},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " " + step.arguments.front().second);
        Run(step.name, step.arguments);
        const CGameMap& map = Panel().GetMap();
        EXPECT_EQ(map.GetPage(), step.page);
        EXPECT_EQ(map.GetMapPage(0).signs[0].opened, step.firstOpened);
        EXPECT_EQ(map.GetMapPage(0).signs[1].opened, step.secondOpened);
        EXPECT_EQ(Panel().GetMapButton().GetState(), step.buttonState);
    }
}

TEST_F(MapHogCommandsTest, ShowHogShowsOnlyForACasualPlayerAndTwiceGivesTheSame)
{
    struct Case {
        int difficulty;
        bool hiddenBefore;
        const char* path;
        bool hiddenAfter;
    };
    const Case cases[] = {
        {0, true, "mark", false},
        {0, false, "SL1/mark", false},
        {1, false, "mark", true},
        {2, false, "SL1/mark", true},
        {2, true, "mark", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " " << c.path);
        Profile().SetDifficulty(c.difficulty);
        qe::CSceneObject& object = Object("SL1", "mark");
        if (c.hiddenBefore)
            object.SetFlag(qe::ObjectHidden);
        else
            object.ClearFlag(qe::ObjectHidden);
        for (int run = 0; run < 2; ++run) {
            Run("show_hog", {{"", c.path}});
            EXPECT_EQ(object.HasFlag(qe::ObjectHidden), c.hiddenAfter);
        }
    }
    // An unknown object: nothing, and no report.
    Run("show_hog", {{"", "SL1/no_such_object"}});
    EXPECT_EQ(MessageBoxes(), "");
}

TEST_F(MapHogCommandsTest, HogToggleFlipsTheFindableFlagWithOneOrTwoArguments)
{
    struct Case {
        Arguments arguments;
        bool flips;
    };
    const Case cases[] = {
        {{{"", "mark"}}, true},
        {{{"", "SL1/mark"}, {"", "x"}}, true},
        {{}, false},
        {{{"", "mark"}, {"", "x"}, {"", "y"}}, false},
        {{{"", "no_such_object"}}, false},
    };
    qe::CSceneObject& object = Object("SL1", "mark");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.size());
        const bool before = object.HasFlag(qe::ObjectNotInteractive);
        Run("hog_toggle", c.arguments);
        EXPECT_EQ(object.HasFlag(qe::ObjectNotInteractive), c.flips ? !before : before);
        // Run again, the flags are as they were.
        Run("hog_toggle", c.arguments);
        EXPECT_EQ(object.HasFlag(qe::ObjectNotInteractive), before);
    }
    // The other flags stay.
    object.SetFlag(qe::ObjectHidden);
    Run("hog_toggle", {{"", "mark"}});
    EXPECT_TRUE(object.HasFlag(qe::ObjectHidden));
    EXPECT_EQ(MessageBoxes(), "");
}

TEST_F(MapHogCommandsTest, SetNextObjectReachesTheItemPanelOnlyWhileItShows)
{
    CHogInventory& hogs = Panel().GetHogInventory();
    hogs.SelectHog(*window->GetQuest()->FindScene(qe::RecordName("TL1")));
    ASSERT_EQ(hogs.GetNextQueued(), 2);
    Run("set_next_object", {{"", "TL1/tk_coin"}});
    EXPECT_EQ(hogs.GetNextQueued(), 2);
    Panel().PushMode(CGamePanel::ModeHogPanel);
    Run("set_next_object", {{"", "TL1/tk_coin"}, {"", "x"}});
    Run("set_next_object", {});
    EXPECT_EQ(hogs.GetNextQueued(), 2);
    Run("set_next_object", {{"", "TL1/tk_coin"}});
    EXPECT_EQ(hogs.GetNextQueued(), 3);
}

} // namespace
} // namespace game::test
