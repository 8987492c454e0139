// The game's script commands on hand-built records, run in a play window
// on a fixture level: argument rules, lookups and reports, and what each
// command does to the panel, the scenes and the window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/app/CommandTable.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/PanelSupport.h"
#include "quest/GroupObject.h"
#include "quest/scripts/ScriptRecords.h"
#include "tests/play/CommandTestSupport.h"
#include "tests/play/PlayTestSupport.h"
#include "tests/quest/QuestTestSupport.h"

namespace game::test {
namespace {

// The observer installed in SetUp is a lambda that captures nothing, so the sounds it hears are
// gathered in this function-local static. It lives as long as the process and is shared by the
// tests here, which is why SetUp empties it.
std::vector<std::string>& Sounds()
{
    static std::vector<std::string> sounds;
    return sounds;
}

// The tests rely on details of this level. "S1" is where the game starts, "T1" is reached by a
// transition and "C1" opens as a close-up. "lamp" has an "__inv" child and "bare" has none,
// "mover" starts at a fractional offset, "mover_end" starts with an object flag set, "glow" is a
// clip, and the twenty fillers of "T1" are there to fill the strip. Renaming an object or changing
// an offset here breaks the numbers and messages expected below.
const char kLevel[] = R"(<quest>
  <Structure><level id="L1">
    <scene id="S1" guid="1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
    <scene id="T1" guid="2" flags="0" size="1366 768" work_area="0 0 1366 768"/>
    <scene id="C1" guid="3" flags="2" size="600 400" work_area="0 0 600 400"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <image id="key" guid="1a" image_id="plain" offset="100 100" size="10 10" hint="$215"/>
    <image id="coin" guid="1b" image_id="plain" offset="150 100" size="10 10"/>
    <group id="lamp" guid="1c"><image id="__inv" guid="1d" image_id="plain" offset="200 100" size="10 10"/></group>
    <group id="bare" guid="1e"><image id="body" guid="1f" image_id="plain" offset="250 100" size="10 10"/></group>
    <group id="flip" guid="1g">
      <image id="1" guid="1h" image_id="plain" offset="300 100" size="10 10"/>
      <image id="2" guid="1i" image_id="plain" offset="300 100" size="10 10"/>
      <image id="3" guid="1j" image_id="plain" offset="300 100" size="10 10"/>
    </group>
    <image id="mover" guid="1k" image_id="plain" offset="100.7 200.2" size="10 10" angle="0.5"/>
    <image id="mover_end" guid="1l" object_flags="2" image_id="plain" offset="400 500" size="10 10" angle="1.5"/>
    <clip id="glow" guid="1m" clip_id="none" offset="500 100" size="10 10"/>
  </objects>
  <scripts>
    <action_block guid="1x" id="uses" object="coin" active_object="key"><correct_commands><sequence><say text_id="1"/><add_task task="t"/><take object="key"/></sequence></correct_commands></action_block>
  </scripts></scene_content>
  <scene_content guid="2"><objects>
    <image id="tk_item" guid="2a" image_id="plain" offset="100 100" size="10 10"/>
    <image id="filler0" guid="2f0" image_id="plain" offset="200 300" size="10 10"/>
    <image id="filler1" guid="2f1" image_id="plain" offset="210 300" size="10 10"/>
    <image id="filler2" guid="2f2" image_id="plain" offset="220 300" size="10 10"/>
    <image id="filler3" guid="2f3" image_id="plain" offset="230 300" size="10 10"/>
    <image id="filler4" guid="2f4" image_id="plain" offset="240 300" size="10 10"/>
    <image id="filler5" guid="2f5" image_id="plain" offset="250 300" size="10 10"/>
    <image id="filler6" guid="2f6" image_id="plain" offset="260 300" size="10 10"/>
    <image id="filler7" guid="2f7" image_id="plain" offset="270 300" size="10 10"/>
    <image id="filler8" guid="2f8" image_id="plain" offset="280 300" size="10 10"/>
    <image id="filler9" guid="2f9" image_id="plain" offset="290 300" size="10 10"/>
    <image id="filler10" guid="2f10" image_id="plain" offset="300 300" size="10 10"/>
    <image id="filler11" guid="2f11" image_id="plain" offset="310 300" size="10 10"/>
    <image id="filler12" guid="2f12" image_id="plain" offset="320 300" size="10 10"/>
    <image id="filler13" guid="2f13" image_id="plain" offset="330 300" size="10 10"/>
    <image id="filler14" guid="2f14" image_id="plain" offset="340 300" size="10 10"/>
    <image id="filler15" guid="2f15" image_id="plain" offset="350 300" size="10 10"/>
    <image id="filler16" guid="2f16" image_id="plain" offset="360 300" size="10 10"/>
    <image id="filler17" guid="2f17" image_id="plain" offset="370 300" size="10 10"/>
    <image id="filler18" guid="2f18" image_id="plain" offset="380 300" size="10 10"/>
    <image id="filler19" guid="2f19" image_id="plain" offset="390 300" size="10 10"/>
  </objects></scene_content>
  <scene_content guid="3"><objects/></scene_content>
</quest>)";

// Runs single commands against a started game in "S1". A test builds a command with Run, steps it
// with UpdateUntilDone or by hand if it waits, then looks at the panel, the scene objects, the
// sound log and the recorded message boxes. The two logs add up within a test until TakeSounds or
// ClearRecordedMessageBoxes empties them.
class GameCommandsTest : public PlayFixture {
protected:
    // The order matters: the quest is loaded before the window is made, and the logs are emptied
    // after the game has started and run a frame. Tests that compare a whole log would otherwise
    // also see what the start left there.
    void SetUp() override
    {
        PlayFixture::SetUp();
        LoadQuest(kLevel);
        Make().StartGame(false);
        Frame();
        Sounds().clear();
        SetPanelSoundObserver([](const char* sound) { Sounds().push_back(sound); });
        platform::ClearRecordedMessageBoxes();
    }
    // The observer goes first, so nothing the base class does while shutting down is added to the
    // static log.
    void TearDown() override
    {
        SetPanelSoundObserver(nullptr);
        PlayFixture::TearDown();
    }
    // The result of FindScene is dereferenced unchecked, so the name must be a scene of kLevel.
    qe::CScene& Scene(const char* name = "S1") { return *window->GetQuest()->FindScene(qe::RecordName(name)); }
    qe::CSceneObject* Object(const char* name, const char* scene = "S1")
    {
        // The search is inside one scene, so an object of "T1" needs the second argument; a path
        // such as "T1/tk_item" is for the commands, not for this helper.
        return Scene(scene).FindObject(qe::RecordName(name));
    }
    CGamePanel& Panel() { return window->GetGamePanel(); }
    CInventory& Inventory() { return Panel().GetInventory(); }
    // The command of the record, built as its block builds it in S1.
    std::unique_ptr<qe::scripts::CCommandBase> Run(const char* name, const Arguments& arguments)
    {
        // The record's bytes are kept in the member because the command is created from a pointer
        // into them. The next Run replaces them. For a name that is not registered the result is
        // null.
        m_Record = Record(name, arguments);
        return qe::scripts::CCommandRegistry::GetInstance().Create(
            *reinterpret_cast<const qe::scripts::CCommandRecord*>(m_Record.data()), &Scene(), window.get());
    }
    // Updates a waiting command once a frame of ms until it is done; the
    // frames it took.
    int UpdateUntilDone(qe::scripts::CCommandBase& command, int ms, int limit = 1000)
    {
        // A command that is already done returns 0 frames. The limit ends the loop for a command
        // that never finishes, so the caller's check on the count fails instead of the test
        // hanging. Time is advanced before the update, so the first update already sees a step of
        // ms.
        int frames = 0;
        while (!command.IsDone() && frames < limit) {
            Advance(ms);
            command.Update();
            ++frames;
        }
        return frames;
    }
    static std::vector<std::string> Messages() { return qe::test::RecordedMessages(); }
    static std::vector<std::string> TakeSounds()
    {
        std::vector<std::string> sounds;
        // The swap hands over the log and leaves it empty, so each call gives the sounds since the
        // last one.
        sounds.swap(Sounds());
        return sounds;
    }

    std::vector<uint8_t> m_Record;
};

TEST_F(GameCommandsTest, EveryNameIsRegisteredExactlyAsWritten)
{
    const std::vector<CommandEntry>& table = GetCommandTable();
    // The size and both ends of the table are pinned, so adding, removing or moving a command at
    // either end means changing these numbers and names too.
    ASSERT_EQ(table.size(), 46u);
    EXPECT_STREQ(table.front().name, "take");
    EXPECT_STREQ(table.back().name, "ce_end");
    // Built with no arguments at all, a registered command must still come back as an object;
    // checking the arguments is the command's own task and does not make creation fail.
    for (const CommandEntry& entry : table)
        EXPECT_NE(Run(entry.name, {}), nullptr) << entry.name;
    // The lookup is case-sensitive: "Take" is not "take", gives null and is reported.
    EXPECT_EQ(Run("Take", {{"", "key"}}), nullptr);
    EXPECT_EQ(Messages().back(), "Error: Command is not registered: 'Take'");
}

// The cases share one strip, so their order counts: case n must land in cell n, and the checks
// after the loop use the cells of the fourth and fifth cases.
TEST_F(GameCommandsTest, TakeFillsTheStripAndHidesTheObject)
{
    struct Case {
        const char* command;
        Arguments arguments;
        const char* object;
        const char* scene;
        // True if the item is expected to be still arriving in its cell and the take sound to be
        // heard; here that holds for "take" and not for the silent, hog and complex forms.
        bool flies;
    };
    // The keys differ from case to case, and the made-up "a", "b" and "c" work as well: the first
    // value of take_complex is the close-up and the second the object. The second case takes an
    // object of a scene the player is not in, by its path.
    const Case cases[] = {
        {"take", {{"object", "key"}}, "key", "S1", true},
        {"take", {{"object", "T1/tk_item"}}, "tk_item", "T1", true},
        {"take_silent", {{"what", "coin"}}, "coin", "S1", false},
        {"take_hog", {{"", "lamp"}}, "lamp", "S1", false},
        {"take_complex", {{"a", "C1"}, {"b", "mover"}, {"c", "1"}}, "mover", "S1", false},
    };
    int count = 0;
    for (const Case& c : cases) {
        auto command = Run(c.command, c.arguments);
        ASSERT_TRUE(command->IsDone()) << c.command;
        qe::CSceneObject* object = Object(c.object, c.scene);
        ASSERT_EQ(Inventory().GetItem(count), object) << c.command;
        EXPECT_TRUE(object->HasFlag(qe::ObjectHidden)) << c.command;
        EXPECT_EQ(Inventory().GetCell(count).arriving, c.flies) << c.command;
        EXPECT_EQ(TakeSounds(), c.flies ? std::vector<std::string>{"take_to_hand"} : std::vector<std::string>{})
            << c.command;
        // The click is made between cases, and whatever sound it causes is thrown away, so the
        // next case compares a log of its own.
        Inventory().OnClick(bf::CPoint(0, 0));
        TakeSounds();
        ++count;
    }
    // Cell 3 belongs to "lamp". The item is the group itself, as the loop checked, but the picture
    // drawn for it is the group's "__inv" child.
    EXPECT_EQ(Inventory().GetCell(3).picture->GetName(), qe::RecordName("__inv"));
    qe::RecordName closeup;
    // Cell 4 is the "mover" taken with take_complex, which remembers "C1" as the scene to open for
    // it.
    EXPECT_TRUE(Inventory().GetComplexScene(4, closeup));
    EXPECT_EQ(closeup, qe::RecordName("C1"));
    EXPECT_TRUE(Messages().empty());
}

// Two kinds of failure are told apart: a wrong number of arguments or a missing key ends the
// command silently, while an object or collectible that can't be found is reported. Either way the
// command is done as soon as it is built and has changed nothing.
TEST_F(GameCommandsTest, WrongCountsAndMissingObjectsFinishAtOnce)
{
    struct Case {
        const char* command;
        Arguments arguments;
        // Null means that no message may appear.
        const char* message;
    };
    // A path into "T1" is refused by take_hog and move_object, although "take" accepts one.
    // Collection 0 and collection 6 are both out of range, since the ids in scripts start at 1. A
    // take_part whose render object is missing must not take its object either, which the check on
    // "key" after the loop covers.
    const Case cases[] = {
        {"take", {}, nullptr},
        {"take", {{"object", "key"}, {"object", "coin"}}, nullptr},
        {"take", {{"object", "nothing"}}, "Error: Object not found 'nothing'."},
        {"take_hog", {{"", "T1/tk_item"}}, "Error: Object not found 'T1/tk_item'."},
        {"take_to_cursor", {{"", "key"}}, nullptr},
        {"take_part", {{"object", "key"}, {"render_object", "gone"}}, "Error: Render Object not found 'gone'."},
        {"take_part", {{"render_object", "key"}}, nullptr},
        {"move_object", {{"object", "mover"}, {"move_to", "T1/tk_item"}, {"time", "1"}},
         "Error: Object not found 'T1/tk_item'."},
        {"collect", {{"col_id", "6"}, {"coin_id", "1"}}, "Error: Collectible 1 of collection 6 does not exist."},
        {"collect", {{"col_id", "0"}, {"coin_id", "3"}}, "Error: Collectible 3 of collection 0 does not exist."},
        {"collect", {{"coin_id", "3"}}, nullptr},
    };
    for (const Case& c : cases) {
        platform::ClearRecordedMessageBoxes();
        auto command = Run(c.command, c.arguments);
        EXPECT_TRUE(command->IsDone()) << c.command;
        // The whole list is compared, so a second message or an unexpected one fails too.
        EXPECT_EQ(Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.command;
    }
    EXPECT_EQ(Inventory().GetCount(), 0);
    EXPECT_FALSE(Object("key")->HasFlag(qe::ObjectHidden));
    EXPECT_TRUE(Panel().GetActiveObject().IsEmpty());
    // A fresh profile serves as the expected value: the refused collect commands must not have
    // marked an item.
    EXPECT_EQ(Profile().GetCollectionState(), CProfile().GetCollectionState());
}

// Both calls name the same object, so they meet in one cell: the first creates it with 1 of 3
// parts and the second raises it to 2. In the first call "gone" comes before "key" under the same
// key and must be ignored without a report.
TEST_F(GameCommandsTest, PartsCountUpAndTurnComplex)
{
    // Keys in either order, a repeated key's last value.
    Run("take_part", {{"total_parts", "3"}, {"render_object", "coin"}, {"object", "gone"}, {"object", "key"}});
    Run("take_part", {{"object", "key"}, {"render_object", "coin"}, {"total_parts", "3"}});
    ASSERT_EQ(Inventory().GetCount(), 1);
    EXPECT_EQ(Inventory().GetCell(0).partsCollected, 2);
    EXPECT_EQ(Inventory().GetCell(0).partsTotal, 3);
    EXPECT_TRUE(Object("coin")->HasFlag(qe::ObjectHidden));
    // The part is named by its scene path here. The cell holds 2 of 3 parts at this moment, and
    // the close-up is noted as pending.
    Run("set_part_complex", {{"miniscene", "C1"}, {"part_object", "S1/key"}});
    EXPECT_TRUE(Inventory().IsComplexPending(0));
    Run("replace_predmet", {{"object", "S1/key"}, {"replace", "S1/lamp"}});
    // The new picture is the group "lamp" itself, not its "__inv" child as when the group is
    // taken.
    EXPECT_EQ(Inventory().GetCell(0).picture, Object("lamp"));
}

// Taking has two effects, hiding the object and filling a cell, and the first must happen even if
// the second can't. A script that has taken an object then goes on with the scene in the state it
// expects.
TEST_F(GameCommandsTest, OnAFullStripTheTakenObjectStillLeavesTheScene)
{
    // Twenty items fill the strip; the fillers come from "T1" so that the objects of "S1" are all
    // still free for the cases.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Inventory().AddItem(Object(("filler" + std::to_string(i)).c_str(), "T1"), false));
    ASSERT_EQ(Inventory().GetCount(), 20);
    struct Case {
        const char* command;
        Arguments arguments;
        const char* object;
    };
    const Case cases[] = {
        {"take", {{"object", "key"}}, "key"},
        {"take_silent", {{"what", "coin"}}, "coin"},
        {"take_hog", {{"", "lamp"}}, "lamp"},
        {"take_complex", {{"a", "C1"}, {"b", "mover"}, {"c", "1"}}, "mover"},
    };
    for (const Case& c : cases) {
        platform::ClearRecordedMessageBoxes();
        auto command = Run(c.command, c.arguments);
        EXPECT_TRUE(command->IsDone()) << c.command;
        EXPECT_TRUE(Object(c.object)->HasFlag(qe::ObjectHidden)) << c.command << ": the item leaves the scene";
        // Exactly one report for each command. The log is emptied at the top of the loop, so
        // reports do not add up.
        EXPECT_EQ(Messages(), std::vector<std::string>{"Error: No free cells left in inventory."}) << c.command;
        EXPECT_EQ(Inventory().GetCount(), 20) << c.command;
        for (int i = 0; i < 20; ++i)
            EXPECT_NE(Inventory().GetItem(i), Object(c.object)) << c.command << ": no cell holds it";
    }

    // A part item of an object no cell holds finds no cell; both objects
    // still leave the scene.
    Run("take_part", {{"object", "flip"}, {"render_object", "bare"}, {"total_parts", "3"}});
    EXPECT_TRUE(Object("flip")->HasFlag(qe::ObjectHidden));
    EXPECT_TRUE(Object("bare")->HasFlag(qe::ObjectHidden));
    EXPECT_EQ(Inventory().GetCount(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(Inventory().GetItem(i), Object("flip")) << i;
    // A part of an object a cell holds counts up in that cell, full or not.
    const int before = Inventory().GetCell(5).partsCollected;
    Run("take_part", {{"object", "T1/filler5"}, {"render_object", "T1/tk_item"}, {"total_parts", "3"}});
    EXPECT_EQ(Inventory().GetCell(5).partsCollected, before + 1);
    EXPECT_EQ(Inventory().GetItem(5), Object("filler5", "T1"));
    EXPECT_EQ(Inventory().GetCount(), 20);
}

// The steps build on each other: the item at the cursor, the sound log and the hidden flags carry
// over from one command to the next.
TEST_F(GameCommandsTest, TheCursorTakesAndDropsItems)
{
    // With an empty first argument the second one's object itself becomes the item at the cursor,
    // and it leaves the scene.
    Run("take_to_cursor", {{"", ""}, {"", "key"}});
    EXPECT_EQ(Panel().GetActiveObject().GetItem(), Object("key"));
    EXPECT_TRUE(Object("key")->HasFlag(qe::ObjectHidden));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"take_to_hand"});
    // A group without an "__inv" child has no picture to show. It is reported, the sound is heard
    // all the same, and the cursor keeps the "key" it held. The list holds just this one message,
    // so the command before it reported nothing.
    Run("take_to_cursor", {{"", "bare"}, {"", "coin"}});
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Group 'bare' doesn't contain __inv child."});
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"take_to_hand"});
    EXPECT_EQ(Panel().GetActiveObject().GetItem(), Object("key"));
    // "remove" of an item held only at the cursor lets go of it; the scene
    // object stays hidden.
    Run("remove", {{"", "S1/key"}});
    EXPECT_TRUE(Panel().GetActiveObject().IsEmpty());
    EXPECT_TRUE(Object("key")->HasFlag(qe::ObjectHidden));
    // The picture comes from the first argument, here the "__inv" child of "lamp", while the
    // second names the object in the scene.
    Run("take_to_cursor", {{"", "lamp"}, {"", "mover"}});
    EXPECT_EQ(Panel().GetActiveObject().GetPicture()->GetName(), qe::RecordName("__inv"));
    Run("clear_active_object", {});
    EXPECT_TRUE(Panel().GetActiveObject().IsEmpty());
    // After clear_active_object the "mover" is visible in the scene, unlike the "key" after
    // "remove" above.
    EXPECT_FALSE(Object("mover")->HasFlag(qe::ObjectHidden));
    // An item of the strip leaves it.
    Run("take_silent", {{"", "coin"}});
    // The strip holds only "coin" now. Removing something it does not hold leaves the count at 1.
    Run("remove", {{"", "lamp.__inv"}});
    EXPECT_EQ(Inventory().GetCount(), 1);
    Run("remove", {{"", "coin"}});
    EXPECT_EQ(Inventory().GetCount(), 0);
}

// Ids in a script start at 1 and those of the profile at 0, so coin 5 of collection 2 is item 4 of
// collection 1.
TEST_F(GameCommandsTest, CollectMarksTheProfilesItem)
{
    Run("collect", {{"coin_id", "5"}, {"col_id", "2"}});
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"take_coll"});
    EXPECT_EQ(Profile().GetLastCollection(), 1);
    // The expected state is made by marking that one item in an empty profile, so an extra or a
    // wrong item shows up as a difference.
    CProfile probe;
    probe.CollectItem(1, 4);
    EXPECT_EQ(Profile().GetCollectionState(), probe.GetCollectionState());
}

TEST_F(GameCommandsTest, SceneFlowCommandsDriveTheWindow)
{
    // Two arguments are one too many, and the command does nothing: the top scene is still "S1".
    Run("open_scene", {{"", "T1"}, {"", "S1"}});
    EXPECT_EQ(TopScene(), "S1");
    Run("open_scene", {{"scene", "T1"}});
    // Opening an ordinary scene only starts a transition, which has to be run to its end before
    // "T1" is on top. The close-up "C1" further down is on top at once.
    FinishTransition();
    EXPECT_EQ(TopScene(), "T1");
    // An empty name closes nothing.
    Run("close_miniscene", {{"", ""}});
    EXPECT_EQ(TopScene(), "T1");
    Run("open_scene", {{"scene", "C1"}});
    EXPECT_EQ(TopScene(), "C1");
    Run("close_miniscene", {{"", "C1"}});
    // The close-up is not gone yet; the command only starts its closing.
    EXPECT_TRUE(window->GetSceneStack().GetCloseup(0).IsClosing());
    auto cut = Run("cut_scene", {{"id", "intro"}, {"extra", "x"}});
    EXPECT_FALSE(cut->IsDone());
    cut->Update();
    EXPECT_FALSE(cut->IsDone()) << "the fade to black comes first";
    // At most 10 frames of 200 ms, two seconds in all, so a cutscene that never ends fails the
    // check below instead of blocking the test.
    for (int i = 0; i < 10 && window->IsCutsceneActive(); ++i)
        Frame(200);
    // The command notices the end of the cutscene in its own update, so it needs one more after
    // the window is finished.
    cut->Update();
    EXPECT_TRUE(cut->IsDone());
    // Checked first, so that the flag set below can only come from complete_level.
    EXPECT_FALSE(window->IsLevelComplete());
    EXPECT_TRUE(Run("complete_level", {})->IsDone());
    EXPECT_TRUE(window->IsLevelComplete());
    EXPECT_TRUE(Run("no_blackout", {})->IsDone());
    EXPECT_TRUE(Run("no_scale", {})->IsDone());
    EXPECT_TRUE(Run("ce_end", {{"a", "b"}})->IsDone());
}

TEST_F(GameCommandsTest, FrameAnimationShowsEachFrameForItsTime)
{
    qe::CGroupObject& flip = *static_cast<qe::CGroupObject*>(Object("flip"));
    // Joins the names of the visible children: "1" while the first frame is shown, an empty string
    // when none is.
    auto shown = [&flip] {
        std::string frames;
        for (const auto& child : flip.GetChildren())
            frames += child->HasFlag(qe::ObjectHidden) ? "" : child->GetName().Chars();
        return frames;
    };
    auto forwards = Run("frame_anim", {{"group", "flip"}, {"count", "3"}, {"time", "100"}});
    // The first frame is shown when the command is built, before any update.
    EXPECT_EQ(shown(), "1");
    std::string seen;
    int frames = 0;
    // A paused frame (delta 0) changes nothing.
    Advance(0);
    forwards->Update();
    EXPECT_EQ(shown(), "1");
    while (!forwards->IsDone() && frames < 100) {
        Advance(16);
        forwards->Update();
        // A name is added only when the picture has changed since the last one noted, and "-"
        // stands for no visible frame. A run of 1, 1, 2, 3, nothing is noted as "123-".
        if (seen.empty() || seen.back() != (shown().empty() ? '-' : shown().back()))
            seen += shown().empty() ? "-" : shown();
        ++frames;
    }
    EXPECT_EQ(seen, "123-");
    // After 6 steps a frame has been shown for 96 ms, less than 100; after 7 it is 112. The 12 ms
    // left over are not carried on to the next frame: with a carry, 300 ms in all would be over
    // after 19 steps instead of 21.
    EXPECT_EQ(frames, 21);  // 7 frames of 16 ms for each of the three

    // Played backwards it starts on the last frame. A step as long as the frame time moves on by
    // one frame, so three updates end it with nothing shown.
    auto backwards = Run("frame_anim", {{"revers", "1"}, {"time", "16"}, {"count", "3"}, {"group", "flip"}});
    EXPECT_EQ(shown(), "3");
    EXPECT_EQ(UpdateUntilDone(*backwards, 16), 3);
    EXPECT_EQ(shown(), "");
    // With a count of 0 the first frame is still shown at the start, and the first update ends the
    // command.
    auto none = Run("frame_anim", {{"group", "flip"}, {"count", "0"}, {"time", "100"}});
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(UpdateUntilDone(*none, 16), 1);
    // Without a count and a time the command is done at once.
    EXPECT_TRUE(Run("frame_anim", {{"group", "flip"}})->IsDone());
}

TEST_F(GameCommandsTest, MovesAndTurnsEndOnTheirTarget)
{
    qe::CSceneObject* mover = Object("mover");
    qe::CSceneObject* target = Object("mover_end");
    // The time is given in seconds, so this move lasts 500 ms.
    auto move = Run("move_object", {{"object", "mover"}, {"move_to", "mover_end"}, {"time", "0.5"}});
    ASSERT_FALSE(move->IsDone());
    Advance(0);
    move->Update();
    // The "mover" lies at 100.7 in the level, but the move starts from the whole number 100. A
    // step of 0 ms leaves it there.
    EXPECT_FLOAT_EQ(mover->GetPosition().x, 100);
    // 25 steps of 10 ms are half of the time, and the motion is even: x is halfway from 100 to
    // 400, which is 250, and y halfway from 200 to 500, which is 350.
    for (int t = 0; t < 250; t += 10) {
        Advance(10);
        move->Update();
    }
    EXPECT_NEAR(mover->GetPosition().x, 250, 0.5);
    EXPECT_NEAR(mover->GetPosition().y, 350, 0.5);
    // 250 ms are left: 15 steps of 16 ms make 240, so the 16th passes the end, and the object is
    // put exactly on the target and not beyond it.
    EXPECT_EQ(UpdateUntilDone(*move, 16), 16);
    EXPECT_FLOAT_EQ(mover->GetPosition().x, 400);
    // At the end the two objects change places: the moved one is hidden and the target appears
    // where it arrived.
    EXPECT_TRUE(mover->HasFlag(qe::ObjectHidden));
    EXPECT_FALSE(target->HasFlag(qe::ObjectHidden));

    // Undoes that exchange, so the turn starts with the same visible object as the move did.
    mover->ClearFlag(qe::ObjectHidden);
    target->SetFlag(qe::ObjectHidden);
    auto turn = Run("rotate_object", {{"time", "2"}, {"move_to", "mover_end"}, {"object", "mover"}});
    for (int t = 0; t < 1000; t += 20) {
        Advance(20);
        turn->Update();
    }
    // 50 steps of 20 ms are half of the 2 seconds, so the angle is halfway from 0.5 to 1.5.
    EXPECT_NEAR(mover->GetAngle(), 1.0f, 1e-4);
    EXPECT_FALSE(turn->IsDone());

    // No time, a negative one, or a step too large to measure: the target at once.
    for (const char* time : {"0", "-1", "1e-45", "x"}) {
        mover->ClearFlag(qe::ObjectHidden);
        // A start away from the target, so that x 400 proves the object was moved in this round.
        mover->SetPosition(10, 10);
        target->SetFlag(qe::ObjectHidden);
        auto at = Run("move_object", {{"object", "mover"}, {"move_to", "mover_end"}, {"time", time}});
        EXPECT_TRUE(at->IsDone()) << time;
        EXPECT_FLOAT_EQ(mover->GetPosition().x, 400) << time;
        EXPECT_TRUE(mover->HasFlag(qe::ObjectHidden)) << time;
        EXPECT_FALSE(target->HasFlag(qe::ObjectHidden)) << time;
    }
}

// The name must belong to a clip. An image of that name is no match, and the report gives the id,
// the type that was wanted and the scene that was searched.
TEST_F(GameCommandsTest, PlayOnimStartsAClipAndReportsAnythingElse)
{
    auto play = Run("play_onim", {{"", "glow"}});
    EXPECT_TRUE(play->IsDone());
    EXPECT_TRUE(static_cast<qe::CClipObject*>(Object("glow"))->IsStarted());
    Run("play_onim", {{"", "key"}});
    // One message in all, so starting "glow" reported nothing.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Id: 'key'  Type: 'Clip'  Scene: 'S1'"), std::string::npos);
}

} // namespace
} // namespace game::test
