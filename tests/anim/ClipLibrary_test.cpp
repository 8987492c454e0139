/*
 * Checks how clip XML becomes one binary blob and how that blob is searched, saved, validated and
 * read back. Sources enter in two ways: BuildFromText parses a string straight into a blob, while
 * the fixture's Write and Load go through files in a fresh game folder. The blob is 8 header
 * bytes, an index of 100-byte entries sorted by id, then the clip records, whose items follow one
 * another up to one of size 0. The tests read it through typed pointers into its bytes, so the
 * blob must outlive them, and a further Load replaces the library that earlier references named.
 */
#include "anim/ClipLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "core/GamePack.h"
#include "core/GamePackWriter.h"
#include "core/VirtualFileSystem.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

namespace bf {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// BuildFromText and Write put this in front of the body they are given. A body is one or more Clip
// elements side by side, with no element around them.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// A clip with one item of every kind, children in file order.
const char kFullClip[] = R"(<Clip id="full" absolute_transform="true" x="1.5" y="2" w="300" h="200">
  <path id="route" closed="7" vis="true">
    <p a="10 20" p1="1 2" p2="3 4"/>
    <p a="30 40"/>
  </path>
  <image id="picture" i_id="tex_a" path="route" snap="true" p="5 6" a="0.5" at="1" ad="1" flip="2" uflags="9" vis="true" add_b="true">
    <kp t="100" p="7 8" k="0.25" a="1" c="-1" fl="1" cf="4" itpl="true" py="1 2 3 4 5 6 7 8"/>
    <kp t="200"/>
    <sd k="100" id="click"/>
    <kpid k="200" id="done"/>
  </image>
  <particle id="sparks" p_id="sparkle" adv_time="250" fix_emit="true" scale="true"/>
  <clip id="inner" clip_id="other"/>
  <text id="caption" ft="font_a" tx_fl="3" bnd="1 2 3 4" bk="panel" ins="5 6 7 8" tx="Hello" bk_c="16711680"/>
</Clip>)";

// Walks the item chain of a clip in stored order. The end is marked by an item whose size is 0,
// not by a count, so a record without that closing mark would send the loop past its end. The
// pointers lead into the clip's blob and own nothing.
std::vector<const ClipItemDeclaration*> Items(const ClipDeclaration* clip) {
    std::vector<const ClipItemDeclaration*> items;
    for (const ClipItemDeclaration* item = clip->GetFirstItem(); item->m_Size != 0;
         item = ClipDeclaration::GetNextItem(item))
        items.push_back(item);
    return items;
}

// Builds a blob without files or a library, so a test can look at raw offsets. With a single clip
// the record starts at byte 108: 8 header bytes and one index entry of 100.
std::vector<uint8_t> BuildFromText(const std::string& body) {
    const std::string xml = kHead + body;
    CClipDeclarations::ClipMap map;
    CClipDeclarations::ParseXml(xml.data(), xml.size(), map);
    return CClipDeclarations::BuildBlob(map);
}

// A pack of one file whose data starts one byte past the writer's alignment.
std::string UnalignedPack(const std::string& path, const std::vector<uint8_t>& data) {
    std::string pack;
    EXPECT_TRUE(BuildGamePack({{path, std::string(data.begin(), data.end())}}, pack));
    GamePackRecord record;
    std::memcpy(&record, &pack[kGamePackHeaderSize], sizeof(record));
    // The byte goes in four bytes ahead of the record's offset, so whatever stands directly before
    // the data moves along with it and keeps its distance. The pack's header and its record lie
    // earlier and stay where they are.
    pack.insert(pack.begin() + (record.m_Offset - 4), '\0');
    ++record.m_Offset;
    std::memcpy(&pack[kGamePackHeaderSize], &record, sizeof(record));
    // The pack has grown by one byte, so the total size kept at byte 8 of its header must be
    // written again to agree with the record's new offset.
    const uint32_t total = uint32_t(pack.size());
    std::memcpy(&pack[8], &total, 4);
    return pack;
}

bool Check(const std::vector<uint8_t>& blob) {
    return CClipDeclarations::CheckDump(blob.data(), blob.size());
}

class ClipLibraryTest : public test::GameFolderTest<CClipDeclarations> {
protected:
    // The base class has to run first: it makes the temporary folder current, and the relative
    // "clips" folder would otherwise be created wherever the test program was started.
    void SetUp() override {
        GameFolderTest::SetUp();
        std::filesystem::create_directories("clips");
    }
    // The assertion leaves only this helper; after a failed write the calling test goes on and
    // fails at its own checks.
    void Write(const std::string& path, const std::string& body) { ASSERT_TRUE(WriteFileBytes(path, kHead + body)); }
};

TEST_F(ClipLibraryTest, BuildsEveryItemKindFromXml) {
    Write("properties/clips.xml", kFullClip);
    const CClipDeclarations& library = Load();
    ASSERT_TRUE(library.IsOwned());
    ASSERT_EQ(library.GetCount(), 1u);
    EXPECT_TRUE(Check(std::vector<uint8_t>(library.GetData(), library.GetData() + library.GetSize())));

    const ClipDeclaration* clip = library.Find(ClipId("full"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->m_Flags, 1u);
    EXPECT_FLOAT_EQ(clip->m_X, 1.5f);
    EXPECT_FLOAT_EQ(clip->m_Height, 200.0f);
    const auto items = Items(clip);
    ASSERT_EQ(items.size(), 5u);
    // The record's 120-byte header, then the five items in file order, then the 4-byte size 0 that
    // ends the chain. The path adds 2 points of 24 bytes; the image adds 2 key points of 72 and
    // one sound and one event point of 100 each. The sum is 2496.
    EXPECT_EQ(clip->m_Size, 120 + (280 + 48) + (372 + 2 * 72 + 2 * 100) + 380 + 372 + 576 + 4u);

    const ClipItemDeclaration* path = items[0];
    EXPECT_EQ(path->m_Kind, ClipItemPath);
    const auto* pathData = reinterpret_cast<const ClipPathDeclaration*>(path->GetPayload());
    // The source says closed="7": a nonzero number is stored as 1, not as itself.
    EXPECT_EQ(pathData->m_Closed, 1);
    ASSERT_EQ(pathData->m_PointCount, 2);
    EXPECT_FLOAT_EQ(pathData->GetPoints()[0].m_Anchor.y, 20);
    EXPECT_FLOAT_EQ(pathData->GetPoints()[0].m_Control2.x, 3);
    EXPECT_FLOAT_EQ(pathData->GetPoints()[1].m_Anchor.x, 30);
    // The second point gives only "a", so its control points stay at zero.
    EXPECT_FLOAT_EQ(pathData->GetPoints()[1].m_Control1.x, 0);

    const ClipItemDeclaration* image = items[1];
    EXPECT_EQ(image->m_Kind, ClipItemImage);
    EXPECT_STREQ(image->m_Id.Chars(), "picture");
    EXPECT_STREQ(reinterpret_cast<const ClipImageDeclaration*>(image->GetPayload())->m_TextureId.Chars(), "tex_a");
    EXPECT_STREQ(image->m_PathId.Chars(), "route");
    // Three flags added up: 3 means that snap, add_b and vis were all read as true.
    EXPECT_EQ(image->m_Snap + image->m_Additive + image->m_Visible, 3);
    EXPECT_FLOAT_EQ(image->m_Position.y, 6);
    EXPECT_EQ(image->m_LoopMode, 1);
    EXPECT_EQ(image->m_Direction, 1);
    EXPECT_EQ(image->m_FlipFlags, 2);
    EXPECT_EQ(image->m_UserFlags, 9);
    // The image has no "c" of its own, and an item then defaults to opaque, unlike a key point,
    // which defaults to transparent.
    EXPECT_EQ(image->m_Color.alpha, 255);
    ASSERT_EQ(image->m_KeyPointCount, 2);
    const ClipKeyPoint& first = image->GetKeyPoints()[0];
    EXPECT_EQ(first.m_Time, 100);
    EXPECT_FLOAT_EQ(first.m_PathParameter, 0.25f);
    // "py" lists four corners as x y pairs, so its eighth number is the y of the last corner.
    EXPECT_FLOAT_EQ(first.m_Corners.corners[3].y, 8);
    EXPECT_EQ(first.m_Color.alpha, 255);
    EXPECT_EQ(first.m_Interpolate, 1);
    EXPECT_EQ(first.m_CommandFlags, 4);
    // A key point without "c" is fully transparent.
    const ClipKeyPoint& second = image->GetKeyPoints()[1];
    EXPECT_EQ(second.m_Color.red + second.m_Color.alpha, 0);
    ASSERT_EQ(image->m_SoundPointCount, 1);
    EXPECT_STREQ(image->GetSoundPoints()[0].m_Id.Chars(), "click");
    ASSERT_EQ(image->m_EventPointCount, 1);
    EXPECT_EQ(image->GetEventPoints()[0].m_Time, 200);
    EXPECT_STREQ(image->GetEventPoints()[0].m_Id.Chars(), "done");

    const auto* particle = reinterpret_cast<const ClipParticleDeclaration*>(items[2]->GetPayload());
    EXPECT_STREQ(particle->m_ParticleId.Chars(), "sparkle");
    EXPECT_EQ(particle->m_AdvanceTime, 250);
    EXPECT_EQ(particle->m_FixEmit + particle->m_Scale, 2);
    // "vis" left out: the item exists but is not visible.
    EXPECT_EQ(items[2]->m_Visible, 0);

    EXPECT_STREQ(reinterpret_cast<const ClipViewDeclaration*>(items[3]->GetPayload())->m_ClipId.Chars(), "other");

    const auto* text = reinterpret_cast<const ClipTextDeclaration*>(items[4]->GetPayload());
    EXPECT_STREQ(text->m_FontId.Chars(), "font_a");
    EXPECT_EQ(text->m_TextFlags, 3);
    EXPECT_FLOAT_EQ(text->m_Bounds.height, 4);
    EXPECT_STREQ(text->m_BackgroundId.Chars(), "panel");
    EXPECT_FLOAT_EQ(text->m_Insets[3], 8);
    EXPECT_STREQ(text->m_Text.Chars(), "Hello");
    // 16711680 is 0xFF0000: the red byte is full and the top byte, which is alpha, is zero. A
    // colour written without its alpha byte is therefore fully transparent.
    EXPECT_EQ(text->m_BackgroundColor.red, 255);
    EXPECT_EQ(text->m_BackgroundColor.alpha, 0);

    EXPECT_EQ(library.Find(ClipId("missing")), nullptr);
}

TEST_F(ClipLibraryTest, ReadsNumbersAsTheLoaderDefines) {
    struct Case {
        const char* c;
        int red, green, blue, alpha;
    };
    // A colour is read as a signed 32-bit number and split into alpha, red, green and blue from
    // the top byte down. 4294967295 does not fit, so it stops at 2147483647, which is 0x7FFFFFFF,
    // and alpha becomes 127 instead of 255. Text that is no number gives 0.
    const Case colors[] = {
        {"-1", 255, 255, 255, 255},
        {"16711680", 255, 0, 0, 0},
        {"4294967295", 255, 255, 255, 127},
        {"-16777216", 0, 0, 0, 255},
        {"junk", 0, 0, 0, 0},
    };
    for (const Case& c : colors) {
        const auto blob = BuildFromText(std::string("<Clip id=\"a\"><image c=\"") + c.c + "\"/></Clip>");
        const ClipItemDeclaration* item = reinterpret_cast<const ClipDeclaration*>(blob.data() + 108)->GetFirstItem();
        EXPECT_EQ(item->m_Color.red, c.red) << c.c;
        EXPECT_EQ(item->m_Color.green, c.green) << c.c;
        EXPECT_EQ(item->m_Color.blue, c.blue) << c.c;
        EXPECT_EQ(item->m_Color.alpha, c.alpha) << c.c;
    }
    // Fields behind the first one that cannot be read keep their values; ints
    // saturate; flags are exactly "true".
    const auto blob = BuildFromText(
        "<Clip id=\"a\"><image p=\"5\" py=\"1 2 x 4\" flip=\"99999999999\" at=\"-7abc\" vis=\"TRUE\" a=\"1e3\"/></Clip>");
    const ClipItemDeclaration* item = reinterpret_cast<const ClipDeclaration*>(blob.data() + 108)->GetFirstItem();
    EXPECT_FLOAT_EQ(item->m_Position.x, 5);
    EXPECT_FLOAT_EQ(item->m_Position.y, 0);
    EXPECT_FLOAT_EQ(item->m_Corners.corners[0].y, 2);
    // Reading "1 2 x 4" stops at the x, so the second corner keeps its zero although a number
    // follows later.
    EXPECT_FLOAT_EQ(item->m_Corners.corners[1].x, 0);
    EXPECT_EQ(item->m_FlipFlags, 2147483647);
    // Digits count up to the first character that does not belong to the number, so "-7abc" gives
    // -7.
    EXPECT_EQ(item->m_LoopMode, -7);
    EXPECT_EQ(item->m_Visible, 0);
    EXPECT_FLOAT_EQ(item->m_Angle, 1000);
}

TEST_F(ClipLibraryTest, IndexIsSortedAndTheLastClipOfAnIdWins) {
    Write("properties/clips.xml",
          "<Clip id=\"b\"/><Clip id=\"a\" x=\"1\"/><Clip id=\"c\"/><Clip id=\"a\" x=\"2\"/><Clip id=\"\xc3\xa9\"/>");
    const CClipDeclarations& library = Load();
    // Five clips in the source but four entries, because the two clips named "a" share one.
    ASSERT_EQ(library.GetCount(), 4u);
    const auto* index = reinterpret_cast<const ClipIndexEntry*>(library.GetData() + 8);
    EXPECT_STREQ(index[0].m_Id.Chars(), "a");
    // The two-byte character sorts behind the letters, so ids compare as unsigned bytes; as signed
    // ones they would be negative and come first.
    EXPECT_STREQ(index[3].m_Id.Chars(), "\xc3\xa9");
    for (const char* id : {"a", "b", "c", "\xc3\xa9"}) EXPECT_NE(library.Find(ClipId(id)), nullptr) << id;
    EXPECT_FLOAT_EQ(library.Find(ClipId("a"))->m_X, 2);
    EXPECT_EQ(library.Find(ClipId("d")), nullptr);
    EXPECT_EQ(library.Find(ClipId("")), nullptr);
}

// The folder is read only because properties/clips.xml is absent. The two skipped files hold valid
// clips, so it is their file names that keep them out; the count of 3 is "one", "two" and "three".
TEST_F(ClipLibraryTest, WithoutClipsXmlReadsTheClipsFolderButGroupsAndState) {
    Write("clips/one.xml", "<Clip id=\"one\"/>");
    Write("clips/two.xml", "<Clip id=\"two\"/><Clip id=\"three\"/>");
    Write("clips/groups.xml", "<Clip id=\"groups\"/>");
    Write("clips/state.xml", "<Clip id=\"state\"/>");
    const CClipDeclarations& library = Load();
    EXPECT_EQ(library.GetCount(), 3u);
    EXPECT_NE(library.Find(ClipId("three")), nullptr);
    EXPECT_EQ(library.Find(ClipId("groups")), nullptr);
    EXPECT_EQ(library.Find(ClipId("state")), nullptr);

    // No source at all: an empty library.
    std::filesystem::remove_all("clips");
    EXPECT_EQ(Load().GetCount(), 0u);
    EXPECT_EQ(m_Library->Find(ClipId("one")), nullptr);
}

TEST_F(ClipLibraryTest, DumpRoundTripIsIdenticalAndReadInPlace) {
    Write("properties/clips.xml", std::string(kFullClip) + "<Clip id=\"second\"><image vis=\"true\"/></Clip>");
    const CClipDeclarations& built = Load();
    ASSERT_TRUE(built.SaveDump());
    // Copied now because the next Load replaces the library that "built" refers to; after it there
    // would be nothing left to compare with.
    const std::vector<uint8_t> blob(built.GetData(), built.GetData() + built.GetSize());
    const std::string dump = ReadFileBytes("properties/clips.bindump");
    ASSERT_EQ(dump, std::string(blob.begin(), blob.end()));

    // The XML is still in the folder, so this load also shows that the dump is preferred to it.
    // The library then uses the file's bytes without owning them, and SaveDump refuses for such a
    // library.
    const CClipDeclarations& loaded = Load();
    EXPECT_FALSE(loaded.IsOwned());
    EXPECT_FALSE(loaded.SaveDump());
    ASSERT_EQ(std::vector<uint8_t>(loaded.GetData(), loaded.GetData() + loaded.GetSize()), blob);
    EXPECT_NE(loaded.Find(ClipId("second")), nullptr);
    EXPECT_TRUE(platform::GetRecordedMessageBoxes().empty());
}

TEST_F(ClipLibraryTest, RefusesDumpsThatDoNotHoldTheirRecords) {
    const std::vector<uint8_t> good = BuildFromText(std::string(kFullClip) + "<Clip id=\"b\"><image/></Clip>");
    ASSERT_TRUE(Check(good));
    // Two index entries end at 8 + 200 = 208, where the first record starts; its 120-byte header
    // puts the first item at 328. An item begins with its size, followed by its kind at +4.
    const uint32_t firstRecord = 8 + 2 * 100;
    const uint32_t firstItem = firstRecord + 120;
    struct Corruption {
        const char* what;
        uint32_t offset;  // where the value is written; UINT32_MAX cuts the blob to value bytes
        uint32_t value;
        int width;        // bytes written
    };
    // Byte 4 holds the clip count and 8 + 96 the record offset in the first index entry. A record
    // starts with its size, then its id with length at +4, capacity at +6 and hash at +8. An id
    // length of 88 is refused because 87 characters are the most that leave room for the
    // terminator. Offset 208 + 2 fails because records lie on multiples of 4.
    const Corruption cases[] = {
        {"count beyond the blob", 4, 1000, 4},
        {"count past 4 GiB of entries", 4, 0xFFFFFFFFu, 4},
        {"record offset inside the index", 8 + 96, 8, 4},
        {"record offset past the end", 8 + 96, 0x7FFFFFF0u, 4},
        {"misaligned record", 8 + 96, firstRecord + 2, 4},
        {"record size past the end", firstRecord, 0x10000000u, 4},
        {"record size too small", firstRecord, 8, 4},
        {"item size past the record", firstItem, 0x100000u, 4},
        {"item size below a header", firstItem, 12, 4},
        {"unknown kind", firstItem + 4, 9, 4},
        {"path point count beyond the item", firstItem + 277, 255, 1},
        {"key point count beyond the item", firstItem + 271, 1, 1},
        {"id capacity", firstRecord + 6, 0x7FFF, 2},
        {"id without terminator", firstRecord + 4, 88, 2},
        {"wrong cached hash", firstRecord + 8, 0x1234, 2},
        {"blob cut in the records", UINT32_MAX, uint32_t(good.size() - 8), 0},
        {"blob cut in the index", UINT32_MAX, 60, 0},
    };
    for (const Corruption& c : cases) {
        // Every case starts from a fresh copy, so a refusal comes from that one change and not
        // from an earlier one.
        std::vector<uint8_t> bad = good;
        if (c.offset == UINT32_MAX) bad.resize(c.value);
        else std::memcpy(&bad[c.offset], &c.value, c.width);
        EXPECT_FALSE(Check(bad)) << c.what;
    }

    // A refused dump shows the message and does not fall back to the XML.
    Write("properties/clips.xml", "<Clip id=\"xml\"/>");
    std::vector<uint8_t> version1 = good;
    // The fourth byte of the blob is its format version, the number that the message below reports
    // as found.
    version1[3] = 1;
    ASSERT_TRUE(WriteFileBytes("properties/clips.bindump", std::string(version1.begin(), version1.end())));
    EXPECT_EQ(Load().GetCount(), 0u);
    EXPECT_EQ(m_Library->Find(ClipId("xml")), nullptr);
    const auto boxes = platform::GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text,
              "'properties/clips.bindump' has wrong format version or is corrupted.\n"
              "Supported format: 2, format in bindump: 1");

    // A dump stored unaligned in a pack is used from an aligned copy.
    platform::ClearRecordedMessageBoxes();
    ASSERT_TRUE(WriteFileBytes("game.pack", UnalignedPack("properties/clips.bindump", good)));
    // The loose version 1 dump is still on disk, so the two clips found below also show that the
    // mounted pack is read ahead of the folder.
    ASSERT_TRUE(m_Files.Mount("game.pack"));
    const char* raw = m_Files.ReadFile("properties/clips.bindump");
    // Makes sure that the pack really delivers an unaligned pointer; with an aligned one the load
    // below would pass without needing the copy.
    ASSERT_NE(reinterpret_cast<uintptr_t>(raw) % 4, 0u);
    m_Files.FreeFile(raw);
    EXPECT_EQ(Load().GetCount(), 2u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m_Library->GetData()) % 4, 0u);
    EXPECT_NE(m_Library->Find(ClipId("b")), nullptr);
    EXPECT_TRUE(platform::GetRecordedMessageBoxes().empty());
    // The library goes before the pack, since a library may read its dump in place and must not
    // outlast the bytes it points to.
    m_Library.reset();
    m_Files.Unmount("game.pack");
}

TEST_F(ClipLibraryTest, OversizedDataIsCutOrDropped) {
    // 256 key points: the message, and that clip alone is dropped.
    std::string many = "<Clip id=\"many\"><image>";
    for (int i = 0; i < 256; ++i) many += "<kp t=\"" + std::to_string(i) + "\"/>";
    many += "</image></Clip>";
    std::string full = "<Clip id=\"full255\"><path>";
    // 255 is the largest count that fits the one-byte field, so this clip has to survive whole
    // while the one with 256 key points is dropped.
    for (int i = 0; i < 255; ++i) full += "<p/>";
    full += "</path></Clip>";
    const std::string longId(100, 'i');
    // The 54 letters put the two-byte character exactly where the text is cut, so a cut by bytes
    // alone would leave its first half behind.
    const std::string longText = std::string(54, 'x') + "\xc3\xa9" + "tail";
    const std::string longValue(2000, '7');
    Write("properties/clips.xml", many + full + "<Clip id=\"" + longId + "\"><text tx=\"" + longText +
                                      "\" tx_fl=\"" + longValue + "\"/></Clip>");
    const CClipDeclarations& library = Load();
    EXPECT_EQ(library.Find(ClipId("many")), nullptr);
    const auto boxes = platform::GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Message");
    EXPECT_EQ(boxes[0].text, "ClipsLoader - clip can't have more than 255 keypoints, aborting");

    const ClipDeclaration* path = library.Find(ClipId("full255"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(reinterpret_cast<const ClipPathDeclaration*>(path->GetFirstItem()->GetPayload())->m_PointCount, 255);

    // The search id has 100 letters and the stored one 87; they still match because ClipId cuts
    // its text in the same way.
    const ClipDeclaration* cut = library.Find(ClipId(longId.c_str()));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->m_Id.GetLength(), 87);
    const auto* text = reinterpret_cast<const ClipTextDeclaration*>(cut->GetFirstItem()->GetPayload());
    // 54 characters and no half of the two-byte character.
    EXPECT_EQ(text->m_Text.GetLength(), 54);
    EXPECT_EQ(text->m_TextFlags, 2147483647);
    // Data that was cut must still give a blob that passes the dump check.
    EXPECT_TRUE(Check(std::vector<uint8_t>(library.GetData(), library.GetData() + library.GetSize())));
}

TEST_F(ClipLibraryTest, PointsLandInTheirArraysWhateverTheOrder) {
    // The points are mixed on purpose: each kind is gathered in its own array, and file order
    // counts only within a kind. The path's key points 5 and 7 end up side by side although a
    // sound point and a path point stand between them.
    const auto blob = BuildFromText(
        "<Clip id=\"a\">"
        "<kp t=\"1\"/>"  // outside an item: ignored
        "<path><kp t=\"5\"/><sd k=\"6\" id=\"s\"/><p a=\"1 1\"/><kp t=\"7\"/><kpid k=\"8\" id=\"e\"/><p a=\"2 2\"/></path>"
        "<image><kpid k=\"3\" id=\"late\"/><sd k=\"2\" id=\"mid\"/><kp t=\"1\" p=\"4 4\"/><p a=\"9 9\"/></image>"
        "<group><path/></group>"  // not a child of the root: no path item
        "</Clip>");
    ASSERT_TRUE(Check(blob));
    const auto items = Items(reinterpret_cast<const ClipDeclaration*>(blob.data() + 108));
    // Only the path and the image that are direct children of the clip count; the path inside
    // "group" would make it three.
    ASSERT_EQ(items.size(), 2u);
    const ClipItemDeclaration* path = items[0];
    const auto* points = reinterpret_cast<const ClipPathDeclaration*>(path->GetPayload());
    ASSERT_EQ(points->m_PointCount, 2);
    EXPECT_FLOAT_EQ(points->GetPoints()[1].m_Anchor.x, 2);
    ASSERT_EQ(path->m_KeyPointCount, 2);
    EXPECT_EQ(path->GetKeyPoints()[0].m_Time, 5);
    EXPECT_EQ(path->GetKeyPoints()[1].m_Time, 7);
    EXPECT_STREQ(path->GetSoundPoints()[0].m_Id.Chars(), "s");
    EXPECT_STREQ(path->GetEventPoints()[0].m_Id.Chars(), "e");

    const ClipItemDeclaration* image = items[1];
    ASSERT_EQ(image->m_KeyPointCount, 1);
    EXPECT_FLOAT_EQ(image->GetKeyPoints()[0].m_Position.x, 4);
    EXPECT_EQ(image->GetSoundPoints()[0].m_Time, 2);
    EXPECT_EQ(image->GetEventPoints()[0].m_Time, 3);
    // "p" in an image is no path point.
    EXPECT_EQ(image->m_Size, 372 + 72 + 200u);
}

} // namespace
} // namespace bf
