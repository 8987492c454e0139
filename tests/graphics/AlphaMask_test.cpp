/*
 * Checks the opacity masks that tell whether a pixel of an image is opaque. Dumps are made in two
 * ways: MakeDump writes given runs by hand and so pins down the binary layout, while
 * BuildAlphaMask and BuildAlphaDump start from pixels. The fixture writes a dump to
 * properties/texturesalpha.bindump below a temporary current folder, loads it, and the tests then
 * ask for single pixels. The last test damages a valid dump in several places and expects a
 * refusal.
 */
#include "graphics/AlphaMask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/VirtualFileSystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureDeclarations.h"
#include "support/TestSupport.h"

namespace bf {
namespace {

// One entry of a hand-made dump, with its runs as stored.
struct RawEntry {
    const char* m_Id;
    uint16_t m_Width, m_Height;
    // 0 stores the pixels column by column, 1 row by row.
    uint8_t m_Order;
    // A nonzero m_Uniform gives the whole image the one answer in m_Opacity, so such an entry
    // needs no runs.
    uint8_t m_Uniform, m_Opacity;
    std::vector<uint16_t> m_Runs;
};

// The top bit says opaque and the low 15 bits hold the length, so one run can't be longer than
// 0x7FFF. Two opaque pixels are 0x8002.
uint16_t MaskRun(int length, bool opaque) { return uint16_t(length | (opaque ? 0x8000 : 0)); }

// Lays out an 8-byte header, a table of 112-byte entries and then the runs. Run offsets count from
// the start of the dump: three entries put the first runs at 8 + 3 * 112 = 344. Entries are
// written in the given order, and the loader wants them sorted by id, so the caller has to pass
// them sorted.
std::vector<uint8_t> MakeDump(const std::vector<RawEntry>& raw) {
    const uint32_t runStart = 8 + uint32_t(raw.size()) * 112;
    std::vector<uint8_t> blob(runStart);
    const uint32_t header[2] = {kAlphaDumpMagic, uint32_t(raw.size())};
    std::memcpy(blob.data(), header, 8);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        AlphaMaskEntry entry{};
        entry.m_Id.AssignCString(raw[i].m_Id);
        entry.m_Id.ComputeHash();
        entry.m_Width = raw[i].m_Width;
        entry.m_Height = raw[i].m_Height;
        entry.m_Order = raw[i].m_Order;
        entry.m_Uniform = raw[i].m_Uniform;
        entry.m_UniformOpacity = raw[i].m_Opacity;
        entry.m_RunOffset = uint32_t(blob.size());
        entry.m_RunLength = uint32_t(raw[i].m_Runs.size() * 2);
        const auto* runs = reinterpret_cast<const uint8_t*>(raw[i].m_Runs.data());
        blob.insert(blob.end(), runs, runs + entry.m_RunLength);
        // Copied after the insert, which may move the blob; the address is therefore taken fresh.
        std::memcpy(blob.data() + 8 + i * 112, &entry, 112);
    }
    return blob;
}

// An image block with one frame rectangle.
struct Image {
    // Words instead of bytes keep the block aligned for ImageInfo, whose size depends on the
    // number of rectangles.
    std::vector<uint32_t> m_Storage = std::vector<uint32_t>(ImageInfo::SizeFor(1) / 4);
    ImageInfo& Info() { return *reinterpret_cast<ImageInfo*>(m_Storage.data()); }
    Image(const char* id, uint16_t width, uint16_t height, TextureFrameRect rect) {
        new (&Info().m_Name) CFixedString<char, 88>(id);
        Info().m_FrameWidth = width;
        Info().m_FrameHeight = height;
        Info().m_RectCount = 1;
        Info().GetFrameRects()[0] = rect;
    }
};

class AlphaMaskFiles : public ::testing::Test {
protected:
    AlphaMaskFiles() : m_Inside(m_Dir.Path()) { std::filesystem::create_directories(m_Dir / "properties"); }
    bool LoadDump(const std::vector<uint8_t>& dump) {
        EXPECT_TRUE(test::WriteFileBytes(m_Dir / "properties/texturesalpha.bindump", std::string(dump.begin(), dump.end())));
        return m_Masks.Load(m_Files);
    }
    test::TempDir m_Dir;
    // Declared after m_Dir because it is built from that path and is destroyed first, before the
    // temporary folder goes.
    test::ScopedCurrentDir m_Inside;
    CVirtualFileSystem m_Files;
    CTextureAlphaMasks m_Masks;
};

TEST_F(AlphaMaskFiles, RunsAnswerInBothPixelOrders) {
    // Pixels 3 and 4 in storage order are opaque. In a 4 by 4 image stored by rows these are (3,0)
    // and (0,1), stored by columns (0,3) and (1,0).
    const std::vector<uint16_t> runs = {MaskRun(3, false), MaskRun(2, true), MaskRun(11, false)};
    ASSERT_TRUE(LoadDump(MakeDump({{"cols", 4, 4, 0, 0, 0, runs},
                                   {"full", 2, 2, 1, 1, 1, {}},
                                   {"rows", 4, 4, 1, 0, 0, runs}})));
    ASSERT_TRUE(m_Masks.IsLoaded());
    struct Case {
        const char* m_Id;
        int m_X, m_Y;
        bool m_Opaque;
    };
    // A uniform entry is opaque even at (1000,-5), while one with runs answers false before its
    // first and after its last pixel. An unknown id is not opaque.
    const Case cases[] = {
        {"rows", 3, 0, true},    {"rows", 0, 1, true},    {"rows", 1, 1, false}, {"rows", 2, 0, false},
        {"rows", 3, 3, false},   {"rows", 0, 4, false},   {"rows", -1, 0, false}, {"rows", 1, -1, false},
        {"rows", 400, 0, false}, {"cols", 0, 3, true},    {"cols", 1, 0, true},  {"cols", 3, 0, false},
        {"cols", 1, 1, false},   {"full", 0, 0, true},    {"full", 1000, -5, true}, {"other", 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_Masks.IsOpaqueAt(CFixedString<char, 88>(c.m_Id), c.m_X, c.m_Y), c.m_Opaque)
            << c.m_Id << " " << c.m_X << "," << c.m_Y;
    }
    // A texture answers by the name of its image.
    CTexture texture;
    EXPECT_FALSE(m_Masks.IsOpaqueAt(texture, 3, 0));
    texture.SetSingleFrame(CFixedString<char, 88>("rows"), 4, 4);
    EXPECT_TRUE(m_Masks.IsOpaqueAt(texture, 3, 0));
    EXPECT_FALSE(m_Masks.IsOpaqueAt(texture, 1, 1));

    m_Masks.Unload();
    EXPECT_FALSE(m_Masks.IsLoaded());
    EXPECT_FALSE(m_Masks.IsOpaqueAt(CFixedString<char, 88>("full"), 0, 0));
}

TEST_F(AlphaMaskFiles, BuiltMasksMatchTheirPixels) {
    // 8 x 6 file: opaque where x > y, a fully opaque column at x = 0.
    std::vector<uint32_t> pixels(8 * 6);
    // An alpha of 1 is enough to count as opaque: 0x01000000 is opaque and 0x00FFFFFF, white with
    // alpha 0, is not.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = (x > y || x == 0) ? 0x01000000u : 0x00FFFFFFu;
    const auto source = [&pixels](int x, int y) { return pixels[y * 8 + x] > 0x00FFFFFFu; };
    Image whole("whole", 8, 6, {0, 0, 1, 1});
    Image part("part", 4, 4, {4 / 8.f, 2 / 6.f, 1, 1});        // pixels (4..7, 2..5)
    Image scaled("scaled", 16, 12, {0, 0, 1, 1});              // the file at half resolution
    std::vector<uint32_t> solid(8 * 6, 0xFF000000u);
    // The ids are not in sorted order here, and the load refuses unsorted ones, so BuildAlphaDump
    // has to sort them.
    std::vector<AlphaMaskImage> masks = {BuildAlphaMask(whole.Info(), pixels.data(), 8, 6),
                                         BuildAlphaMask(part.Info(), pixels.data(), 8, 6),
                                         BuildAlphaMask(scaled.Info(), pixels.data(), 8, 6)};
    Image opaque("opaque", 8, 6, {0, 0, 1, 1});
    masks.push_back(BuildAlphaMask(opaque.Info(), solid.data(), 8, 6));
    ASSERT_TRUE(LoadDump(BuildAlphaDump(masks)));

    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            if (x < 8 && y < 6) {
                EXPECT_EQ(m_Masks.IsOpaqueAt(whole.Info(), x, y), source(x, y));
            }
            if (x < 4 && y < 4) {
                EXPECT_EQ(m_Masks.IsOpaqueAt(part.Info(), x, y), source(x + 4, y + 2));
            }
            // Two mask pixels share one file pixel in each direction: (5,3) reads (2,1), opaque
            // since 2 is greater than 1.
            EXPECT_EQ(m_Masks.IsOpaqueAt(scaled.Info(), x, y), source(x / 2, y / 2));
        }
    }
    // Past the last row and before the first pixel nothing is hit.
    EXPECT_FALSE(m_Masks.IsOpaqueAt(whole.Info(), 0, 6));
    EXPECT_FALSE(m_Masks.IsOpaqueAt(whole.Info(), -1, 0));
    const AlphaMaskEntry* entry = m_Masks.FindEntry(CFixedString<char, 88>("opaque"));
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->m_Uniform, 0);
    EXPECT_TRUE(m_Masks.IsOpaqueAt(opaque.Info(), 7, 5));
}

TEST_F(AlphaMaskFiles, LongRunsAreSplitAndLaterIdsReplaceEarlierOnes) {
    AlphaMaskImage big{"big", 300, 300, std::vector<uint8_t>(300 * 300, 0)};
    // Counted by rows, pixels 0 to 32766 are clear, which is one run of the greatest length
    // 0x7FFF, then comes one opaque pixel. The 57231 clear pixels before the last one don't fit in
    // a single run and need 32767 + 24464.
    big.m_Opaque.back() = 1;
    big.m_Opaque[0x7FFF] = 1;
    AlphaMaskImage first{"dup", 1, 2, {1, 0}};
    AlphaMaskImage second{"dup", 1, 2, {0, 1}};
    ASSERT_TRUE(LoadDump(BuildAlphaDump({first, big, second})));
    const CFixedString<char, 88> id("big");
    EXPECT_TRUE(m_Masks.IsOpaqueAt(id, 299, 299));
    EXPECT_FALSE(m_Masks.IsOpaqueAt(id, 298, 299));
    EXPECT_TRUE(m_Masks.IsOpaqueAt(id, 0x7FFF % 300, 0x7FFF / 300));
    EXPECT_FALSE(m_Masks.IsOpaqueAt(id, 0x7FFE % 300, 0x7FFE / 300));
    EXPECT_TRUE(m_Masks.IsOpaqueAt(CFixedString<char, 88>("dup"), 0, 1));
    EXPECT_FALSE(m_Masks.IsOpaqueAt(CFixedString<char, 88>("dup"), 0, 0));
}

TEST_F(AlphaMaskFiles, MasksOfDeclaredImagesComeFromTheirFiles) {
    std::filesystem::create_directories(m_Dir / "img");
    // Copied into the temporary folder because the paths in the declarations are relative to the
    // current folder.
    ASSERT_TRUE(test::WriteFileBytes(m_Dir / "img/pal.png", test::ReadFileBytes(test::FixturePath("images/palette.png"))));
    const std::string xml =
        "<?xml version='1.0'?><r><surfaces><surface path='img/pal.png' width='8' height='6'/>"
        "<surface path='img/none.png' width='8' height='6'/></surfaces><group id='g'>"
        "<image id='pal' path='img/pal.png'><part rect_x='2' rect_y='1' rect_w='6' rect_h='5'/></image>"
        "<image id='gone' path='img/none.png'><part rect_w='8' rect_h='6'/></image></group></r>";
    std::vector<uint8_t> blob;
    CTextureDeclarations::BuildBlob(xml.data(), xml.size(), blob, m_Files);
    const CTextureDeclarations declarations(blob.data(), uint32_t(blob.size()));
    const std::vector<AlphaMaskImage> masks = BuildAlphaMasksFromDeclarations(declarations, m_Files);
    ASSERT_EQ(masks.size(), 1u);  // the missing file is left out
    ASSERT_TRUE(LoadDump(BuildAlphaDump(masks)));
    // The part starts at (2,1) of the file, so mask pixel (0,0) is file pixel (2,1), whose sum 3
    // makes it transparent.
    const CFixedString<char, 88> id("pal");
    // palette.png is transparent where (x + y) % 3 == 0.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(m_Masks.IsOpaqueAt(id, x, y), (x + 2 + y + 1) % 3 != 0) << x << "," << y;
}

TEST_F(AlphaMaskFiles, DamagedDumpsAreRefused) {
    EXPECT_FALSE(m_Masks.Load(m_Files));  // missing: silent
    const std::vector<uint8_t> good =
        MakeDump({{"a", 4, 4, 1, 0, 0, {MaskRun(16, true)}}, {"b", 4, 4, 1, 0, 0, {MaskRun(16, false)}}});
    struct Case {
        const char* m_Name;
        void (*m_Damage)(std::vector<uint8_t>&);
    };
    // The valid dump has entries at 8 and 120, runs at 232 and 234, and 236 bytes in all. A count
    // of 3 needs a table up to 344; a second run of 4 bytes would end at 238; 90 is longer than
    // the 88 characters of an id; and 'c' puts the first id after "b". Within an entry the run
    // offset is at 100 and the run length at 104.
    const Case cases[] = {
        {"revision 2", [](std::vector<uint8_t>& b) { b[3] = 2; }},
        {"short header", [](std::vector<uint8_t>& b) { b.resize(6); }},
        {"entry count", [](std::vector<uint8_t>& b) { b[4] = 3; }},
        {"run past the end", [](std::vector<uint8_t>& b) { b[8 + 112 + 104] = 4; }},
        {"run offset", [](std::vector<uint8_t>& b) { b[8 + 100 + 3] = 0x80; }},
        {"odd run length", [](std::vector<uint8_t>& b) { b[8 + 104] = 1; }},
        {"id length", [](std::vector<uint8_t>& b) { b[8] = 90; }},
        {"id order", [](std::vector<uint8_t>& b) { b[8 + 8] = 'c'; b[8 + 4] = 0; b[8 + 5] = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        std::vector<uint8_t> bad = good;
        c.m_Damage(bad);
        EXPECT_FALSE(CTextureAlphaMasks::CheckDump(bad.data(), bad.size()));
    }
    ASSERT_TRUE(CTextureAlphaMasks::CheckDump(good.data(), good.size()));

    std::vector<uint8_t> other = good;
    other[3] = 2;
    const std::string logPath = m_Dir / "log.txt";
    CLog::GetInstance().Open(std::u16string(logPath.begin(), logPath.end()).c_str());
    EXPECT_FALSE(LoadDump(other));
    // Closed before the log is read, so that the message is in the file.
    CLog::GetInstance().Close();
    EXPECT_FALSE(m_Masks.IsLoaded());
    EXPECT_NE(test::ReadFileBytes(logPath).find("Textures alpha bindump is corrupted or has another version. Current "
                                                "revision: 1, bindump's revision2"),
              std::string::npos);
    EXPECT_TRUE(LoadDump(good));
    EXPECT_TRUE(m_Masks.IsOpaqueAt(CFixedString<char, 88>("a"), 3, 3));
}

} // namespace
} // namespace bf
