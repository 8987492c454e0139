/*
 * Checks the writer's output byte for byte, the escaping of text, and saving to disk. A writer
 * gathers text in memory; elements are opened on a writer or on a parent element, given attributes
 * and then closed, and Contents copies the buffered text for comparison. Saves go to real files in
 * a temporary folder, including saves that fail and must leave the old file and no leftovers.
 */
#include "core/XmlWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "core/XmlParse.h"
#include "platform/CodePage.h"
#include "support/TestSupport.h"

namespace bf {
namespace {

// GetBuffer hands over a block that the caller releases with free, so the text is copied out
// first. The size is passed on explicitly, so no terminating zero is needed.
std::string Contents(const CXmlWriter& writer) {
    char* buffer = nullptr;
    std::size_t size = 0;
    EXPECT_TRUE(writer.GetBuffer(&buffer, &size));
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

std::u16string Wide(const std::string& path) { return platform::Utf8ToUtf16(path); }

// Names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    // readdir gives the entries in no fixed order; unsorted, the comparisons with fixed lists
    // could fail at random.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(XmlWriter, ElementsByteForByte) {
    {
        CXmlWriter writer(false);
        CXmlWriter::CElement a(writer, "a");
        a.Close();
        a.Close();  // the end is written once
        EXPECT_EQ(Contents(writer), "<a />\n");
    }
    CXmlWriter writer(true);
    CXmlWriter::CElement profile(writer, "profile");
    profile.WriteAttribute("name", "Ann");
    profile.WriteAttribute("level", std::string("3"));
    {
        // Opening a child ends the start tag of its parent, so the parent's attributes have to be
        // written first. An element without children closes itself and gets no separate end tag.
        CXmlWriter::CElement item(profile, "item");
        item.WriteAttribute("id", "1");
        item.Close();
    }
    CXmlWriter::CElement second(profile, "item");
    second.Close();
    profile.Close();
    EXPECT_EQ(Contents(writer),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<profile name=\"Ann\" level=\"3\" >\n"
              "<item id=\"1\" />\n"
              "<item />\n"
              "</profile>\n");
}

TEST(XmlWriter, Escaping) {
    // Control characters become two-digit hex references, while bytes above 0x7F pass through as
    // UTF-8.
    EXPECT_EQ(XmlEscape(std::string("a\tb\nc\x1F\"&'<>\xC3\xA9 z")),
              "a&#x09;b&#x0A;c&#x1F;&quot;&amp;&apos;&lt;&gt;\xC3\xA9 z");
    EXPECT_EQ(XmlEscape(std::string("plain text 123")), "plain text 123");
    EXPECT_EQ(XmlEscapeWide(u"\t&\u00E9"), "&#x09;&amp;\xC3\xA9");
    EXPECT_EQ(XmlEscapeAnsi(std::string("\xE9&")), "\xC3\xA9&amp;");  // Windows-1252 e-acute
    // The shared result may be passed back in.
    const std::string& once = XmlEscape("<");
    // The ampersand in the first result is escaped again, so the call must not overwrite its
    // shared result before it has read the argument.
    EXPECT_EQ(XmlEscape(once), "&amp;lt;");

    CXmlWriter writer(false);
    CXmlWriter::CElement e(writer, "e");
    e.WriteAttributeW("w", u"\t&\u00E9");
    e.WriteAttribute("n", "say \"hi\" & <go>");
    e.WriteAttribute("plain", "x y-z_1.5");
    e.Close();
    EXPECT_EQ(Contents(writer),
              "<e w=\"&#x09;&amp;\xC3\xA9\" n=\"say &quot;hi&quot; &amp; &lt;go&gt;\" plain=\"x y-z_1.5\" />\n");
}

// What the reader makes of a written document: every attribute value.
TEST(XmlWriter, ReaderReadsValuesBack) {
    // Holds a literal amp entity, a line break, a tab and a three-byte character. An XML parser
    // reads raw line breaks and tabs in an attribute as spaces, so the round trip depends on the
    // character references.
    const std::string tricky = "q\"a'l<g>&amp;\n\tend \xE2\x82\xAC";
    CXmlWriter writer(true);
    CXmlWriter::CElement e(writer, "e");
    e.WriteAttribute("v", tricky.c_str());
    e.WriteAttributeW("w", platform::Utf8ToUtf16(tricky));
    e.Close();
    const std::string doc = Contents(writer);
    std::vector<std::string> values;
    // The context pointer brings values into a callback that captures nothing. A value comes as
    // pointer and length, so the string is built from both.
    ASSERT_TRUE(XmlParse(doc.data(), doc.size(), &values, nullptr,
                         [](void* c, XmlLevel*, int, const XmlText&, const XmlText& v, bool) {
                             static_cast<std::vector<std::string>*>(c)->emplace_back(v.m_Begin, v.m_Length);
                         },
                         nullptr, nullptr, nullptr));
    EXPECT_EQ(values, (std::vector<std::string>{tricky, tricky}));
}

TEST(XmlWriter, ChunksAndSave) {
    test::TempDir dir;
    const std::string path = dir / "doc.xml";
    CXmlWriter writer(false);
    const std::string line = "x\n";  // every line break is stored as CR LF on disk
    // These two-byte writes fill the first chunk exactly; the buffer itself keeps bare LF.
    for (uint32_t i = 0; i < CXmlWriter::kChunkSize / 2; ++i) writer.Write(line.c_str(), 2);
    std::string expected = Contents(writer);
    ASSERT_EQ(expected.size(), CXmlWriter::kChunkSize);
    writer.Write("yz");  // starts a second chunk
    // A text longer than a chunk spans several.
    const std::string big(CXmlWriter::kChunkSize + 10, 'b');
    // Two bytes are already in the second chunk, so kChunkSize + 10 more make kChunkSize + 12 and
    // need a third.
    writer.Write(big.c_str(), static_cast<int>(big.size()));
    expected += "yz" + big;
    EXPECT_EQ(Contents(writer), expected);

    ASSERT_TRUE(writer.SaveToFile(Wide(path).c_str()));
    std::string onDisk;
    for (char c : expected) {
        if (c == '\n') onDisk += '\r';
        onDisk += c;
    }
    EXPECT_EQ(test::ReadFileBytes(path), onDisk);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"doc.xml"});
}

TEST(XmlWriter, FailedSaveKeepsTheOldFile) {
    test::TempDir dir;
    const std::string path = dir / "settings.xml";
    ASSERT_TRUE(test::WriteFileBytes(path, "old contents"));

    CXmlWriter writer(true);
    const std::string big(3 * CXmlWriter::kChunkSize, 'a');
    writer.Write(big.c_str(), static_cast<int>(big.size()));

    // A disk that fills up: the process may write no file larger than 4096 bytes.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default; ignored, it lets the
    // write fail with an error instead. Only the soft limit is lowered, because a process may
    // raise that again up to the hard limit.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved1 = writer.SaveToFile(Wide(path).c_str());
    // Limit and handler come back before the result is checked, so the reads and reports below run
    // under normal conditions.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved1);
    EXPECT_EQ(test::ReadFileBytes(path), "old contents");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"settings.xml"});

    // A folder that does not exist: nothing can be opened.
    EXPECT_FALSE(writer.SaveToFile(Wide(dir / "missing/settings.xml").c_str()));
    // A target that cannot be replaced (a folder): the temporary file goes away.
    ASSERT_EQ(mkdir((dir / "taken").c_str(), 0755), 0);
    EXPECT_FALSE(writer.SaveToFile(Wide(dir / "taken").c_str()));
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"settings.xml", "taken"}));

    // And a good save replaces the file.
    CXmlWriter small2(false);
    CXmlWriter::CElement e(small2, "new");
    e.Close();
    ASSERT_TRUE(small2.SaveToFile(Wide(path).c_str()));
    EXPECT_EQ(test::ReadFileBytes(path), "<new />\r\n");
}

} // namespace
} // namespace bf
