// The quest scripts: the compiled image byte for byte (every block kind,
// command trees with their arguments in document order), the check of
// dumps, the store's loading, and the records read in place.
#include "quest/scripts/ScriptData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "QuestTestSupport.h"
#include "quest/QuestEngineVersion.h"

namespace qe::scripts {
namespace {

using test::CompileScriptXml;
using test::FirstDifference;
using test::IntAt;
using test::Layout;
using test::SetIntAt;

// Every block kind; blocks inside the columns of a group; a group block
// unrelated to the Structure's "group" folder; commands whose attributes are
// not in key order; a child without attributes; trees, sections and lists
// present and absent; an element of no block kind.
const char kFullScripts[] = R"(<quest_data>
  <Structure>
    <level id="L1">
      <scene id="Back_1" guid="1"/>
      <group><scene id="Back_2" guid="2"/></group>
    </level>
  </Structure>
  <scene_content guid="1">
    <scripts>
      <action_block guid="a" id="take_key" object="key" active_object="" ignored_by_hint="true">
        <condition_inputs><input guid="b"/></condition_inputs>
        <unblock_inputs><input guid="c"/><input guid="d"/></unblock_inputs>
        <correct_commands>
          <sequence><take sound="take" item="key"/><wait time="10"><extra zeta="5" alpha="x"/><bare/></wait></sequence>
        </correct_commands>
        <incorrect_commands/>
        <commands active_object="lamp"><say text="no"/></commands>
        <commands/>
      </action_block>
      <environment_block guid="e" id="env" object="door">
        <unblock_inputs><i guid="a"/></unblock_inputs>
        <block_inputs><i guid="f"/></block_inputs>
        <commands><look/></commands>
      </environment_block>
      <auto_action_block guid="g" id="auto">
        <commands><parallel/></commands>
        <unblock_inputs><i guid="a"/></unblock_inputs>
      </auto_action_block>
      <scene_block guid="h" id="link" object="arrow" scene="Back_2">
        <unblock_inputs/>
        <block_inputs><i guid="e"/></block_inputs>
        <preopen_commands><fade/></preopen_commands>
        <postopen_commands><show what="x"/></postopen_commands>
      </scene_block>
      <minigame_block guid="i" id="mg" pos="1 2" minigame="tubes" ignored_by_hint="true">
        <arguments><a key="size" value="3"/><a key="mode" value="hard"/></arguments>
        <condition_inputs><i guid="h"/></condition_inputs>
        <commands><won/></commands>
      </minigame_block>
      <scene_event_block guid="j" id="ev" event="open">
        <unblock_inputs><i guid="a"/></unblock_inputs>
        <commands><music/></commands>
      </scene_event_block>
      <group guid="k" id="grp">
        <unblock_inputs><i guid="j"/></unblock_inputs>
        <column><action_block guid="m" id="inner" object="book"/><or_block guid="n" id="or2"/></column>
      </group>
      <cycle guid="p" id="cyc">
        <loop_blocks><i guid="k"/></loop_blocks>
        <column><i guid="q"/></column>
      </cycle>
      <or_block guid="r" id="or"><inputs><i guid="a"/><i guid="m"/></inputs></or_block>
      <note guid="zz"/>
    </scripts>
  </scene_content>
</quest_data>)";

// Single-letter GUIDs: 'a' is 37, 'b' 38, and so on.
constexpr int64_t G(char c) { return c - 'a' + 37; }

// Writes the 108 bytes that open a block record: an 8-byte GUID, the block's size and a 96-byte
// name. The size is counted by hand and covers the block with its lists and trees, so take_key
// passes 2036 although its fixed record ends at 316. Returning the layout lets the fields of the
// kind be chained on.
Layout& Header(Layout& l, int64_t guid, int32_t size, const char* id) { return l.Guid(guid).Int(size).Name(id); }
// A block without a GUID has to pass int64_t(0): a plain 0 converts equally well to char and to
// int64_t, and the call would be ambiguous.
Layout& Header(Layout& l, char guid, int32_t size, const char* id) { return Header(l, G(guid), size, id); }

// Appends 8 bytes per letter and no count; the counts stand in the block's record, so the string
// must hold as many letters as they add up to.
Layout& Guids(Layout& l, const std::string& guids) {
    for (char c : guids) l.Guid(G(c));
    return l;
}

// A named node: 300 bytes with the first argument slot, 192 per further one.
Layout& Named(Layout& l, const char* name, const std::vector<std::pair<std::string, std::string>>& arguments) {
    const int32_t n = int32_t(arguments.size());
    // The size grows from the second argument on: none and one both give 300, three give 300 + 192
    // * 2 = 684. The 2 marks a named command; composites are written by hand with 0 or 1 in that
    // place.
    l.Int(n > 1 ? 300 + 192 * (n - 1) : 300).Int(2).Name(name).Int(n);
    // The count is 0, yet an empty key and value still fill the first slot; without them the node
    // would be 108 bytes under a stated size of 300.
    if (arguments.empty()) l.Name("").Name("");
    for (const auto& a : arguments) l.Name(a.first).Name(a.second);
    return l;
}

// kFullScripts laid out by hand. Blocks: take_key 316 + 24 + 1188 (tree) +
// 404 + 104 (sections) = 2036; inner 316; env 216 + 16 + 404 = 636; auto
// 116 + 12 + 8 = 136; link 316 + 8 + 300 + 300 = 924; mg 224 + 384 + 8 + 300
// = 916; ev 212 + 8 + 300 = 520; grp 120 + 8 + 16 = 144; cyc 124 + 16 = 140;
// or2 112; or 112 + 16 = 128. Kinds start at 80, 2432, 3068, 3204, 4128,
// 5044, 5564, 5708, 5848; the scene script ends at 6088.
std::vector<uint8_t> FullScriptsLayout() {
    Layout l;
    // Stored low byte first this reads 'Q', 'S', 'C', 1, the bytes the loading tests vary to get
    // the version message.
    l.Int(0x01435351);
    // Two scene scripts, eleven blocks and the quest's size, which counts its own 108-byte record
    // and both scripts but not the 4 magic bytes: 6276 of 6280.
    l.Name("L1").Int(2).Int(11).Int(108 + 6088 + 80);
    // The GUID text "1" is stored as 2; 0 stands for a block without a GUID. The lone 2 after it
    // counts the action blocks, which start right behind the 80-byte record and have no offset.
    // The other eight kinds follow as pairs of count and offset from the script's start.
    l.Guid(2).Int(2).Ints({1, 2432, 1, 3068, 1, 3204, 1, 4128, 1, 5044, 1, 5564, 1, 5708, 2, 5848}).Int(6088);

    // One condition input, two unblock inputs, the flags and two sections. The empty
    // incorrect_commands element leaves the flag worth 2 clear and writes no tree.
    Header(l, 'a', 2036, "take_key").Name("key").Name("").Ints({1, 2, 5, 2});
    Guids(l, "bcd");
    // A composite starts with 12 bytes: its size, 1 for a sequence and the number of children. 12
    // + 492 + 684 gives 1188.
    l.Int(1188).Int(1).Int(2);
    Named(l, "take", {{"sound", "take"}, {"item", "key"}});
    // Child elements of a command become further arguments, each giving its first attribute as
    // written: extra yields zeta and not alpha, and bare yields an empty pair that still takes a
    // slot.
    Named(l, "wait", {{"time", "10"}, {"zeta", "5"}, {"", ""}});
    // A section is 104 bytes of active object, size and tree flag, then the tree if there is one:
    // 104 + 300 = 404 here, 104 alone for the empty commands element after it.
    l.Name("lamp").Int(404).Int(1);
    Named(l, "say", {{"text", "no"}});
    l.Name("").Int(104).Int(0);

    // The action block inside the group's column is filed with the other action blocks in document
    // order; the group keeps just its GUID.
    Header(l, 'm', 316, "inner").Name("book").Name("").Ints({0, 0, 0, 0});

    Header(l, 'e', 636, "env").Name("door").Ints({1, 1, 1});
    Guids(l, "af");
    l.Name("").Int(404).Int(1);
    Named(l, "look", {});

    Header(l, 'g', 136, "auto").Ints({1, 1});
    // An auto action block puts its tree before its GUIDs, unlike the environment and scene
    // blocks. The childless parallel is still a tree, 12 bytes with kind 0.
    l.Int(12).Int(0).Int(0);
    Guids(l, "a");

    // 624 is where the post-open tree starts, counted from the block: 316 + 8 + 300. The pre-open
    // tree has no offset, as it follows the GUIDs.
    Header(l, 'h', 924, "link").Name("arrow").Name("Back_2").Ints({0, 3, 1, 624});
    Guids(l, "e");
    Named(l, "fade", {});
    Named(l, "show", {{"what", "x"}});

    // 616 is the offset of the tree, behind the arguments and the GUID: 224 + 2 * 192 + 8. The pos
    // attribute has no place in the record.
    Header(l, 'i', 916, "mg").Name("tubes").Ints({1, 0, 616, 2, 3});
    l.Name("size").Name("3").Name("mode").Name("hard");
    Guids(l, "h");
    Named(l, "won", {});

    // The open event is kept in the flags and leaves the event name empty; IsOpenEvent reads it
    // back.
    Header(l, 'j', 520, "ev").Name("").Ints({1, 3});
    Guids(l, "a");
    Named(l, "music", {});

    // The last number counts the members, whose GUIDs follow the one unblock input in the same
    // run.
    Header(l, 'k', 144, "grp").Ints({1, 0, 2});
    Guids(l, "jmn");

    // k is the loop input and q the member. No block has the GUID q, and it is stored all the
    // same.
    Header(l, 'p', 140, "cyc").Ints({0, 0, 1, 1});
    Guids(l, "kq");

    Header(l, 'n', 112, "or2").Int(0);
    Header(l, 'r', 128, "or").Int(2);
    Guids(l, "am");

    // Back_2 has no scene_content but still gets a script record: every count is 0 and every
    // offset is 80, the end of the record.
    l.Guid(3).Int(0).Ints({0, 80, 0, 80, 0, 80, 0, 80, 0, 80, 0, 80, 0, 80, 0, 80}).Int(80);
    // Guards the hand count: a field missing or added above shows up here as a wrong total. The
    // expectation does not stop the function, so the bytes are returned either way.
    EXPECT_EQ(l.Size(), 4u + 108 + 6088 + 80);
    return l.Bytes();
}

TEST(ScriptCompiler, EveryBlockKindMatchesItsLayout) {
    const std::vector<uint8_t> image = CompileScriptXml(kFullScripts);
    const std::vector<uint8_t> expected = FullScriptsLayout();
    EXPECT_EQ(image.size(), expected.size());
    EXPECT_EQ(FirstDifference(image, expected), -1);
    EXPECT_TRUE(CScriptData::CheckImage(image.data(), image.size()));
}

TEST(ScriptCompiler, SmallSources) {
    // One quest, one scene, no blocks: 4 + 108 + 80 bytes.
    EXPECT_EQ(CompileScriptXml(R"(<q><Structure><l id="a"><scene guid="1"/></l></Structure></q>)").size(), 192u);
    EXPECT_EQ(CompileScriptXml("<q/>"), Layout().Int(0x01435351).Bytes());
    // A command with no attributes and no children: 0 arguments, an empty first slot.
    const std::vector<uint8_t> image = CompileScriptXml(
        R"(<q><Structure><l id="a"><scene guid="1"/></l></Structure><scene_content guid="1"><scripts>)"
        R"(<auto_action_block><commands><stop/></commands></auto_action_block>)"
        R"(<auto_action_block><commands/></auto_action_block></scripts></scene_content></q>)");
    // Only the tail behind the quest and scene records is laid out. Neither block has a guid or an
    // id, so both headers carry 0 and an empty name. 416 is the 116-byte record plus one 300-byte
    // command.
    Layout tail;
    Header(tail, int64_t(0), 416, "").Ints({0, 1});
    Named(tail, "stop", {});
    // A "commands" element without a child: no tree, flag clear.
    Header(tail, int64_t(0), 116, "").Ints({0, 0});
    const size_t blocks = 4 + 108 + 80;
    // An assertion, because begin() + blocks below would run past the end of a shorter image.
    ASSERT_EQ(image.size(), blocks + tail.Size());
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + blocks, image.end()), tail.Bytes());
}

// --- the check of dumps ------------------------------------------------------

// Offsets into FullScriptsLayout.
constexpr size_t kQuest = 4;
constexpr size_t kScript = kQuest + 108;
constexpr size_t kAction = kScript + 80;
// The record and three GUIDs of 8 bytes come before the correct commands.
constexpr size_t kTree = kAction + 316 + 24;
constexpr size_t kTake = kTree + 12;
constexpr size_t kSection = kTree + 1188;
constexpr size_t kScene = kScript + 3204;
constexpr size_t kMinigame = kScript + 4128;
// The first or block is or2, 112 bytes long, so kOr + 112 is the block named or.
constexpr size_t kOr = kScript + 5848;

// Each case damages a fresh copy of the good image and expects a refusal. Some values miss by very
// little: 6277 for a quest of 6276 bytes, 299 for a node of at least 300, and 1180 for a child
// whose parent has 1188 - 12 = 1176 bytes to give.
TEST(ScriptDataCheck, EveryKindOfCorruptionIsRefused) {
    const std::vector<uint8_t> good = FullScriptsLayout();
    // The undamaged image has to pass first; otherwise a refusal below would prove nothing about
    // the damage.
    ASSERT_TRUE(CScriptData::CheckImage(good.data(), good.size()));
    using Spoil = std::function<void(std::vector<uint8_t>&)>;
    // Inside a name the length stands at byte 0, the capacity at 2 and the hash at 4. Shortening
    // take_key to length 1 leaves a letter where the terminator has to be.
    const struct {
        const char* what;
        Spoil spoil;
    } cases[] = {
        {"under 4 bytes", [](std::vector<uint8_t>& b) { b.resize(3); }},
        {"quest size 0", [](std::vector<uint8_t>& b) { SetIntAt(b, kQuest + 104, 0); }},
        {"quest past the end", [](std::vector<uint8_t>& b) { SetIntAt(b, kQuest + 104, 6277); }},
        {"block total too small", [](std::vector<uint8_t>& b) { SetIntAt(b, kQuest + 100, 10); }},
        {"more scene scripts than fit", [](std::vector<uint8_t>& b) { SetIntAt(b, kQuest + 96, 3); }},
        {"scene script size 0", [](std::vector<uint8_t>& b) { SetIntAt(b, kScript + 76, 0); }},
        {"kind offset inside the record", [](std::vector<uint8_t>& b) { SetIntAt(b, kScript + 16, 40); }},
        {"kind offset past the script", [](std::vector<uint8_t>& b) { SetIntAt(b, kScript + 16, 7000); }},
        {"more blocks of a kind than fit", [](std::vector<uint8_t>& b) {
             // Both numbers change: with three or blocks the total must become 12, or the image
             // would already fail for its total and the missing third block would go untested.
             SetIntAt(b, kScript + 68, 3);
             SetIntAt(b, kQuest + 100, 12);
         }},
        {"block size below its kind's record", [](std::vector<uint8_t>& b) { SetIntAt(b, kOr + 8, 100); }},
        {"block size 0", [](std::vector<uint8_t>& b) { SetIntAt(b, kAction + 8, 0); }},
        {"block past its script", [](std::vector<uint8_t>& b) { SetIntAt(b, kOr + 112 + 8, 200); }},
        {"guid list past the block", [](std::vector<uint8_t>& b) { SetIntAt(b, kAction + 300, 1000); }},
        {"negative count", [](std::vector<uint8_t>& b) { SetIntAt(b, kAction + 304, -1); }},
        {"command node below its minimum", [](std::vector<uint8_t>& b) { SetIntAt(b, kTake, 299); }},
        {"composite node of 0 bytes", [](std::vector<uint8_t>& b) { SetIntAt(b, kTree, 0); }},
        {"unknown command kind", [](std::vector<uint8_t>& b) { SetIntAt(b, kTake + 4, 3); }},
        {"more arguments than the node holds", [](std::vector<uint8_t>& b) { SetIntAt(b, kTake + 104, 3); }},
        {"more children than the node holds", [](std::vector<uint8_t>& b) { SetIntAt(b, kTree + 8, 3); }},
        {"child past its parent", [](std::vector<uint8_t>& b) { SetIntAt(b, kTake, 492 + 684 + 4); }},
        {"section size 0", [](std::vector<uint8_t>& b) { SetIntAt(b, kSection + 96, 0); }},
        {"more sections than fit", [](std::vector<uint8_t>& b) { SetIntAt(b, kAction + 312, 3); }},
        {"tree flag without a tree", [](std::vector<uint8_t>& b) { SetIntAt(b, kAction + 308, 7); }},
        {"post-open tree outside the block", [](std::vector<uint8_t>& b) { SetIntAt(b, kScene + 312, 900); }},
        {"post-open offset inside the record", [](std::vector<uint8_t>& b) { SetIntAt(b, kScene + 312, 8); }},
        {"minigame tree outside the block", [](std::vector<uint8_t>& b) { SetIntAt(b, kMinigame + 212, 1 << 30); }},
        {"more minigame arguments than fit", [](std::vector<uint8_t>& b) { SetIntAt(b, kMinigame + 216, 5); }},
        {"block name without terminator", [](std::vector<uint8_t>& b) { b[kAction + 12] = 1; }},
        {"command name of length 88", [](std::vector<uint8_t>& b) { b[kTake + 8] = 88; }},
        {"argument value with a wrong hash", [](std::vector<uint8_t>& b) { b[kTake + 108 + 96 + 4] ^= 1; }},
        {"quest name of another capacity", [](std::vector<uint8_t>& b) { b[kQuest + 2] = 87; }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        EXPECT_FALSE(CScriptData::CheckImage(bad.data(), bad.size())) << c.what;
    }
    // Truncated images of 0, 7, 14 and so on up to 6279 bytes, the last one byte short of the
    // whole, are refused.
    for (size_t size = 0; size < good.size(); size += 7)
        EXPECT_EQ(CScriptData::CheckImage(good.data(), size), size == 4) << size;
}

// --- loading, lookups and the records in place -------------------------------

class ScriptDataLoad : public test::QuestFolderTest {};

TEST_F(ScriptDataLoad, WithoutADumpTheSourceIsCompiledAndCanBeDumped) {
    Write("properties/quest.xml", test::kXmlHead + std::string(kFullScripts));
    CScriptData data;
    data.Load(Files());
    ASSERT_TRUE(data.IsCompiled());
    EXPECT_EQ(std::vector<uint8_t>(data.GetImage(), data.GetImage() + data.GetLength()), FullScriptsLayout());
    ASSERT_TRUE(data.Dump());
    EXPECT_EQ(Read("properties/quest_script.bindump"), FullScriptsLayout());

    // Source and dump now lie side by side, and the second loader takes the dump.
    CScriptData fromDump;
    fromDump.Load(Files());
    EXPECT_FALSE(fromDump.IsCompiled());
    EXPECT_EQ(std::vector<uint8_t>(fromDump.GetImage(), fromDump.GetImage() + fromDump.GetLength()),
              FullScriptsLayout());
    // Data that came from a dump is not written out again.
    EXPECT_FALSE(fromDump.Dump());
    EXPECT_NE(fromDump.FindQuestScripts(RecordName("L1")), nullptr);
    EXPECT_EQ(fromDump.FindQuestScripts(RecordName("L2")), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScriptDataLoad, WrongMagicAndCorruptDumpsAreNotUsed) {
    Write("properties/quest.xml", test::kXmlHead + std::string(kFullScripts));  // no fallback to the source
    std::vector<uint8_t> corrupt = FullScriptsLayout();
    // 12 bytes would do for a composite node but not for a named command, which needs 300; the
    // magic is right and the check of the contents fails.
    SetIntAt(corrupt, kTake, 12);
    const struct {
        std::vector<uint8_t> dump;
        const char* message;
    } cases[] = {
        {{'Q', 'S', 'C', 2}, "Error: quest_script.bindump has incompatible version."},
        {{'Q', 'S', 'T', 1, 0, 0}, "Error: quest_script.bindump has incompatible version."},
        {{'Q', 'S', 'C'}, "Error: quest_script.bindump has incompatible version."},
        {corrupt, "Error: quest_script.bindump is corrupted."},
    };
    for (const auto& c : cases) {
        // Emptied per case, so the comparison below sees exactly the message of this load.
        platform::ClearRecordedMessageBoxes();
        Write("properties/quest_script.bindump", c.dump);
        CScriptData data;
        data.Load(Files());
        // A refused dump leaves no image behind, and a lookup then finds nothing instead of
        // failing.
        EXPECT_EQ(data.GetImage(), nullptr);
        EXPECT_EQ(data.FindQuestScripts(RecordName("L1")), nullptr);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
}

TEST_F(ScriptDataLoad, BlocksAndCommandTreesAreReadInPlace) {
    Write("properties/quest_script.bindump", FullScriptsLayout());
    CScriptData data;
    data.Load(Files());
    const CQuestScriptRecord* quest = data.FindQuestScripts(RecordName("L1"));
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->m_BlockCount, 11);
    const CSceneScriptRecord* script = quest->GetFirstSceneScript();
    EXPECT_EQ(script->GetNext()->m_SceneGuid, 3);
    EXPECT_EQ(script->GetNext()->GetBlockCount(BlockOr), 0);

    // The cast is not verified at run time, so its type has to match the kind asked for.
    const auto* action = static_cast<const CActionBlockRecord*>(script->GetFirstBlock(BlockAction));
    EXPECT_EQ(action->m_Name, RecordName("take_key"));
    EXPECT_EQ(action->GetConditionInputs()[0], G('b'));
    // Index 1 is d: the unblock inputs begin behind the one condition input in the shared run b,
    // c, d.
    EXPECT_EQ(action->GetUnblockInputs()[1], G('d'));
    EXPECT_EQ(action->GetIncorrectCommands(), nullptr);
    const CCommandRecord* tree = action->GetCorrectCommands();
    ASSERT_TRUE(tree->IsComposite());
    EXPECT_EQ(tree->m_Kind, CommandSequence);
    const CCommandRecord* wait = tree->GetFirstChild()->GetNext();
    EXPECT_EQ(wait->GetName(), RecordName("wait"));
    ASSERT_EQ(wait->GetArgumentCount(), 3);
    EXPECT_EQ(wait->GetArguments()[1].m_Key, RecordName("zeta"));
    const CCommandsSectionRecord* section = action->GetFirstSection();
    EXPECT_EQ(section->m_ActiveObject, RecordName("lamp"));
    EXPECT_EQ(section->GetCommands()->GetName(), RecordName("say"));
    // The empty commands element is a section of its own, with no tree to return.
    EXPECT_EQ(section->GetNext()->GetCommands(), nullptr);
    EXPECT_EQ(action->GetNext()->m_Name, RecordName("inner"));

    const auto* env = static_cast<const CEnvironmentBlockRecord*>(script->GetFirstBlock(BlockEnvironment));
    EXPECT_EQ(env->GetBlockInputs()[0], G('f'));
    EXPECT_EQ(env->GetFirstSection()->GetCommands()->GetName(), RecordName("look"));
    const auto* autoAction = static_cast<const CAutoActionBlockRecord*>(script->GetFirstBlock(BlockAutoAction));
    EXPECT_EQ(autoAction->GetCommands()->GetChildCount(), 0);
    // The GUIDs lie behind the tree here, so the accessor has to step over its 12 bytes.
    EXPECT_EQ(autoAction->GetUnblockInputs()[0], G('a'));
    const auto* link = static_cast<const CSceneBlockRecord*>(script->GetFirstBlock(BlockScene));
    EXPECT_EQ(link->m_Scene, RecordName("Back_2"));
    EXPECT_EQ(link->GetPreOpenCommands()->GetName(), RecordName("fade"));
    EXPECT_EQ(link->GetPostOpenCommands()->GetArguments()[0].m_Value, RecordName("x"));
    const auto* minigame = static_cast<const CMinigameBlockRecord*>(script->GetFirstBlock(BlockMinigame));
    EXPECT_EQ(minigame->GetArguments()[1].m_Value, RecordName("hard"));
    EXPECT_EQ(minigame->GetConditionInputs()[0], G('h'));
    EXPECT_EQ(minigame->GetCommands()->GetName(), RecordName("won"));
    const auto* event = static_cast<const CSceneEventBlockRecord*>(script->GetFirstBlock(BlockSceneEvent));
    EXPECT_TRUE(event->IsOpenEvent());
    EXPECT_EQ(event->GetCommands()->GetName(), RecordName("music"));
    const auto* group = static_cast<const CGroupBlockRecord*>(script->GetFirstBlock(BlockGroup));
    EXPECT_EQ(group->GetMembers()[1], G('n'));
    const auto* cycle = static_cast<const CCycleBlockRecord*>(script->GetFirstBlock(BlockCycle));
    EXPECT_EQ(cycle->GetLoopInputs()[0], G('k'));
    EXPECT_EQ(cycle->GetMembers()[0], G('q'));
    // The first or block is or2, without inputs; its successor holds a and m.
    const auto* orBlock = static_cast<const COrBlockRecord*>(script->GetFirstBlock(BlockOr)->GetNext());
    EXPECT_EQ(orBlock->GetInputs()[1], G('m'));
}

TEST(QuestEngineVersion, TextAndShortBuffers) {
    char16_t buffer[128];
    EXPECT_EQ(std::u16string(GetQuestEngineVersion(buffer, 128)),
              u"Brenmoor Framework Quest Engine 2.1.2:16960 (stable, branches)");
    // Nine units hold eight characters and the terminator, so the text is cut and still ends
    // properly.
    char16_t small[9];
    EXPECT_EQ(std::u16string(GetQuestEngineVersion(small, 9)), u"Brenmoor");
}

} // namespace
} // namespace qe::scripts
