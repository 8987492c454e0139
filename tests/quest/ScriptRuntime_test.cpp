// The script runtime: building from the compiled scripts (successors across
// scenes), the click dispatch order through the scene with and without a
// held item, the wrong-action callback, the busy count with its snapshot
// requests, and saving and loading the blocks' state.
#include <gtest/gtest.h>

#include "QuestTestSupport.h"
#include "quest/QuestData.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "quest/scripts/ActionBlock.h"
#include "quest/scripts/ScriptData.h"

namespace qe::scripts {
namespace {

using Log = std::vector<std::string>;
using test::Name;

// On the door: an action wanting the key (with an incorrect tree and a
// lamp section), an action answering a plain click once the bell has rung,
// an environment block for clicks and coins, and a link; under the door, a
// rug with its own click block. The bell (in the yard) rings from a click.
const char kHall[] = R"(<q>
  <Structure><level id="L1">
    <scene id="Hall" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
    <scene id="Yard" guid="2" size="800 600" work_area="0 0 800 600"/>
  </level></Structure>
  <scene_content guid="1">
    <objects>
      <image id="door" guid="A" image_id="plain" offset="100 100" size="10 10"/>
      <image id="rug" guid="B" image_id="plain" offset="100 100" size="20 20"/>
    </objects>
    <scripts>
      <action_block guid="a" id="unlock" object="door" active_object="key">
        <condition_inputs><i guid="r"/></condition_inputs>
        <correct_commands><sequence><mark m="unlock"/><wait n="1"/></sequence></correct_commands>
        <incorrect_commands><mark m="too_early"/></incorrect_commands>
        <commands active_object="lamp"><mark m="lamp"/></commands>
      </action_block>
      <action_block guid="b" id="push" object="door" active_object="">
        <condition_inputs><i guid="r"/></condition_inputs>
        <correct_commands><mark m="push"/></correct_commands>
      </action_block>
      <action_block guid="c" id="lift_rug" object="rug" active_object="">
        <correct_commands><mark m="rug"/></correct_commands>
      </action_block>
      <environment_block guid="e" id="knock" object="door">
        <commands><mark m="knock"/></commands>
        <commands active_object="coin"><mark m="coin"/></commands>
        <commands active_object="key"><mark m="env_key"/></commands>
      </environment_block>
      <scene_block guid="l" id="out" object="door" scene="Yard"/>
    </scripts>
  </scene_content>
  <scene_content guid="2">
    <objects><image id="bell" guid="C" image_id="plain" offset="50 50" size="10 10"/></objects>
    <scripts>
      <action_block guid="r" id="ring" object="bell" active_object=""><correct_commands><sequence><mark m="ring"/><wait n="2"/></sequence></correct_commands></action_block>
      <action_block guid="s" id="ring_too" object="bell" active_object="stick"><correct_commands><wait n="1"/></correct_commands></action_block>
    </scripts>
  </scene_content>
</q>)";

std::vector<std::string> g_Wanted;
void RecordWanted(const RecordName& item) { g_Wanted.push_back(item.Chars()); }

// The process's script store holds no quest again.
void ClearScriptStore() {
    bf::test::TempDir dir;
    bf::test::ScopedCurrentDir cd(dir.Path());
    std::filesystem::create_directories("properties");
    ASSERT_TRUE(bf::test::WriteFileBytes("properties/quest.xml", std::string(test::kXmlHead) + "<q/>"));
    bf::CVirtualFileSystem files;
    CScriptData::GetInstance().LoadFromSource(files);
    EXPECT_EQ(CScriptData::GetInstance().GetLength(), 4u) << "the magic only";
}

class ScriptRuntimeTest : public test::ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        g_Wanted.clear();
        SetWrongActionCallback(&RecordWanted);
        Fresh();
    }
    void Fresh() {
        BuildScripts(kHall);
        Step();
        TakeLog();
    }
    std::vector<uint8_t> Save() {
        CStateWriter writer;
        writer.Allocate(quest->GetStateSize());
        quest->SaveState(writer);
        EXPECT_EQ(writer.GetLength(), quest->GetStateSize());
        EXPECT_FALSE(writer.HasFailed());
        return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
    }
    void TearDown() override {
        SetWrongActionCallback(nullptr);
        ScriptFixture::TearDown();
    }
    // A click through the scene, where the door and the rug overlap.
    bool ClickDoor(const char* item = "") { return SceneOf("Hall").UseActiveObjectAt({100, 100}, Name(item)); }
    void Ring() {
        ASSERT_TRUE(Use("Yard", "bell"));
        Step();
        Step();
        TakeLog();
    }
};

TEST_F(ScriptRuntimeTest, BuildsOneScriptPerSceneWithSuccessorsAcrossScenes) {
    EXPECT_EQ(runtime->GetScriptCount(), 2);
    EXPECT_EQ(runtime->GetBlockCount(), 7);
    EXPECT_EQ(runtime->GetStateSize(), 4 + (8 + 4 + 9 * 5) + (8 + 4 + 9 * 2));
    EXPECT_EQ(quest->GetStateSize() - runtime->GetStateSize(),
              4 + 8 + SceneOf("Hall").GetStateSize() + 8 + SceneOf("Yard").GetStateSize());
    const auto& successors = BlockNamed("ring").GetSuccessors();
    ASSERT_EQ(successors.size(), 2u);
    EXPECT_EQ(successors[0], &BlockNamed("unlock"));
    EXPECT_EQ(successors[1], &BlockNamed("push"));
    Ring();
    EXPECT_TRUE(BlockNamed<CActionBlock>("unlock").IsActive()) << "a block of another scene made it active";
}

// Each row: the held item, whether the bell has rung, and what the click on
// the door (over the rug) runs.
TEST_F(ScriptRuntimeTest, ClickDispatchOrder) {
    const struct {
        const char* item;
        bool rung;
        Log ran;
    } cases[] = {
        {"key", false, {"mark too_early"}},  // the incorrect tree comes before the environment's key
        {"lamp", false, {"mark lamp"}},      // another item's section, conditions not needed
        {"coin", false, {"mark coin"}},      // the environment block
        {"", false, {"mark knock"}},         // the environment before the link
        {"stick", false, {"open Yard"}},     // nothing wants a stick: the link
        {"key", true, {"mark unlock"}},      // the right item on an active block
        {"", true, {"mark push"}},
    };
    for (const auto& c : cases) {
        Fresh();
        if (c.rung) Ring();
        EXPECT_TRUE(ClickDoor(c.item)) << c.item;
        EXPECT_EQ(TakeLog(), c.ran) << c.item << " rung " << c.rung;
    }
}

TEST_F(ScriptRuntimeTest, AClickNoObjectTakesGoesOnBelowAndTellsTheWantedItem) {
    BlockNamed("knock").Block();
    BlockNamed("out").Block();
    EXPECT_TRUE(ClickDoor(""));
    EXPECT_EQ(TakeLog(), (Log{"mark rug"})) << "the rug under the door took it";
    EXPECT_TRUE(g_Wanted.empty()) << "nothing held";
    Ring();
    EXPECT_FALSE(ClickDoor("stick"));
    // Every active block on the door is told, in the script's order: the
    // one wanting the key and the one wanting a plain click (no item); the
    // rug's block is done.
    EXPECT_EQ(g_Wanted, (std::vector<std::string>{"key", ""}));
    g_Wanted.clear();
    EXPECT_TRUE(ClickDoor("key"));
    EXPECT_TRUE(g_Wanted.empty()) << "taken: no wrong action";
}

TEST_F(ScriptRuntimeTest, BusyCountRefusesClicksAndRequestsOneSnapshotWhenItFallsToZero) {
    Ring();
    EXPECT_EQ(snapshots, 1);
    // Two trees at once: the ring (2 frames) and the unlock (1 frame).
    ASSERT_TRUE(Use("Hall", "door", "key"));
    BlockNamed<CActionBlock>("ring").Reset();
    BlockNamed("ring").Execute();
    EXPECT_EQ(runtime->GetBusyCount(), 2);
    EXPECT_FALSE(ClickDoor("")) << "refused while busy";
    EXPECT_TRUE(quest->IsBusy());
    Step();
    EXPECT_EQ(runtime->GetBusyCount(), 1);
    EXPECT_EQ(snapshots, 1) << "2 -> 1 requests nothing";
    Step();
    EXPECT_EQ(runtime->GetBusyCount(), 0);
    EXPECT_EQ(snapshots, 2);
    runtime->ReleaseBusy();
    EXPECT_EQ(runtime->GetBusyCount(), 0) << "an unmatched release does not go below 0";

    // Forcing a block whose tree runs (the cheat markers can) starts nothing.
    BlockNamed("ring").Reset();
    BlockNamed("ring").Execute();
    BlockNamed("ring").Execute();
    BlockNamed("out").Execute();
    EXPECT_EQ(runtime->GetBusyCount(), 1);
    Step();
    Step();
    EXPECT_EQ(runtime->GetBusyCount(), 0);
    EXPECT_EQ(snapshots, 3);
}

TEST_F(ScriptRuntimeTest, SaveAndLoadRestoreDoneBlocksAndTheirSuccessorsInputs) {
    Ring();
    ASSERT_TRUE(Use("Hall", "rug"));
    const std::vector<uint8_t> state = Save();
    TakeLog();

    BuildScripts(kHall);
    ASSERT_TRUE(quest->LoadState(state.data(), int(state.size())));
    EXPECT_TRUE(TakeLog().empty()) << "loading starts nothing";
    EXPECT_EQ(ScriptOf("Hall").GetActiveActionBlockCount(), 0) << "nothing registers before the activation";
    quest->ActivateScripts();
    Step();
    EXPECT_TRUE(TakeLog().empty()) << "done blocks do not run again";
    EXPECT_TRUE(BlockNamed<CActionBlock>("ring").IsDone());
    EXPECT_TRUE(BlockNamed<CActionBlock>("unlock").IsActive()) << "its condition was recorded while restoring";
    EXPECT_FALSE(Use("Hall", "rug"));
    EXPECT_EQ(ScriptOf("Hall").GetActiveActionBlockCount(), 2);
}

TEST_F(ScriptRuntimeTest, StatesOfOtherScriptsAreRefused) {
    CStateWriter writer;
    writer.Allocate(runtime->GetStateSize());
    runtime->SaveState(writer);
    const std::vector<uint8_t> state(writer.GetData(), writer.GetData() + writer.GetLength());
    const auto load = [&](const std::vector<uint8_t>& bytes) {
        BuildScripts(kHall);
        CStateReader reader(bytes.data(), int(bytes.size()));
        return runtime->LoadState(reader);
    };
    EXPECT_TRUE(load(state));
    // Layout: count 4, Hall GUID 8, block count 4, then the blocks (8 + 1).
    std::vector<uint8_t> swapped = state;
    std::swap_ranges(swapped.begin() + 16, swapped.begin() + 25, swapped.begin() + 25);
    EXPECT_FALSE(load(swapped)) << "block GUIDs in another order";
    std::vector<uint8_t> counted = state;
    counted[0] = 3;
    EXPECT_FALSE(load(counted));
    std::vector<uint8_t> scene = state;
    scene[4] ^= 1;
    EXPECT_FALSE(load(scene));
    std::vector<uint8_t> cut(state.begin(), state.end() - 1);
    EXPECT_FALSE(load(cut)) << "a truncated state";
}

TEST_F(ScriptRuntimeTest, TheQuestStoreBuildsTheRuntimeOfTheQuest) {
    bf::test::TempDir dir;
    bf::test::ScopedCurrentDir cd(dir.Path());
    std::filesystem::create_directories("properties");
    ASSERT_TRUE(bf::test::WriteFileBytes("properties/quest.xml", std::string(test::kXmlHead) + kHall));
    bf::CVirtualFileSystem files;
    CScriptData::GetInstance().LoadFromSource(files);
    CQuestData data;
    data.LoadFromSource(files);
    int context = 0;
    std::unique_ptr<CQuest> loaded = data.CreateQuest(Name("L1"), &context, this);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetScripts(), nullptr);
    loaded->UpdateScripts();
    CSceneObject* rug = loaded->FindScene(Name("Hall"))->FindObject(Name("rug"));
    EXPECT_TRUE(loaded->FindScene(Name("Hall"))->GetScript()->OnUse(*rug, Name("")));
    EXPECT_EQ(TakeLog(), (Log{"mark rug"}));
    EXPECT_EQ(snapshots, 1) << "even an instant tree is a finished piece of action";
    loaded.reset();
    ClearScriptStore();
}

// A quest the script store has no record for runs with an empty runtime:
// its saved state ends in a script count of 0, as every quest's does.
TEST_F(ScriptRuntimeTest, AQuestWithoutScriptsGetsAnEmptyRuntime) {
    ClearScriptStore();
    bf::test::TempDir dir;
    bf::test::ScopedCurrentDir cd(dir.Path());
    std::filesystem::create_directories("properties");
    ASSERT_TRUE(bf::test::WriteFileBytes("properties/quest.xml", std::string(test::kXmlHead) + kHall));
    bf::CVirtualFileSystem files;
    CQuestData data;
    data.LoadFromSource(files);
    std::unique_ptr<CQuest> loaded = data.CreateQuest(Name("L1"), nullptr, this);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetScripts(), nullptr);
    CScene& hall = *loaded->FindScene(Name("Hall"));
    CScene& yard = *loaded->FindScene(Name("Yard"));
    EXPECT_EQ(loaded->GetStateSize(), 4 + (8 + hall.GetStateSize()) + (8 + yard.GetStateSize()) + 4);
    loaded->UpdateScripts();
    EXPECT_FALSE(loaded->IsBusy());
    EXPECT_FALSE(hall.UseActiveObjectAt({100, 100}, Name("")));

    CStateWriter writer;
    writer.Allocate(loaded->GetStateSize());
    loaded->SaveState(writer);
    ASSERT_EQ(writer.GetLength(), loaded->GetStateSize());
    const std::vector<uint8_t> state(writer.GetData(), writer.GetData() + writer.GetLength());
    EXPECT_EQ(test::IntAt(state, state.size() - 4), 0) << "the script count";
    std::unique_ptr<CQuest> again = data.CreateQuest(Name("L1"), nullptr, this);
    EXPECT_TRUE(again->LoadState(state.data(), int(state.size())));
    EXPECT_FALSE(again->LoadState(state.data(), int(state.size()) - 4)) << "the script count is read";
}

// The demo quest as the game loads it: every block kind is there, its
// first frames run, and its state saves and loads into a new quest.
TEST_F(ScriptRuntimeTest, TheDemoQuestRunsEveryBlockKind) {
    std::unique_ptr<CQuest> demo;
    {
        bf::test::ScopedCurrentDir cd(bf::test::FixturePath("../../data/"));
        bf::CVirtualFileSystem files;
        CScriptData::GetInstance().Load(files);
        CQuestData data;
        data.Load(files);
        ASSERT_GT(data.GetQuestCount(), 0);
        const RecordName id(data.GetQuestRecord(0)->m_Id);
        demo = data.CreateQuest(id, this, this);
        ASSERT_NE(demo, nullptr);
        auto* scripts = static_cast<CQuestScripts*>(demo->GetScripts());
        ASSERT_NE(scripts, nullptr);
        int kinds[kBlockKindCount] = {};
        for (int s = 0; s < scripts->GetScriptCount(); ++s)
            for (int k = 0; k < kBlockKindCount; ++k) kinds[k] += scripts->GetScript(s)->GetKindCount(BlockKind(k));
        for (int k = 0; k < kBlockKindCount; ++k) EXPECT_GT(kinds[k], 0) << "block kind " << k;
        for (int i = 0; i < 3; ++i) {
            Frame(10);
            demo->UpdateScripts();
        }
        CStateWriter writer;
        writer.Allocate(demo->GetStateSize());
        demo->SaveState(writer);
        EXPECT_EQ(writer.GetLength(), demo->GetStateSize());
        std::unique_ptr<CQuest> again = data.CreateQuest(id, this, this);
        EXPECT_TRUE(again->LoadState(writer.GetData(), writer.GetLength()));
        again->ActivateScripts();
        again.reset();
        demo.reset();
    }
    ClearScriptStore();
}

} // namespace
} // namespace qe::scripts
