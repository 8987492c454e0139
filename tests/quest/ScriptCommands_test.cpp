// Script commands frame by frame: sequence and parallel trees, the built-in
// commands, object paths and the registry's errors.
#include <gtest/gtest.h>

#include "QuestTestSupport.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/scripts/AutoActionBlock.h"
#include "quest/scripts/ParallelCommand.h"

namespace qe::scripts {
namespace {

using test::Name;

// Trees in auto-action blocks that never run by themselves (each waits for
// an input that never completes); the tests build their trees directly.
const char kTrees[] = R"(<q>
  <Structure><level id="L1">
    <scene id="Hall" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
    <scene id="Yard" guid="2" size="800 600" work_area="0 0 800 600"/>
  </level></Structure>
  <scene_content guid="1">
    <objects>
      <image id="vase" guid="A" image_id="plain" offset="100 100" size="10 10"/>
      <image id="ghost" guid="B" object_flags="2" image_id="plain" offset="200 100" size="10 10"/>
      <image id="film" guid="C" image_id="strip" offset="300 100" size="10 10"/>
      <group id="shelf" guid="D"><image id="cup" guid="E" image_id="plain" offset="400 100" size="10 10"/></group>
    </objects>
    <scripts>
      <auto_action_block guid="a" id="swap"><commands><sequence><hide what="vase"/><show what="ghost"/></sequence></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
      <auto_action_block guid="b" id="two_sleeps"><commands><parallel><sleep t="500"/><sleep t="1000"/></parallel></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
      <auto_action_block guid="c" id="short_sleep"><commands><sleep t="0.05"/></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
      <auto_action_block guid="d" id="half_sleep"><commands><sleep t="0.5"/></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
      <auto_action_block guid="e" id="fade_out"><commands><hide what="vase" time="200"/></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
      <auto_action_block guid="f" id="fade_in"><commands><show what="ghost" time="100.9"/></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
      <auto_action_block guid="g" id="show_visible"><commands><show what="vase" time="100"/></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
      <auto_action_block guid="h" id="film"><commands><play_animation what="film"/></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
      <auto_action_block guid="i" id="film_given"><commands><play_animation what="film" time="30"/></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
      <auto_action_block guid="j" id="marks"><commands><sequence><mark m="1"/><wait n="2"/><mark m="2"/><mark m="3"/><wait n="1"/></sequence></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
      <auto_action_block guid="k" id="unknown"><commands><sequence><mark m="1"/><nope/><mark m="2"/></sequence></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
      <auto_action_block guid="l" id="bad_counts"><commands><parallel><sleep/><sleep a="1000" b="1000"/><hide/><play_sound/><stop_video a="x" b="y"/></parallel></commands><unblock_inputs><i guid="z"/></unblock_inputs></auto_action_block>
    </scripts>
  </scene_content>
  <scene_content guid="2"><objects>
    <group id="bench" guid="F"><image id="hat" guid="G" image_id="plain" offset="10 10" size="10 10"/></group>
    <image id="vase" guid="H" image_id="plain" offset="10 10" size="10 10"/>
  </objects></scene_content>
</q>)";

class ScriptCommandsTest : public test::ScriptFixture {
protected:
    // Building the quest runs none of the trees, since each block waits for GUID z, which no block
    // here has.
    void SetUp() override {
        ScriptFixture::SetUp();
        BuildScripts(kTrees);
    }
    // The tree of the auto-action block of that id, built now.
    std::unique_ptr<CCommandBase> Tree(const char* id) {
        // The cast holds because FindRecord walks only the records of the auto-action kind.
        const auto* record = static_cast<const CAutoActionBlockRecord*>(FindRecord(id));
        EXPECT_NE(record, nullptr) << id;
        // The tree is built for the Hall, so plain object names in it are looked up there. Instant
        // commands have already taken effect when this returns. The caller owns the tree and has
        // to update it by hand.
        return CCommandRegistry::GetInstance().Create(*record->GetCommands(), &SceneOf("Hall"), this);
    }
    const CBlockRecord* FindRecord(const char* id) {
        // The quest record begins four bytes into the script image. The Hall's scripts are the
        // first scene script in it.
        const auto* quest = reinterpret_cast<const CQuestScriptRecord*>(scriptImage.data() + 4);
        const CSceneScriptRecord* script = quest->GetFirstSceneScript();
        const CBlockRecord* block = script->GetFirstBlock(BlockAutoAction);
        // The walk is bounded by the block count, not by a null at the end, so the pointer must
        // not be used once the count is reached.
        for (int i = 0; i < script->GetBlockCount(BlockAutoAction); ++i, block = block->GetNext())
            if (block->m_Name == Name(id)) return block;
        return nullptr;
    }
    // The name has to exist in the Hall, because the result is dereferenced without a check.
    CSceneObject& Object(const char* name) { return *SceneOf("Hall").FindObject(Name(name)); }
    // Frames of ms each until the command is done; how many it took.
    int FramesUntilDone(CCommandBase& command, int ms, int limit = 100) {
        // Time moves first and the command is updated after it, so each update sees the frame just
        // added. A command that is already done gives 0. One that does not finish stops at the
        // limit instead of hanging the test.
        int frames = 0;
        while (!command.IsDone() && frames < limit) {
            Frame(ms);
            command.Update();
            ++frames;
        }
        return frames;
    }
};

// Both children are instant, so the whole sequence has run by the time Tree returns, without a
// single update.
TEST_F(ScriptCommandsTest, SequenceOfInstantCommandsCompletesAtConstruction) {
    const auto tree = Tree("swap");
    EXPECT_TRUE(tree->IsDone());
    EXPECT_TRUE(Object("vase").HasFlag(ObjectHidden));
    EXPECT_FALSE(Object("ghost").HasFlag(ObjectHidden));
    // Without a time there is no fade, and the alpha stays at -1, the value it also returns to
    // when a fade is over.
    EXPECT_EQ(Object("vase").GetAlpha(), -1);
}

TEST_F(ScriptCommandsTest, SequenceBuildsTheNextChildInTheFrameThePreviousOneFinishes) {
    const auto tree = Tree("marks");
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"mark 1"}));
    // The tree is mark, a two-frame wait, two marks and a one-frame wait. The first update only
    // uses up a frame of the wait. The second ends it, runs both marks and builds the last wait,
    // which takes the third.
    tree->Update();
    EXPECT_TRUE(TakeLog().empty());
    tree->Update();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"mark 2", "mark 3"})) << "instant children take no frame";
    EXPECT_FALSE(tree->IsDone());
    tree->Update();
    EXPECT_TRUE(tree->IsDone());
}

TEST_F(ScriptCommandsTest, ParallelIsDoneWithItsLongestChild) {
    const auto tree = Tree("two_sleeps");
    // The root element of this tree is the parallel command itself, so the cast needs no search.
    auto& parallel = static_cast<CParallelCommand&>(*tree);
    EXPECT_EQ(parallel.GetRunningCount(), 2);
    Frame(250);
    tree->Update();
    Frame(250);
    tree->Update();
    EXPECT_EQ(parallel.GetRunningCount(), 1) << "the 500 ms child goes as soon as it is done";
    // The clock stood at 500 ms, so this brings it to 999, one short of the longer sleep; the next
    // millisecond ends it.
    Frame(499);
    tree->Update();
    EXPECT_FALSE(tree->IsDone());
    Frame(1);
    tree->Update();
    EXPECT_TRUE(tree->IsDone());
}

TEST_F(ScriptCommandsTest, SleepBelowATenthIsInstantAndAHalfTakesOneUpdate) {
    EXPECT_TRUE(Tree("short_sleep")->IsDone());
    const auto half = Tree("half_sleep");
    EXPECT_FALSE(half->IsDone());
    // The frame is 0 ms long, so it is the update and not the passing of time that ends this
    // sleep.
    EXPECT_EQ(FramesUntilDone(*half, 0), 1);
}

TEST_F(ScriptCommandsTest, HideFadesOutAndShowFadesIn) {
    const auto hide = Tree("fade_out");
    // Building the fade already sets the alpha to its starting value, before any update.
    EXPECT_EQ(Object("vase").GetAlpha(), 1.0f);
    // Four frames of 25 ms are 100 of the 200 ms, which leaves the alpha at one half. The object
    // must not be flagged hidden before the fade has ended.
    for (int i = 0; i < 4; ++i) {
        Frame(25);
        hide->Update();
    }
    EXPECT_FLOAT_EQ(Object("vase").GetAlpha(), 0.5f);
    EXPECT_FALSE(Object("vase").HasFlag(ObjectHidden));
    Frame(150);  // more than remains: the fade stops at its end
    hide->Update();
    EXPECT_TRUE(hide->IsDone());
    EXPECT_TRUE(Object("vase").HasFlag(ObjectHidden));
    EXPECT_EQ(Object("vase").GetAlpha(), -1);

    const auto show = Tree("fade_in");
    EXPECT_FALSE(Object("ghost").HasFlag(ObjectHidden)) << "shown before the fade";
    EXPECT_EQ(Object("ghost").GetAlpha(), 0.0f);
    // A quarter of 100 ms gives exactly 0.25; the 100.9 written in the XML would give a little
    // less. The 75 ms that remain then take three more frames of 25.
    Frame(25);
    show->Update();
    EXPECT_FLOAT_EQ(Object("ghost").GetAlpha(), 0.25f) << "the time is truncated to 100 ms";
    EXPECT_EQ(FramesUntilDone(*show, 25), 3);
    EXPECT_EQ(Object("ghost").GetAlpha(), -1);
}

TEST_F(ScriptCommandsTest, ShowOnAVisibleObjectAndWrongArgumentCountsAreDoneAtOnce) {
    // The vase is already visible, so the 100 ms are not waited for and no fade starts.
    EXPECT_TRUE(Tree("show_visible")->IsDone());
    EXPECT_EQ(Object("vase").GetAlpha(), -1);
    // Every child of this parallel has too few or too many arguments. Each counts as done at once,
    // so the parallel is done too, and the hide without a target leaves the vase alone.
    EXPECT_TRUE(Tree("bad_counts")->IsDone());
    EXPECT_FALSE(Object("vase").HasFlag(ObjectHidden));
}

TEST_F(ScriptCommandsTest, PlayAnimationRestartsAnImageAndWaitsItsLengthOrTheGivenTime) {
    auto& film = static_cast<CImageObject&>(Object("film"));
    const auto own = Tree("film");
    EXPECT_FALSE(own->IsDone());
    // Four frames of 50 ms make up the 200 ms of the strip.
    EXPECT_EQ(FramesUntilDone(*own, 50), 4) << "the strip's 200 ms";
    const auto given = Tree("film_given");
    // The given 30 ms replace the length of the strip, so three frames of 10 are enough.
    EXPECT_EQ(FramesUntilDone(*given, 10), 3);
    EXPECT_GT(film.GetAnimationDuration(), 0);
}

// The unknown command stands between two marks. Both still run, so the sequence passes over it
// without stopping, and exactly one error is reported.
TEST_F(ScriptCommandsTest, UnknownCommandsAreSkippedWithAnError) {
    const auto tree = Tree("unknown");
    EXPECT_TRUE(tree->IsDone());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"mark 1", "mark 2"}));
    EXPECT_EQ(test::RecordedMessages(), (std::vector<std::string>{"Error: Command is not registered: 'nope'"}));
}

TEST_F(ScriptCommandsTest, RegisteringANameAgainKeepsTheSecondFactory) {
    auto& registry = CCommandRegistry::GetInstance();
    // The registry is a single object shared by all tests, so the usual factory has to be put back
    // below, or later tests would open scenes where they expect marks.
    registry.Register("mark", &CCommandRegistry::Make<test::OpenSceneCommand>);
    // The tree is dropped as soon as it is built. Only its first child has run by then, because
    // the two-frame wait holds back the other marks.
    Tree("marks");
    registry.Register("mark", &CCommandRegistry::Make<test::MarkCommand>);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"open 1"}));
}

TEST_F(ScriptCommandsTest, ObjectPaths) {
    // The lookup is a method of a command, so one is needed; this one is done at once and touches
    // no object. Being built for the Hall, it resolves a path without a scene there.
    const auto command = Tree("short_sleep");
    CScene& yard = SceneOf("Yard");
    // A slash separates the scene from the object and a dot the group from its child. Both scenes
    // have a "vase", so comparing the pointers shows which scene was searched. "vase.cup" finds
    // nothing because the vase is an image and has no children.
    const struct {
        const char* path;
        CSceneObject* expected;
    } cases[] = {
        {"vase", &Object("vase")},
        {"Yard/vase", yard.FindObject(Name("vase"))},
        {"Yard/bench.hat", static_cast<CGroupObject*>(yard.FindObject(Name("bench")))->FindChild(Name("hat"))},
        {"shelf.cup", static_cast<CGroupObject&>(Object("shelf")).FindChild(Name("cup"))},
        {"Nowhere/vase", nullptr},
        {"missing", nullptr},
        {"vase.cup", nullptr},
        {"shelf.missing", nullptr},
    };
    // The first four expected pointers must be real objects; otherwise a failed lookup on both
    // sides would compare null with null and pass.
    for (int i = 0; i < 4; ++i) ASSERT_NE(cases[i].expected, nullptr) << cases[i].path;
    for (const auto& c : cases) EXPECT_EQ(command->FindTarget(c.path), c.expected) << c.path;
}

} // namespace
} // namespace qe::scripts
