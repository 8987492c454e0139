/*
 * Turns small XML snippets into binary blobs and checks what the texture database reads back from
 * them. Most tests go through Build(), which wraps a body in a fixed surface list, has BuildBlob()
 * write the bytes with FakeReader supplying file sizes, passes them through CheckDump() and opens
 * a CTextureDeclarations on the result. The damage test edits single fields of such a blob and
 * expects CheckDump() to refuse it. The fixture tests at the end work on real files in a temporary
 * directory, where Load() takes a saved dump if there is one and the XML otherwise.
 */
#include "graphics/TextureDeclarations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/VirtualFileSystem.h"
#include "support/TestSupport.h"

namespace bf {
namespace {

// File sizes the builder reads for images without parts.
struct FakeSize {
    uint16_t m_Width, m_Height, m_Format;
};
// FakeReader carries no state of its own, so its table lives in a function-local static, filled at
// the first call.
std::map<std::string, FakeSize>& FakeSizes() {
    static std::map<std::string, FakeSize> sizes = {
        {"anim.png", {256, 128, 1}}, {"sheet!nearest.png", {64, 32, 1}}, {"tex.pvr", {32, 16, 7}}};
    return sizes;
}
bool FakeReader(CVirtualFileSystem&, const char* path, uint16_t* width, uint16_t* height, uint16_t* format) {
    const auto found = FakeSizes().find(path);
    // A path outside the table counts as an unreadable file, and the outputs stay untouched.
    // parts.png is left out on purpose: its 200 x 100 has to come from the surface attributes.
    if (found == FakeSizes().end()) return false;
    *width = found->second.m_Width;
    *height = found->second.m_Height;
    *format = found->second.m_Format;
    return true;
}

const char* const kSurfaces =
    "<surfaces>"
    "<surface path='sheet!nearest.png'/>"
    "<surface path='parts.png' width='200' height='100'/>"
    "<surface path='anim.png'/>"
    "<surface path='tex.pvr'/>"
    "</surfaces>";

// A built blob and the database over it.
struct Built {
    // Declared before m_Declarations so that it is destroyed after it: the database was given the
    // address of these bytes. Moving a Built keeps that address valid, because a moved vector
    // hands over its buffer.
    std::vector<uint8_t> m_Blob;
    std::unique_ptr<CTextureDeclarations> m_Declarations;
    const ImageInfo& Image(const char* id) const {
        const TextureIndexEntry* entry = m_Declarations->FindImage(id);
        EXPECT_NE(entry, nullptr) << id;
        static const ImageInfo empty{};
        return entry ? *m_Declarations->GetImage(*entry) : empty;
    }
};

// The body supplies the groups and images; the surfaces are the same four for every test. Both
// steps are checked with EXPECT, so a failed build is reported against the test that called this.
Built Build(const std::string& body) {
    const std::string xml = "<?xml version='1.0'?><resources>" + std::string(kSurfaces) + body + "</resources>";
    Built built;
    CVirtualFileSystem& files = CVirtualFileSystem::GetInstance();
    EXPECT_TRUE(CTextureDeclarations::BuildBlob(xml.data(), xml.size(), built.m_Blob, files, FakeReader));
    EXPECT_TRUE(CTextureDeclarations::CheckDump(built.m_Blob.data(), built.m_Blob.size()));
    built.m_Declarations = std::make_unique<CTextureDeclarations>(built.m_Blob.data(), uint32_t(built.m_Blob.size()));
    return built;
}

// Reads just the counted entries, without the -1 marker that follows a list with room to spare.
std::vector<int> Delays(const ImageInfo& image) {
    return std::vector<int>(image.m_Delays, image.m_Delays + image.m_FrameCount);
}
// The map has its own length: four ping-pong frames have 4 delays but 6 map entries.
std::vector<int> Map(const ImageInfo& image) {
    return std::vector<int>(image.m_FrameMap, image.m_FrameMap + image.m_MapCount);
}

// The duration is the sum of the delays along the map, not along the frames. For '50,60' on four
// ping-pong frames the last delay is repeated to give 50, 60, 60, 60, and the map 0, 1, 2, 3, 2, 1
// adds up to 50 + 5 * 60 = 350.
TEST(TextureDeclarations, AnimatedGridsGetDelaysMapsAndDurations) {
    struct Case {
        const char* m_Attributes;
        std::vector<int> m_Delays;
        std::vector<int> m_Map;
        int m_Duration;
    };
    // A ping-pong doesn't repeat its end frames, so n cells give 2n - 2 entries: 6 for four cells
    // and 2 for two. Lists may be separated by commas, spaces or both. In the given map '2, 9
    // 0,-1,2' the 9 and the -1 name no frame of three, which leaves 2, 0, 2 and a duration of 4 +
    // 1 + 4 = 9.
    const Case cases[] = {
        {"anim_type='pingpong' cols='4' rows='1'", {0, 0, 0, 0}, {0, 1, 2, 3, 2, 1}, 0},
        {"anim_type='PingPong' cols='4' rows='1' frame_delay='50,60'", {50, 60, 60, 60}, {0, 1, 2, 3, 2, 1}, 350},
        {"anim_type='backward pingpong' cols='4' rows='1'", {0, 0, 0, 0}, {3, 2, 1, 0, 1, 2}, 0},
        {"anim_type='backward loop' cols='4' rows='1' frame_delay='10 20, 30'", {10, 20, 30, 30}, {3, 2, 1, 0}, 90},
        {"anim_type='pingpong' cols='2' rows='1' frame_delay='5'", {5, 5}, {0, 1}, 10},
        {"anim_type='backward pingpong' cols='1' rows='2'", {0, 0}, {0, 1}, 0},
        {"anim_type='once' cols='2' rows='2' frame_delay='100,100,200'", {100, 100, 200, 200}, {0, 1, 2, 3}, 600},
        // Given maps are kept in order; indices naming no frame are dropped.
        {"anim_type='loop' cols='3' rows='1' frame_delay='1,2,4' frame_map='2, 9 0,-1,2'", {1, 2, 4}, {2, 0, 2}, 9},
        // A grid without columns is one column wide.
        {"anim_type='loop' rows='2' frame_delay='7'", {7, 7}, {0, 1}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Attributes);
        const Built built =
            Build(std::string("<group id='g'><image id='a' path='anim.png' ") + c.m_Attributes + "/></group>");
        const ImageInfo& image = built.Image("a");
        EXPECT_EQ(Delays(image), c.m_Delays);
        EXPECT_EQ(Map(image), c.m_Map);
        EXPECT_EQ(image.m_TotalDuration, c.m_Duration);
        EXPECT_EQ(image.m_RectCount, c.m_Delays.size());
        // The end markers after the lists.
        if (image.m_FrameCount < kTextureMaxFrames) {
            // A list that fills all kTextureMaxFrames entries has no slot left for a marker, hence
            // the guards here and below.
            EXPECT_EQ(image.m_Delays[image.m_FrameCount], -1);
        }
        if (image.m_MapCount < kTextureMaxFrames) {
            EXPECT_EQ(image.m_FrameMap[image.m_MapCount], -1);
        }
    }
}

// anim.png is 256 x 128, so a 2 x 2 grid has cells of 128 x 64. Rectangles are stored as fractions
// of the surface, row by row.
TEST(TextureDeclarations, GridCellsBecomeFrameRectangles) {
    const Built built = Build("<group id='g'><image id='a' path='anim.png' anim_type='loop' cols='2' rows='2'/>"
                              "<image id='still' path='anim.png' cols='2' rows='2'/>"
                              "<image id='nogrid' path='anim.png' anim_type='loop'/></group>");
    const ImageInfo& a = built.Image("a");
    EXPECT_EQ(a.m_FrameWidth, 128);
    EXPECT_EQ(a.m_FrameHeight, 64);
    // Fatal, because rectangle 3 is read next and would lie past a shorter list.
    ASSERT_EQ(a.m_RectCount, 4);
    const TextureFrameRect& last = a.GetFrameRects()[3];  // row 1, column 1
    EXPECT_FLOAT_EQ(last.m_U0, 0.5f);
    EXPECT_FLOAT_EQ(last.m_V0, 0.5f);
    EXPECT_FLOAT_EQ(last.m_U1, 1.0f);
    EXPECT_FLOAT_EQ(last.m_V1, 1.0f);
    // Rectangle 1 is the right cell of the top row. This pins the row-by-row order, since going
    // down the columns first would give 0 and 0.5 instead.
    EXPECT_FLOAT_EQ(a.GetFrameRects()[1].m_U0, 0.5f);
    EXPECT_FLOAT_EQ(a.GetFrameRects()[1].m_V0, 0.0f);

    // No animation: one whole-surface frame, the cell size as frame size.
    for (const char* id : {"still", "nogrid"}) {
        SCOPED_TRACE(id);
        const ImageInfo& image = built.Image(id);
        ASSERT_EQ(image.m_RectCount, 1);
        EXPECT_FLOAT_EQ(image.GetFrameRects()[0].m_U1, 1.0f);
        EXPECT_FLOAT_EQ(image.GetFrameRects()[0].m_V1, 1.0f);
        EXPECT_EQ(Delays(image), std::vector<int>{0});
        EXPECT_EQ(Map(image), std::vector<int>{0});
    }
    EXPECT_EQ(built.Image("still").m_FrameWidth, 128);
    EXPECT_EQ(built.Image("still").m_FrameHeight, 64);
    // Missing columns and rows count as one each.
    EXPECT_EQ(built.Image("nogrid").m_FrameWidth, 256);
    EXPECT_EQ(built.Image("nogrid").m_Columns, 1);
    EXPECT_EQ(built.Image("nogrid").m_Rows, 1);
}

TEST(TextureDeclarations, ListsLongerThanTheBlockAreCapped) {
    std::string delays;
    // 40 delays, more than the 32 a block holds, with values 1 to 40 so that entry i must read i +
    // 1.
    for (int i = 1; i <= 40; ++i) delays += std::to_string(i) + ",";
    const Built built = Build(
        "<group id='g'>"
        "<image id='big' path='anim.png' anim_type='loop' cols='8' rows='8'/>"
        "<image id='back' path='anim.png' anim_type='backward loop' cols='8' rows='5'/>"
        "<image id='pp' path='anim.png' anim_type='pingpong' cols='6' rows='4'/>"
        "<image id='delays' path='anim.png' anim_type='loop' cols='8' rows='8' frame_delay='" + delays + "'/>"
        "</group>");
    const ImageInfo& big = built.Image("big");
    EXPECT_EQ(big.m_RectCount, 64);  // every cell keeps its rectangle
    EXPECT_EQ(big.m_FrameCount, 32);
    EXPECT_EQ(big.m_MapCount, 32);
    EXPECT_EQ(big.m_FrameMap[31], 31);
    // Backward over 40 cells: the cells past the 32 frames are dropped first.
    const ImageInfo& back = built.Image("back");
    EXPECT_EQ(back.m_MapCount, 32);
    // Were the map made from all 40 cells and cut afterwards, it would start at 39.
    EXPECT_EQ(back.m_FrameMap[0], 31);
    EXPECT_EQ(back.m_FrameMap[31], 0);
    // A ping-pong of 24 cells would take 46 entries.
    const ImageInfo& pp = built.Image("pp");
    EXPECT_EQ(pp.m_FrameCount, 24);
    EXPECT_EQ(pp.m_MapCount, 32);
    // Entries 0 to 23 run forward and the way back starts at entry 24 with cell 22. The cut at 32
    // entries ends the map on cell 15, before the sequence is complete.
    EXPECT_EQ(pp.m_FrameMap[24], 22);
    const ImageInfo& given = built.Image("delays");
    EXPECT_EQ(given.m_FrameCount, 32);
    EXPECT_EQ(given.m_Delays[31], 32);
    // The sum of 1 to 32, which is 528: the eight dropped delays don't count towards the duration.
    EXPECT_EQ(given.m_TotalDuration, 32 * 33 / 2);
}

// On the 200 x 100 surface the part at 50, 25 of size 100 x 50 spans 50/200 = 0.25 to 150/200 =
// 0.75 across and 25/100 = 0.25 to 75/100 = 0.75 down.
TEST(TextureDeclarations, PartsGiveFrameRectanglesOnTheDeclaredSurface) {
    std::string many;
    for (int i = 0; i < 600; ++i) many += "<part rect_x='1' rect_y='1' rect_w='1' rect_h='1'/>";
    const Built built = Build(
        "<group id='g'><image id='two' path='parts.png'>"
        "<part rect_x='50' rect_y='25' rect_w='100' rect_h='50'/><part rect_x='0' rect_y='0' rect_w='20' rect_h='10'/>"
        "</image><image id='many' path='parts.png'>" + many + "</image></group>");
    const ImageInfo& two = built.Image("two");
    ASSERT_EQ(two.m_RectCount, 2);
    // Parts add rectangles but no animation: two parts still make one frame, and the frame size is
    // that of the first part.
    EXPECT_EQ(two.m_FrameCount, 1);
    EXPECT_EQ(Map(two), std::vector<int>{0});
    EXPECT_EQ(two.m_FrameWidth, 100);
    EXPECT_EQ(two.m_FrameHeight, 50);
    const TextureFrameRect& r = two.GetFrameRects()[0];
    EXPECT_FLOAT_EQ(r.m_U0, 0.25f);
    EXPECT_FLOAT_EQ(r.m_V0, 0.25f);
    EXPECT_FLOAT_EQ(r.m_U1, 0.75f);
    EXPECT_FLOAT_EQ(r.m_V1, 0.75f);
    EXPECT_EQ(built.Image("many").m_RectCount, kTextureMaxParts);
}

// Offsets count from the start of the blob, where the header lies, so 0 can't be a record and
// stands for "none": no parent, no group or no surface.
TEST(TextureDeclarations, SurfacesGroupsAndDuplicateIds) {
    const Built built = Build(
        "<group id='outer' flags='x load_on_demand'>"
        "<image id='dup' path='anim.png'/>"
        "<group id='inner'><image id='dup' path='sheet!nearest.png'/><image id='pvr' path='tex.pvr'/></group>"
        "<image id='missing' path='none.png'/>"
        "</group><image id='loose' path='parts.png'><part rect_w='1' rect_h='1'/></image>");
    const CTextureDeclarations& d = *built.m_Declarations;
    ASSERT_EQ(d.GetSurfaceCount(), 4u);
    const TextureSurfaceRecord* surfaces = d.GetFirstSurface();
    const char* const sorted[] = {"anim.png", "parts.png", "sheet!nearest.png", "tex.pvr"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(surfaces[i].m_Path.Chars(), sorted[i]);
    EXPECT_EQ(surfaces[0].m_Width, 256);  // read for the "dup" that was replaced later
    EXPECT_EQ(surfaces[1].m_Width, 200);
    // The flag comes from the "!nearest" in the path; the XML has no attribute for it.
    EXPECT_EQ(surfaces[2].m_Flags, kTextureSurfaceNearest);
    EXPECT_EQ(surfaces[2].m_Width, 64);
    EXPECT_EQ(surfaces[3].m_Format, 7);  // from the PVR header

    ASSERT_EQ(d.GetGroupCount(), 2u);
    // Groups keep the order of declaration, "outer" before "inner", while surfaces and index
    // entries are sorted. A parent therefore comes before its children, which CheckDump() also
    // insists on.
    const TextureGroupRecord* groups = d.GetFirstGroup();
    EXPECT_STREQ(groups[0].m_Id.Chars(), "outer");
    // Flags are words separated by spaces, and the unknown "x" is ignored.
    EXPECT_EQ(groups[0].m_Flags, kTextureGroupLoadOnDemand);
    EXPECT_EQ(groups[0].m_ParentOffset, 0u);
    EXPECT_EQ(d.GetGroup(groups[1].m_ParentOffset), &groups[0]);
    // A parent's flags are not inherited: "inner" lies within a load-on-demand group but has no
    // flag itself.
    EXPECT_EQ(groups[1].m_Flags, 0u);

    // The later "dup" is the one stored, on its own surface and group.
    const ImageInfo& dup = built.Image("dup");
    EXPECT_EQ(d.GetSurface(dup), &surfaces[2]);
    EXPECT_EQ(d.GetGroup(dup.m_GroupOffset), &groups[1]);
    EXPECT_EQ(dup.m_FrameWidth, 64);
    EXPECT_EQ(built.Image("pvr").m_FrameHeight, 16);
    // A path that names no declared surface doesn't drop the image. It is stored with no surface
    // and a zero size.
    EXPECT_EQ(built.Image("missing").m_SurfaceOffset, 0u);
    EXPECT_EQ(built.Image("missing").m_FrameWidth, 0);
    EXPECT_EQ(built.Image("loose").m_GroupOffset, 0u);
    EXPECT_EQ(built.Image("loose").m_Flags, 0u);
    EXPECT_EQ(d.FindImage("pvr")->m_GroupOffset, dup.m_GroupOffset);

    // Index sorted by id; blocks carry their group's flags.
    ASSERT_EQ(d.GetImageCount(), 4u);
    // Five image elements were declared but four entries remain, as the second "dup" took the
    // place of the first.
    const TextureIndexEntry* index = d.GetFirstIndexEntry();
    const char* const ids[] = {"dup", "loose", "missing", "pvr"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(index[i].m_Id.Chars(), ids[i]);
    EXPECT_EQ(built.Image("missing").m_Flags, kTextureGroupLoadOnDemand);
    EXPECT_EQ(d.FindImage("nothing"), nullptr);
    EXPECT_EQ(d.FindImage(""), nullptr);
}

// A good blob and the ways of damaging it.
std::vector<uint8_t> GoodBlob() {
    // The damage cases count on this exact shape. The nested group provides a second group record,
    // and "a" has two frames and comes first in the index, so its block is the first one.
    return Build("<group id='g'><group id='h'><image id='a' path='anim.png' anim_type='loop' cols='2' rows='1'/>"
                 "</group><image id='b' path='parts.png'><part rect_w='2' rect_h='2'/></image></group>")
        .m_Blob;
}

// Writes in the machine's own byte order, and by memcpy because the offset need not be aligned for
// the vector's bytes. The caller keeps offset + 4 within the blob.
void PutU32(std::vector<uint8_t>& blob, std::size_t offset, uint32_t value) {
    std::memcpy(blob.data() + offset, &value, 4);
}
uint32_t GetU32(const std::vector<uint8_t>& blob, std::size_t offset) {
    uint32_t value;
    std::memcpy(&value, blob.data() + offset, 4);
    return value;
}

TEST(TextureDeclarations, DamagedDumpsAreRefused) {
    const std::vector<uint8_t> good = GoodBlob();
    // Layout of the good blob: 4 surfaces, 2 groups, 2 images.
    const uint32_t groups = 16 + 4 * 136, index = groups + 2 * 104, blocks = index + 2 * 104;
    // A 16-byte header, surface records of 136 bytes and group and index records of 104 put the
    // groups at 560, the index at 768 and the blocks at 976. An index entry holds its block offset
    // at byte 96.
    const uint32_t blockA = GetU32(good, index + 96);
    // The cases below edit the block of "a" at a fixed place, so they'd hit other fields if it
    // weren't the first.
    ASSERT_EQ(blockA, blocks);
    struct Case {
        const char* m_Name;
        void (*m_Damage)(std::vector<uint8_t>&);
    };
    // Offsets are written out from the blob's start; 16 + 4 * 136 + 416 is the block of "a". Each
    // value breaks one rule: 33 frames is one over the limit, map entry 5 names no frame of two,
    // surface offset 17 falls one byte into a record, and group offset 16 points at a surface. The
    // length 200 is more than the whole 136-byte record that holds the string.
    const Case cases[] = {
        {"revision 2", [](std::vector<uint8_t>& b) { b[3] = 2; }},
        {"truncated", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"header only", [](std::vector<uint8_t>& b) { b.resize(12); }},
        {"surface count", [](std::vector<uint8_t>& b) { PutU32(b, 4, 0x10000000u); }},
        {"image count", [](std::vector<uint8_t>& b) { PutU32(b, 12, 0xFFFFFFFFu); }},
        {"block offset past end", [](std::vector<uint8_t>& b) { PutU32(b, 16 + 4 * 136 + 208 + 96, 0xFFFFFF00u); }},
        {"block offset into index", [](std::vector<uint8_t>& b) { PutU32(b, 16 + 4 * 136 + 208 + 96, 16); }},
        {"block offset unaligned",
         [](std::vector<uint8_t>& b) { PutU32(b, 16 + 4 * 136 + 208 + 96, GetU32(b, 16 + 4 * 136 + 208 + 96) + 2); }},
        {"rectangle count", [](std::vector<uint8_t>& b) { b[16 + 4 * 136 + 416 + 218] = 0xFF; b[16 + 4 * 136 + 416 + 219] = 0xFF; }},
        {"frame count", [](std::vector<uint8_t>& b) { b[16 + 4 * 136 + 416 + 214] = 33; }},
        {"map entry", [](std::vector<uint8_t>& b) { b[16 + 4 * 136 + 416 + 172] = 5; }},
        {"surface offset", [](std::vector<uint8_t>& b) { PutU32(b, 16 + 4 * 136 + 416 + 208, 17); }},
        {"image group offset", [](std::vector<uint8_t>& b) { PutU32(b, 16 + 4 * 136 + 416 + 204, 16); }},
        {"parent offset forward", [](std::vector<uint8_t>& b) { PutU32(b, 16 + 4 * 136 + 100, 16 + 4 * 136 + 104); }},
        {"string length", [](std::vector<uint8_t>& b) { b[16] = 200; }},
        {"string hash", [](std::vector<uint8_t>& b) { b[16 + 4 * 136 + 208 + 4] ^= 1; }},
        {"index order",
         [](std::vector<uint8_t>& b) {
             // Turns the id "a" into "z", which now stands before "b". The cached hash is cleared
             // along with it, since a stale hash is reason enough for refusal and would hide
             // whether the order is checked.
             b[16 + 4 * 136 + 208 + 8] = 'z';
             PutU32(b, 16 + 4 * 136 + 208 + 4, 0);  // no cached hash
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // Each case damages a fresh copy, so no damage carries over to the next.
        std::vector<uint8_t> bad = good;
        c.m_Damage(bad);
        EXPECT_FALSE(CTextureDeclarations::CheckDump(bad.data(), bad.size()));
    }
    // The undamaged bytes must pass, or the refusals above would prove nothing.
    EXPECT_TRUE(CTextureDeclarations::CheckDump(good.data(), good.size()));
    // Read at an odd address, the same bytes are still a blob.
    std::vector<uint8_t> shifted(good.size() + 1);
    std::memcpy(shifted.data() + 1, good.data(), good.size());
    // Alignment is judged by offsets within the blob, not by memory addresses: a block offset
    // moved by 2 is refused above, while this shifted copy passes.
    EXPECT_TRUE(CTextureDeclarations::CheckDump(shifted.data() + 1, good.size()));
}

class TextureDeclarationFiles : public ::testing::Test {
protected:
    TextureDeclarationFiles() : m_Inside(m_Dir.Path()) {
        std::filesystem::create_directories(m_Dir / "properties");
        std::filesystem::create_directories(m_Dir / "img");
    }
    // The ASSERT leaves only this helper, so after a failed write the test itself goes on. The
    // directory named must exist already; the constructor makes both that are used.
    void Write(const char* name, const std::string& bytes) { ASSERT_TRUE(test::WriteFileBytes(m_Dir / name, bytes)); }

    // Must stay above m_Inside, which is constructed from its path. Members are destroyed in
    // reverse order, so m_Inside also goes before the directory does.
    test::TempDir m_Dir;
    test::ScopedCurrentDir m_Inside;
    CVirtualFileSystem m_Files;
};

TEST_F(TextureDeclarationFiles, XmlToDumpToLoadGivesTheSameLookups) {
    // A real image file: the builder reads its size through the decoders.
    Write("img/pal.png", test::ReadFileBytes(test::FixturePath("images/palette.png")));
    // img/s.png is never written: its declared 64 x 64 is all the builder needs. img/pal.png has
    // no declared size and has to be read.
    Write("properties/resources.xml",
          "<?xml version='1.0'?><r><surfaces><surface path='img/pal.png'/>"
          "<surface path='img/s.png' width='64' height='64'/></surfaces>"
          "<group id='g' flags='load_on_demand'><image id='walk' path='img/pal.png' anim_type='loop' cols='2' "
          "rows='2' frame_delay='40'/><image id='icon' path='img/s.png'><part rect_x='16' rect_y='16' rect_w='32' "
          "rect_h='32'/></image></group></r>");
    CTextureDeclarations fromXml;
    ASSERT_TRUE(fromXml.Load(m_Files));
    EXPECT_TRUE(fromXml.IsOwned());
    ASSERT_EQ(fromXml.GetImageCount(), 2u);
    const ImageInfo* walk = fromXml.GetImage(*fromXml.FindImage("walk"));
    EXPECT_EQ(walk->m_FrameWidth, 4);  // palette.png is 8 x 6
    EXPECT_EQ(walk->m_FrameHeight, 3);
    // Four frames of 40 each.
    EXPECT_EQ(walk->m_TotalDuration, 160);
    // Puts the dump where the next Load() finds it. The XML is still there, so the second load
    // also shows that the dump is preferred.
    ASSERT_TRUE(fromXml.SaveDump());

    CTextureDeclarations fromDump;
    ASSERT_TRUE(fromDump.Load(m_Files));
    // A database loaded from a dump doesn't own its data and refuses to save it again, unlike the
    // one built from XML.
    EXPECT_FALSE(fromDump.IsOwned());
    EXPECT_FALSE(fromDump.SaveDump());
    // Fatal, because the memcmp below reads this many bytes from both.
    ASSERT_EQ(fromDump.GetSize(), fromXml.GetSize());
    EXPECT_EQ(std::memcmp(fromDump.GetData(), fromXml.GetData(), fromXml.GetSize()), 0);
    for (const char* id : {"walk", "icon"}) {
        const TextureIndexEntry* entry = fromDump.FindImage(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->m_BlockOffset, fromXml.FindImage(id)->m_BlockOffset);
    }
    EXPECT_EQ(fromDump.GetSurface(*fromDump.GetImage(*fromDump.FindImage("icon")))->m_Width, 64);
}

TEST_F(TextureDeclarationFiles, ARefusedDumpLeavesTheDatabaseEmpty) {
    // A usable XML lies beside the bad dump, so the failed load shows that a refused dump is not
    // replaced by a build from the XML.
    Write("properties/resources.xml", "<?xml version='1.0'?><r><surfaces/></r>");
    std::vector<uint8_t> dump = GoodBlob();
    // Byte 3 holds the revision; the rest of the dump stays valid.
    dump[3] = 2;
    Write("properties/resources.bindump", std::string(dump.begin(), dump.end()));
    const std::string logPath = m_Dir / "log.txt";
    CLog::GetInstance().Open(std::u16string(logPath.begin(), logPath.end()).c_str());
    CTextureDeclarations declarations;
    EXPECT_FALSE(declarations.Load(m_Files));
    // Closed before the file is read back, so that the message has reached it.
    CLog::GetInstance().Close();
    EXPECT_EQ(declarations.GetData(), nullptr);
    EXPECT_EQ(declarations.GetImageCount(), 0u);
    EXPECT_EQ(declarations.FindImage("a"), nullptr);
    EXPECT_NE(test::ReadFileBytes(logPath).find("Textures bindump is corrupted or has another version. Current "
                                                "revision: 1, bindump's revision2"),
              std::string::npos);

    // Without a dump the XML is built; without either, nothing.
    std::filesystem::remove(m_Dir / "properties/resources.bindump");
    // The same object is used again after its failed load. An XML without images is a success with
    // nothing in it, not an error.
    EXPECT_TRUE(declarations.Load(m_Files));
    EXPECT_EQ(declarations.GetImageCount(), 0u);
    std::filesystem::remove(m_Dir / "properties/resources.xml");
    EXPECT_FALSE(declarations.Load(m_Files));
    // The failed load also drops what the previous one had built.
    EXPECT_EQ(declarations.GetData(), nullptr);
}

} // namespace
} // namespace bf
