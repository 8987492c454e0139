/*
 * Drives the hint button and its target search through a play window already started on Back_1. A
 * test typically fills a scene's TableScript with answers, clicks the button or calls ShowHint
 * directly, steps time in frames of 10 ms, then reads the state, the profile's counters, the
 * recorded sounds and the two glow targets. The sounds go into one shared list, so a test empties
 * it before the step it measures. A search can light a glow and still be free: ShowHint then
 * returns false and the hint is not spent.
 */
#include "game/play/overlays/Hint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "anim/Clip.h"
#include "game/play/panel/Inventory.h"
#include "game/play/panel/PanelSupport.h"
#include "game/play/scene/MinisceneView.h"
#include "quest/GroupObject.h"
#include "quest/SceneView.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "tests/play/HintTestSupport.h"

namespace game::test {
namespace {

// Stands at namespace scope because the observer lambda in SetUp captures nothing and can reach
// only names like this one.
std::vector<std::string> g_Sounds;

class HintTest : public HintFixture {
protected:
    void SetUp() override
    {
        HintFixture::SetUp();
        // The list outlives each test, so what an earlier one left is dropped before the observer
        // starts adding to it.
        g_Sounds.clear();
        SetPanelSoundObserver([](const char* sound) { g_Sounds.push_back(sound); });
    }
    void TearDown() override
    {
        // Taken off first, so that whatever plays during the base teardown is not recorded.
        SetPanelSoundObserver(nullptr);
        HintFixture::TearDown();
    }
    bf::CPoint Button() const { return bf::CPoint(1073 + 60, 618 + 50); }
    // A scene with something to click, so that a hint counts as used.
    void GiveAnswer() { Answers().direct[""] = Object("lever"); }
    // Swapping with an empty local list hands over the sounds since the last call and empties the
    // shared one, so each comparison sees only new sounds.
    std::vector<std::string> TakeSounds()
    {
        std::vector<std::string> sounds;
        sounds.swap(g_Sounds);
        return sounds;
    }
    // The glows' marked objects, by name: "A B".
    std::string Glows() const
    {
        // The cast is needed only because Hint() is not const. NameOf gives an empty string for no
        // object, so " " means no glow at all, "door " the first glow alone and " pacan" the
        // second alone.
        return NameOf(const_cast<HintTest*>(this)->Hint().GetGlowTarget(false)) + " " +
               NameOf(const_cast<HintTest*>(this)->Hint().GetGlowTarget(true));
    }
};

// Follows four full cycles from ready through used and recharging back to ready. The clip takes
// 2500 ms; the recharge is 10000 ms at difficulty 0 and 30000 ms at 1, and developer timing makes
// it 1000 ms at both.
TEST_F(HintTest, AUsedHintRunsItsClipThenRechargesForItsDifficulty)
{
    struct Case {
        int difficulty;
        bool developer;
        int recharge;
    } const cases[] = {{0, false, 10000}, {1, false, 30000}, {0, true, 1000}, {1, true, 1000}};
    GiveAnswer();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " developer " << c.developer);
        Profile().SetDifficulty(c.difficulty);
        Hint().SetDeveloperTiming(c.developer);
        Hint().OnLevelStart();
        TakeSounds();
        // The profile's counter runs on through the four cases, so each checks a rise of one from
        // here.
        const int used = Profile().GetTotalHints();
        ASSERT_TRUE(Hint().OnClick(Button()));
        EXPECT_EQ(Hint().GetState(), CHint::Used);
        EXPECT_EQ(Profile().GetTotalHints(), used + 1);
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"hint"});
        EXPECT_EQ(Hint().GetClipIndex(), 2);
        // 249 frames bring the clip to 2490 ms, just short of its end; the next 20 ms carry it
        // past 2500.
        Run(2500 - 10);
        EXPECT_EQ(Hint().GetState(), CHint::Used);
        Run(20);
        EXPECT_EQ(Hint().GetState(), CHint::Recharging);
        // A click while it recharges is taken and changes nothing.
        EXPECT_TRUE(Hint().OnClick(Button()));
        EXPECT_EQ(Hint().GetState(), CHint::Recharging);
        EXPECT_EQ(Hint().GetRechargeMs(), c.recharge);
        // For a 10000 ms recharge this stops 12470 ms after the click, before the 12500 ms at
        // which clip and recharge are both over; the last 40 ms reach 12510.
        Run(c.recharge - 40);
        EXPECT_EQ(Hint().GetState(), CHint::Recharging);
        EXPECT_TRUE(TakeSounds().empty());
        Run(40);
        EXPECT_EQ(Hint().GetState(), CHint::Ready);
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"hint_ready"});
    }
}

class DebugHintTest : public HintTest {
protected:
    std::string GameSettings() const override { return "debug=\"1\""; }
};

TEST_F(DebugHintTest, TheDebugSettingShortensEveryRecharge)
{
    // Without the setting these two would be 10000 ms at difficulty 0 and 20000 ms in minigame
    // mode.
    EXPECT_EQ(Hint().GetRechargeMs(), 1000);
    Hint().SetMinigameMode(true);
    EXPECT_EQ(Hint().GetRechargeMs(), 1000);
}

TEST_F(HintTest, AtTheHardestDifficultyTheButtonIsOffAndClicksPassThrough)
{
    Profile().SetDifficulty(2);
    Hint().OnLevelStart();
    EXPECT_EQ(Hint().GetState(), CHint::Off);
    EXPECT_EQ(Hint().GetClipIndex(), 4);
    EXPECT_FALSE(Hint().OnClick(Button()));
    // Hover over it is still taken, so nothing below lights up.
    EXPECT_TRUE(Hint().OnMouseMove(Button()));
    Hint().SetMinigameMode(true);
    EXPECT_FALSE(Hint().IsMinigameMode());
    // Back to an easier difficulty in play: the button starts recharging.
    Profile().SetDifficulty(0);
    window->ApplyDifficultyToScene();
    EXPECT_EQ(Hint().GetState(), CHint::Recharging);
    // Counting starts from zero, so switching to an easier difficulty does not hand out a hint at
    // once.
    EXPECT_EQ(Hint().GetElapsed(), 0);
    Profile().SetDifficulty(2);
    window->ApplyDifficultyToScene();
    EXPECT_EQ(Hint().GetState(), CHint::Off);
}

TEST_F(HintTest, ASearchThatFindsNothingPlaysTheSoundAndStaysReady)
{
    // No table is installed, so Back_1 answers with its own script, which offers this search
    // nothing. The click is still taken and heard, but no hint is spent.
    TakeSounds();
    EXPECT_TRUE(Hint().OnClick(Button()));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"hint"});
    EXPECT_EQ(Hint().GetState(), CHint::Ready);
    EXPECT_EQ(Profile().GetTotalHints(), 0);
    EXPECT_EQ(Glows(), " ");
    // Hover changes the look only while ready.
    EXPECT_TRUE(Hint().OnMouseMove(Button()));
    // Index 1 is the ready button under the mouse and 0 the ready button without it; a used button
    // has 2 and one switched off 4.
    EXPECT_EQ(Hint().GetClipIndex(), 1);
    EXPECT_FALSE(Hint().OnMouseMove(bf::CPoint(10, 10)));
    EXPECT_EQ(Hint().GetClipIndex(), 0);
}

TEST_F(HintTest, AMinigameTurnsTheButtonIntoASkipThatRechargesAsAHint)
{
    GiveAnswer();
    // Spends an ordinary hint so that the minigame opens in the middle of a recharge. It also
    // accounts for the one total hint expected at the end.
    ASSERT_TRUE(Hint().OnClick(Button()));
    Run(2500 + 500);
    ASSERT_EQ(Hint().GetState(), CHint::Recharging);
    // Opening a minigame restarts the recharge with the minigame's time.
    Hint().SetMinigameMode(true);
    EXPECT_EQ(Hint().GetState(), CHint::Recharging);
    EXPECT_EQ(Hint().GetElapsed(), 0);
    EXPECT_EQ(Hint().GetRechargeMs(), 20000);
    // Compares addresses: while it recharges, the button's current index leads to the same
    // minigame clip as index 3.
    EXPECT_EQ(&Hint().GetButtonClip(true, 3), &Hint().GetButtonClip(true, Hint().GetClipIndex()));
    // Closing it makes the hint ready at once.
    Hint().SetMinigameMode(false);
    EXPECT_EQ(Hint().GetState(), CHint::Ready);

    Hint().SetMinigameMode(true);
    // The whole recharge of minigame mode, after which the skip can be used.
    Run(20000);
    ASSERT_EQ(Hint().GetState(), CHint::Ready);
    TakeSounds();
    // The skip counts even when the scene has no minigame to skip, and no
    // hint is searched for.
    EXPECT_TRUE(Hint().OnClick(Button()));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"hint"});
    EXPECT_EQ(Hint().GetState(), CHint::Used);
    EXPECT_EQ(Profile().GetMinigameHints(), 1);
    // Still the one from the first hint: the skip has its own counter, even with a plain-click
    // answer on offer in the scene.
    EXPECT_EQ(Profile().GetTotalHints(), 1);
    Run(2500);
    EXPECT_EQ(Hint().GetState(), CHint::Recharging);
    // The skip ends minigame mode by itself once its clip is over, so the recharge that follows
    // has the ordinary 10000 ms and not 20000.
    EXPECT_FALSE(Hint().IsMinigameMode());
    EXPECT_EQ(Hint().GetRechargeMs(), 10000);
}

TEST_F(HintTest, AHintInTheItemPanelModeCountsAsAHiddenObjectHint)
{
    GiveAnswer();
    // The mode in force at the click picks the counter, so one hint raises one of the two and not
    // both.
    Panel().PushMode(CGamePanel::ModeHogPanel);
    ASSERT_TRUE(Hint().OnClick(Button()));
    EXPECT_EQ(Profile().GetHogHints(), 1);
    EXPECT_EQ(Profile().GetTotalHints(), 0);
}

TEST_F(HintTest, TheStateAndElapsedTimeSurviveASaveAndABadStateFailsTheLoad)
{
    GiveAnswer();
    ASSERT_TRUE(Hint().OnClick(Button()));
    Run(1000);
    qe::CStateWriter writer;
    writer.Allocate(Hint().GetStateSize());
    Hint().SaveState(writer);
    // Two 4-byte integers, the state first and then the elapsed milliseconds. The bad saves below
    // are written by hand in this order.
    ASSERT_EQ(writer.GetLength(), 8);

    CHint loaded;
    qe::CStateReader reader(writer.GetData(), writer.GetLength());
    ASSERT_TRUE(loaded.LoadState(reader));
    EXPECT_EQ(loaded.GetState(), CHint::Used);
    EXPECT_EQ(loaded.GetElapsed(), 1000);

    // A refused load must leave the object as it was, so the state stays the one loaded above.
    for (int state : {-1, 4, 1000}) {
        SCOPED_TRACE(state);
        qe::CStateWriter bad;
        bad.Allocate(8);
        bad.WriteInt(state);
        bad.WriteInt(0);
        qe::CStateReader badReader(bad.GetData(), bad.GetLength());
        EXPECT_FALSE(loaded.LoadState(badReader));
        EXPECT_EQ(loaded.GetState(), CHint::Used);
    }
}

TEST_F(HintTest, TheHelperButtonChoosesTheHelpersGlow)
{
    EXPECT_STREQ(Hint().GetHelperGlow().GetName().Chars(), "hint_glow_pacan");
    ASSERT_TRUE(Panel().GetHelperButton().SetKind(3));
    EXPECT_STREQ(Hint().GetHelperGlow().GetName().Chars(), "hint_glow_pacan3");
}

TEST_F(HintTest, ThePanelButtonUsesTheHintAndTheGlowsGoWithTheScene)
{
    GiveAnswer();
    Frame();
    // Goes through the window's click handling instead of calling the hint, so the panel passing
    // the click on is covered too.
    EXPECT_TRUE(Click(Button().x, Button().y));
    EXPECT_EQ(Hint().GetState(), CHint::Used);
    EXPECT_EQ(Glows(), "lever_hint ");
    window->OpenSceneByName(qe::RecordName("Back_2"));
    FinishTransition();
    ASSERT_EQ(TopScene(), "Back_2");
    EXPECT_EQ(Glows(), " ");
}

// --- the target search --------------------------------------------------------

struct SearchCase {
    const char* name;
    // Runs after the common reset and gets the emptied table of Back_1; tables of other scenes are
    // reached through the test object.
    std::function<void(HintTest&, TableScript&)> arrange;
    // What ShowHint returns. False stands both for a free hint and for nothing found, so the glows
    // have to tell these apart.
    bool used;
    const char* glows;  // "A B"
};

TEST_F(HintTest, TheSearchAsksItsQuestionsInOrder)
{
    const auto item = [](HintTest& t, const char* name) {
        qe::CSceneObject* object = t.Object(name);
        EXPECT_TRUE(t.Panel().GetInventory().AddItem(object, false));
        return object;
    };
    const SearchCase cases[] = {
        {"an arrow marker comes first and is free",
         [](HintTest& t, TableScript& a) {
             // The plain-click answer set beside the marker would count as a used hint, so false
             // and the marker's name show that the marker is asked first.
             t.Object("show_hint_here_b1")->ClearFlag(qe::ObjectHidden);
             a.direct[""] = t.Object("lever");
         },
         false, "show_hint_here_b1 "},
        {"a minigame's hint areas",
         [](HintTest& t, TableScript& a) {
             // A plain-click answer competes here too; both glows on the minigame's areas show
             // that it is not reached.
             a.minigames = 1;
             a.direct[""] = t.Object("lever");
         },
         true, "mg_hint mg_hint1"},
        {"a plain click marks the object's hint area", [](HintTest& t, TableScript& a) { a.direct[""] = t.Object("lever"); },
         true, "lever_hint "},
        {"a group without a hint area",
         [](HintTest& t, TableScript& a) { a.direct[""] = t.Object("chest"); }, true, "chest "},
        {"an object to take and put shows where it goes",
         [](HintTest& t, TableScript& a) {
             // For the object "tp_vase" the search goes on to ask about "Back_1/vase", the path
             // without the "tp_", and the answer to that gets the second glow.
             a.direct[""] = t.Object("tp_vase");
             a.direct["Back_1/vase"] = t.Object("shelf");
         },
         true, "tp_vase shelf"},
        {"an item usable here",
         [item](HintTest& t, TableScript& a) {
             item(t, "key");
             a.direct["Back_1/key"] = t.Object("door");
         },
         true, "door key"},
        {"the helper can act here",
         [](HintTest& t, TableScript& a) { a.direct["Back_1/pacan"] = t.Object("pacan"); }, true, " pacan"},
        {"the way to an ordinary scene is free",
         [](HintTest& t, TableScript& a) {
             // Two answers are needed: nearest says that Back_2 has something to do, and indirect
             // names the object here that leads there.
             a.nearest[""] = t.SceneNamed("Back_2");
             a.indirect[""] = t.Object("door");
         },
         false, "door "},
        {"the way into a close-up is free",
         [](HintTest& t, TableScript& a) {
             a.nearest[""] = t.SceneNamed("Box");
             a.indirect[""] = t.Object("door");
         },
         false, "door "},
        {"an item usable elsewhere is free",
         [item](HintTest& t, TableScript& a) {
             // The same pair of answers, now under the item's path. The key gets no second glow,
             // unlike when it can be used in this scene.
             item(t, "key");
             a.nearest["Back_1/key"] = t.SceneNamed("Hall");
             a.indirect["Back_1/key"] = t.Object("door");
         },
         false, "door "},
        {"the helper elsewhere is free",
         [](HintTest& t, TableScript& a) {
             a.nearest["Back_1/pacan"] = t.SceneNamed("Box");
             a.indirect["Back_1/pacan"] = t.Object("door");
         },
         false, "door "},
        {"a closed complex item with work inside is free",
         [](HintTest& t, TableScript&) {
             // The shelf stands for a closed item whose inside is the scene Box. Work found in
             // there lights the item itself, while the lid gets no glow.
             EXPECT_TRUE(t.Panel().GetInventory().AddComplexItem(t.Object("shelf"), "Box", false));
             t.Answers("Box").direct[""] = t.Object("lid", "Box");
         },
         false, " shelf"},
        {"an item for a closed complex item is free",
         [item](HintTest& t, TableScript&) {
             EXPECT_TRUE(t.Panel().GetInventory().AddComplexItem(t.Object("shelf"), "Box", false));
             item(t, "key");
             // TableScript gives an indirect answer only when the question is not direct-only, so
             // the key has to be asked about inside Box with that looser question.
             t.Answers("Box").indirect["Back_1/key"] = t.Object("lid", "Box");
         },
         false, " shelf"},
        {"nothing at all", [](HintTest&, TableScript&) {}, false, " "},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning over the tables empties them in place, so the script pointers the two scenes
        // already hold stay good. The marker, inventory and targets are put back as well, or one
        // case would leak into the next.
        Answers() = TableScript();
        Answers("Box") = TableScript();
        Object("show_hint_here_b1")->SetFlag(qe::ObjectHidden);
        Panel().GetInventory().Reset();
        Hint().ClearTargets();
        c.arrange(*this, Answers());
        EXPECT_EQ(Hint().ShowHint(), c.used);
        EXPECT_EQ(Glows(), c.glows);
        // Only the helper's answer shows the helper's glow.
        EXPECT_EQ(Hint().IsHelperGlowShown(), std::string(c.name) == "the helper can act here");
    }
}

TEST_F(HintTest, AnItemGlowsOnItsCellAndTheGlowLandsOnTheScreenPointOfItsUse)
{
    qe::CSceneObject* key = Object("key");
    ASSERT_TRUE(Panel().GetInventory().AddItem(key, false));
    Answers().direct["Back_1/key"] = Object("shelf");
    ASSERT_TRUE(Hint().ShowHint());
    // The key is the only item added here, so its cell is number 0.
    const bf::CPoint cell = Panel().GetInventory().ScrollToCell(0);
    EXPECT_EQ(Hint().GetGlowClip(true).GetPosition().x, static_cast<float>(cell.x));
    EXPECT_EQ(Hint().GetGlowClip(true).GetPosition().y, static_cast<float>(cell.y));
    const bf::CVector2 shelf = window->GetTopView().SceneToScreen(Object("shelf")->GetPosition());
    EXPECT_EQ(Hint().GetGlowClip(false).GetPosition().x, shelf.x);
    EXPECT_EQ(Hint().GetGlowClip(false).GetPosition().y, shelf.y);
}

TEST_F(HintTest, TheWayToAnOrdinarySceneIsShownAtItsNavigationArrow)
{
    Answers().nearest[""] = SceneNamed("Back_2");
    Answers().indirect[""] = Object("door");
    EXPECT_FALSE(Hint().ShowHint());
    // Arrow 0 is Back_1's arrow to Back_2 at scene point (1200, 400). The glow goes there,
    // although the indirect answer is the door at another place.
    ASSERT_EQ(Arrows().GetHintArrow(), 0);
    const bf::CVector2 arrow = window->GetTopView().SceneToScreen(bf::CVector2(1200, 400));
    EXPECT_EQ(Hint().GetGlowClip(false).GetPosition().x, arrow.x);
    EXPECT_EQ(Hint().GetGlowClip(false).GetPosition().y, arrow.y);
}

TEST_F(HintTest, TheItemPanelModeNeverLeadsOutToAnOrdinaryScene)
{
    Panel().PushMode(CGamePanel::ModeHogPanel);
    Answers().nearest[""] = SceneNamed("Back_2");
    Answers().indirect[""] = Object("door");
    EXPECT_FALSE(Hint().ShowHint());
    EXPECT_EQ(Glows(), " ");
    // No arrow is chosen either: in this mode the whole answer is dropped, not just its glow.
    EXPECT_EQ(Arrows().GetHintArrow(), -1);
    // Into a close-up it still leads.
    Answers().nearest[""] = SceneNamed("Box");
    EXPECT_FALSE(Hint().ShowHint());
    EXPECT_EQ(Glows(), "door ");
}

TEST_F(HintTest, ACloseupWithNothingToDoClosesAndTheSceneBelowIsAskedForFree)
{
    window->OpenSceneByName(qe::RecordName("Box"));
    // Waits at most 100 frames of 20 ms for the opening animation, so a close-up that never
    // settles cannot hang the test.
    for (int i = 0; i < 100 && window->GetSceneStack().GetCloseup(0).IsAnimating(); ++i)
        Frame(20);
    ASSERT_EQ(TopScene(), "Box");
    Answers("Back_1").direct[""] = Object("lever");
    // Called for its side effect: it installs an empty table on Box, so the close-up has nothing
    // to offer.
    Answers("Box");
    EXPECT_TRUE(Hint().OnClick(Button()));
    EXPECT_EQ(Hint().GetState(), CHint::Ready);
    // The click does not search the scene below at once. It starts closing the close-up and leaves
    // the search waiting until Back_1 is on top.
    EXPECT_TRUE(Hint().IsSearchPending());
    EXPECT_TRUE(window->GetSceneStack().GetCloseup(0).IsClosing());
    for (int i = 0; i < 200 && TopScene() == "Box"; ++i)
        Frame(20);
    ASSERT_EQ(TopScene(), "Back_1");
    Frame();
    EXPECT_FALSE(Hint().IsSearchPending());
    EXPECT_EQ(Glows(), "lever_hint ");
    EXPECT_EQ(Hint().GetState(), CHint::Ready);
    // The same lever costs a hint when it is asked for in Back_1 itself; reached this way it is
    // free.
    EXPECT_EQ(Profile().GetTotalHints(), 0);
}

// A glow never lands in the screen's top-left corner for want of a point:
// a group's glow goes to its first drawn part, and the way to a scene that
// no navigation arrow leads to is shown on the object that leads there.
TEST_F(HintTest, GlowsLandOnTheirObjectsNotInTheCorner)
{
    // This and the next helper both cut to whole pixels, so the two sides of a comparison are
    // rounded alike.
    const auto glowA = [this] {
        const bf::CVector2 p = Hint().GetGlowClip(false).GetPosition();
        return std::make_pair(int(p.x), int(p.y));
    };
    const auto screen = [this](const char* name) {
        const bf::CVector2 p = window->GetTopView().SceneToScreen(Object(name)->GetPosition());
        return std::make_pair(int(p.x), int(p.y));
    };
    Answers().direct[""] = Object("chest");
    ASSERT_TRUE(Hint().ShowHint());
    auto* chest = static_cast<qe::CGroupObject*>(Object("chest"));
    const bf::CVector2 body = window->GetTopView().SceneToScreen(chest->GetChildren().front()->GetPosition());
    EXPECT_EQ(glowA(), std::make_pair(int(body.x), int(body.y)));
    // Without this, the check above would also pass if both points came out as (0, 0).
    EXPECT_NE(glowA(), std::make_pair(0, 0));

    // Back_1's arrows lead to Back_2 and Hall; from Hall none leads
    // anywhere, so its way to Back_2 glows on its own door.
    window->OpenSceneByName(qe::RecordName("Hall"));
    FinishTransition();
    ASSERT_EQ(TopScene(), "Hall");
    // The table hands out Back_1's door for Hall, which has no objects of its own. Hall's view
    // turns its position into the expected screen point.
    Answers("Hall").nearest[""] = SceneNamed("Back_2");
    Answers("Hall").indirect[""] = Object("door");
    EXPECT_FALSE(Hint().ShowHint());
    EXPECT_EQ(Glows(), "door ");
    EXPECT_EQ(glowA(), screen("door"));
}

// A glow over a place in the scene goes when its object does (found,
// taken, or inside a group that was); a glow on an inventory cell stays
// though its item has left its scene.
TEST_F(HintTest, AGlowGoesWithTheObjectItMarks)
{
    auto* chest = static_cast<qe::CGroupObject*>(Object("chest"));
    qe::CSceneObject* body = chest->GetChildren().front().get();
    const struct {
        const char* what;
        qe::CSceneObject* marked;
        // The object that gets the flag. In the last case it is the group around the marked part,
        // whose own flags stay untouched.
        qe::CSceneObject* gone;
        int flag;
    } cases[] = {
        {"an item found", Object("lever"), Object("lever"), qe::ObjectCollected},
        {"a hidden group", chest, chest, qe::ObjectHidden},
        {"a part of a group found", body, chest, qe::ObjectCollected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Answers() = TableScript();
        Hint().ClearTargets();
        Answers().direct[""] = c.marked;
        ASSERT_TRUE(Hint().ShowHint());
        Frame();
        // The lever's glow sits on its hint area, so the flag is set on that area too; the group
        // and its part have none and are marked themselves.
        EXPECT_EQ(Hint().GetGlowTarget(false), c.marked == Object("lever") ? Object("lever_hint") : c.marked);
        if (c.marked == Object("lever"))
            Object("lever_hint")->SetFlag(c.flag);
        c.gone->SetFlag(c.flag);
        Frame();
        EXPECT_EQ(Glows(), " ");
        // Undone each time, since the last two cases use the same group.
        c.gone->ClearFlag(c.flag);
        Object("lever_hint")->ClearFlag(c.flag);
    }

    qe::CSceneObject* key = Object("key");
    ASSERT_TRUE(Panel().GetInventory().AddItem(key, false));
    Answers() = TableScript();
    Answers().direct["Back_1/key"] = Object("door");
    ASSERT_TRUE(Hint().ShowHint());
    key->SetFlag(qe::ObjectCollected);
    Frame();
    EXPECT_EQ(Glows(), "door key");
    // Hiding the door ends only the glow in the scene: the two glows are dropped one by one.
    Object("door")->SetFlag(qe::ObjectHidden);
    Frame();
    EXPECT_EQ(Glows(), " key");
}

} // namespace
} // namespace game::test
