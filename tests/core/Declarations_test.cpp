/*
 * Feeds small XML documents to a declaration group and checks the tree of fonts and child groups
 * that comes out. Most tests parse from memory through a helper that puts the XML header in front;
 * one loads files from a temporary folder through relative paths. Parsing adds to what the group
 * already holds, so tests that parse or load twice into one group check how the results build up.
 * The log is captured in a file where a warning is part of the expected result.
 */
#include "core/Declarations.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/Log.h"
#include "support/TestSupport.h"

namespace bf {
namespace {

using core::FontDeclaration;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The text is gone when this returns, so later checks can only read what the group kept for
// itself. With a null group name the declarations go into root itself.
void Parse(CDeclarationGroup& root, const std::string& body, const char* group = nullptr) {
    const std::string xml = kHead + body;
    root.Parse(xml.data(), xml.size(), group);
}

size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    // Stepping on by one character counts overlapping matches too: "aa" occurs twice in "aaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST(Declarations, FontsAndGroupsInDocumentOrder) {
    CDeclarationGroup root;
    Parse(root,
          "<fonts id=\"root_name\">"
          "<font id=\"main\" image=\"tex_main\" file=\"fonts\\main.fnt\" color=\"-16777216\"/>"
          "<FONT ID=\"plain\" Image=\"tex_plain\" file=\"fonts/plain.fnt\"/>"
          "<group id=\"menu\" flags=\"anything\">"
          "  <font id=\"menu_big\" file=\"a\" color=\"not a number\"/>"
          "  <Group id=\"inner\"><font id=\"deep\" c=\"-1\"/></Group>"
          "</group>"
          "<other><font id=\"hidden\"/><group id=\"hidden_group\"/></other>"
          "<font id=\"parent\"><font id=\"child_of_font\"/></font>"
          "</fonts>");
    EXPECT_STREQ(root.GetName().GetText(), "root_name");  // the root element names the target
    // The three are main, plain and parent. Fonts in a group belong to that group, and nothing is
    // taken from inside an unknown element or from inside another font.
    ASSERT_EQ(root.GetFonts().size(), 3u);
    const FontDeclaration& main = root.GetFonts()[0];
    EXPECT_STREQ(main.m_Id.GetText(), "main");
    EXPECT_STREQ(main.m_Image.GetText(), "tex_main");
    // The backslash written in the document comes back as a forward slash.
    EXPECT_EQ(main.m_File, "fonts/main.fnt");
    // -16777216 is the signed 32-bit reading of 0xFF000000, which is opaque black.
    EXPECT_EQ(main.m_Color.ToArgb(), 0xFF000000u);
    const FontDeclaration& plain = root.GetFonts()[1];
    EXPECT_STREQ(plain.m_Id.GetText(), "plain");
    EXPECT_STREQ(plain.m_Image.GetText(), "tex_plain");
    EXPECT_EQ(plain.m_Color.ToArgb(), 0xFFFFFFFFu);  // left out: white
    EXPECT_STREQ(root.GetFonts()[2].m_Id.GetText(), "parent");

    ASSERT_EQ(root.GetChildren().size(), 1u);
    const CDeclarationGroup& menu = root.GetChildren().front();
    EXPECT_STREQ(menu.GetName().GetText(), "menu");
    // Even with a flags attribute in the text, the pointer stays null.
    EXPECT_EQ(menu.m_Flags, nullptr);
    ASSERT_EQ(menu.GetFonts().size(), 1u);
    EXPECT_EQ(menu.GetFonts()[0].m_Color.ToArgb(), 0u);  // not a number: transparent black
    ASSERT_EQ(menu.GetChildren().size(), 1u);
    const CDeclarationGroup& inner = menu.GetChildren().front();
    ASSERT_EQ(inner.GetFonts().size(), 1u);
    // Attribute names match over the length written: "c" reads as "color".
    EXPECT_EQ(inner.GetFonts()[0].m_Color.ToArgb(), 0xFFFFFFFFu);
    EXPECT_STREQ(inner.GetFonts()[0].m_Id.GetText(), "deep");

    EXPECT_EQ(root.FindChild("inner", false), nullptr);
    // Comparing addresses shows that the search returns the node in the tree, not a copy. The
    // second argument lets it go below the direct children.
    EXPECT_EQ(root.FindChild("inner", true), &inner);
    EXPECT_EQ(root.FindChild("hidden_group", true), nullptr);
    EXPECT_EQ(&root.GetRoot(), &root);
}

// An id is checked across the whole document, so the copy inside group "g" clashes with the one at
// the top and is dropped, leaving that group empty. The check starts afresh with each parse, which
// is why "third" is accepted.
TEST(Declarations, DuplicateIdsKeepTheFirstAndWarnOnce) {
    TempDir dir;
    const std::string logPath = dir / "log.txt";
    // The path is widened character by character, which is right only for ASCII. The log must be
    // open before parsing, or the warning would not reach this file.
    CLog::GetInstance().Open(std::u16string(logPath.begin(), logPath.end()).c_str());
    CDeclarationGroup root;
    Parse(root,
          "<fonts>"
          "<font id=\"caf\xC3\xA9\" file=\"first\"/>"
          "<group id=\"g\"><font id=\"caf\xC3\xA9\" file=\"second\"/></group>"
          "<font id=\"other\" file=\"x\"/>"
          "</fonts>");
    // A later file may declare the id again.
    Parse(root, "<fonts><font id=\"caf\xC3\xA9\" file=\"third\"/></fonts>");
    // Closed before the file is read back, so that the warning has been written out.
    CLog::GetInstance().Close();

    ASSERT_EQ(root.GetFonts().size(), 3u);
    EXPECT_EQ(root.GetFonts()[0].m_File, "first");
    EXPECT_EQ(root.GetFonts()[1].m_File, "x");
    EXPECT_EQ(root.GetFonts()[2].m_File, "third");
    EXPECT_TRUE(root.GetChildren().front().GetFonts().empty());
    const std::string log = ReadFileBytes(logPath);
    // Exactly one match also shows that the second parse gave no warning for the repeated id.
    EXPECT_EQ(Count(log, "[resdecl][2]: Resource declaration \"caf\xC3\xA9\" already loaded."), 1u) << log;
}

TEST(Declarations, NamedTargetGroupsAreCreatedOnceAndReused) {
    TempDir dir;
    CDeclarationGroup root;
    {
        // The relative paths below resolve inside the temporary folder while this object lives.
        bf::test::ScopedCurrentDir cd(dir.Path());
        std::filesystem::create_directories("properties");
        ASSERT_TRUE(WriteFileBytes("properties/fonts.xml", kHead + std::string("<r id=\"renamed\"><font id=\"a\"/></r>")));
        root.LoadFile("properties/fonts.xml", "extra");
        root.LoadFile("properties/fonts.xml", "extra");
        // A missing file leaves both the group and its two fonts as they were.
        root.LoadFile("properties/missing.xml", "extra");
    }

    ASSERT_EQ(root.GetChildren().size(), 1u);
    const CDeclarationGroup& extra = root.GetChildren().front();
    // The name asked for wins over the id "renamed" on the document's root element.
    EXPECT_STREQ(extra.GetName().GetText(), "extra");
    EXPECT_EQ(extra.GetFonts().size(), 2u);  // ids are checked per file
    EXPECT_TRUE(root.GetFonts().empty());
}

TEST(Declarations, CopiesAndEquality) {
    CDeclarationGroup root;
    Parse(root, "<f><font id=\"a\" image=\"i\" file=\"f\" color=\"255\"/><group id=\"g\"/></f>");
    const FontDeclaration& a = root.GetFonts()[0];
    FontDeclaration b = a;
    EXPECT_TRUE(b == a);
    // Each change touches a single field, and b is reset in between, so color and file are each
    // shown to count in the comparison.
    b.m_Color = CColor::FromArgb(256);
    EXPECT_FALSE(b == a);
    b = a;
    b.m_File = "g";
    EXPECT_TRUE(b != a);
    // The copy takes the child groups along with the fonts.
    const CDeclarationGroup copy = root;
    ASSERT_EQ(copy.GetFonts().size(), 1u);
    EXPECT_TRUE(copy.GetFonts()[0] == a);
    EXPECT_STREQ(copy.GetChildren().front().GetName().GetText(), "g");
}

} // namespace
} // namespace bf
