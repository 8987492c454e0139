// The quest description: the compiled image byte for byte, the rules of its
// values, the check of dumps, and the store's loading and lookups.
#include "quest/QuestData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QuestTestSupport.h"
#include "quest/QuestGuid.h"

namespace qe {
namespace {

using test::CompileQuestXml;
using test::IntAt;
using test::Layout;
using test::SetIntAt;

// Every object kind, a group in a group, hints of 4 and 5 characters, a
// scene inside the quest's "group" folder, an element of no known kind in a
// group and in the quest, and an area whose children are not all points.
const char kFullQuest[] = R"(<quest_data>
  <Structure>
    <level id="L1">
      <scene id="Back_1" guid="1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
      <note id="ignored"/>
      <group id="folder">
        <scene id="Close" guid="2" flags="2" size="800 600" work_area="10 20 30 40"/>
      </group>
    </level>
  </Structure>
  <scene_content guid="1">
    <objects>
      <image id="door" guid="A0" object_flags="3" hint="Door" image_id="door_tex" color="#128 255 0 0"
             offset="1.5 2" size="100 200" angle="0.5" flip_h="true" flip_v="false"/>
      <clip id="fire" guid="B" clip_id="HOG" use_alpha="true" offset="3 4" size="5 6" angle="1" flip_v="true"/>
      <video id="tv" guid="C" video_id="video/tv.webm" alpha_video_id="video/tv_a.webm" animation_flags="3"
             offset="7 8" size="9 10" angle="2" flip_h="true"/>
      <area id="zone" guid="D" offset="1 1" size="2 2">
        <point offset="0 0"/><note offset="9 9"/><point offset="10 0"/><point offset="10 10"/>
      </area>
      <group id="outer" guid="E" hint="Hello">
        <group id="inner" guid="F"><image id="pic" guid="G" image_id="p"/></group>
        <sprite id="odd"/>
      </group>
    </objects>
  </scene_content>
</quest_data>)";

// An object record: id, no ctype, flags, GUID, hint size, kind, hint text.
Layout& Object(Layout& l, const char* id, int32_t flags, int64_t guid, const char* hint, int32_t hintSize,
               int32_t kind) {
    // The fixed part is 96 + 96 + 4 + 8 + 4 + 4 = 212 bytes, so flags stand at 192, the GUID at
    // 196, the hint size at 204, the kind at 208 and the hint text at 212. The tests below read
    // and spoil records by these offsets. With a hint size of 0 the kind's own record follows at
    // once.
    return l.Name(id).Name("").Int(flags).Guid(guid).Int(hintSize).Int(kind).Text(hint, size_t(hintSize));
}

// kFullQuest laid out by hand. Sizes: door 212 + 8 + 132 = 352, fire
// 212 + 140 = 352, tv 212 + 236 = 448, zone 212 + 24 + 3 * 8 = 260, pic
// 212 + 132 = 344, inner 212 + 8 + 344 = 564, outer 212 + 8 + 8 + 564 = 792;
// Back_1 140 + 2204 = 2344, Close 140, the quest 104 + 2344 + 140 = 2588.
std::vector<uint8_t> FullQuestLayout() {
    Layout l;
    // Little-endian, this word is the bytes 'Q', 'S', 'T', 2; the fourth byte is the format
    // version.
    l.Int(0x02545351);
    // Two scenes: "Close" counts although it sits in a folder group, while the note beside it adds
    // nothing. Sizes include the record's own header, here 104 bytes.
    l.Name("L1").Int(2).Int(2588);
    // GUID text "1" is stored as 2, because the character '0' already has the value 1. The last
    // two words are the object count, at offset 132, and the scene's whole size, at 136.
    l.Name("Back_1").Guid(2).Int(1).Ints({1366, 768}).Ints({0, 0, 1366, 768}).Int(5).Int(2344);
    // "A0" packs six bits per character, the first one lowest: 'A' is 11 and '0' is 1, giving 11 +
    // 64 = 75.
    Object(l, "door", 3, 11 + (1 << 6), "Door", 8, 3);
    // The source writes alpha first ("#128 255 0 0"), but the record stores it last.
    l.Name("door_tex").Color(255, 0, 0, 128).Floats({1.5f, 2, 100, 200, 0.5f}).Ints({1, 0});
    Object(l, "fire", 0, 12, "", 0, 4);
    // The second of the four words is the play flag: it is 1 although the source gives no
    // animation_flags, since a clip plays by default.
    l.Name("HOG").Color(0, 0, 0, 0).Floats({3, 4, 5, 6, 1}).Ints({1, 1, 0, 1});
    Object(l, "tv", 0, 13, "", 0, 5);
    // animation_flags="3" sets both bits, so the play and loop words are both 1.
    l.Name("video/tv.webm").Name("video/tv_a.webm").Color(0, 0, 0, 0).Floats({7, 8, 9, 10}).Ints({1, 1});
    l.Float(2).Ints({1, 0});
    Object(l, "zone", 0, 14, "", 0, 2);
    // The note between the points is skipped, so the count is 3 and its offset of 9 9 appears
    // nowhere.
    l.Floats({1, 1, 2, 2, 0}).Int(3).Floats({0, 0, 10, 0, 10, 10});
    Object(l, "outer", 0, 15, "Hello", 8, 1);
    // A group's size covers its own 8 bytes and all its descendants, here 572. The child count is
    // 1 because the sprite is of no known kind and leaves no record.
    l.Int(8 + 564).Int(1);
    Object(l, "inner", 0, 16, "", 0, 1);
    l.Int(8 + 344).Int(1);
    Object(l, "pic", 0, 17, "", 0, 3);
    l.Name("p").Color(0, 0, 0, 0).Floats({0, 0, 0, 0, 0}).Ints({0, 0});
    // No scene_content has this GUID, so the scene has no objects and its size is just the 140
    // bytes of its record.
    l.Name("Close").Guid(3).Int(2).Ints({800, 600}).Ints({10, 20, 30, 40}).Int(0).Int(140);
    // Catches a slip in the hand-written layout itself before it is taken for a compiler error.
    EXPECT_EQ(l.Size(), 4u + 2588u);
    return l.Bytes();
}

TEST(QuestDataCompiler, EveryRecordKindMatchesItsLayout) {
    const std::vector<uint8_t> image = CompileQuestXml(kFullQuest);
    const std::vector<uint8_t> expected = FullQuestLayout();
    ASSERT_EQ(image.size(), expected.size());
    // The sizes are already known to be equal, so the index stays in range; stopping at the first
    // difference gives an offset to look up in the layout.
    for (size_t i = 0; i < image.size(); ++i) ASSERT_EQ(image[i], expected[i]) << "first difference at " << i;
    EXPECT_TRUE(CQuestData::CheckImage(image.data(), image.size()));
}

// An empty hint takes no bytes. Any other takes its length plus a terminator, rounded up to whole
// 4-byte words: "abc" needs 3 + 1 = 4, "Door" needs 5 and gets 8, "12345678" needs 9 and gets 12.
TEST(QuestDataCompiler, HintSizes) {
    const struct {
        const char* hint;
        int32_t size;
    } cases[] = {{"", 0}, {"a", 4}, {"abc", 4}, {"Door", 8}, {"Hello", 8}, {"12345678", 12}};
    for (const auto& c : cases) {
        const std::string xml = std::string(R"(<q><Structure><l id="q"><scene guid="1"/></l></Structure>)") +
                                R"(<scene_content guid="1"><objects><area hint=")" + c.hint +
                                R"("/></objects></scene_content></q>)";
        const std::vector<uint8_t> image = CompileQuestXml(xml);
        // The only object starts after the header, one quest record and one scene record, at 248.
        const size_t object = 4 + 104 + 140;
        EXPECT_EQ(IntAt(image, object + 204), c.size) << c.hint;
        // The closing 24 bytes are an area record without points. For "abc" the image is 248 + 212
        // + 4 + 24 = 488 bytes.
        EXPECT_EQ(image.size(), object + 212 + size_t(c.size) + 24) << c.hint;
        // With no hint this reads the start of the area record instead, whose zero offset also
        // gives an empty string.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[object + 212])), c.size ? c.hint : "");
    }
}

// Each character adds six bits, the first one lowest: '-' is 0, '0' is 1, 'A' is 11, 'z' is 62 and
// '+' is 63. Ten characters fill 60 bits, so only four bits are left for the eleventh. An empty
// text and "-" both give 0.
TEST(QuestDataCompiler, GuidTexts) {
    const struct {
        const char* text;
        int64_t guid;
    } cases[] = {
        {"", 0},
        {"1", 2},
        {"A0", 11 + (1 << 6)},
        {"+", 63},
        {"-", 0},
        {"z", 62},
        // The eleventh character keeps its low four bits; the twelfth adds nothing.
        {"0000000000+", int64_t(0x0041041041041041ULL | (uint64_t(63 & 15) << 60))},
        {"0000000000+zzz", int64_t(0x0041041041041041ULL | (uint64_t(63 & 15) << 60))},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseQuestGuid(c.text), c.guid) << c.text;
}

// The value rules, read from a single image object's record.
TEST(QuestDataCompiler, ValueRules) {
    const struct {
        const char* attributes;
        size_t offset;  // into the image record
        // A colour is four int16 seen here as two words: red in the low half and green in the high
        // half of the first, then blue and alpha. "#128 255 0 0" thus gives 255 and 128 << 16, and
        // "#128" alone is white with alpha 128. Flags accept "true" but not "True"; 0x40A00000 is
        // the float 5.
        std::vector<int32_t> words;
    } cases[] = {
        {R"(color="#128 255 0 0")", 96, {255 | 0 << 16, 0 | 128 << 16}},
        {R"(color="#128")", 96, {255 | 255 << 16, 255 | 128 << 16}},
        {"", 96, {0, 0}},
        {R"(color="-16711936")", 96, {0 | 255 << 16, 0 | 255 << 16}},  // 0xFF00FF00: a=255 r=0 g=255 b=0
        {R"(flip_h="True" flip_v="true")", 124, {0, 1}},
        {R"(offset="5")", 104, {0x40A00000, 0}},  // a missing second value stays 0
        {R"(angle="abc")", 120, {0}},            // not a number: 0
    };
    for (const auto& c : cases) {
        const std::string xml = std::string(R"(<q><Structure><l id="q"><scene guid="1"/></l></Structure>)") +
                                R"(<scene_content guid="1"><objects><image )" + c.attributes +
                                R"(/></objects></scene_content></q>)";
        const std::vector<uint8_t> image = CompileQuestXml(xml);
        // The object has no hint, so its image record starts right after the 212 fixed bytes, at
        // 460.
        const size_t record = 4 + 104 + 140 + 212;
        // Must hold before the loop, which reads words at fixed offsets without a range check.
        ASSERT_EQ(image.size(), record + 132) << c.attributes;
        for (size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(IntAt(image, record + c.offset + 4 * i), c.words[i]) << c.attributes << " word " << i;
    }
}

// Bit 1 means play and bit 2 means loop. Without the attribute a clip plays but a video does not;
// with "2" a clip stops playing, since the given value replaces the default.
TEST(QuestDataCompiler, AnimationFlagDefaults) {
    const struct {
        const char* element;
        // A clip's play word follows a name, a colour, five floats and one more word: 96 + 8 + 20
        // + 4 = 128. A video's follows two names, a colour and four floats: 96 + 96 + 8 + 16 =
        // 216.
        size_t playOffset;  // into the kind record
        int32_t play;
        // -1 marks a clip, which has no loop word; the word after its play flag is a flip flag and
        // is not checked here.
        int32_t loop;
    } cases[] = {
        {"<clip/>", 128, 1, -1},
        {R"(<clip animation_flags="2"/>)", 128, 0, -1},
        {"<video/>", 216, 0, 0},
        {R"(<video animation_flags="2"/>)", 216, 0, 1},
        {R"(<video animation_flags="1"/>)", 216, 1, 0},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string(R"(<q><Structure><l id="q"><scene guid="1"/></l></Structure>)") +
                                R"(<scene_content guid="1"><objects>)" + c.element + "</objects></scene_content></q>";
        const std::vector<uint8_t> image = CompileQuestXml(xml);
        const size_t record = 4 + 104 + 140 + 212;
        EXPECT_EQ(IntAt(image, record + c.playOffset), c.play) << c.element;
        if (c.loop >= 0) {
            // A video's loop word directly follows its play word, at 220.
            EXPECT_EQ(IntAt(image, record + c.playOffset + 4), c.loop) << c.element;
        }
    }
}

TEST(QuestDataCompiler, SourcesWithoutStructureOrContent) {
    // Without a Structure the image is the four header bytes alone, which is still a valid image
    // with no quests.
    EXPECT_EQ(CompileQuestXml("<q/>"), Layout().Int(0x02545351).Bytes());
    // A scene whose GUID names no content, and one whose content has no objects.
    const std::vector<uint8_t> image = CompileQuestXml(
        R"(<q><Structure><l id="a"><scene id="s" guid="7"/><scene id="t" guid="8"/></l></Structure>)"
        R"(<scene_content guid="8"><scripts/></scene_content></q>)");
    // Both scenes are kept, each as a bare record of 140 bytes; the size also guards the two reads
    // below.
    ASSERT_EQ(image.size(), 4u + 104 + 140 + 140);
    // Offset 132 of a scene record is its object count.
    EXPECT_EQ(IntAt(image, 4 + 104 + 132), 0);
    EXPECT_EQ(IntAt(image, 4 + 104 + 140 + 132), 0);
}

// A path is refused when it is absolute or has ".." as a whole component, with either slash as
// separator. "video/..a.webm" is kept because there the dots only begin a file name.
TEST(QuestDataCompiler, VideoPathsLeavingTheGameFoldersAreRefused) {
    const struct {
        const char* path;
        bool kept;
    } cases[] = {{"video/a.webm", true}, {"/etc/passwd", false}, {"../outside.webm", false},
                 {"video/../../x.webm", false}, {"video\\..\\..\\x.webm", false}, {"video/..a.webm", true}};
    for (const auto& c : cases) {
        // The recorded boxes add up across cases, so they are cleared to let the count below
        // belong to one path.
        platform::ClearRecordedMessageBoxes();
        const std::string xml = std::string(R"(<q><Structure><l id="q"><scene guid="1"/></l></Structure>)") +
                                R"(<scene_content guid="1"><objects><video id="tv" video_id=")" + c.path +
                                R"(" alpha_video_id=")" + c.path + R"("/></objects></scene_content></q>)";
        const std::vector<uint8_t> image = CompileQuestXml(xml);
        const size_t record = 4 + 104 + 140 + 212;
        // The object has no hint, so the video record begins directly after the fixed object
        // fields.
        const auto* video = reinterpret_cast<const CVideoRecord*>(&image[record]);
        // A refused path is stored as an empty name; the object itself stays in the image.
        EXPECT_EQ(std::string(video->m_VideoId.m_Chars), c.kept ? c.path : "") << c.path;
        EXPECT_EQ(std::string(video->m_AlphaVideoId.m_Chars), c.kept ? c.path : "") << c.path;
        // The same path is given in both attributes and each refusal shows its own box, hence two.
        EXPECT_EQ(platform::GetRecordedMessageBoxes().size(), c.kept ? 0u : 2u) << c.path;
        EXPECT_TRUE(CQuestData::CheckImage(image.data(), image.size()));
    }
}

// --- the check of dumps ------------------------------------------------------

// Offsets into FullQuestLayout.
constexpr size_t kQuest = 4;
// These offsets follow from the record sizes and must change together with the layout: scene 108,
// door 248, fire 600, tv 952, zone 1400, outer 1660.
constexpr size_t kScene = kQuest + 104;
constexpr size_t kDoor = kScene + 140;
constexpr size_t kFire = kDoor + 352;
constexpr size_t kTv = kFire + 352;
constexpr size_t kZone = kTv + 448;
constexpr size_t kOuter = kZone + 260;
// The 8 is the padded hint "Hello"; the group record starts at 1880 with its size word, then its
// child count.
constexpr size_t kOuterGroup = kOuter + 212 + 8;
// The first child follows the 8-byte group record directly.
constexpr size_t kInner = kOuterGroup + 8;

TEST(QuestDataCheck, EveryKindOfCorruptionIsRefused) {
    const std::vector<uint8_t> good = FullQuestLayout();
    // If the unspoiled image were refused, every case below would pass without proving anything.
    ASSERT_TRUE(CQuestData::CheckImage(good.data(), good.size()));
    using Spoil = std::function<void(std::vector<uint8_t>&)>;
    // Each entry breaks one rule of a good image. Several sizes are just one byte too large, to
    // test the exact limit: 2589 for a quest of 2588, 573 for a group of 572, 353 for one of 352,
    // and 2344 + 141 where only 140 bytes follow the scene.
    const struct {
        const char* what;
        Spoil spoil;
    } cases[] = {
        {"under 4 bytes", [](std::vector<uint8_t>& b) { b.resize(3); }},
        {"wrong magic", [](std::vector<uint8_t>& b) { b[3] = 3; }},
        {"quest size 0", [](std::vector<uint8_t>& b) { SetIntAt(b, kQuest + 100, 0); }},
        {"quest size past the end", [](std::vector<uint8_t>& b) { SetIntAt(b, kQuest + 100, 2589); }},
        {"a partial quest record at the end", [](std::vector<uint8_t>& b) { b.resize(b.size() + 50); }},
        {"more scenes than fit", [](std::vector<uint8_t>& b) { SetIntAt(b, kQuest + 96, 3); }},
        {"scene size below its record", [](std::vector<uint8_t>& b) { SetIntAt(b, kScene + 136, 139); }},
        {"scene size past its quest", [](std::vector<uint8_t>& b) { SetIntAt(b, kScene + 136, 2344 + 141); }},
        {"more objects than fit", [](std::vector<uint8_t>& b) { SetIntAt(b, kScene + 132, 6); }},
        {"unknown kind", [](std::vector<uint8_t>& b) { SetIntAt(b, kFire + 208, 6); }},
        {"kind 0", [](std::vector<uint8_t>& b) { SetIntAt(b, kFire + 208, 0); }},
        {"hint without terminator", [](std::vector<uint8_t>& b) { b[kDoor + 212 + 7] = 'x'; }},
        {"hint size not whole words", [](std::vector<uint8_t>& b) { SetIntAt(b, kDoor + 204, 6); }},
        {"hint past the scene", [](std::vector<uint8_t>& b) { SetIntAt(b, kDoor + 204, 1 << 30); }},
        {"area points past the scene", [](std::vector<uint8_t>& b) { SetIntAt(b, kZone + 212 + 20, 1000); }},
        {"negative point count", [](std::vector<uint8_t>& b) { SetIntAt(b, kZone + 212 + 20, -1); }},
        {"group size 0", [](std::vector<uint8_t>& b) { SetIntAt(b, kOuter + 212 + 8, 0); }},
        {"group size past the scene", [](std::vector<uint8_t>& b) { SetIntAt(b, kOuter + 212 + 8, 573); }},
        {"more children than the group holds", [](std::vector<uint8_t>& b) { SetIntAt(b, kOuter + 212 + 12, 2); }},
        {"inner group past the outer", [](std::vector<uint8_t>& b) { SetIntAt(b, kInner + 212, 353); }},
        {"name of length 88", [](std::vector<uint8_t>& b) { b[kFire] = 88; }},
        {"name without terminator", [](std::vector<uint8_t>& b) { b[kFire] = 2; }},
        {"name with a wrong hash", [](std::vector<uint8_t>& b) { b[kFire + 4] ^= 1; }},
        {"name of another capacity", [](std::vector<uint8_t>& b) { b[kFire + 2] = 90; }},
        {"clip name", [](std::vector<uint8_t>& b) { b[kFire + 212] = 50; }},
        {"absolute video path", [](std::vector<uint8_t>& b) { b[kTv + 212 + 8] = '/'; b[kTv + 212 + 4] = 0; b[kTv + 212 + 5] = 0; }},
        {"video path climbing out",
         [](std::vector<uint8_t>& b) {
             // Copies 15 bytes, the 12 of the new path and three NULs, so that nothing of the
             // 15-character "video/tv_a.webm" remains after it. The text starts 8 bytes into the
             // name.
             std::memcpy(&b[kTv + 212 + 96 + 8], "../tv_a.webm\0\0\0", 15);
             b[kTv + 212 + 96] = 12;
             // With the old hash left in place the name would be refused for that, and the path
             // rule would go untested.
             b[kTv + 212 + 96 + 4] = b[kTv + 212 + 96 + 5] = 0;  // no cached hash
         }},
    };
    for (const auto& c : cases) {
        // A fresh copy per case, so that one corruption cannot hide the effect of another.
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        EXPECT_FALSE(CQuestData::CheckImage(bad.data(), bad.size())) << c.what;
    }
    // Every cut inside a quest is refused; a cut at the end of the header is
    // an image without quests.
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_EQ(CQuestData::CheckImage(good.data(), size), size == 4) << size;
}

// A check that called itself for each group would go 20000 calls deep here; this image is valid
// and must be accepted.
TEST(QuestDataCheck, DeeplyNestedGroupsAreCheckedWithoutRecursion) {
    const int depth = 20000;
    Layout l;
    // Each level adds 220 bytes, a 212-byte object without hint and an 8-byte group record.
    l.Int(0x02545351).Name("q").Int(1).Int(104 + 140 + depth * 220);
    l.Name("").Guid(2).Int(0).Ints({0, 0}).Ints({0, 0, 0, 0}).Int(1).Int(140 + depth * 220);
    for (int i = 0; i < depth; ++i) {
        l.Name("").Name("").Int(0).Guid(0).Int(0).Int(1);
        // A group's size is its own 8 bytes plus all deeper levels: 8 + 19999 * 220 for the
        // outermost, and just 8 with no child for the innermost.
        l.Int(8 + (depth - 1 - i) * 220).Int(i + 1 < depth ? 1 : 0);
    }
    EXPECT_TRUE(CQuestData::CheckImage(l.Bytes().data(), l.Size()));
}

// --- loading and lookups -----------------------------------------------------

class QuestDataLoad : public test::QuestFolderTest {};

// The order matters: the first load finds no dump and compiles the source, Dump then writes the
// file, and only after that can the second load read it.
TEST_F(QuestDataLoad, WithoutADumpTheSourceIsCompiledAndCanBeDumped) {
    Write("properties/quest.xml", test::kXmlHead + std::string(kFullQuest));
    CQuestData data;
    data.Load(Files());
    ASSERT_TRUE(data.IsCompiled());
    EXPECT_EQ(std::vector<uint8_t>(data.GetImage(), data.GetImage() + data.GetLength()), FullQuestLayout());
    ASSERT_TRUE(data.Dump());
    EXPECT_EQ(Read("properties/quest.bindump"), FullQuestLayout());

    // The dump is now read in place instead, and is not dumped again.
    CQuestData fromDump;
    fromDump.Load(Files());
    // Shows that the dump took precedence, as the XML source is still in the folder.
    EXPECT_FALSE(fromDump.IsCompiled());
    EXPECT_EQ(std::vector<uint8_t>(fromDump.GetImage(), fromDump.GetImage() + fromDump.GetLength()),
              FullQuestLayout());
    // Only a compiled description can be dumped, so this returns false, and without showing a
    // message.
    EXPECT_FALSE(fromDump.Dump());
    EXPECT_TRUE(Messages().empty());
}

// Every child of Structure is a quest, whatever its element name and even without scenes. Lookups
// also work before loading, giving null or -1.
TEST_F(QuestDataLoad, Lookups) {
    Write("properties/quest.xml", test::kXmlHead + std::string(R"(<q><Structure>
        <a id="first"/><b id="second"><scene id="s" guid="1"/></b><c id="first"/>
      </Structure></q>)"));
    CQuestData data;
    EXPECT_EQ(data.GetQuestCount(), 0);
    EXPECT_EQ(data.GetQuestRecord(0), nullptr);
    EXPECT_EQ(data.FindQuestIndex(RecordName("first")), -1);
    data.Load(Files());
    ASSERT_EQ(data.GetQuestCount(), 3);
    EXPECT_EQ(data.GetQuestRecord(1)->m_Id, RecordName("second"));
    EXPECT_EQ(data.GetQuestRecord(1)->m_SceneCount, 1);
    EXPECT_EQ(data.GetQuestRecord(1)->GetFirstScene()->m_Id, RecordName("s"));
    // An index equal to the count, like a negative one, gives null.
    EXPECT_EQ(data.GetQuestRecord(3), nullptr);
    EXPECT_EQ(data.GetQuestRecord(-1), nullptr);
    // Two quests share this id, at 0 and 2; the first one is found.
    EXPECT_EQ(data.FindQuestIndex(RecordName("first")), 0);
    EXPECT_EQ(data.FindQuestIndex(RecordName("second")), 1);
    EXPECT_EQ(data.FindQuestIndex(RecordName("third")), -1);
}

TEST_F(QuestDataLoad, RecordsAreWalkedInPlace) {
    Write("properties/quest.bindump", FullQuestLayout());
    CQuestData data;
    data.Load(Files());
    const CQuestRecord* quest = data.GetQuestRecord(0);
    ASSERT_NE(quest, nullptr);
    const CSceneRecord* scene = quest->GetFirstScene();
    // Records vary in length, so the next scene is reached by adding this one's stored size of
    // 2344 bytes.
    EXPECT_EQ(scene->GetNext()->m_Id, RecordName("Close"));
    std::vector<std::string> ids;
    const CObjectRecord* object = scene->GetFirstObject();
    // Nothing in the data marks the last object, so the count must end the walk; the pointer left
    // after it is past the objects and is not read.
    for (int i = 0; i < scene->m_ObjectCount; ++i, object = object->GetNext()) ids.push_back(object->m_Id.m_Chars);
    EXPECT_EQ(ids, (std::vector<std::string>{"door", "fire", "tv", "zone", "outer"}));
    object = scene->GetFirstObject();
    EXPECT_STREQ(object->GetHint(), "Door");
    EXPECT_EQ(object->GetImage()->m_ImageId, RecordName("door_tex"));
    // Asking for a record of another kind gives null rather than the bytes read as the wrong type.
    EXPECT_EQ(object->GetClip(), nullptr);
    EXPECT_EQ(object->GetNext()->GetClip()->m_ClipId, RecordName("HOG"));
    // Three steps from door, over fire and tv, reach zone.
    const CAreaRecord* area = object->GetNext()->GetNext()->GetNext()->GetArea();
    ASSERT_EQ(area->m_PointCount, 3);
    EXPECT_EQ(area->GetPoints()[2].y, 10.0f);
    const CObjectRecord* outer = object->GetNext()->GetNext()->GetNext()->GetNext();
    const CObjectRecord* inner = outer->GetGroup()->GetFirstChild();
    EXPECT_EQ(inner->m_Id, RecordName("inner"));
    EXPECT_EQ(inner->GetGroup()->GetFirstChild()->m_Id, RecordName("pic"));
    // Stepping past a group skips all its descendants: outer starts at 1660 and takes 792 bytes,
    // which ends at 2452, exactly where the next scene begins.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(outer->GetNext()), reinterpret_cast<const uint8_t*>(scene->GetNext()));
}

TEST_F(QuestDataLoad, AnotherVersionIsRefusedWithItsNumber) {
    Write("properties/quest.xml", test::kXmlHead + std::string(kFullQuest));  // never a fallback for a dump that exists
    // The version reported is the fourth byte of the dump, or 0 when the dump is too short to have
    // one.
    const struct {
        std::vector<uint8_t> dump;
        int version;
    } cases[] = {
        {{'Q', 'S', 'T', 3}, 3},
        {{'Q', 'S', 'T', 1, 0, 0, 0, 0}, 1},
        {{'Q', 'S'}, 0},
    };
    for (const auto& c : cases) {
        platform::ClearRecordedMessageBoxes();
        Write("properties/quest.bindump", c.dump);
        CQuestData data;
        data.Load(Files());
        EXPECT_EQ(data.GetQuestCount(), 0);
        // The refused bytes are not kept, so no image remains at all, unlike the header-only image
        // of an absent source.
        EXPECT_EQ(data.GetImage(), nullptr);
        EXPECT_EQ(Messages(), std::vector<std::string>{
                                  "Error: quest.bindump is corrupted or has incompatible version.Supported version 2, "
                                  "version in bindump " + std::to_string(c.version) + ".\n"});
    }
}

TEST_F(QuestDataLoad, ACorruptDumpIsNotUsed) {
    std::vector<uint8_t> dump = FullQuestLayout();
    // The header stays right and only the object count is wrong, 99 instead of 5, so the refusal
    // comes from the structure check and not from the version.
    SetIntAt(dump, kScene + 132, 99);
    Write("properties/quest.bindump", dump);
    CQuestData data;
    data.Load(Files());
    EXPECT_EQ(data.GetQuestCount(), 0);
    EXPECT_EQ(data.FindQuestIndex(RecordName("L1")), -1);
    // Must hold before the first message is read below.
    ASSERT_EQ(Messages().size(), 1u);
    // rfind from position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(Messages()[0].rfind("Error: quest.bindump is corrupted", 0), 0u);
}

// With neither a dump nor a source, loading still yields a valid empty image of four bytes, not a
// null one.
TEST_F(QuestDataLoad, AMissingSourceGivesTheHeaderOnly) {
    CQuestData data;
    data.Load(Files());
    EXPECT_EQ(data.GetLength(), 4u);
    EXPECT_EQ(data.GetQuestCount(), 0);
}

} // namespace
} // namespace qe
