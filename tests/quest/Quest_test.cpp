// Quests built from a compiled description: scenes in record order, the
// state size and layout, save and restore with the script runtime's part,
// refusals of states of other data, the clock, snapshots through the game's
// listener, and creation by name through the description store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuestTestSupport.h"
#include "core/TimeManager.h"
#include "quest/QuestData.h"
#include "quest/SavableState.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace qe {
namespace {

using test::Name;

// Scenes of 2, 0 and 5 plain objects.
const char kThreeScenes[] = R"(<q>
  <Structure><level id="Story">
    <scene id="One" guid="1" size="800 600" work_area="0 0 800 600"/>
    <group id="folder"><scene id="Two" guid="2" flags="1" size="800 600" work_area="0 0 800 600"/></group>
    <scene id="Three" guid="3" size="800 600" work_area="0 0 800 600"/>
  </level>
  <level id="Other"><scene id="Only" guid="9" size="10 10" work_area="0 0 10 10"/></level></Structure>
  <scene_content guid="1"><objects><image id="a" guid="A" image_id="plain"/><area id="b" guid="B"/></objects>
  </scene_content>
  <scene_content guid="3"><objects>
    <image id="c" guid="C"/><image id="d" guid="D"/><clip id="e" guid="E"/><video id="f" guid="F"/>
    <area id="g" guid="G"/>
  </objects></scene_content>
</q>)";

// A runtime stand-in with a state of 40 bytes: ten counters.
class CountingScripts : public CQuestScriptsInterface {
public:
    void Update() override { ++updates; }
    void ActivateAll() override { ++activations; }
    bool IsBusy() const override { return busy; }
    int GetStateSize() const override { return 40; }
    // Writes value to value + 9 as ten ints. The 10 x 4 bytes must equal GetStateSize, since Save
    // sizes its buffer from the quest's total and checks the written length against it.
    void SaveState(CStateWriter& writer) const override {
        for (int i = 0; i < 10; ++i) writer.WriteInt(value + i);
    }
    // Keeps only the first counter and reads the other nine to leave the reader just past this
    // block. One check at the end covers all ten reads.
    bool LoadState(CStateReader& reader) override {
        loaded = reader.ReadInt();
        for (int i = 1; i < 10; ++i) reader.ReadInt();
        return !reader.HasFailed();
    }

    // loaded starts at -1, a value the tests never save, so an untouched runtime can be told from
    // one that read a state.
    int updates = 0, activations = 0, value = 0, loaded = -1;
    bool busy = false;
};

class Snapshots : public CSavableState {
public:
    bool SaveState() override {
        ++taken;
        return false;
    }
    int taken = 0;
};

class QuestTest : public test::QuestFixture {
protected:
    // The quest takes ownership, so the raw pointer is fetched before the move and is good only
    // while that quest keeps these scripts.
    CountingScripts* Install() {
        auto scripts = std::make_unique<CountingScripts>();
        CountingScripts* raw = scripts.get();
        quest->SetScripts(std::move(scripts));
        return raw;
    }
    // Sizes the buffer by GetStateSize and expects the save to fill it exactly, so a size
    // calculation that drifts from what SaveState writes fails here. The bytes are copied out
    // because the writer is local.
    std::vector<uint8_t> Save() {
        CStateWriter writer;
        writer.Allocate(quest->GetStateSize());
        quest->SaveState(writer);
        EXPECT_EQ(writer.GetLength(), quest->GetStateSize());
        EXPECT_FALSE(writer.HasFailed());
        return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
    }
};

// Two sits inside a folder group in the XML yet gets index 1, so grouping does not affect scene
// order. It is also the scene with flags 1, which makes it the start scene and the home of the
// fallback objects.
TEST_F(QuestTest, BuildsEveryScenesInRecordOrder) {
    Build(kThreeScenes);
    EXPECT_EQ(quest->GetName(), Name("Story"));
    ASSERT_EQ(quest->GetSceneCount(), 3);
    EXPECT_EQ(quest->GetScene(1)->GetName(), Name("Two"));
    EXPECT_EQ(quest->GetScene(2)->GetObjects().size(), 5u);
    EXPECT_EQ(quest->GetStartScene(), quest->GetScene(1));
    EXPECT_EQ(quest->GetFallbacks().GetClip()->GetScene(), quest->GetScene(1));
    EXPECT_EQ(quest->FindScene(Name("Only")), nullptr);  // another quest's
    EXPECT_EQ(quest->FindObjectByPath("Three/e"), quest->GetScene(2)->FindObject(Name("e")));
}

TEST_F(QuestTest, StateSizeCountsScenesObjectsAndScripts) {
    Build(kThreeScenes);
    // The scene count takes 4 bytes, then each scene an 8-byte GUID, 8 bytes of its own and 24 per
    // object. That is 4 + 64 + 16 + 136 = 220, and the scripts' 40 bring it to 260.
    EXPECT_EQ(quest->GetStateSize(), 4 + (8 + 8 + 48) + (8 + 8) + (8 + 8 + 120));
    Install();
    EXPECT_EQ(quest->GetStateSize(), 260);
}

TEST_F(QuestTest, SavedStateRestoresScenesAndScripts) {
    Build(kThreeScenes);
    CountingScripts* scripts = Install();
    scripts->value = 70;
    quest->GetScene(2)->FindObject(Name("d"))->SetFlag(ObjectHidden);
    quest->GetScene(0)->Enter();
    const std::vector<uint8_t> state = Save();
    EXPECT_EQ(test::IntAt(state, 0), 3);

    // A fresh quest has neither the hidden flag nor the visit, so both must come from the state.
    // The scripts are installed before LoadState, as their 40 bytes are part of the block.
    Build(kThreeScenes);
    scripts = Install();
    ASSERT_TRUE(quest->LoadState(state.data(), int(state.size())));
    EXPECT_TRUE(quest->GetScene(2)->FindObject(Name("d"))->HasFlag(ObjectHidden));
    EXPECT_EQ(quest->GetScene(0)->GetVisitCount(), 1);
    EXPECT_EQ(scripts->loaded, 70);
    quest->ActivateScripts();
    quest->UpdateScripts();
    EXPECT_EQ(scripts->activations, 1);
    EXPECT_EQ(scripts->updates, 1);

    // A block cut short is refused.
    EXPECT_FALSE(quest->LoadState(state.data(), int(state.size()) - 1));
}

TEST_F(QuestTest, StatesOfOtherDataAreRefused) {
    Build(kThreeScenes);
    std::vector<uint8_t> state = Save();

    std::vector<uint8_t> fewer = state;
    test::SetIntAt(fewer, 0, 2);
    EXPECT_FALSE(quest->LoadState(fewer.data(), int(fewer.size())));

    // The second scene's GUID differs: refused after the first scene's
    // state was applied.
    quest->GetScene(0)->FindObject(Name("a"))->SetFlag(ObjectCollected);
    std::vector<uint8_t> otherGuid = state;
    // Skips the count, the first scene's GUID and its state: 4 + 8 + 56 = 68, the place of the
    // second scene's GUID.
    const size_t second = 4 + 8 + quest->GetScene(0)->GetStateSize();
    test::SetIntAt(otherGuid, second, 99);
    EXPECT_FALSE(quest->LoadState(otherGuid.data(), int(otherGuid.size())));
    // The flag was set after the state was taken, so its absence shows that the first scene was
    // already overwritten: a refused load does not roll back.
    EXPECT_FALSE(quest->GetScene(0)->FindObject(Name("a"))->HasFlag(ObjectCollected));

    // An object's GUID inside a scene differs.
    std::vector<uint8_t> otherObject = state;
    // 44 bytes in: the count, the scene's GUID, its own 8 bytes and 12 bytes for each of its two
    // objects come before the object states.
    const size_t firstObjectState = 4 + 8 + 8 + 2 * 12;
    test::SetIntAt(otherObject, firstObjectState, 1234);
    EXPECT_FALSE(quest->LoadState(otherObject.data(), int(otherObject.size())));
}

TEST_F(QuestTest, ClockSnapshotsAndBusy) {
    Snapshots snapshots;
    description = test::CompileQuestXml(kThreeScenes);
    quest = std::make_unique<CQuest>(&snapshots);
    // Built by hand to pass the listener; the quest record starts 4 bytes into the compiled
    // description.
    quest->Init(*reinterpret_cast<const CQuestRecord*>(description.data() + 4), &snapshots);
    quest->RequestSave();
    EXPECT_EQ(snapshots.taken, 1);

    bf::CClock* clock = quest->GetClock();
    EXPECT_EQ(clock->GetParent(), bf::CTimeManager::GetInstance().GetRootClock());
    Frame(30);
    EXPECT_EQ(clock->GetDelta(), 30);
    quest->Pause(true);
    // Pauses nest: two calls with true need two with false, so after one release the quest is
    // still paused and its clock's delta stays 0.
    quest->Pause(true);
    quest->Pause(false);
    EXPECT_TRUE(quest->IsPaused());
    Frame(30);
    EXPECT_EQ(clock->GetDelta(), 0);
    quest->Pause(false);
    EXPECT_FALSE(quest->IsPaused());

    EXPECT_FALSE(quest->IsBusy());
    CountingScripts* scripts = Install();
    scripts->busy = true;
    EXPECT_TRUE(quest->IsBusy());
}

TEST_F(QuestTest, TheStoreCreatesQuestsByName) {
    bf::test::TempDir dir;
    bf::test::ScopedCurrentDir cd(dir.Path());
    std::filesystem::create_directories("properties");
    ASSERT_TRUE(bf::test::WriteFileBytes("properties/quest.xml", test::kXmlHead + std::string(kThreeScenes)));
    bf::CVirtualFileSystem files;
    CQuestData data;
    data.Load(files);
    std::unique_ptr<CQuest> other = data.CreateQuest(Name("Other"), nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetSceneCount(), 1);
    EXPECT_EQ(other->GetStartScene(), nullptr);
    // Without a start scene the fallbacks live in the first scene.
    EXPECT_EQ(other->GetFallbacks().GetImage()->GetScene(), other->GetScene(0));
    EXPECT_EQ(data.CreateQuest(Name("Missing"), nullptr), nullptr);
}

} // namespace
} // namespace qe
