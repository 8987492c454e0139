/*
 * Checks how the string table picks its source, refuses damaged binary images, parses XML, expands
 * $ references and writes its images out. Input is built in memory: Xml wraps a body, Compile
 * turns it into a binary dump, and WithMagic relabels that dump as another kind of image. The
 * files go under properties in a temporary current folder, and LoadTable reads them into the
 * process-wide table. That table, the recorded message boxes and the current folder outlive a
 * test, so the fixture resets them.
 */
#include "core/StringTable.h"

#include <optional>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/VirtualFileSystem.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

namespace bf {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

std::string Xml(const std::string& body) {
    return kHead + std::string("<strings>") + body + "</strings>";
}

std::string Compile(const std::string& xml) {
    std::vector<uint8_t> dump;
    EXPECT_TRUE(CStringTable::CompileXml(xml.data(), xml.size(), dump));
    return std::string(dump.begin(), dump.end());
}

// Works on a copy, so the caller's image keeps its own magic. The image must hold at least four
// bytes, the width of the value written over its start.
std::string WithMagic(std::string image, uint32_t magic) {
    std::memcpy(&image[0], &magic, 4);
    return image;
}

bool Check(const std::string& image, uint32_t magic) {
    return CStringTable::CheckImage(reinterpret_cast<const uint8_t*>(image.data()), image.size(), magic);
}

// Each test runs in a fresh game folder with no pack and no user language.
class StringTableTest : public ::testing::Test {
protected:
    // The current folder is changed first, so that the relative properties folder lands in the
    // temporary one. The language variables are unset so that the machine running the tests cannot
    // influence the load.
    void SetUp() override {
        m_Cd.emplace(m_Dir.Path());
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
        std::filesystem::create_directories("properties");
        platform::ClearRecordedMessageBoxes();
    }
    // The table is a singleton, so texts left in it would still be there for the next test. The
    // old current folder comes back before m_Dir is destroyed.
    void TearDown() override {
        CStringTable::GetInstance().Unload();
        m_Cd.reset();
    }

    // Loads the process-wide table (CLocalizedString reads it) through vfs.
    CStringTable& LoadTable(CVirtualFileSystem& vfs) {
        CStringTable& table = CStringTable::GetInstance();
        table.Load(vfs);
        return table;
    }

    TempDir m_Dir;
    std::optional<bf::test::ScopedCurrentDir> m_Cd;
};

TEST_F(StringTableTest, SourcesAreTriedInOrder) {
    const std::string dump = Compile(Xml("<s id=\"1\">dump</s>"));
    const std::string image = WithMagic(Compile(Xml("<s id=\"1\">image</s>")), kStringImageMagic);
    const std::string xml = Xml("<s id=\"1\">xml</s>");
    // An empty dump, image or xml means that the file is not written at all, which is how a
    // missing source is set up.
    struct Case {
        const char* name;
        std::string dump, image, xml;
        const char* expected;
        bool messageBox;
    };
    // A binary file that is refused raises one message box, and no other binary is tried after it.
    // In the last row the valid image beside the bad dump is therefore ignored, and with no XML to
    // turn to the lookup of 1 misses.
    const std::vector<Case> cases = {
        {"all three", dump, image, xml, "dump", false},
        {"image and xml", "", image, xml, "image", false},
        {"xml only", "", "", xml, "xml", false},
        // A wrong kind of image skips straight to the XML source.
        {"dump with the image magic", WithMagic(dump, kStringImageMagic), image, xml, "xml", true},
        {"image with the dump magic", "", WithMagic(image, kStringDumpMagic), xml, "xml", true},
        {"bad dump, no xml", "garbage!", image, "", "! string 1 is not found !", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of the previous case would otherwise still be found, for example its dump ahead of
        // the image under test.
        std::filesystem::remove_all("properties");
        std::filesystem::create_directories("properties");
        const std::pair<const char*, const std::string*> files[] = {
            {"properties/strings.bindump", &c.dump},
            {"properties/strings.xml.bin_utf16le", &c.image},
            {"properties/strings.xml", &c.xml}};
        for (const auto& file : files) {
            if (!file.second->empty()) {
                ASSERT_TRUE(WriteFileBytes(file.first, *file.second));
            }
        }
        platform::ClearRecordedMessageBoxes();
        CVirtualFileSystem vfs;
        CStringTable& table = LoadTable(vfs);
        EXPECT_EQ(std::u16string(table.GetText(1)), std::u16string(c.expected, c.expected + strlen(c.expected)));
        const auto boxes = platform::GetRecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), c.messageBox ? 1u : 0u);
        if (c.messageBox) {
            EXPECT_EQ(boxes[0].caption, "Error");
            EXPECT_EQ(boxes[0].text, "strings.bindump is corrupted or contains wrong encoding.");
        }
        table.Unload();
    }
}

TEST_F(StringTableTest, NoSourceLogsAndEveryLookupMisses) {
    const std::string logPath = m_Dir / "log.txt";
    CLog::GetInstance().Open(std::u16string(logPath.begin(), logPath.end()).c_str());
    CVirtualFileSystem vfs;
    CStringTable& table = LoadTable(vfs);
    CLog::GetInstance().Close();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(std::u16string(table.GetText(42)), u"! string 42 is not found !");
    EXPECT_EQ(std::u16string(table.GetText(-7)), u"! string -7 is not found !");
    EXPECT_NE(ReadFileBytes(logPath).find("[StringTable][3]: Failed to load StringTable data"), std::string::npos);

    // Loaded and empty are different states: a source without entries is a successful load, yet a
    // lookup still misses.
    ASSERT_TRUE(WriteFileBytes("properties/strings.xml", Xml("")));  // an empty table
    table.Load(vfs);
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(std::u16string(table.GetText(0)), u"! string 0 is not found !");
}

TEST_F(StringTableTest, CorruptImagesAreRefused) {
    // The image is 34 bytes: an 8-byte header of magic and count, two 8-byte entries of id and
    // byte offset, then the texts. "ab" with its terminator takes bytes 24 to 29 and "c" takes 30
    // to 33, so the offsets stored at 12 and 20 are 24 and 30.
    const std::string good = Compile(Xml("<s id=\"1\">ab</s><s id=\"2\">c</s>"));
    ASSERT_TRUE(Check(good, kStringDumpMagic));
    auto put32 = [](std::string& s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); };
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // A count of 0xFFFFFFFF needs 8 + 8 * 0xFFFFFFFF bytes, which is 0 in 32-bit arithmetic, so a
    // size computed that way would seem to fit. Offset 8 points back into the entries, 31 splits a
    // 16-bit unit, and 34 is the first byte after the image. Cutting two bytes removes the
    // terminator of "c", and writing x from byte 24 on leaves no zero unit to end either text.
    const std::vector<Case> cases = {
        {"short header", [](std::string& s) { s.resize(7); }},
        {"count past the end", [&](std::string& s) { put32(s, 4, 1000); }},
        {"count wraps", [&](std::string& s) { put32(s, 4, 0xFFFFFFFFu); }},
        {"offset inside the entries", [&](std::string& s) { put32(s, 12, 8); }},
        {"odd offset", [&](std::string& s) { put32(s, 20, 31); }},
        {"offset past the end", [&](std::string& s) { put32(s, 20, uint32_t(s.size())); }},
        {"last text unterminated", [](std::string& s) { s.resize(s.size() - 2); }},
        {"terminators overwritten", [](std::string& s) { for (size_t i = 24; i < s.size(); ++i) s[i] = 'x'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = good;
        c.damage(bad);
        EXPECT_FALSE(Check(bad, kStringDumpMagic));
        ASSERT_TRUE(WriteFileBytes("properties/strings.bindump", bad));
        platform::ClearRecordedMessageBoxes();
        CVirtualFileSystem vfs;
        EXPECT_FALSE(LoadTable(vfs).IsLoaded());  // no XML source here
        EXPECT_EQ(platform::GetRecordedMessageBoxes().size(), 1u);
    }
}

TEST_F(StringTableTest, ParsesTheXmlSource) {
    // The ids are out of order and one entry sits inside a group, yet five entries are found. The
    // attribute name may be in capitals, an id that is not a number reads as 0, and white space in
    // a text is kept.
    ASSERT_TRUE(WriteFileBytes("properties/strings.xml",
                               Xml("<s id=\"30\"> spaced \n</s>"
                                   "<s ID=\"10\">caf\xC3\xA9 \xF0\x9F\x98\x80</s>"
                                   "<s id=\"x\">zero</s>"
                                   "<group><s id=\"20\">a &lt; b</s></group>"
                                   "<s id=\"-5\">minus</s>")));
    CVirtualFileSystem vfs;
    CStringTable& table = LoadTable(vfs);
    EXPECT_EQ(table.GetCount(), 5u);
    EXPECT_EQ(std::u16string(table.GetText(30)), u" spaced \n");
    EXPECT_EQ(std::u16string(table.GetText(10)), u"caf\u00E9 \U0001F600");
    EXPECT_EQ(std::u16string(table.GetText(0)), u"zero");
    EXPECT_EQ(std::u16string(table.GetText(20)), u"a < b");
    EXPECT_EQ(std::u16string(table.GetText(-5)), u"minus");
    EXPECT_EQ(std::u16string(table.GetText(11)), u"! string 11 is not found !");
}

TEST_F(StringTableTest, Expansion) {
    ASSERT_TRUE(WriteFileBytes("properties/strings.xml",
                               Xml("<s id=\"0\">zero</s><s id=\"3\">three</s><s id=\"4\">four</s>"
                                   "<s id=\"12\">twelve</s><s id=\"5\">$3 nested</s>")));
    CVirtualFileSystem vfs;
    CStringTable& table = LoadTable(vfs);
    // A $ takes the whole run of decimal digits after it as an id, and $$ stands for a plain $.
    // Reading goes from left to right, so $$$3 is a $ followed by text 3. Without digits the id is
    // 0, so $x gives "zero" and keeps the x. A number too large for the id stops at 2147483647,
    // the greatest signed 32-bit value.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"plain", u"plain"},
        {u"$$5", u"$5"},
        {u"$$", u"$"},
        {u"$$$3", u"$three"},
        {u"$3$4", u"threefour"},
        {u"$12 x", u"twelve x"},
        {u"$012", u"twelve"},
        {u"$", u"zero"},
        {u"a$", u"azero"},
        {u"$x", u"zerox"},
        {u"$5", u"$3 nested"},  // referenced texts are not expanded again
        {u"[$99]", u"[! string 99 is not found !]"},
        {u"$99999999999", u"! string 2147483647 is not found !"},
    };
    for (const auto& c : cases) EXPECT_EQ(table.Expand(c.first), c.second) << std::string(c.first.begin(), c.first.end());
    // The bytes C3 A9 are valid UTF-8 for U+00E9. The lone E9 in the next call is not, so that
    // call falls back to the single-byte reading.
    EXPECT_EQ(table.ExpandNarrow("caf\xC3\xA9 $3"), u"caf\u00E9 three");
    EXPECT_EQ(table.ExpandNarrow("caf\xE9"), u"caf\u00E9");  // Windows-1252
    EXPECT_EQ(table.ExpandCString(nullptr), u"");
    EXPECT_EQ(table.ExpandCString("$4"), u"four");

    CLocalizedString empty;
    EXPECT_EQ(std::u16string(empty.c_str()), u"");
    EXPECT_EQ(empty.GetValue(), 0);
    CLocalizedString s = CLocalizedString::FromText(u"[$3]");
    EXPECT_EQ(s.GetSource(), u"[$3]");
    EXPECT_EQ(std::u16string(s.c_str()), u"[three]");
    EXPECT_TRUE(s == u"[three]");
    EXPECT_TRUE(u"[$3]" == s);  // resolved before comparing
    EXPECT_TRUE(s != u"[four]");
    const CLocalizedString copy(s);
    EXPECT_TRUE(copy == s);
    s.Assign(u"$4");
    EXPECT_EQ(std::u16string(s.c_str()), u"four");
    // Replaces the resolved text alone: the source remains $4, and the earlier copy keeps its own
    // "[three]".
    s.SetResolvedText(u"other");
    EXPECT_EQ(s.GetSource(), u"$4");
    EXPECT_TRUE(s == u"other");
    EXPECT_FALSE(copy == s);
}

TEST_F(StringTableTest, CompiledDumpAndExports) {
    const std::string xml = Xml("<s id=\"2\">\xF0\x9F\x98\x80!</s><s id=\"1\">one</s>");
    const std::string dump = Compile(xml);
    EXPECT_EQ(dump.substr(0, 4), std::string("S16\x01", 4));
    ASSERT_TRUE(WriteFileBytes("properties/strings.bindump", dump));
    CVirtualFileSystem vfs;
    CStringTable& table = LoadTable(vfs);
    EXPECT_EQ(std::u16string(table.GetText(1)), u"one");
    EXPECT_EQ(std::u16string(table.GetText(2)), u"\U0001F600!");

    // The images are written to the current folder, not to properties, so they do not become a
    // source by themselves.
    ASSERT_TRUE(table.ExportImages());
    const std::string utf16 = ReadFileBytes("strings.xml.bin_utf16le");
    EXPECT_EQ(utf16, WithMagic(dump, kStringImageMagic));
    const std::string utf32 = ReadFileBytes("strings.xml.bin_utf32le");
    // Header, two entries, "one" and the joined pair with "!", each with a 0 unit.
    ASSERT_EQ(utf32.size(), 8u + 16u + 4u * 4u + 3u * 4u);
    // The words are magic, count, then id and byte offset for either text. Id 1 comes first
    // although the XML lists 2 before it. Its text starts at 8 + 2 * 8 = 24 and takes four 4-byte
    // units, so the second starts at 24 + 16 = 40.
    uint32_t words[6];
    std::memcpy(words, utf32.data(), sizeof(words));
    EXPECT_EQ(words[0], kStringImage32Magic);
    EXPECT_EQ(words[1], 2u);
    EXPECT_EQ(words[2], 1u);
    EXPECT_EQ(words[3], 24u);
    EXPECT_EQ(words[4], 2u);
    EXPECT_EQ(words[5], 40u);
    uint32_t second[3];
    std::memcpy(second, utf32.data() + 40, sizeof(second));
    EXPECT_EQ(second[0], 0x1F600u);
    EXPECT_EQ(second[1], uint32_t('!'));
    EXPECT_EQ(second[2], 0u);

    // The exported UTF-16 image loads back as that kind of file.
    table.Unload();
    // The dump is tried before the image, so it has to go for the image to be the file that is
    // read.
    std::filesystem::remove("properties/strings.bindump");
    std::filesystem::rename("strings.xml.bin_utf16le", "properties/strings.xml.bin_utf16le");
    table.Load(vfs);
    EXPECT_EQ(std::u16string(table.GetText(1)), u"one");
    EXPECT_TRUE(platform::GetRecordedMessageBoxes().empty());
    table.Unload();
    EXPECT_FALSE(table.ExportImages());
}

} // namespace
} // namespace bf
