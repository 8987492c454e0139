/*
 * Checks the path and file helpers, from pure text work on paths up to real files, folders and
 * read-only mappings. The text tests run tables of cases, while the others build a small tree in a
 * temporary folder and reach it through the helpers. Many of those lookups spell a name in another
 * case or with backslashes and still have to find the entry on disk. The current directory and the
 * table of mapped views are shared by the whole process, so tests that change them put them back
 * before they end.
 */
#include "core/Files.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

#include "platform/CodePage.h"
#include "support/TestSupport.h"

namespace {

using bf::test::ReadFileBytes;
using bf::test::TempDir;
using bf::test::WriteFileBytes;

// Lets the tests build paths as UTF-8 and still call the wide functions; N goes the other way,
// mainly for readable failure messages.
std::u16string W(const std::string& utf8) {
    return platform::Utf8ToUtf16(utf8);
}
std::string N(const std::u16string& wide) {
    return platform::Utf16ToUtf8(wide);
}

// A failed ASSERT leaves only this helper, not the test that called it, so the test carries on and
// may fail again further down.
void MakeFolder(const std::string& path) {
    ASSERT_EQ(::mkdir(path.c_str(), 0777), 0) << path;
}

// The extension starts at the last dot of the last component, so the dot in "dir.d/file" does not
// count. Where there is none, the result is an empty string and not null.
TEST(PathText, ExtensionAndFileName) {
    struct Case {
        const char16_t* path;
        const char16_t* extension;
        const char16_t* fileName;
    } cases[] = {
        {u"dir/file.txt", u".txt", u"file.txt"},
        {u"dir\\a.b.c", u".c", u"a.b.c"},
        {u"dir.d/file", u"", u"file"},
        {u"dir.d\\file", u"", u"file"},
        {u"file", u"", u"file"},
        {u"a/b/", u"", u"b/"}, // a trailing separator stays with the name
        {u"/", u"", u"/"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(bf::FindExtension(c.path)), c.extension) << N(c.path);
        EXPECT_EQ(std::u16string(bf::FindFileName(c.path)), c.fileName) << N(c.path);
    }
    // The results point into the argument.
    const char16_t* path = u"x/y.png";
    // In "x/y.png" the dot is at index 3 and the name starts at index 2.
    EXPECT_EQ(bf::FindExtension(path), path + 3);
    EXPECT_EQ(bf::FindFileName(path), path + 2);
}

// One separator is added only where the folder does not already end in one, and a backslash that
// is there stays a backslash. If either part is empty, the other comes back unchanged. The same
// table runs through all three joining functions, which must agree.
TEST(PathText, CombineAndAppend) {
    struct Case {
        const char16_t* folder;
        const char16_t* name;
        const char16_t* joined;
    } cases[] = {
        {u"a", u"b", u"a/b"},
        {u"a/", u"b", u"a/b"},
        {u"a\\", u"b", u"a\\b"},
        {u"a", u"/abs", u"/abs"}, // an absolute second part replaces the first
        {u"", u"b", u"b"},
        {u"a", u"", u"a"},
        {u"saves", u"sub/p.xml", u"saves/sub/p.xml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bf::CombinePaths(c.folder, c.name), c.joined);
        char16_t buffer[bf::kMaxPath];
        ASSERT_EQ(bf::CombinePath(buffer, c.folder, c.name), buffer);
        EXPECT_EQ(std::u16string(buffer), c.joined);
        // copy() writes no terminator, so the next line has to add it before AppendPath reads the
        // buffer.
        std::u16string(c.folder).copy(buffer, bf::kMaxPath);
        buffer[std::u16string(c.folder).size()] = 0;
        EXPECT_TRUE(bf::AppendPath(buffer, c.name));
        EXPECT_EQ(std::u16string(buffer), c.joined);
    }

    // The destination may be the folder itself.
    char16_t buffer[bf::kMaxPath] = u"folder";
    // Source and destination overlap here, so the folder text must survive until it has been used.
    EXPECT_EQ(bf::CombinePath(buffer, buffer, u"file"), buffer);
    EXPECT_EQ(std::u16string(buffer), u"folder/file");

    // Too long for the buffer: CombinePath empties it, AppendPath leaves it.
    std::u16string longName(bf::kMaxPath - 3, u'x');
    // "ab", a separator and kMaxPath - 3 characters make exactly kMaxPath, which leaves no room
    // for the terminator: one character too many.
    EXPECT_EQ(bf::CombinePath(buffer, u"ab", longName.c_str()), nullptr);
    EXPECT_EQ(buffer[0], 0);
    char16_t small[8] = u"abc";
    // "abc/defg" has 8 characters and needs 9 places with its terminator. "abc/def" below needs
    // exactly 8 and fits.
    EXPECT_FALSE(bf::AppendPath(small, u"defg", 8));
    EXPECT_EQ(std::u16string(small), u"abc");
    EXPECT_TRUE(bf::AppendPath(small, u"def", 8));
    EXPECT_EQ(std::u16string(small), u"abc/def");
    // CombinePaths has no length limit.
    EXPECT_EQ(bf::CombinePaths(u"d", longName + longName).size(), 2 + 2 * longName.size());

    // The first character decides, and either slash makes the path absolute. An empty path counts
    // as relative.
    EXPECT_TRUE(bf::IsRelativePath(u"a/b"));
    EXPECT_TRUE(bf::IsRelativePath(u""));
    EXPECT_FALSE(bf::IsRelativePath(u"/a"));
    EXPECT_FALSE(bf::IsRelativePath(u"\\a"));
}

// The text is cut at its last separator, and that separator goes too: "a//b" becomes "a/". A name
// without any separator is removed whole and still counts as success. On refusal the buffer must
// be unchanged, which the loop checks through the expected text.
TEST(PathText, RemoveLastPathComponent) {
    struct Case {
        const char16_t* before;
        bool result;
        const char16_t* after;
    } cases[] = {
        {u"a/b", true, u"a"},
        {u"a\\b", true, u"a"},
        {u"dir/sub/file.xml", true, u"dir/sub"},
        {u"a//b", true, u"a/"},
        {u"abc", true, u""},
        {u"/a", true, u""},    // the first character is never taken for a separator
        {u"a/b/", false, u"a/b/"}, // trailing separator: refused, left alone
        {u"ab/", false, u"ab/"},
        {u"//", false, u"//"},
        {u"a", false, u"a"}, // fewer than two characters
        {u"", false, u""},
    };
    for (const Case& c : cases) {
        char16_t buffer[64];
        std::u16string(c.before).copy(buffer, 63);
        buffer[std::u16string(c.before).size()] = 0;
        EXPECT_EQ(bf::RemoveLastPathComponent(buffer), c.result) << N(c.before);
        EXPECT_EQ(std::u16string(buffer), c.after) << N(c.before);
    }
}

// A component that is exactly ".." is refused wherever it stands and with either slash, even in
// "a/..", which would not leave the base. Dots inside a longer name, as in "a..b", are allowed,
// and so is a single "." component. Absolute and empty paths are refused.
TEST(DataPath, GuardRefusesEscapes) {
    struct Case {
        const char* relative;
        bool safe;
        const char* joined; // onto "base"
    } cases[] = {
        {"properties/strings.xml", true, "base/properties/strings.xml"},
        {"clips\\state.xml", true, "base/clips/state.xml"},
        {"./a", true, "base/./a"},
        {"a..b/c..", true, "base/a..b/c.."},
        {"..", false, nullptr},
        {"../secret", false, nullptr},
        {"a/../../b", false, nullptr},
        {"a\\..\\b", false, nullptr},
        {"a/..", false, nullptr},
        {"/etc/passwd", false, nullptr},
        {"\\etc\\passwd", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bf::IsSafeRelativePath(c.relative), c.safe) << c.relative;
        EXPECT_EQ(bf::IsSafeRelativePath(W(c.relative).c_str()), c.safe) << c.relative;
        // Both outputs start with a marker, so a refused join that still wrote something would
        // show.
        std::string out = "untouched";
        std::u16string wideOut = u"untouched";
        EXPECT_EQ(bf::JoinDataPath("base", c.relative, out), c.safe) << c.relative;
        // The wide call gives the base with its slash and the narrow call without it; both must
        // give the same joined path.
        EXPECT_EQ(bf::JoinDataPath(u"base/", W(c.relative).c_str(), wideOut), c.safe) << c.relative;
        EXPECT_EQ(out, c.safe ? c.joined : "untouched");
        EXPECT_EQ(N(wideOut), c.safe ? c.joined : "untouched");
    }
    // The cast picks the narrow overload, since a bare nullptr would fit the wide one as well.
    // Null is refused like an empty path.
    EXPECT_FALSE(bf::IsSafeRelativePath(static_cast<const char*>(nullptr)));
}

// The folder part and the pattern both match without regard to case. Results carry the folder part
// as the caller spelled it, with forward slashes, followed by the name as it is on disk. The
// folder "sub.xml" fits the pattern and is listed like a file.
TEST(Folders, FindFilesJoinsFolderPartAndListsFolders) {
    TempDir dir;
    MakeFolder(dir / "Clips");
    MakeFolder(dir / "Clips/sub.xml");
    ASSERT_TRUE(WriteFileBytes(dir / "Clips/a.xml", "1"));
    ASSERT_TRUE(WriteFileBytes(dir / "Clips/B.XML", "2"));
    ASSERT_TRUE(WriteFileBytes(dir / "Clips/c.txt", "3"));

    std::vector<std::u16string> list;
    bf::FindFiles(list, W(dir / "clips\\*.xml").c_str());
    // Directory order is not fixed, so the list is sorted before comparing. "B.XML" comes first
    // because capitals sort before small letters.
    std::sort(list.begin(), list.end());
    std::u16string folder = W(dir / "clips/");
    EXPECT_EQ(list, (std::vector<std::u16string>{folder + u"B.XML", folder + u"a.xml", folder + u"sub.xml"}));

    // The list is appended to; a pattern that matches nothing adds nothing.
    bf::FindFilesW(list, W(dir / "Clips/*.png").c_str());
    bf::FindFilesW(list, W(dir / "missing/*.xml").c_str());
    EXPECT_EQ(list.size(), 3u);

    // Without a folder part the names come back alone.
    char16_t before[bf::kCurrentDirCapacity];
    ASSERT_TRUE(bf::GetCurrentDir(before));
    ASSERT_TRUE(bf::SetCurrentDir(W(dir / "clips").c_str()));
    list.clear();
    bf::FindFiles(list, u"*.txt");
    EXPECT_EQ(list, (std::vector<std::u16string>{u"c.txt"}));
    list.clear();
    bf::FindFiles(list, u"*");
    // The four entries are the three files and the folder sub.xml.
    EXPECT_EQ(list.size(), 4u);
    // The current directory belongs to the whole process and must be put back for the tests that
    // follow.
    ASSERT_TRUE(bf::SetCurrentDir(before));
}

struct Collected {
    std::vector<std::string> m_Paths;
    // Matches the plain callback type: the collector travels as the untyped context, and each path
    // is copied into a string of its own, so it need not outlive the call.
    static void Add(void* context, const char* path) {
        static_cast<Collected*>(context)->m_Paths.push_back(path);
    }
};

TEST(Folders, EnumerateFolderListsFilesOnly) {
    TempDir dir;
    MakeFolder(dir / "properties");
    MakeFolder(dir / "properties/sub");
    ASSERT_TRUE(WriteFileBytes(dir / "properties/a.xml", "1"));
    ASSERT_TRUE(WriteFileBytes(dir / "properties/noext", "2"));
    ASSERT_TRUE(WriteFileBytes(dir / "properties/sub/deep.xml", "3"));

    // The three spellings name one folder. Neither "sub" nor the file inside it may appear, so
    // folders are left out and not entered.
    for (std::string folder : {dir / "properties", dir / "properties/", dir / "PROPERTIES"}) {
        Collected got;
        bf::EnumerateFolder(folder.c_str(), &Collected::Add, &got);
        std::sort(got.m_Paths.begin(), got.m_Paths.end());
        // Paths come back with the caller's own spelling of the folder, and a slash is added only
        // if it is missing.
        std::string prefix = folder.back() == '/' ? folder : folder + "/";
        EXPECT_EQ(got.m_Paths, (std::vector<std::string>{prefix + "a.xml", prefix + "noext"})) << folder;
    }
    Collected none;
    // An empty name and a missing folder both end without a single callback.
    bf::EnumerateFolder("", &Collected::Add, &none);
    bf::EnumerateFolder((dir / "missing").c_str(), &Collected::Add, &none);
    EXPECT_TRUE(none.m_Paths.empty());
}

TEST(Folders, CreateDirectoryTreeAndCurrentDir) {
    TempDir dir;
    std::u16string tree = W(dir / "user/Company/Product");
    EXPECT_FALSE(bf::PathExists(tree.c_str()));
    // All three levels are missing at this point, so one call has to create the parents as well.
    EXPECT_TRUE(bf::CreateDirectoryTree(tree.c_str()));
    EXPECT_TRUE(bf::PathExists(tree.c_str()));
    EXPECT_TRUE(bf::FileExistsW(W(dir / "USER/company")));
    EXPECT_FALSE(bf::CreateDirectoryTree(tree.c_str())); // exists already: false

    char16_t before[bf::kCurrentDirCapacity];
    ASSERT_TRUE(bf::GetCurrentDir(before));
    ASSERT_TRUE(bf::SetCurrentDir(tree.c_str()));
    char16_t now[bf::kCurrentDirCapacity];
    ASSERT_TRUE(bf::GetCurrentDir(now));
    // Only the last component is compared, so the check does not depend on how the system spells
    // the path above it.
    EXPECT_EQ(std::u16string(bf::FindFileName(now)), u"Product");
    char16_t tiny[4];
    EXPECT_FALSE(bf::GetCurrentDir(tiny, 4)); // does not fit
    EXPECT_FALSE(bf::SetCurrentDir(W(dir / "nowhere").c_str()));
    ASSERT_TRUE(bf::SetCurrentDir(before));
}

TEST(FileStreams, OpenAccessAndRemove) {
    TempDir dir;
    MakeFolder(dir / "Saves");
    // Wide path with '\' and a non-ASCII name: the disk gets UTF-8 and '/'.
    std::u16string wide = W(dir.Path()) + u"/saves\\Pr\u00f6file.dat";
    FILE* f = bf::OpenFileW(wide.c_str(), u"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("data", f);
    ASSERT_EQ(std::fclose(f), 0);
    // The literal is split because the "f" of "file" is a hex digit and would otherwise be read as
    // part of the \xB6 escape. The "saves" in the path was matched to the existing "Saves".
    EXPECT_EQ(ReadFileBytes(dir / "Saves/Pr\xC3\xB6" "file.dat"), "data");

    // Narrow paths are in the ANSI code page: Windows-1252 bytes name the same file.
    std::string ansi = dir / "SAVES/Pr\xF6" "file.dat";
    f = bf::OpenFileA(ansi.c_str(), "rt");
    ASSERT_NE(f, nullptr);
    char text[8] = {};
    // Four bytes are read into a zeroed array of eight, so the text is terminated for the
    // comparison below.
    EXPECT_EQ(std::fread(text, 1, sizeof(text), f), 4u);
    std::fclose(f);
    EXPECT_STREQ(text, "data");

    // Mode 0 asks whether the file exists, and mode 6 asks for both reading and writing.
    EXPECT_EQ(bf::FileAccessW(wide.c_str(), 0), 0);
    EXPECT_EQ(bf::FileAccessA(ansi.c_str(), 6), 0);
    EXPECT_EQ(bf::OpenFileA((dir / "missing.txt").c_str(), "r"), nullptr);
    // Opening for writing does not create the missing folder.
    EXPECT_EQ(bf::OpenFileW(W(dir / "missing/x.txt").c_str(), "w"), nullptr);

    // Folders are refused; only files can be removed this way, and removing the same file twice
    // fails the second time.
    EXPECT_FALSE(bf::RemoveFile(W(dir / "Saves").c_str()));
    EXPECT_TRUE(bf::RemoveFile(wide.c_str()));
    EXPECT_EQ(bf::FileAccessW(wide.c_str(), 0), -1);
    EXPECT_FALSE(bf::RemoveFile(wide.c_str()));
}

// Each call makes a view at an address of its own, even for the same file under another spelling.
// The address returned is the key for size and release, so callers must keep it exactly.
TEST(MappedFiles, TwoMappingsOfOneFileAreIndependent) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "data.bin", "0123456789"));
    std::u16string path = W(dir / "data.bin");
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    const void* first = bf::MapFileReadOnly(path.c_str(), &size1);
    const void* second = bf::MapFile((dir / "DATA.BIN").c_str(), &size2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(size1, 10u);
    EXPECT_EQ(size2, 10u);
    EXPECT_EQ(bf::GetMappedSize(first), 10u);

    // A pointer inside a view is not a view: nothing happens.
    const char* inside = static_cast<const char*>(first) + 1;
    EXPECT_EQ(bf::GetMappedSize(inside), 0u);
    bf::UnmapFile(inside);
    bf::UnmapFile(nullptr);
    EXPECT_EQ(bf::GetMappedSize(first), 10u);

    bf::UnmapFile(first);
    EXPECT_EQ(bf::GetMappedSize(first), 0u);
    // The second view must still be readable after the first one is released.
    EXPECT_EQ(std::memcmp(second, "0123456789", 10), 0);
    bf::UnmapFile(second);
    EXPECT_EQ(bf::GetMappedSize(second), 0u);

    // Size may be left out.
    const void* third = bf::MapFileReadOnly(path.c_str());
    ASSERT_NE(third, nullptr);
    bf::UnmapFile(third);
}

TEST(MappedFiles, EmptyMissingAndFullTableFail) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "empty.bin", ""));
    ASSERT_TRUE(WriteFileBytes(dir / "one.bin", "x"));
    // An unlikely starting value shows that a failed call leaves the size alone. An empty file
    // fails just like a missing one.
    uint32_t size = 77;
    EXPECT_EQ(bf::MapFileReadOnly(W(dir / "empty.bin").c_str(), &size), nullptr);
    EXPECT_EQ(bf::MapFile((dir / "missing.bin").c_str(), &size), nullptr);
    EXPECT_EQ(size, 77u);

    std::vector<const void*> views;
    // Each view takes one of 256 places, even when the file is the same.
    for (int i = 0; i < 256; ++i) {
        const void* view = bf::MapFile((dir / "one.bin").c_str());
        ASSERT_NE(view, nullptr) << i;
        views.push_back(view);
    }
    EXPECT_EQ(bf::MapFile((dir / "one.bin").c_str()), nullptr); // 257th
    // Releasing a view from the middle frees its place at once for the next mapping.
    bf::UnmapFile(views[100]);
    views[100] = bf::MapFile((dir / "one.bin").c_str());
    EXPECT_NE(views[100], nullptr);
    // Releases every view, so later tests find the places free again.
    for (const void* view : views) bf::UnmapFile(view);
}

// Four threads map, check and release 800 times in total. Each holds one view at a time, so at
// most four places are in use and a null result cannot come from a full table.
TEST(MappedFiles, TableIsSafeAcrossThreads) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "a.bin", "abcd"));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const void* view = bf::MapFile((dir / "a.bin").c_str());
                // The null test comes first, so size and contents are read only from a real view.
                // UnmapFile below accepts null.
                if (!view || bf::GetMappedSize(view) != 4 || std::memcmp(view, "abcd", 4) != 0) ++failures;
                bf::UnmapFile(view);
            }
        });
    }
    // The count is final only after every thread has been joined.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
