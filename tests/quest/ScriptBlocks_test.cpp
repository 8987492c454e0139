// The script blocks over a quest built from XML: each kind's inputs,
// conditions, completion and the notices to its successors, with the game's
// commands recorded.
#include <gtest/gtest.h>

#include "QuestTestSupport.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "quest/scripts/ActionBlock.h"
#include "quest/scripts/AutoActionBlock.h"
#include "quest/scripts/CycleBlock.h"
#include "quest/scripts/EnvironmentBlock.h"
#include "quest/scripts/GroupBlock.h"
#include "quest/scripts/OrBlock.h"
#include "quest/scripts/SceneBlock.h"
#include "quest/scripts/SceneEventBlock.h"

namespace qe::scripts {
namespace {

using Log = std::vector<std::string>;

// The hall and its close-up; objects side by side, 10 x 10 each.
const char kScenes[] = R"(
  <Structure><level id="L1">
    <scene id="Hall" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
    <scene id="Box" guid="2" flags="2" size="400 300" work_area="0 0 400 300"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <image id="key" guid="A" image_id="plain" offset="100 100" size="10 10"/>
    <image id="door" guid="B" image_id="plain" offset="200 100" size="10 10"/>
    <image id="chest" guid="C" image_id="plain" offset="300 100" size="10 10"/>
  </objects>)";

// Completes the fragment in kScenes, which stops after the Hall's objects with its scene_content
// element still open. The Hall's script blocks go in first and the element is closed behind them;
// then comes the Box with its single object, the lid, and the blocks given in rest. A change to
// the end of kScenes therefore has to be matched here, or the XML no longer nests.
std::string Quest(const std::string& hallScripts, const std::string& rest = "") {
    // The chain starts from a std::string because two plain character arrays cannot be joined with
    // +.
    return std::string("<q>") + kScenes + "<scripts>" + hallScripts + "</scripts></scene_content>" +
           "<scene_content guid=\"2\"><objects><image id=\"lid\" guid=\"D\" image_id=\"plain\" offset=\"50 50\" "
           "size=\"10 10\"/></objects><scripts>" +
           rest + "</scripts></scene_content></q>";
}

class ScriptBlocksTest : public test::ScriptFixture {};

// Taking the key makes the door's block active; the key used too early runs
// the incorrect tree, another item its section, and the right use the
// correct tree, which completes the block after its two-frame wait.
const char kDoor[] = R"(
  <action_block guid="a" id="take_key" object="key" active_object="">
    <correct_commands><mark text="took_key"/></correct_commands>
  </action_block>
  <action_block guid="b" id="open_door" object="door" active_object="key">
    <condition_inputs><input guid="a"/></condition_inputs>
    <correct_commands><sequence><mark text="door"/><wait n="2"/></sequence></correct_commands>
    <incorrect_commands><mark text="too_early"/></incorrect_commands>
    <commands active_object="lamp"><mark text="lamp"/></commands>
  </action_block>
  <auto_action_block guid="c" id="after_door">
    <commands><mark text="after"/></commands>
    <unblock_inputs><input guid="b"/></unblock_inputs>
  </auto_action_block>)";

// Walks two chained blocks from the first update to their reset. take_key has no condition inputs,
// while open_door needs GUID a, which is take_key, to complete first.
TEST_F(ScriptBlocksTest, ActionBlockConditionsIncorrectOtherItemAndCompletion) {
    BuildScripts(Quest(kDoor));
    auto& take = BlockNamed<CActionBlock>("take_key");
    auto& door = BlockNamed<CActionBlock>("open_door");
    // Blocks without conditions are made active by an update, not by building the quest, so the
    // same click works only after the Step below.
    EXPECT_FALSE(Use("Hall", "key")) << "nothing is active before the first update";
    Step();
    EXPECT_TRUE(take.IsActive());
    EXPECT_FALSE(door.IsActive());

    // The door is not active yet, but it still answers these clicks. The key is its right item, so
    // with GUID a incomplete the incorrect tree runs. The lamp has a section of its own that does
    // not depend on the conditions. The coin has neither, so the click is refused and leaves
    // nothing in the log.
    EXPECT_TRUE(Use("Hall", "door", "key"));
    EXPECT_TRUE(Use("Hall", "door", "lamp"));
    EXPECT_FALSE(Use("Hall", "door", "coin"));
    EXPECT_EQ(TakeLog(), (Log{"mark too_early", "mark lamp"}));
    EXPECT_FALSE(door.IsDone());

    EXPECT_TRUE(Use("Hall", "key"));
    EXPECT_TRUE(take.IsDone()) << "an instant tree completes within the click";
    // The notice from take_key reaches the door inside the same click; no Step is needed between
    // them.
    EXPECT_TRUE(door.IsActive());
    EXPECT_FALSE(Use("Hall", "key")) << "done";

    EXPECT_TRUE(Use("Hall", "door", "key"));
    EXPECT_EQ(TakeLog(), (Log{"mark took_key", "mark door"}));
    // While its correct tree runs the door is neither active nor done, so a test of IsActive alone
    // cannot tell a running block from a finished one.
    EXPECT_FALSE(door.IsActive());
    EXPECT_TRUE(runtime->IsBusy());
    EXPECT_FALSE(Use("Hall", "door", "lamp")) << "no click while a tree runs";
    // The tree waits two frames: after this Step one remains, and the next one completes the
    // block.
    Step();
    EXPECT_FALSE(door.IsDone());
    Step();
    EXPECT_TRUE(door.IsDone());
    EXPECT_EQ(TakeLog(), (Log{"mark after"})) << "the successor ran when the door completed";
    EXPECT_FALSE(runtime->IsBusy());

    // Both blocks are reset. The door must not count the earlier completion of take_key, so after
    // the update only take_key, which has no conditions, is active again.
    door.Reset();
    take.Reset();
    Step();
    EXPECT_FALSE(door.IsActive()) << "reset forgets the conditions";
    EXPECT_TRUE(take.IsActive());
}

// Two independent blocks: one whose tree names a command nobody registered, and one that is
// blocked and unblocked by hand.
TEST_F(ScriptBlocksTest, ActionBlockBlockedAndUnregisteredTree) {
    BuildScripts(Quest(R"(
      <action_block guid="a" id="take_key" object="key" active_object="">
        <correct_commands><no_such_command/></correct_commands>
      </action_block>
      <action_block guid="b" id="door" object="door" active_object="">
        <correct_commands><mark text="door"/></correct_commands>
      </action_block>)"));
    Step();
    auto& take = BlockNamed<CActionBlock>("take_key");
    auto& door = BlockNamed<CActionBlock>("door");
    // The click counts as handled although its tree could not be built. The failure shows only in
    // the recorded message, and the runtime must not stay busy for a tree that does not exist.
    EXPECT_TRUE(Use("Hall", "key"));
    EXPECT_EQ(test::RecordedMessages(), (std::vector<std::string>{"Error: Command is not registered: 'no_such_command'"}));
    EXPECT_TRUE(take.IsActive()) << "a tree that cannot be built leaves the block usable";
    EXPECT_FALSE(runtime->IsBusy());
    EXPECT_EQ(ScriptOf("Hall").GetActiveActionBlockCount(), 2);

    // Blocking takes effect at once: the scene's count of active blocks falls from 2 to 1 without
    // an update, and Unblock below makes the door clickable again just as directly.
    door.Block();
    EXPECT_FALSE(door.IsActive());
    EXPECT_EQ(ScriptOf("Hall").GetActiveActionBlockCount(), 1);
    EXPECT_FALSE(Use("Hall", "door"));
    door.Unblock();
    EXPECT_TRUE(Use("Hall", "door"));
    EXPECT_EQ(TakeLog(), (Log{"mark door"}));
}

// The door reacts to clicks and coins until its block inputs lock it; its
// unblock inputs open it again.
TEST_F(ScriptBlocksTest, EnvironmentBlockLocksAndUnlocksAgainAndAgain) {
    // Key and chest stand for the two kinds of input: the key completes GUID a, which opens the
    // door's block, and the chest completes GUID b, which locks it. The auto action listens to the
    // door's block itself, so it shows when the knock has been reported as finished.
    BuildScripts(Quest(R"(
      <action_block guid="a" id="unlock" object="key" active_object=""><correct_commands><mark text="u"/></correct_commands></action_block>
      <action_block guid="b" id="lock" object="chest" active_object=""><correct_commands><mark text="l"/></correct_commands></action_block>
      <environment_block guid="e" id="knock" object="door">
        <unblock_inputs><i guid="a"/></unblock_inputs>
        <block_inputs><i guid="b"/></block_inputs>
        <commands><sequence><mark text="knock"/><wait n="1"/></sequence></commands>
        <commands active_object="coin"><mark text="coin"/></commands>
      </environment_block>
      <auto_action_block guid="f" id="heard">
        <commands><mark text="heard"/></commands>
        <unblock_inputs><i guid="e"/></unblock_inputs>
      </auto_action_block>)"));
    Step();
    auto& unlock = BlockNamed<CActionBlock>("unlock");
    auto& lock = BlockNamed<CActionBlock>("lock");
    EXPECT_FALSE(Use("Hall", "door")) << "locked until its unblock inputs complete";
    EXPECT_TRUE(Use("Hall", "key"));
    EXPECT_TRUE(Use("Hall", "door"));
    EXPECT_FALSE(Use("Hall", "door", "coin")) << "busy while the knock runs";
    // This update ends the one-frame wait of the knock, which frees the runtime for the coin and
    // sends the notice that runs "heard".
    Step();
    EXPECT_TRUE(Use("Hall", "door", "coin"));
    EXPECT_FALSE(Use("Hall", "door", "lamp"));
    // "heard" stands after the knock and before the coin, and only once, although the door's block
    // ran a second tree for the coin.
    EXPECT_EQ(TakeLog(), (Log{"mark u", "mark knock", "mark heard", "mark coin"}));

    // The chest's tree is instant, so the lock is already in force for the click on the next line.
    EXPECT_TRUE(Use("Hall", "chest"));
    EXPECT_FALSE(Use("Hall", "door"));
    // A finished action block refuses further clicks, so it has to be reset and made active by an
    // update before the key can complete it a second time. The same is done with the lock below.
    unlock.Reset();
    Step();
    EXPECT_TRUE(Use("Hall", "key"));
    EXPECT_TRUE(Use("Hall", "door", "coin")) << "unlocked once more";
    lock.Reset();
    Step();
    EXPECT_TRUE(Use("Hall", "chest"));
    EXPECT_FALSE(Use("Hall", "door", "coin")) << "and locked once more";
}

// A link with pre-open and post-open trees: the phases in turn, the busy
// count held by the trees only, the successors told at the end, and the
// link shown again only while it is available.
TEST_F(ScriptBlocksTest, SceneLinkPhasesAndAvailability) {
    // Two links out of the Hall: to_box has both trees and can be locked by GUID x, plain_link has
    // neither trees nor inputs. GUID p marks the moment at which to_box reports its completion.
    BuildScripts(Quest(R"(
      <scene_block guid="h" id="to_box" object="chest" scene="Box">
        <block_inputs><i guid="x"/></block_inputs>
        <preopen_commands><sequence><mark text="pre"/><wait n="1"/></sequence></preopen_commands>
        <postopen_commands><sequence><mark text="post"/><wait n="1"/></sequence></postopen_commands>
      </scene_block>
      <scene_block guid="k" id="plain_link" object="door" scene="Box"/>
      <auto_action_block guid="p" id="arrived">
        <commands><mark text="arrived"/></commands>
        <unblock_inputs><i guid="h"/></unblock_inputs>
      </auto_action_block>
      <action_block guid="x" id="jam" object="key" active_object=""><correct_commands><mark text="jam"/></correct_commands></action_block>)"));
    Step();
    auto& link = BlockNamed<CSceneBlock>("to_box");
    auto& plain = BlockNamed<CSceneBlock>("plain_link");
    // A link that has block inputs but no unblock inputs is available from the start, so both are
    // counted.
    EXPECT_EQ(ScriptOf("Hall").GetSceneLinkCount(), 2);
    EXPECT_TRUE(Use("Hall", "chest"));
    EXPECT_EQ(link.GetPhase(), CSceneBlock::PhasePreOpen);
    EXPECT_EQ(ScriptOf("Hall").GetSceneLinkCount(), 1) << "withdrawn while it runs";
    // One update does three things in order: it ends the pre-open wait, opens the Box and starts
    // the post-open tree. That is why the phase is already PhasePostOpen and "mark post" has been
    // logged.
    Step();
    EXPECT_EQ(link.GetPhase(), CSceneBlock::PhasePostOpen);
    EXPECT_EQ(snapshots, 1) << "the pre-open tree's release";
    Step();
    EXPECT_EQ(link.GetPhase(), CSceneBlock::PhaseIdle);
    // The successor's mark comes last: the notice waits for the post-open tree and is not sent
    // when the scene opens.
    EXPECT_EQ(TakeLog(), (Log{"mark pre", "open Box", "mark post", "mark arrived"}));
    EXPECT_EQ(ScriptOf("Hall").GetSceneLinkCount(), 2);
    EXPECT_FALSE(runtime->IsBusy());

    // Locked while its post-open tree runs: not shown again at the end.
    EXPECT_TRUE(Use("Hall", "chest"));
    Step();
    EXPECT_EQ(link.GetPhase(), CSceneBlock::PhasePostOpen);
    // The block is run directly because a click would be refused while the post-open tree holds
    // the runtime. Its instant tree completes GUID x at once, which locks the link in the middle
    // of its run.
    BlockNamed("jam").Execute();
    Step();
    // The lock does not cut the running tree short: the link still goes back to PhaseIdle, but it
    // is no longer available and the count stays at 1.
    EXPECT_EQ(link.GetPhase(), CSceneBlock::PhaseIdle);
    EXPECT_FALSE(link.IsAvailable());
    EXPECT_EQ(ScriptOf("Hall").GetSceneLinkCount(), 1);
    EXPECT_FALSE(Use("Hall", "chest"));

    // Without trees the scene opens within the click and nothing is held.
    TakeLog();
    // The snapshot count is compared with its value before the click, as the runs above have
    // already raised it.
    const int before = snapshots;
    EXPECT_TRUE(Use("Hall", "door"));
    EXPECT_EQ(TakeLog(), (Log{"open Box"}));
    EXPECT_FALSE(runtime->IsBusy());
    EXPECT_EQ(snapshots, before);
    EXPECT_EQ(plain.GetPhase(), CSceneBlock::PhaseIdle);
    EXPECT_TRUE(plain.IsAvailable());
    EXPECT_EQ(ScriptOf("Hall").GetSceneLinkCount(), 1) << "the plain link is shown again after opening";
}

// "second" needs both GUID a and GUID x. The first is completed by the first update, the other
// only by the key, which leaves time to block it in between.
TEST_F(ScriptBlocksTest, AutoActionRunsWhenUnblockedAndNotBlocked) {
    BuildScripts(Quest(R"(
      <auto_action_block guid="a" id="first"><commands><mark text="first"/></commands></auto_action_block>
      <auto_action_block guid="b" id="second">
        <commands><mark text="second"/></commands>
        <unblock_inputs><i guid="a"/><i guid="x"/></unblock_inputs>
      </auto_action_block>
      <auto_action_block guid="c" id="empty"><unblock_inputs><i guid="b"/></unblock_inputs></auto_action_block>
      <action_block guid="x" id="press" object="key" active_object=""><correct_commands><mark text="press"/></correct_commands></action_block>)"));
    auto& second = BlockNamed<CAutoActionBlock>("second");
    Step();
    EXPECT_EQ(TakeLog(), (Log{"mark first"})) << "the first update runs a block without unblock inputs";
    // Blocked before its last input arrives. The key then completes the inputs without running the
    // block, and that fact must be kept until Unblock.
    second.Block();
    EXPECT_TRUE(Use("Hall", "key"));
    EXPECT_EQ(TakeLog(), (Log{"mark press"})) << "blocked when its inputs complete";
    // Nothing but this call is needed to run the tree: the inputs are already complete, so the
    // block does not wait for another update.
    second.Unblock();
    EXPECT_EQ(TakeLog(), (Log{"mark second"}));
    EXPECT_TRUE(second.IsDone());
    EXPECT_TRUE(BlockNamed<CAutoActionBlock>("empty").IsDone()) << "a block without commands completes at once";
}

// The opening of the box fires its open block once (it has a tree) and its
// tree-less close block at every closing.
TEST_F(ScriptBlocksTest, SceneEventBlocks) {
    // The blocks are passed as the second argument, so they belong to the Box and react to its
    // opening and closing, not to the Hall's.
    BuildScripts(Quest("", R"(
      <scene_event_block guid="a" id="opened" event="open"><commands><mark text="opened"/></commands></scene_event_block>
      <scene_event_block guid="b" id="closed" event="close"/>
      <auto_action_block guid="c" id="count"><commands><mark text="closed"/></commands><unblock_inputs><i guid="b"/></unblock_inputs></auto_action_block>)"));
    Step();
    CScene& box = SceneOf("Box");
    box.Enter();
    box.Leave(true);
    EXPECT_EQ(TakeLog(), (Log{"mark opened", "mark closed"}));
    // The counting block is done after one run. Without this reset the second closing would leave
    // no mark, even though the close block fires.
    BlockNamed("count").Reset();
    box.Enter();
    box.Leave(true);
    EXPECT_EQ(TakeLog(), (Log{"mark closed"})) << "the open block ran once, the close block fires again";
    EXPECT_TRUE(BlockNamed<CSceneEventBlock>("opened").IsDone());
    // The close block does not stay done after firing, which is what lets it fire at the next
    // closing.
    EXPECT_FALSE(BlockNamed<CSceneEventBlock>("closed").IsDone());
}

// Either of two action blocks may complete the or block; the auto action behind it shows how often
// it reported.
TEST_F(ScriptBlocksTest, OrBlockCompletesOnTheFirstInput) {
    BuildScripts(Quest(R"(
      <action_block guid="a" id="one" object="key" active_object=""><correct_commands><mark text="one"/></correct_commands></action_block>
      <action_block guid="b" id="two" object="door" active_object=""><correct_commands><mark text="two"/></correct_commands></action_block>
      <or_block guid="o" id="either"><inputs><i guid="a"/><i guid="b"/></inputs></or_block>
      <auto_action_block guid="c" id="then"><commands><mark text="then"/></commands><unblock_inputs><i guid="o"/></unblock_inputs></auto_action_block>)"));
    Step();
    auto& either = BlockNamed<COrBlock>("either");
    // The first input completes while the or block is blocked. It is remembered, and Unblock
    // completes the block without a further click.
    either.Block();
    EXPECT_TRUE(Use("Hall", "key"));
    EXPECT_FALSE(either.IsDone()) << "blocked";
    either.Unblock();
    EXPECT_TRUE(either.IsDone());
    EXPECT_TRUE(Use("Hall", "door"));
    // "then" stands between the two clicks, because the notice went out at Unblock, and it does
    // not appear again after the second input.
    EXPECT_EQ(TakeLog(), (Log{"mark one", "mark then", "mark two"})) << "the second input changes nothing";
}

// A group with unblock inputs blocks its members (in any scene) from the
// start; its unblock inputs free them and its block inputs block them again.
TEST_F(ScriptBlocksTest, GroupBlocksAndUnblocksItsMembers) {
    // The group takes its members in two ways: "m" is written inside a column, while "n" is only
    // named by its GUID and lives in the Box.
    BuildScripts(Quest(R"(
      <action_block guid="a" id="free" object="key" active_object=""><correct_commands><mark text="free"/></correct_commands></action_block>
      <action_block guid="b" id="stop" object="chest" active_object=""><correct_commands><mark text="stop"/></correct_commands></action_block>
      <group guid="g" id="grp">
        <unblock_inputs><i guid="a"/></unblock_inputs>
        <block_inputs><i guid="b"/></block_inputs>
        <column><action_block guid="m" id="member" object="door" active_object=""><correct_commands><mark text="m"/></correct_commands></action_block></column>
        <column><i guid="n"/><i guid="nothing"/></column>
      </group>)",
                       R"(<action_block guid="n" id="far" object="lid" active_object=""><correct_commands><mark text="far"/></correct_commands></action_block>)"));
    Step();
    auto& group = BlockNamed<CGroupBlock>("grp");
    // Three GUIDs are listed and two blocks result: "m" and "n" are kept, "nothing" is dropped.
    ASSERT_EQ(group.GetMembers().size(), 2u) << "a member GUID without block is passed over";
    EXPECT_TRUE(group.IsLocked());
    EXPECT_FALSE(Use("Hall", "door"));
    // The lock reaches the member in the Box too, so it is not limited to the scene that holds the
    // group.
    EXPECT_FALSE(Use("Box", "lid"));
    EXPECT_TRUE(Use("Hall", "key"));
    EXPECT_TRUE(BlockNamed<CActionBlock>("member").IsActive());
    EXPECT_TRUE(Use("Box", "lid"));
    EXPECT_TRUE(Use("Hall", "chest"));
    // "member" has not been used before, so the refusal can only come from the group's lock and
    // not from the block being done.
    EXPECT_FALSE(Use("Hall", "door"));
    EXPECT_EQ(TakeLog(), (Log{"mark free", "mark far", "mark stop"}));
}

// A cycle fires at the first update, and when its loop input completes it
// resets its members (a done member is ready again) and fires again.
TEST_F(ScriptBlocksTest, CycleRestartsItsMembers) {
    // The blocks form a ring: the cycle, GUID y, is the condition of "round", "round" is the
    // condition of "end", and "end" is the loop input of the cycle. The second cycle has no loop
    // blocks and shares "round" as a member; it must not disturb the ring.
    BuildScripts(Quest(R"(
      <cycle guid="y" id="loop">
        <loop_blocks><i guid="b"/></loop_blocks>
        <column>
          <action_block guid="a" id="round" object="key" active_object="">
            <condition_inputs><i guid="y"/></condition_inputs>
            <correct_commands><mark text="round"/></correct_commands>
          </action_block>
          <action_block guid="b" id="end" object="door" active_object="">
            <condition_inputs><i guid="a"/></condition_inputs>
            <correct_commands><mark text="end"/></correct_commands>
          </action_block>
        </column>
      </cycle>
      <cycle guid="z" id="idle"><column><i guid="a"/></column></cycle>)"));
    Step();
    auto& round = BlockNamed<CActionBlock>("round");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(round.IsActive()) << i;
        EXPECT_TRUE(Use("Hall", "key"));
        // Within one round the block stays done; only the restart makes it usable again.
        EXPECT_FALSE(Use("Hall", "key"));
        // This click closes the ring: GUID b completes, the cycle resets its members and fires,
        // and "round" is active again for the next pass without a Step.
        EXPECT_TRUE(Use("Hall", "door"));
    }
    EXPECT_TRUE(round.IsActive());
    EXPECT_EQ(TakeLog(), (Log{"mark round", "mark end", "mark round", "mark end"}));
}

// A round whose only block is an instant auto action started by the cycle:
// each restart finishes the round again at once. The restart asked for
// during a restart runs at the next update (one round per frame), and it is
// kept in a saved state, so the loop goes on after a load.
TEST_F(ScriptBlocksTest, CycleWithAnInstantRoundRestartsOncePerUpdate) {
    // The XML is kept in a variable because the quest is built from it twice, the second time to
    // receive the saved state.
    const std::string xml = Quest(R"(
      <cycle guid="y" id="loop">
        <loop_blocks><i guid="t"/></loop_blocks>
        <column>
          <auto_action_block guid="t" id="tick">
            <commands><mark text="tick"/></commands>
            <unblock_inputs><i guid="y"/></unblock_inputs>
          </auto_action_block>
        </column>
      </cycle>)");
    BuildScripts(xml);
    Step();
    // Only the presence of a mark is checked here, not the number; from the next update on it must
    // be exactly one per Step.
    EXPECT_FALSE(TakeLog().empty()) << "the first round ran";
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_EQ(TakeLog(), (Log{"mark tick"})) << i;
    }

    CStateWriter writer;
    // The buffer is sized from the quest before the state is written into it.
    writer.Allocate(quest->GetStateSize());
    quest->SaveState(writer);
    const std::vector<uint8_t> state(writer.GetData(), writer.GetData() + writer.GetLength());
    BuildScripts(xml);
    // The state goes into a freshly built quest of the same XML, and the scripts are activated
    // only after it has been loaded.
    ASSERT_TRUE(quest->LoadState(state.data(), int(state.size())));
    quest->ActivateScripts();
    EXPECT_TRUE(TakeLog().empty()) << "the saved round was over";
    // The restart that was pending when the state was saved now runs, giving one tick as in the
    // loop above.
    Step();
    EXPECT_EQ(TakeLog(), (Log{"mark tick"})) << "the loop goes on after a load";
}

} // namespace
} // namespace qe::scripts
