// The demo's puzzle hall, its annex and its workshop on the demo quest
// itself: each close-up starts its minigame with every object it looks up
// found; the phone, dialled by clicks, and the equations, solved by clicks,
// light their plaques' lamps and close; the ring row and the ring lock,
// played on their pictures' places, light their stations' lamps through
// their blocks' own commands; the garden gate's keypad starts with its keys
// and display. (The pieces that are hit-tested on their
// pictures are played by the whole-program suite, which has the pictures.)
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/minigames/Back35MG.h"
#include "game/minigames/CalcMinigame.h"
#include "game/minigames/DomofonMinigame.h"
#include "game/minigames/LockMinigame.h"
#include "game/minigames/PhoneMinigame.h"
#include "game/minigames/RotatingCodes.h"
#include "game/play/scene/MinisceneView.h"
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
        // A player who has done the tutorial: its opening question would
        // hold the game.
        Profile().SetTutorial(1);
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
            count += box.text.find("Can't find object") != std::string::npos ||
                     box.text.find("has no group") != std::string::npos;
        return count;
    }
    // The workshop's close-up opened over the workshop; its station's lamp.
    qe::CSceneObject* OpenStation(const char* closeup, const char* lamp)
    {
        window->OpenSceneByName("Puzzle_Workshop");
        Settle();
        qe::CSceneObject* done = window->GetTopView().GetScene()->GetImageObject(lamp);
        EXPECT_FALSE(done->IsDrawn());
        window->OpenSceneByName(closeup);
        Settle();
        EXPECT_EQ(TopScene(), closeup);
        EXPECT_EQ(Manager().GetActiveCount(), 1);
        return done;
    }
    // The lamp lights and the close-up closes once the puzzle is solved.
    void ExpectStationDone(qe::CSceneObject* lamp)
    {
        Settle();
        EXPECT_TRUE(lamp->IsDrawn());
        EXPECT_EQ(TopScene(), "Puzzle_Workshop");
        EXPECT_FALSE(window->GetQuest()->IsBusy());
    }
};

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

TEST_F(DemoPuzzles, TheSeaGameWaitsAtItsStartButtonAndItsWinLightsTheHallsLamp)
{
    qe::CSceneObject* lamp = window->GetTopView().GetScene()->GetImageObject("sharks_done");
    ASSERT_FALSE(lamp->IsDrawn());
    window->OpenSceneByName("Closeup_Sharks");
    Settle();
    ASSERT_EQ(TopScene(), "Closeup_Sharks");
    qe::CScene& sea = *window->GetTopView().GetScene();
    EXPECT_TRUE(sea.GetGroupObject("buttons")->GetImageObject("button_ready")->IsDrawn());
    EXPECT_FALSE(sea.GetGroupObject("zveri")->GetImageObject("delfin1")->IsDrawn());
    // The hint's skip solves it (the suite loads no pictures to click on).
    Manager().SkipActive(&sea);
    Settle();
    EXPECT_TRUE(lamp->IsDrawn());
    EXPECT_EQ(TopScene(), "Puzzle_Hall");
}

TEST_F(DemoPuzzles, EachCloseUpStartsItsMinigameWithAllItsObjects)
{
    EXPECT_EQ(LookupErrors(), 0);
    const std::pair<const char*, std::vector<const char*>> rooms[] = {
        {"Puzzle_Hall",
         {"Closeup_Wheels", "Closeup_Intercom", "Closeup_Toggles", "Closeup_Rolls", "Closeup_Books",
          "Closeup_Sequence", "Closeup_Phone", "Closeup_Candy", "Closeup_Photo", "Closeup_Sharks"}},
        {"Puzzle_Annex", {"Closeup_Equation", "Closeup_Lamps", "Closeup_Pairs", "Closeup_Clock"}},
        {"Puzzle_Workshop", {"Closeup_Tubes", "Closeup_Glass", "Closeup_Codes", "Closeup_Lock"}},
        {"Puzzle_Gallery", {"Closeup_Fragments", "Closeup_Gems", "Closeup_Blocks"}},
    };
    for (const auto& [room, closeups] : rooms) {
        window->OpenSceneByName(room);
        Settle();
        ASSERT_EQ(TopScene(), room);
        for (const char* name : closeups) {
            SCOPED_TRACE(name);
            window->OpenSceneByName(name);
            Settle();
            ASSERT_EQ(TopScene(), name);
            ASSERT_EQ(Manager().GetActiveCount(), 1);
            EXPECT_EQ(Manager().GetActive(0)->GetScene(), window->GetTopView().GetScene());
            EXPECT_EQ(LookupErrors(), 0);
            window->OpenSceneByName(room);
            Settle();
        }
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

TEST_F(DemoPuzzles, TheRingRowSwappedIntoOrderLightsItsLamp)
{
    qe::CSceneObject* lamp = OpenStation("Closeup_Codes", "done_3");
    auto& codes = *static_cast<CRotatingCodes*>(Manager().GetActive(0));
    // A swap at each pair out of order, from the left, until none is (the
    // minigame goes with its block once they are in order).
    for (int n = 0; n < 20 && Manager().GetActiveCount() > 0; ++n) {
        int k = 0;
        while (codes.GetRing(k).code < codes.GetRing(k + 1).code)
            ++k;
        const bf::CVector2 left = codes.RestPlace(k), right = codes.RestPlace(k + 1);
        ClickScene(int((left.x + right.x) / 2), int(left.y) + 30);
        for (int f = 0; f < 52; ++f)
            Frame();
    }
    ExpectStationDone(lamp);
}

TEST_F(DemoPuzzles, TheRingLockLedRoundByThePointerOpensAndLightsItsLamp)
{
    qe::CSceneObject* lamp = OpenStation("Closeup_Lock", "done_4");
    auto& lock = *static_cast<CLockMinigame*>(Manager().GetActive(0));
    const float radius[3] = {64, 113, 160};
    for (int i : {2, 1, 0}) {
        SCOPED_TRACE(i);
        const bf::CVector2 centre = lock.GetRing(i).image->GetPosition();
        float angle = lock.GetRing(i).angle;
        const float home = angle > 3.14159f ? 2 * 3.14159265f : 0;
        for (int n = 0; n < 200 && !lock.GetRing(i).locked; ++n) {
            HoverScene(int(std::lround(centre.x - radius[i] * std::sin(angle))),
                       int(std::lround(centre.y + radius[i] * std::cos(angle))));
            Frame();
            angle += std::fmax(-0.08f, std::fmin(0.08f, home - angle));
        }
        ASSERT_TRUE(lock.GetRing(i).locked);
    }
    ExpectStationDone(lamp);
}

// The garden with its gate's lock ready at once (in play it waits for the
// coin in the study's box).
class DemoGarden : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        std::string xml = bf::test::ReadFileBytes(bf::test::FixturePath("../../data/properties/quest.xml"));
        xml.erase(0, xml.find("?>") + 2);
        const std::string condition = "<condition_inputs><input guid=\"CBc\"/></condition_inputs>";
        const size_t lock = xml.find("id=\"garden_lock\"");
        ASSERT_NE(lock, std::string::npos);
        const size_t at = xml.find(condition, lock);
        ASSERT_NE(at, std::string::npos);
        xml.erase(at, condition.size());
        // A player who has done the tutorial: its opening question would
        // hold the game.
        Profile().SetTutorial(1);
        StartQuest(xml);
        window->OpenSceneByName("Back_22");
        for (int i = 0; i < 80; ++i)
            Frame();
        ASSERT_EQ(TopScene(), "Back_22");
    }
    static std::string BoxTexts()
    {
        std::string texts;
        for (const platform::RecordedMessageBox& box : platform::GetRecordedMessageBoxes())
            texts += box.text + "\n";
        return texts;
    }
};

TEST_F(DemoGarden, TheGateKeypadStartsWithItsKeysAndDisplay)
{
    EXPECT_EQ(BoxTexts().find("Can't find object"), std::string::npos) << BoxTexts();
    EXPECT_EQ(BoxTexts().find("not registered"), std::string::npos) << BoxTexts();
    ASSERT_EQ(Manager().GetActiveCount(), 1);
    auto* lock = dynamic_cast<CDomofonMinigame*>(Manager().GetActive(0));
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetDigitCount(), 4);
    EXPECT_EQ(lock->GetEntered(), 0);
    EXPECT_FALSE(lock->IsSolved());
}

TEST_F(DemoPuzzles, TheFragmentsCarriedIntoTheFrameLightTheirLamp)
{
    window->OpenSceneByName("Puzzle_Gallery");
    Settle();
    qe::CSceneObject* lamp = window->GetTopView().GetScene()->GetImageObject("done_1");
    ASSERT_FALSE(lamp->IsDrawn());
    window->OpenSceneByName("Closeup_Fragments");
    Settle();
    ASSERT_EQ(TopScene(), "Closeup_Fragments");
    auto& fragments = *static_cast<Back35MG*>(Manager().GetActive(0));
    for (int k = 0; k < Back35MG::kFragments; ++k) {
        const bf::CVector2 pile = fragments.GetFragment(k).GetPile(), place = fragments.GetFragment(k).GetTarget();
        ClickScene(int(pile.x), int(pile.y));
        HoverScene(int(place.x), int(place.y));
        ClickScene(int(place.x), int(place.y));
        Frame();
    }
    Settle();
    EXPECT_TRUE(lamp->IsDrawn());
    EXPECT_EQ(TopScene(), "Puzzle_Gallery");
}

} // namespace
} // namespace game::test
