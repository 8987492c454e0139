// The active-block index of the scene scripts: cursor states over points
// with and without a held item, the hint search across the quest's scene
// links, and the linked scenes and close-ups.
#include <gtest/gtest.h>

#include <climits>

#include "QuestTestSupport.h"
#include "quest/scripts/ActionBlock.h"
#include "quest/scripts/ActiveBlocks.h"

namespace qe::scripts {
namespace {

using test::Name;

// Only x varies: every object sits at y 100 and is 10 wide, and within a scene the x values are
// 100 apart. A point such as (300, 100) therefore hits one object at most, and (700, 100) hits
// none.
std::string Image(const char* id, const char* guid, int x) {
    return std::string("<image id=\"") + id + "\" guid=\"" + guid + "\" image_id=\"plain\" offset=\"" +
           std::to_string(x) + " 100\" size=\"10 10\"/>";
}
// An empty item makes a click block, any other name a block that wants that item. The single wait
// command gives a used block something to run, which is what keeps the runtime busy until the next
// Step.
std::string Action(const char* guid, const char* id, const char* object, const char* item, bool ignored = false) {
    return std::string("<action_block guid=\"") + guid + "\" id=\"" + id + "\" object=\"" + object +
           "\" active_object=\"" + item + "\"" + (ignored ? " ignored_by_hint=\"true\"" : "") +
           "><correct_commands><wait n=\"1\"/></correct_commands></action_block>";
}
// The GUID serves as the id too, so a test can reach a link with BlockNamed("n"). With a GUID in
// unblock, the link starts locked behind that block; null leaves out the inputs and the link is
// open from the start.
std::string Link(const char* guid, const char* object, const char* scene, const char* unblock = nullptr) {
    return std::string("<scene_block guid=\"") + guid + "\" id=\"" + guid + "\" object=\"" + object + "\" scene=\"" +
           scene + "\">" + (unblock ? std::string("<unblock_inputs><i guid=\"") + unblock + "\"/></unblock_inputs>" : "") +
           "</scene_block>";
}
// The GUID must equal that of a scene in the Structure part, since it is what ties the objects and
// scripts to their scene.
std::string Content(const char* guid, const std::string& objects, const std::string& scripts) {
    return std::string("<scene_content guid=\"") + guid + "\"><objects>" + objects + "</objects><scripts>" + scripts +
           "</scripts></scene_content>";
}

// Hall -> Study, Peek (a close-up) and, once unblocked, Void (no scene).
// Study -> Hall, Attic, Cellar; Attic -> Study, Cellar. The rope is used
// in the cellar, the crank in the attic, the lamp in the close-up.
std::string Quest() {
    return "<q><Structure><level id=\"L1\">"
           "<scene id=\"Hall\" guid=\"1\" flags=\"1\" size=\"800 600\" work_area=\"0 0 800 600\"/>"
           "<scene id=\"Study\" guid=\"2\" size=\"800 600\" work_area=\"0 0 800 600\"/>"
           "<scene id=\"Attic\" guid=\"3\" size=\"800 600\" work_area=\"0 0 800 600\"/>"
           "<scene id=\"Peek\" guid=\"4\" flags=\"2\" size=\"800 600\" work_area=\"0 0 800 600\"/>"
           "<scene id=\"Cellar\" guid=\"5\" size=\"800 600\" work_area=\"0 0 800 600\"/>"
           "</level></Structure>" +
           Content("1",
                   Image("chest", "A", 100) + Image("box", "B", 200) + Image("painting", "C", 300) +
                       Image("door", "D", 400) + Image("window", "E", 500) + Image("trapdoor", "F", 600),
                   Action("a", "oil_chest", "chest", "oil") + Action("b", "unlock_chest", "chest", "key") +
                       Action("c", "open_chest", "chest", "") + Action("d", "open_box", "box", "") +
                       Action("e", "hang", "painting", "key", true) + Action("f", "hang_too", "painting", "key") +
                       Link("g", "door", "Study") + Link("h", "window", "Peek") +
                       Link("i", "trapdoor", "Void", "zz") +
                       "<auto_action_block guid=\"zz\" id=\"never\"><commands><wait n=\"1\"/></commands>"
                       "<unblock_inputs><i guid=\"yy\"/></unblock_inputs></auto_action_block>") +
           Content("2", Image("door", "G", 100) + Image("stairs", "H", 200) + Image("hatch", "I", 300),
                   Link("j", "door", "Hall") + Link("k", "stairs", "Attic") + Link("l", "hatch", "Cellar")) +
           Content("3", Image("stairs", "J", 100) + Image("hole", "K", 200) + Image("clock", "L", 300),
                   Link("m", "stairs", "Study") + Link("n", "hole", "Cellar") + Action("o", "wind", "clock", "crank")) +
           Content("4", Image("spot", "M", 100), Action("p", "light", "spot", "lamp")) +
           Content("5", Image("barrel", "N", 100), Action("q", "tie", "barrel", "rope")) + "</q>";
}

// Each test gets a newly built quest that has been stepped once, so blocks used, blocked or
// executed in one test do not affect the next.
class ScriptActiveBlocksTest : public test::ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        BuildScripts(Quest());
        Step();
    }
    CSceneObject* Object(const char* scene, const char* name) { return SceneOf(scene).FindObject(Name(name)); }
};

TEST_F(ScriptActiveBlocksTest, ActionBlocksAreOrderedByTheItemTheyWant) {
    const auto& blocks = ScriptOf("Hall").GetIndex().GetActionBlocks();
    std::vector<std::string> wanted;
    for (const CActionBlock* block : blocks) wanted.push_back(block->GetActiveObjectName().Chars());
    // The description lists oil first and the two click blocks after a key block, so this order
    // comes from the index. The empty name sorts first, and the block ignored by hints is still
    // among the three for the key.
    EXPECT_EQ(wanted, (std::vector<std::string>{"", "", "key", "key", "key", "oil"}));
}

TEST_F(ScriptActiveBlocksTest, CursorStates) {
    CScene& hall = SceneOf("Hall");
    const struct {
        int x;
        const char* item;
        int state;
        const char* object;
        const char* scene;
    } cases[] = {
        {100, "", CursorClick, "chest", nullptr},  // the click block comes first in the order
        {100, "key", CursorRightItem, "chest", nullptr},
        {100, "rope", CursorNeedsItem, "chest", nullptr},
        {200, "key", CursorClick, "box", nullptr},  // only a click block there
        {300, "", CursorNeedsItem, "painting", nullptr},
        {400, "", CursorLink, "door", "Study"},
        {500, "key", CursorCloseupLink, "window", "Peek"},
        {600, "", CursorNothing, nullptr, nullptr},  // its link is locked
        {700, "", CursorNothing, nullptr, nullptr},
    };
    // The return value is false even where a target is found; the outcome is read back through the
    // two getters. The object pointer is reset for each case, so a target from the case before
    // cannot pass for this one.
    for (const auto& c : cases) {
        EXPECT_FALSE(hall.UpdateCursorAt({c.x, 100}, Name(c.item)));
        CSceneObject* object = nullptr;
        EXPECT_EQ(hall.GetCursorTarget(object), c.state) << c.x << " " << c.item;
        EXPECT_EQ(object, c.object ? Object("Hall", c.object) : nullptr) << c.x << " " << c.item;
        EXPECT_EQ(hall.GetCursorTargetScene(), c.scene ? &SceneOf(c.scene) : nullptr) << c.x << " " << c.item;
    }
}

TEST_F(ScriptActiveBlocksTest, DirectHintsComeFirstAndSkipBlocksIgnoredByTheHint) {
    CScene& hall = SceneOf("Hall");
    EXPECT_EQ(hall.GetHintObject(Name("key"), false), Object("Hall", "chest"));
    // Using the key uses up "unlock_chest", which is why the same question gets another answer
    // after the Step.
    ASSERT_TRUE(Use("Hall", "chest", "key"));
    EXPECT_EQ(hall.GetHintObject(Name("key"), false), nullptr) << "nothing while the runtime is busy";
    Step();
    EXPECT_EQ(hall.GetHintObject(Name("key"), false), Object("Hall", "painting")) << "the ignored block is passed over";
    EXPECT_EQ(hall.GetHintObject(Name(""), false), Object("Hall", "chest"));
    // The rope is wanted only in the cellar, two links away. With true the links are not searched,
    // whereas the next test passes false and gets the door.
    EXPECT_EQ(hall.GetHintObject(Name("rope"), true), nullptr) << "direct only";
}

TEST_F(ScriptActiveBlocksTest, HintSearchFollowsTheShortestLinks) {
    CScene& hall = SceneOf("Hall");
    // The object and scene expected are the first hop from the hall, not the place where the item
    // is used: the crank belongs to the attic, yet the answer is the door to the study.
    const struct {
        const char* item;
        const char* object;
        const char* scene;
        int distance;
    } cases[] = {
        {"lamp", "window", "Peek", 1},    // the second link reaches it directly; the search stops there
        {"crank", "door", "Study", 2},
        {"rope", "door", "Study", 2},     // through the attic it is 3
        {"nothing", nullptr, nullptr, INT_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hall.GetHintObject(Name(c.item), false), c.object ? Object("Hall", c.object) : nullptr) << c.item;
        // Starting from 0 shows that a failed search writes INT_MAX itself.
        int distance = 0;
        EXPECT_EQ(hall.FindNearestHintScene(Name(c.item), distance), c.scene ? &SceneOf(c.scene) : nullptr) << c.item;
        EXPECT_EQ(distance, c.distance) << c.item;
    }
    // The distance is counted through the named neighbour: study to attic is 1, attic to cellar
    // makes 2, although the study also has a direct link to the cellar.
    EXPECT_EQ(runtime->GetLinkDistance(ScriptOf("Study"), Name("Attic"), Name("rope")), 2);
    EXPECT_EQ(SceneOf("Attic").GetHintObject(Name("rope"), false), Object("Attic", "hole"));
    // With the hole blocked, the way left from the attic is by the stairs to the study and its
    // hatch to the cellar.
    BlockNamed("n").Block();
    EXPECT_EQ(SceneOf("Attic").GetHintObject(Name("rope"), false), Object("Attic", "stairs"))
        << "a blocked link is not followed";
}

TEST_F(ScriptActiveBlocksTest, LinkedScenesAndCloseups) {
    CScene& hall = SceneOf("Hall");
    CScene* scenes[4] = {};
    CSceneObject* objects[4] = {};
    // The hall describes three links, but the locked trapdoor counts neither as a scene nor as a
    // close-up, which leaves one of each.
    ASSERT_EQ(hall.GetLinkedScenes(scenes, 4), 1);
    EXPECT_EQ(scenes[0], &SceneOf("Study"));
    ASSERT_EQ(hall.GetLinkObjects(objects, 4), 1);
    EXPECT_EQ(objects[0], Object("Hall", "door"));
    ASSERT_EQ(hall.GetLinkedCloseups(scenes, 4), 1);
    EXPECT_EQ(scenes[0], &SceneOf("Peek"));
    ASSERT_EQ(hall.GetCloseupLinkObjects(objects, 4), 1);
    EXPECT_EQ(objects[0], Object("Hall", "window"));
    EXPECT_EQ(SceneOf("Study").GetLinkedScenes(scenes, 2), 2) << "at most the maximum";

    // Running this block unlocks the trapdoor link, whose target "Void" names no scene. All three
    // links are then active, and both queries drop to 0, losing even the study and the close-up
    // they reported before.
    BlockNamed("never").Execute();
    Step();
    EXPECT_EQ(ScriptOf("Hall").GetSceneLinkCount(), 3);
    EXPECT_EQ(hall.GetLinkedScenes(scenes, 4), 0) << "a link to no scene spoils the answer";
    EXPECT_EQ(hall.GetLinkedCloseups(scenes, 4), 0);
}

} // namespace
} // namespace qe::scripts
