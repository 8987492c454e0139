// The demo's puzzle hall and its annex on the demo quest itself: each
// plaque's close-up starts its minigame with every object it looks up
// found; the phone, dialled by clicks, and the equations, solved by clicks,
// light their plaques' lamps and close.
#include <gtest/gtest.h>

#include <string>

#include "game/minigames/CalcMinigame.h"
#include "game/minigames/PhoneMinigame.h"
#include "game/play/MinisceneView.h"
#include "support/TestSupport.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace game::test {
namespace {

class DemoPuzzles : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        std::string xml = bf::test::ReadFileBytes(bf::test::FixturePath("../../data/properties/quest.xml"));
        // LoadQuest writes its own declaration.
        xml.erase(0, xml.find("?>") + 2);
        StartQuest(xml);
        window->OpenSceneByName("Puzzle_Hall");
        Settle();
        ASSERT_EQ(TopScene(), "Puzzle_Hall");
    }
    void Settle()
    {
        for (int i = 0; i < 80; ++i)
            Frame();
    }
    int LookupErrors() const
    {
        int count = 0;
        for (const platform::RecordedMessageBox& box : platform::GetRecordedMessageBoxes())
            count += box.text.find("Can't find object") != std::string::npos;
        return count;
    }
};

TEST_F(DemoPuzzles, EachCloseUpStartsItsMinigameWithAllItsObjects)
{
    const char* closeups[] = {"Closeup_Wheels", "Closeup_Intercom", "Closeup_Toggles", "Closeup_Rolls",
                              "Closeup_Books",  "Closeup_Sequence", "Closeup_Phone",   "Closeup_Candy"};
    EXPECT_EQ(LookupErrors(), 0);
    for (const char* name : closeups) {
        SCOPED_TRACE(name);
        window->OpenSceneByName(name);
        Settle();
        ASSERT_EQ(TopScene(), name);
        ASSERT_EQ(Manager().GetActiveCount(), 1);
        EXPECT_EQ(Manager().GetActive(0)->GetScene(), window->GetTopView().GetScene());
        EXPECT_EQ(LookupErrors(), 0);
        window->OpenSceneByName("Puzzle_Hall");
        Settle();
    }
}

TEST_F(DemoPuzzles, ThePhoneDialledByClicksLightsItsLampAndCloses)
{
    qe::CScene& hall = *window->GetTopView().GetScene();
    qe::CSceneObject* lamp = hall.GetImageObject("done_7");
    ASSERT_FALSE(lamp->IsDrawn());
    window->OpenSceneByName("Closeup_Phone");
    Settle();
    ASSERT_EQ(TopScene(), "Closeup_Phone");
    qe::CScene& phone = *window->GetTopView().GetScene();
    for (const char* digit : {"bt2", "bt0", "bt2", "bt4"}) {
        const bf::CVector2 middle = phone.GetGroupObject("bt_areas")->GetAreaObject(digit)->GetPosition();
        ClickScene(int(middle.x), int(middle.y));
        for (int i = 0; i < 20; ++i)
            Frame();
    }
    Settle();
    EXPECT_TRUE(lamp->IsDrawn());
    EXPECT_EQ(TopScene(), "Puzzle_Hall");
}

TEST_F(DemoPuzzles, EachAnnexCloseUpStartsItsMinigameWithAllItsObjects)
{
    window->OpenSceneByName("Puzzle_Annex");
    Settle();
    ASSERT_EQ(TopScene(), "Puzzle_Annex");
    for (const char* name : {"Closeup_Equation", "Closeup_Lamps", "Closeup_Pairs", "Closeup_Clock"}) {
        SCOPED_TRACE(name);
        window->OpenSceneByName(name);
        Settle();
        ASSERT_EQ(TopScene(), name);
        ASSERT_EQ(Manager().GetActiveCount(), 1);
        EXPECT_EQ(Manager().GetActive(0)->GetScene(), window->GetTopView().GetScene());
        EXPECT_EQ(LookupErrors(), 0);
        window->OpenSceneByName("Puzzle_Annex");
        Settle();
    }
}

TEST_F(DemoPuzzles, TheEquationsSolvedByClicksLightTheirLampAndClose)
{
    window->OpenSceneByName("Puzzle_Annex");
    Settle();
    qe::CSceneObject* lamp = window->GetTopView().GetScene()->GetImageObject("done_1");
    ASSERT_FALSE(lamp->IsDrawn());
    window->OpenSceneByName("Closeup_Equation");
    Settle();
    ASSERT_EQ(TopScene(), "Closeup_Equation");
    qe::CScene& board = *window->GetTopView().GetScene();
    const int turns[3][3] = {{1, 3, 5}, {4, 7, 2}, {4, 4, 9}};
    for (const auto& level : turns) {
        for (int j = 0; j < 3; ++j) {
            const bf::CVector2 wheel = board.GetGroupObject("areas")->GetAreaObject(std::to_string(j + 1).c_str())->GetPosition();
            for (int k = 0; k < level[j]; ++k)
                ClickScene(int(wheel.x), int(wheel.y));
        }
        for (int i = 0; i < 40; ++i)
            Frame();
    }
    Settle();
    EXPECT_TRUE(lamp->IsDrawn());
    EXPECT_EQ(TopScene(), "Puzzle_Annex");
}

} // namespace
} // namespace game::test
