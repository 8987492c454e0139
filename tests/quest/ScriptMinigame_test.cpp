// Minigame blocks with the minigame registry and base: creation at the
// block's start, one minigame per block, the solved report and the busy
// count, forcing, the block's commands, and the create callback.
#include <gtest/gtest.h>

#include "QuestTestSupport.h"
#include "quest/scripts/ActionBlock.h"
#include "quest/scripts/MinigameBase.h"
#include "quest/scripts/MinigameBlock.h"
#include "quest/scripts/MinigameRegistry.h"

namespace qe::scripts {
namespace {

using Log = std::vector<std::string>;
using test::Name;

// Shared by the callback and the minigames, which are built by plain functions without access to
// the fixture; SetUp and TearDown empty it.
Log g_Events;

// Records its life; points the hint and the marker at the scene's "board".
class TestMinigame : public CMinigameBase {
public:
    explicit TestMinigame(const char* tag) : m_Tag(tag) {}
    ~TestMinigame() override { g_Events.push_back(m_Tag + " deleted"); }
    // Reads the name and arguments of its block, so these must be available before Init runs; the
    // log shows the arguments as key=value in document order.
    void Init() override {
        std::string args;
        for (int i = 0; i < GetArgumentCount(); ++i)
            args += std::string(" ") + GetArguments()[i].m_Key.Chars() + "=" + GetArguments()[i].m_Value.Chars();
        g_Events.push_back(m_Tag + " init " + GetMinigameName().Chars() + args);
    }
    // Answers only a request without an item, which is why asking for a coin yields null.
    CSceneObject* GetHintObject(const RecordName& item) override {
        return item == Name("") ? GetScene()->FindObject(Name("board")) : nullptr;
    }
    // Reports the game solved itself, so a forced block receives this report on top of its own
    // forcing.
    void Skip() override {
        g_Events.push_back(m_Tag + " skipped");
        ReportSolved();
    }
    CSceneObject* GetMarkerObject() override { return GetScene()->FindObject(Name("board")); }

private:
    std::string m_Tag;
};

std::unique_ptr<CMinigameBase> MakeFirst(const char*) { return std::make_unique<TestMinigame>("first"); }
std::unique_ptr<CMinigameBase> MakeSecond(const char*) { return std::make_unique<TestMinigame>("second"); }
std::unique_ptr<CMinigameBase> MakeNothing(const char*) { return nullptr; }

// The manager's part: takes every minigame it is offered.
// What the manager sees of the scene when it takes a minigame over (it
// tells the panel a minigame opened, which asks the scene for its active
// minigame blocks).
std::vector<std::unique_ptr<CMinigameBase>>* g_Taken = nullptr;
int g_ActiveAtCallback = -1;
// Moving the pointer out of the reference makes the test's list the owner. The scene is asked
// before the move, since minigame is null afterwards.
void TakeMinigame(const char* type, std::unique_ptr<CMinigameBase>& minigame, void* user) {
    g_Events.push_back(std::string("callback ") + type + (user == g_Taken ? " user" : ""));
    g_ActiveAtCallback = minigame->GetScene()->GetActiveMinigameBlockCount();
    g_Taken->push_back(std::move(minigame));
}

// In Hall, the minigame block has cond as its condition and after as its successor, so gating and
// completion both show. In Box, one block names an unregistered type and the other a factory that
// returns null.
const char kPuzzles[] = R"(<q>
  <Structure><level id="L1">
    <scene id="Hall" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
    <scene id="Box" guid="2" flags="2" size="400 300" work_area="0 0 400 300"/>
  </level></Structure>
  <scene_content guid="1">
    <objects>
      <image id="board" guid="A" image_id="plain" offset="100 100" size="10 10"/>
      <image id="key" guid="B" image_id="plain" offset="200 100" size="10 10"/>
    </objects>
    <scripts>
      <action_block guid="c" id="cond" object="key" active_object=""><correct_commands><mark m="cond"/></correct_commands></action_block>
      <minigame_block guid="m" id="tubes" minigame="puzzle">
        <arguments><a key="size" value="3"/><a key="mode" value="hard"/></arguments>
        <condition_inputs><i guid="c"/></condition_inputs>
        <commands><sequence><mark m="won"/><wait n="1"/></sequence></commands>
      </minigame_block>
      <auto_action_block guid="n" id="after"><commands><mark m="after"/></commands><unblock_inputs><i guid="m"/></unblock_inputs></auto_action_block>
    </scripts>
  </scene_content>
  <scene_content guid="2">
    <objects><image id="board" guid="C" image_id="plain" offset="50 50" size="10 10"/></objects>
    <scripts>
      <minigame_block guid="u" id="unknown" minigame="no_such_game" ignored_by_hint="true"/>
      <minigame_block guid="v" id="empty" minigame="empty"/>
    </scripts>
  </scene_content>
</q>)";

class ScriptMinigameTest : public test::ScriptFixture {
protected:
    std::vector<std::unique_ptr<CMinigameBase>> taken;

    // The factories and the callback are in place before the scripts are built and the first Step
    // makes the minigames. Registering again for each test replaces whatever factory an earlier
    // one left in the shared registry.
    void SetUp() override {
        ScriptFixture::SetUp();
        g_Events.clear();
        g_Taken = &taken;
        CMinigameRegistry::GetInstance().Register("puzzle", &MakeFirst);
        CMinigameRegistry::GetInstance().Register("empty", &MakeNothing);
        CMinigameRegistry::GetInstance().SetCreateCallback(&TakeMinigame, &taken);
        BuildScripts(kPuzzles);
    }
    // The callback goes first, since it points at this fixture's list. The taken minigames outlive
    // the base's teardown, and their destructors write to g_Events, so the log is emptied last.
    void TearDown() override {
        CMinigameRegistry::GetInstance().SetCreateCallback(nullptr, nullptr);
        ScriptFixture::TearDown();
        taken.clear();
        g_Taken = nullptr;
        g_Events.clear();
    }
    CMinigameBlock& Tubes() { return BlockNamed<CMinigameBlock>("tubes"); }
    // Hands over the events so far and leaves the log empty, so each expectation covers only what
    // happened since the last call.
    Log TakeEvents() {
        Log events;
        events.swap(g_Events);
        return events;
    }
};

TEST_F(ScriptMinigameTest, StartsAtTheFirstUpdateInitialisedBeforeTheCallback) {
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"first init puzzle size=3 mode=hard", "callback puzzle user"}));
    EXPECT_EQ(g_ActiveAtCallback, 1) << "the block is active before its minigame is made";
    ASSERT_EQ(taken.size(), 1u);
    CMinigameBase& minigame = *taken[0];
    EXPECT_EQ(Tubes().GetMinigame(), &minigame);
    EXPECT_EQ(ScriptOf("Hall").GetActiveMinigameBlockCount(), 1);
    EXPECT_EQ(ScriptOf("Hall").GetFirstActiveMinigameBlock(), &Tubes());
    EXPECT_FALSE(minigame.ConditionsMet()) << "the conditions do not gate the start";
    EXPECT_TRUE(minigame.IsInMainScene());
    EXPECT_EQ(minigame.GetBlockGuid(), Tubes().GetGuid());
    EXPECT_EQ(ScriptOf("Hall").GetHintObject(Name(""), true), SceneOf("Hall").FindObject(Name("key")))
        << "active action blocks come before minigames";
    ASSERT_TRUE(Use("Hall", "key"));
    EXPECT_TRUE(minigame.ConditionsMet());
    // With cond done the hint falls to the minigame, which names its board.
    EXPECT_EQ(ScriptOf("Hall").GetHintObject(Name(""), true), SceneOf("Hall").FindObject(Name("board")));
    EXPECT_EQ(ScriptOf("Hall").GetHintObject(Name("coin"), true), nullptr);
}

TEST_F(ScriptMinigameTest, BlockingAndUnblockingKeepsTheOneMinigame) {
    Step();
    Tubes().Block();
    EXPECT_EQ(ScriptOf("Hall").GetActiveMinigameBlockCount(), 0);
    Tubes().Unblock();
    // The second Unblock must not list the block twice, so the count stays 1.
    Tubes().Unblock();
    EXPECT_EQ(ScriptOf("Hall").GetActiveMinigameBlockCount(), 1);
    EXPECT_EQ(taken.size(), 1u) << "a second minigame would be a second saved state under the block's GUID";
    Tubes().Activate();
    EXPECT_EQ(taken.size(), 1u);
}

TEST_F(ScriptMinigameTest, SolvedHoldsTheQuestBusyOnceUntilTheBlockCompletes) {
    Step();
    CMinigameBase& minigame = *taken[0];
    minigame.ReportSolved();
    minigame.ReportSolved();
    EXPECT_EQ(runtime->GetBusyCount(), 1);
    EXPECT_FALSE(Use("Hall", "key")) << "busy";
    // Solving is only noted at first; the block completes at the next update, and the busy count
    // holds the quest until then.
    EXPECT_FALSE(minigame.IsBlockDone());
    Step();
    EXPECT_TRUE(minigame.IsBlockDone());
    // The block's own mark won is missing: completing the block does not run its commands, which
    // start through StartCommands.
    EXPECT_EQ(TakeLog(), (Log{"mark after"}));
    EXPECT_EQ(runtime->GetBusyCount(), 0);
    EXPECT_EQ(snapshots, 1) << "the successor's tree ran inside the solved unit";
    // The block lets go of its pointer while the object lives on in taken, so the late report
    // below can still be made.
    EXPECT_EQ(Tubes().GetMinigame(), nullptr);
    EXPECT_EQ(ScriptOf("Hall").GetActiveMinigameBlockCount(), 0);
    minigame.ReportSolved();
    EXPECT_EQ(runtime->GetBusyCount(), 0) << "a report after the block is done counts for nothing";
}

TEST_F(ScriptMinigameTest, ForcingSkipsTheMinigameAndCompletesTheBlock) {
    Step();
    TakeEvents();
    Tubes().Execute();
    EXPECT_EQ(TakeEvents(), (Log{"first skipped"}));
    EXPECT_EQ(runtime->GetBusyCount(), 1) << "the skip's own report and the forcing count once";
    Step();
    EXPECT_TRUE(Tubes().IsDone());
    EXPECT_EQ(runtime->GetBusyCount(), 0);
}

TEST_F(ScriptMinigameTest, TheBlocksCommandsRunForTheMinigame) {
    Step();
    CMinigameBase& minigame = *taken[0];
    // Commands that were never started count as done.
    EXPECT_TRUE(minigame.CommandsDone());
    minigame.StartCommands();
    minigame.StartCommands();
    EXPECT_EQ(TakeLog(), (Log{"mark won"})) << "not started twice";
    // The wait is still pending after mark won, so the tree and the busy count last until the next
    // Step.
    EXPECT_FALSE(minigame.CommandsDone());
    EXPECT_TRUE(runtime->IsBusy());
    Step();
    EXPECT_TRUE(minigame.CommandsDone());
    EXPECT_FALSE(runtime->IsBusy());
}

TEST_F(ScriptMinigameTest, UnknownTypesAndFactoriesThatBuildNothing) {
    Step();
    // One message for two blocks: a registered factory that returns null is passed over without an
    // error.
    EXPECT_EQ(test::RecordedMessages(), (std::vector<std::string>{"Error: Minigame is not registered: 'no_such_game'"}));
    EXPECT_EQ(ScriptOf("Box").GetActiveMinigameBlockCount(), 2) << "listed as running without a minigame";
    auto& unknown = BlockNamed<CMinigameBlock>("unknown");
    EXPECT_EQ(unknown.GetMinigame(), nullptr);
    EXPECT_EQ(unknown.GetHintObject(Name("")), nullptr);
    EXPECT_EQ(BlockNamed<CMinigameBlock>("empty").GetMinigame(), nullptr);
    // With no minigame to skip, forcing still completes the block at the next update.
    unknown.Execute();
    Step();
    EXPECT_TRUE(unknown.IsDone()) << "only forcing completes it";
}

TEST_F(ScriptMinigameTest, RegistryKeepsTheSecondFactoryAndWorksWithoutACallback) {
    // The later registration wins, so the block gets the second game.
    CMinigameRegistry::GetInstance().Register("puzzle", &MakeSecond);
    // Without a callback nobody takes the minigame, so it stays with the block.
    CMinigameRegistry::GetInstance().SetCreateCallback(nullptr, nullptr);
    Step();
    // Changes the registry alone; the minigame made by the Step before remains the second one.
    CMinigameRegistry::GetInstance().Register("puzzle", &MakeFirst);
    EXPECT_TRUE(taken.empty());
    ASSERT_NE(Tubes().GetMinigame(), nullptr);
    EXPECT_EQ(TakeEvents(), (Log{"second init puzzle size=3 mode=hard"}));
    Tubes().GetMinigame()->ReportSolved();
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"second deleted"})) << "the block owned it and let it go when it completed";
}

} // namespace
} // namespace qe::scripts
