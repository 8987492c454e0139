// Scenes built from a compiled description: drawing order and alpha, the
// depth order, lookups, queued insertions and removals, the click offered
// to the objects under the point (topmost first, hidden ones included)
// through a recording scene script, entering and leaving with videos, and
// saved state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuestTestSupport.h"
#include "quest/GroupObject.h"
#include "quest/ObjectClassRegistry.h"
#include "quest/ImageObject.h"
#include "quest/SceneScriptInterface.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "quest/VideoObject.h"

namespace qe {
namespace {

using test::Name;

// Three overlapping images at (100, 100), "cover" on top and "under" at
// the bottom; "ghost" between them hidden; a group of two images and a
// clip; a video that does not loop and one that loops.
const char kHall[] = R"(<q>
  <Structure><level id="L1">
    <scene id="Hall" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
    <scene id="Peek" guid="2" flags="2" size="400 300" work_area="0 0 400 300"/>
    <scene id="Yard" guid="3" size="800 600" work_area="0 0 800 600"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <image id="cover" guid="A" image_id="plain" color="#255 255 0 0" offset="100 100" size="10 10"/>
    <image id="ghost" guid="B" object_flags="2" image_id="plain" color="#255 0 255 0" offset="100 100" size="10 10"/>
    <image id="under" guid="C" image_id="plain" color="#255 0 0 255" offset="100 100" size="10 10"/>
    <group id="pair" guid="D">
      <image id="left" guid="E" image_id="plain" color="#255 1 1 1" offset="300 100" size="10 10"/>
      <image id="right" guid="F" image_id="plain" color="#255 2 2 2" offset="320 100" size="10 10"/>
      <clip id="spin" guid="G" clip_id="nothing"/>
      <video id="inner_tv" guid="H" video_id="video/none.webm" animation_flags="3"/>
    </group>
    <video id="once" guid="I" video_id="video/none.webm" animation_flags="1"/>
    <video id="loop" guid="J" video_id="video/none.webm" animation_flags="3"/>
  </objects></scene_content>
</q>)";

// Answers every click on the objects it is told to take; records what it
// was offered.
class RecordingScript : public CSceneScriptInterface {
public:
    void OnSceneEvent(bool entered) override { events += entered ? "enter " : "leave "; }
    bool OnUse(CSceneObject& object, const RecordName& item) override {
        offered.push_back(std::string(object.GetName().Chars()) + (item.IsEmpty() ? "" : "+") + item.Chars());
        return std::find(takes.begin(), takes.end(), object.GetName().Chars()) != takes.end();
    }
    void ForEachRequiredItem(const CSceneObject& object,
                             const std::function<void(const RecordName&)>& required) const override {
        if (object.GetName() == Name("cover")) {
            required(Name("key"));
            required(Name("lamp"));
        }
    }
    bool ClickCheatMarkerAt(const bf::CPoint&) override { return false; }
    bool UpdateCursorAt(const bf::CPoint&, const RecordName&) override { return false; }
    int GetCursorTarget(CSceneObject*&) override { return 3; }
    CScene* GetCursorTargetScene() override { return nullptr; }
    void SetCheatOverlayVisible(bool) override {}
    void RenderCheatOverlay(bf::CRenderer&) override { ++overlays; }
    CSceneObject* GetHintObject(const RecordName&, bool) override { return nullptr; }
    CScene* FindNearestHintScene(const RecordName&, int&) override { return nullptr; }
    int GetLinkedScenes(CScene**, int) override { return 0; }
    int GetLinkObjects(CSceneObject**, int) override { return 0; }
    int GetLinkedCloseups(CScene**, int) override { return 0; }
    int GetCloseupLinkObjects(CSceneObject**, int) override { return 0; }
    int GetActiveActionBlockCount() override { return 2; }
    scripts::CBlockBase* GetFirstActiveMinigameBlock() override { return nullptr; }
    int GetActiveMinigameBlockCount() override { return 0; }
    scripts::CBlockBase* const* GetScriptBlocks() override { return nullptr; }
    int GetScriptBlockCount() override { return 0; }

    std::vector<std::string> takes;
    std::vector<std::string> offered;
    std::string events;
    int overlays = 0;
};

std::vector<std::string> g_WrongItems;
void RecordWrongItem(const RecordName& item) { g_WrongItems.push_back(item.Chars()); }

class SceneTest : public test::QuestFixture {
protected:
    void SetUp() override {
        QuestFixture::SetUp();
        Build(kHall);
        hall = &SceneOf("Hall");
        g_WrongItems.clear();
    }
    void TearDown() override {
        SetWrongActionCallback(nullptr);
        QuestFixture::TearDown();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& object : hall->GetObjects()) names.push_back(object->GetName().Chars());
        return names;
    }

    CScene* hall = nullptr;
};

TEST_F(SceneTest, TheFirstRecordIsDrawnLastAndHiddenObjectsNotAtAll) {
    ASSERT_EQ(hall->GetObjects().size(), 6u);
    EXPECT_EQ(hall->GetObjects()[0]->GetDepth(), -1);
    EXPECT_EQ(hall->GetObjects()[5]->GetDepth(), -6);
    EXPECT_EQ(hall->GetTemplates().size(), 6u);
    EXPECT_NE(hall->GetTemplates()[0].get(), hall->GetObjects()[0].get());

    // Group children draw from the last to the first as well.
    EXPECT_EQ(DrawnColours([&](bf::CRenderer& r) { hall->Render(r); }),
              (std::vector<uint32_t>{0xFF020202, 0xFF010101, 0xFF0000FF, 0xFFFF0000}));

    // Alpha factors compound through groups: 0.5 of 0.5 of the red alpha.
    CGroupObject* pair = hall->GetGroupObject(Name("pair"));
    pair->SetAlpha(0.5f);
    pair->GetChildren()[0]->SetAlpha(0.5f);
    hall->FindObject(Name("cover"))->SetFlag(ObjectCollected);
    EXPECT_EQ(DrawnColours([&](bf::CRenderer& r) { hall->Render(r); }),
              (std::vector<uint32_t>{0x7F020202, 0x3F010101, 0xFF0000FF}));
}

TEST_F(SceneTest, DepthOrderBreaksNearTiesByGuid) {
    CSceneObject* cover = hall->FindObject(Name("cover"));
    CSceneObject* under = hall->FindObject(Name("under"));
    cover->SetDepth(-1.0f);
    under->SetDepth(-1.00000005f);
    EXPECT_TRUE(CScene::IsAbove(*under, *cover));  // the greater GUID
    EXPECT_FALSE(CScene::IsAbove(*cover, *under));
    under->SetDepth(-0.5f);
    hall->FindObject(Name("loop"))->SetDepth(10);
    hall->SetResortNeeded(true);
    hall->Update();
    EXPECT_EQ(Names(), (std::vector<std::string>{"loop", "under", "cover", "ghost", "pair", "once"}));
}

TEST_F(SceneTest, LookupsByNameKindAndPath) {
    EXPECT_EQ(hall->FindObject(Name("left")), nullptr);  // inside a group
    EXPECT_NE(hall->GetImageObject(Name("cover")), nullptr);
    EXPECT_TRUE(test::RecordedMessages().empty());

    CGroupObject* group = hall->GetGroupObject(Name("cover"));
    EXPECT_EQ(group, quest->GetFallbacks().GetGroup());
    EXPECT_EQ(test::RecordedMessages(),
              std::vector<std::string>{"Error: Can't find object or object has different type.\nId: 'cover'  "
                                       "Type: 'Group'  Scene: 'Hall'."});
    CVideoObject* video = nullptr;
    EXPECT_TRUE(hall->TryGetVideoObject(Name("once"), video));
    EXPECT_EQ(video->GetName(), Name("once"));

    EXPECT_EQ(quest->FindObjectByPath("Hall/cover"), hall->FindObject(Name("cover")));
    EXPECT_EQ(quest->FindObjectByPath("Hallcover"), nullptr);
    EXPECT_EQ(quest->FindObjectByPath("Hall/pair/left"), nullptr);  // "pair/left" is no top-level name
    EXPECT_EQ(quest->FindObjectByPath("Nowhere/cover"), nullptr);
    EXPECT_EQ(quest->FindSceneByGuid(3), &SceneOf("Peek"));  // guid "2"
    EXPECT_EQ(quest->GetStartScene(), hall);

    std::unique_ptr<CSceneObject> copy = hall->CreateFromTemplate(Name("pair"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<CGroupObject&>(*copy).GetChildCount(), 4);
    EXPECT_EQ(hall->CreateFromTemplate(Name("nothing")), nullptr);
}

TEST_F(SceneTest, InsertionsAndRemovalsWaitForTheNextUpdate) {
    CSceneObject* cover = hall->FindObject(Name("cover"));
    CSceneObject* top = hall->CreateFromTemplate(Name("under")).release();
    CSceneObject* after = hall->CreateFromTemplate(Name("ghost")).release();
    CSceneObject* dropped = hall->CreateFromTemplate(Name("once")).release();
    hall->InsertObjectOnTop(top);
    hall->AddObjectAfter(after, cover);
    hall->AddObjectAfter(dropped, cover);
    hall->RemoveObject(dropped);  // still queued: deleted at once
    hall->InsertObjectOnTop(cover);  // live already: nothing
    hall->RemoveObject(hall->FindObject(Name("loop")));
    EXPECT_EQ(hall->GetObjects().size(), 6u);
    hall->Update();
    EXPECT_EQ(Names(), (std::vector<std::string>{"under", "cover", "ghost", "ghost", "under", "pair", "once"}));

    // An empty scene takes its first object at once.
    CScene& yard = SceneOf("Yard");
    ASSERT_TRUE(yard.GetObjects().empty());
    yard.InsertObjectOnTop(hall->CreateFromTemplate(Name("cover")).release());
    EXPECT_EQ(yard.GetObjects().size(), 1u);
    yard.AddObjectAfter(hall->CreateFromTemplate(Name("ghost")).release(), nullptr);
    yard.Update();
    ASSERT_EQ(yard.GetObjects().size(), 2u);
    EXPECT_EQ(yard.GetObjects()[1]->GetName(), Name("ghost"));  // no reference: at the end
}

TEST_F(SceneTest, ClicksGoToEveryObjectUnderThePointFromTheTop) {
    // Without a script nothing is dispatched.
    EXPECT_FALSE(hall->UseActiveObjectAt(bf::CPoint(100, 100), Name("")));

    RecordingScript script;
    hall->SetScript(&script);
    EXPECT_FALSE(hall->UseActiveObjectAt(bf::CPoint(100, 100), Name("")));
    EXPECT_EQ(script.offered, (std::vector<std::string>{"cover", "ghost", "under"}));

    // A hidden object is offered too, and taking it ends the dispatch.
    script.offered.clear();
    script.takes = {"ghost"};
    EXPECT_TRUE(hall->UseActiveObjectAt(bf::CPoint(100, 100), Name("")));
    EXPECT_EQ(script.offered, (std::vector<std::string>{"cover", "ghost"}));

    // With an item in hand the wrong-action reaction hears what the blocks
    // waiting on the upper object want, and the dispatch goes on below.
    SetWrongActionCallback(&RecordWrongItem);
    script.offered.clear();
    script.takes = {"under"};
    EXPECT_TRUE(hall->UseActiveObjectAt(bf::CPoint(100, 100), Name("rope")));
    EXPECT_EQ(script.offered, (std::vector<std::string>{"cover+rope", "ghost+rope", "under+rope"}));
    EXPECT_EQ(g_WrongItems, (std::vector<std::string>{"key", "lamp"}));
    g_WrongItems.clear();
    // Not with empty hands.
    EXPECT_TRUE(hall->UseActiveObjectAt(bf::CPoint(100, 100), Name("")));
    EXPECT_TRUE(g_WrongItems.empty());

    // Group children are hit through their group.
    script.offered.clear();
    EXPECT_FALSE(hall->UseActiveObjectAt(bf::CPoint(320, 100), Name("")));
    EXPECT_EQ(script.offered, (std::vector<std::string>{"pair"}));

    CSceneObject* target = nullptr;
    EXPECT_EQ(hall->GetCursorTarget(target), 3);
    EXPECT_EQ(hall->GetActiveActionBlockCount(), 2);
    EXPECT_EQ(script.overlays, 0);
    DrawnColours([&](bf::CRenderer& r) { hall->Render(r); });
    EXPECT_EQ(script.overlays, 1);  // drawn over the objects
    hall->SetScript(nullptr);
    EXPECT_EQ(hall->GetCursorTarget(target), 0);
    EXPECT_EQ(hall->GetActiveActionBlockCount(), 0);
}

TEST_F(SceneTest, EnteringAndLeavingStartsAndStopsVideos) {
    RecordingScript script;
    hall->SetScript(&script);
    CVideoObject* once = hall->GetVideoObject(Name("once"));
    CVideoObject* loop = hall->GetVideoObject(Name("loop"));
    auto* inner = static_cast<CVideoObject*>(hall->GetGroupObject(Name("pair"))->FindChild(Name("inner_tv")));
    for (int i = 0; i < 3; ++i) hall->Enter();
    EXPECT_EQ(hall->GetVisitCount(), 2);
    EXPECT_TRUE(once->IsOpen());
    EXPECT_TRUE(loop->IsOpen());
    EXPECT_TRUE(inner->IsOpen());

    hall->Leave(false);  // for a close-up
    EXPECT_TRUE(once->IsOpen());
    EXPECT_TRUE(loop->IsOpen());
    hall->Leave(true);
    EXPECT_FALSE(once->IsOpen());
    EXPECT_FALSE(loop->IsOpen());
    EXPECT_FALSE(inner->IsOpen());
    EXPECT_EQ(script.events, "enter enter enter leave leave ");

    // The one-shot video is not played again; the looping one is.
    hall->Enter();
    EXPECT_FALSE(once->IsOpen());
    EXPECT_TRUE(loop->IsOpen());
    // A video that could not be opened has no length: it ends at once.
    hall->Update();
    EXPECT_TRUE(loop->IsOpen());
    loop->Stop();
    EXPECT_FALSE(loop->IsPlayFlagSet());
    once->Play();
    EXPECT_FALSE(once->IsPlayFlagSet());  // only a looping video keeps the flag
    hall->Update();
    EXPECT_FALSE(once->IsOpen());
}

TEST_F(SceneTest, StateHoldsDepthsAndObjectStates) {
    // 8 + per object 12 and its own: cover, ghost, under, once, loop 12
    // each; the group 16 + 4 x 12.
    EXPECT_EQ(hall->GetStateSize(), 8 + 5 * (12 + 12) + (12 + 16 + 4 * 12));
    hall->Enter();
    hall->FindObject(Name("under"))->SetDepth(5);
    hall->FindObject(Name("ghost"))->ClearFlag(ObjectHidden);
    hall->SetResortNeeded(true);
    CStateWriter writer;
    writer.Allocate(hall->GetStateSize());
    hall->SaveState(writer);
    EXPECT_EQ(writer.GetLength(), hall->GetStateSize());
    EXPECT_FALSE(writer.HasFailed());

    Build(kHall);
    hall = &SceneOf("Hall");
    CStateReader reader(writer.GetData(), writer.GetLength());
    ASSERT_TRUE(hall->LoadState(reader));
    EXPECT_EQ(hall->GetVisitCount(), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"under", "cover", "ghost", "pair", "once", "loop"}));
    EXPECT_TRUE(hall->FindObject(Name("ghost"))->IsDrawn());

    // Another object count is refused.
    hall->RemoveObject(hall->FindObject(Name("loop")));
    hall->Update();
    CStateReader again(writer.GetData(), writer.GetLength());
    EXPECT_FALSE(hall->LoadState(again));
}

TEST_F(SceneTest, ALaterPairForTheSameGuidWins) {
    CScene& yard = SceneOf("Yard");
    yard.InsertObjectOnTop(hall->CreateFromTemplate(Name("cover")).release());
    yard.AddObjectAfter(hall->CreateFromTemplate(Name("cover")).release(), nullptr);
    yard.Update();
    CStateWriter writer;
    writer.Allocate(yard.GetStateSize());
    writer.WriteInt(2);
    writer.WriteInt(0);
    for (const float depth : {-3.0f, 7.0f}) {
        int32_t bits;
        std::memcpy(&bits, &depth, 4);
        writer.WriteInt64(11);
        writer.WriteInt(bits);
    }
    for (int i = 0; i < 2; ++i) yard.GetObjects()[size_t(i)]->SaveState(writer);
    CStateReader reader(writer.GetData(), writer.GetLength());
    ASSERT_TRUE(yard.LoadState(reader));
    EXPECT_EQ(yard.GetObjects()[0]->GetDepth(), 7);
    EXPECT_EQ(yard.GetObjects()[1]->GetDepth(), 7);
}

TEST_F(SceneTest, CopiesSharingAGuidReadBackTheStatesTheyWrote) {
    // Copies made from one template share its GUID. The later depth of that
    // GUID moves every copy, which reorders them against the object between
    // them; each object must still read the state it wrote.
    CScene& yard = SceneOf("Yard");
    for (const char* name : {"cover", "pair", "cover"})
        yard.AddObjectAfter(hall->CreateFromTemplate(Name(name)).release(), nullptr);
    yard.Update();
    const auto& objects = yard.GetObjects();
    ASSERT_EQ(objects.size(), 3u);
    for (size_t i = 0; i < 3; ++i) objects[i]->SetDepth(float(3 - int(i)));
    yard.SetResortNeeded(true);
    yard.Update();
    objects[0]->SetFlag(ObjectHidden);
    CStateWriter writer;
    writer.Allocate(yard.GetStateSize());
    yard.SaveState(writer);

    CStateReader reader(writer.GetData(), writer.GetLength());
    ASSERT_TRUE(yard.LoadState(reader));
    std::vector<std::string> names;
    for (const auto& object : objects) names.push_back(object->GetName().Chars());
    EXPECT_EQ(names, (std::vector<std::string>{"cover", "pair", "cover"}));
    EXPECT_FALSE(objects[0]->IsDrawn());
    EXPECT_TRUE(objects[2]->IsDrawn());
}

TEST_F(SceneTest, ClassNamesPickARegisteredFactoryOfTheRecordsKind) {
    CObjectClassRegistry& registry = CObjectClassRegistry::GetInstance();
    EXPECT_TRUE(registry.IsRegistered("image"));
    registry.Register("door_class", [](CScene* scene) { return std::make_unique<CImageObject>(scene); });
    // A group 40 deep: the groups past the 32nd are not built.
    std::string nest, unnest;
    for (int i = 0; i < 40; ++i) {
        nest += "<group id=\"g" + std::to_string(i) + "\" guid=\"" + std::to_string(i) + "\">";
        unnest += "</group>";
    }
    Build(R"(<q><Structure><l id="L"><scene id="S" guid="1" flags="1" size="10 10" work_area="0 0 10 10"/></l>
      </Structure><scene_content guid="1"><objects>
        <image id="custom" guid="A" ctype="door_class" image_id="plain"/>
        <image id="unknown" guid="B" ctype="no_class" image_id="plain"/>
        <area id="wrong_kind" guid="C" ctype="door_class"/>
        )" + nest + unnest + R"(
        <image id="last" guid="D" image_id="plain"/>
      </objects></scene_content></q>)");
    CScene& scene = SceneOf("S");
    std::vector<std::string> names;
    for (const auto& object : scene.GetObjects()) names.push_back(object->GetName().Chars());
    EXPECT_EQ(names, (std::vector<std::string>{"custom", "g0", "last"}));
    const CSceneObject* group = scene.FindObject(Name("g0"));
    int depth = 1;
    while (static_cast<const CGroupObject*>(group)->GetChildCount() == 1) {
        group = static_cast<const CGroupObject*>(group)->GetChildren()[0].get();
        ++depth;
    }
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(scene.GetStateSize(), 8 + 3 * 12 + 12 + 12 + 31 * 16 + 16);
}

} // namespace
} // namespace qe
