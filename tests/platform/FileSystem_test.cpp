/*
 * Checks the platform file functions against real files in temporary folders, often asking for a
 * name in another case than the one stored. Path resolution is tested first, as the later tests
 * open, map, list and remove files through such misspelt names and so lean on the same lookup.
 * Wildcard matching has its own table and touches no disk. The working-directory test changes
 * state that the whole process shares, and puts it back at its end.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TestSupport.h"

namespace {

using bf::test::ReadFileBytes;
using bf::test::TempDir;
using bf::test::WriteFileBytes;

// Sorting makes the result independent of the order in which the system lists a folder. The order
// is by byte, so capitals come first: "B.XML", "Folder.xml/", "a.xml". The slash is added to
// folders so that one comparison checks both name and kind.
std::vector<std::string> SortedNames(const std::vector<platform::DirEntry>& entries) {
    std::vector<std::string> names;
    for (const platform::DirEntry& e : entries) names.push_back(e.m_Name + (e.m_IsDirectory ? "/" : ""));
    std::sort(names.begin(), names.end());
    return names;
}

// For "*ab*ab" against "xabyabab" the second star first takes "y", which leaves "ab" over at the
// end; it has to grow to "yab" before the last "ab" fits. "xabyaba" ends in "a", so no split
// works.
TEST(WildcardMatch, Table) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "readme", true}, // every name, with or without a dot
        {"*.*", "a.b.c", true},
        {"*", "anything.xml", true},
        {"*.xml", "clips.XML", true}, // case-insensitive
        {"*.xml", "clips.xml.bak", false},
        {"*.xml", "xml", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "a\xC3\xA9" "c", true}, // '?' takes one whole UTF-8 character
        {"*ab*ab", "xabyabab", true}, // needs backtracking
        {"*ab*ab", "xabyaba", false},
        {"Game.PACK", "game.pack", true},
        {"game", "game.pack", false},
        {"", "a", false},
        {"**", "", true},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the streamed pair tells which
        // row failed.
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
    }
}

TEST(ResolvePath, ExactThenCaseInsensitivePerComponent) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "Data").c_str(), 0777), 0);
    ASSERT_TRUE(WriteFileBytes(dir / "Data/Clips.XML", "x"));

    std::string resolved;
    // Neither "data" nor "clips.xml" exists as spelt, so both parts have to be found by ignoring
    // case, and the result carries the stored spelling.
    ASSERT_TRUE(platform::ResolvePath(dir / "data/clips.xml", resolved));
    EXPECT_EQ(resolved, dir / "Data/Clips.XML");
    ASSERT_TRUE(platform::ResolvePath(dir / "Data/Clips.XML", resolved));
    EXPECT_EQ(resolved, dir / "Data/Clips.XML");
    EXPECT_FALSE(platform::ResolvePath(dir / "data/missing.xml", resolved));
    // A file cannot be a parent, so the path fails although its first two parts resolve.
    EXPECT_FALSE(platform::ResolvePath(dir / "data/clips.xml/deeper", resolved));

    // Creating inside a folder spelt in another case lands in that folder;
    // an existing file in another case is the one replaced.
    EXPECT_EQ(platform::ResolveForCreate(dir / "DATA/new.bin"), dir / "Data/new.bin");
    // Returning the stored name matters on a case-sensitive disk: writing to "CLIPS.xml" would
    // otherwise leave two files that differ only in case.
    EXPECT_EQ(platform::ResolveForCreate(dir / "DATA/CLIPS.xml"), dir / "Data/Clips.XML");
    // With no folder to match, the path comes back as given, and the failure is left to whoever
    // opens it.
    EXPECT_EQ(platform::ResolveForCreate(dir / "nowhere/new.bin"), dir / "nowhere/new.bin");

    FILE* f = platform::OpenFile(dir / "DATA/CLIPS.xml", "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
    f = platform::OpenFile(dir / "data/out.txt", "wt");
    ASSERT_NE(f, nullptr);
    std::fputs("y", f);
    // Closing flushes the buffered "y"; the read below could find an empty file without it.
    std::fclose(f);
    EXPECT_EQ(ReadFileBytes(dir / "Data/out.txt"), "y");
}

TEST(FindEntries, MatchesNamesSkipsDotsAndMarksFolders) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((dir / "Folder.xml").c_str(), 0777), 0);
    ASSERT_TRUE(WriteFileBytes(dir / "a.xml", "1"));
    ASSERT_TRUE(WriteFileBytes(dir / "B.XML", "2"));
    ASSERT_TRUE(WriteFileBytes(dir / "c.txt", "3"));

    std::vector<platform::DirEntry> entries;
    // The pattern applies to folders too, so "Folder.xml" is listed while "sub" and "c.txt" are
    // not.
    ASSERT_TRUE(platform::FindEntries(dir / "*.xml", entries));
    EXPECT_EQ(SortedNames(entries), (std::vector<std::string>{"B.XML", "Folder.xml/", "a.xml"}));

    entries.clear();
    ASSERT_TRUE(platform::FindEntries(dir / "*.*", entries));
    EXPECT_EQ(SortedNames(entries), (std::vector<std::string>{"B.XML", "Folder.xml/", "a.xml", "c.txt", "sub/"}));

    entries.clear();
    std::string upperFolder = dir.Path() + "/SUB/*";
    // An empty folder is a success with no entries, which keeps it apart from the missing folder
    // below, where the call returns false.
    EXPECT_TRUE(platform::FindEntries(upperFolder, entries)); // folder found in any case
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(platform::FindEntries(dir / "missing/*", entries));
}

TEST(MapReadOnly, WholeFileAndEmptyOrMissingFails) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "f.bin", "hello"));
    ASSERT_TRUE(WriteFileBytes(dir / "empty.bin", ""));
    uint64_t length = 0;
    const void* view = platform::MapReadOnly(dir / "F.BIN", &length);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(std::memcmp(view, "hello", 5), 0);
    platform::Unmap(view, length);
    // An empty file gives null just as a missing one does, so a caller cannot tell the two apart
    // by the pointer.
    EXPECT_EQ(platform::MapReadOnly(dir / "empty.bin", &length), nullptr);
    EXPECT_EQ(platform::MapReadOnly(dir / "missing.bin", &length), nullptr);
    EXPECT_EQ(platform::MapReadOnly(dir.Path(), &length), nullptr);
}

TEST(MakeDirectoryTree, CreatesMissingPartsOnly) {
    TempDir dir;
    EXPECT_EQ(platform::MakeDirectoryTree(dir / "a/b/c"), platform::MakeDirResult::Created);
    platform::FileStat st;
    ASSERT_TRUE(platform::StatPath(dir / "a/b/c", st));
    EXPECT_TRUE(st.m_IsDirectory);
    EXPECT_EQ(platform::MakeDirectoryTree(dir / "a/b/c"), platform::MakeDirResult::AlreadyExists);
    // "A/B" is matched to the existing "a/b", so "d" is the one part left to make.
    EXPECT_EQ(platform::MakeDirectoryTree(dir / "A/B/d"), platform::MakeDirResult::Created);
    EXPECT_TRUE(platform::StatPath(dir / "a/b/d", st));
    ASSERT_TRUE(WriteFileBytes(dir / "file", "x"));
    // A plain file at the end of the path is a failure, not AlreadyExists: that result promises a
    // folder.
    EXPECT_EQ(platform::MakeDirectoryTree(dir / "file"), platform::MakeDirResult::Failed);
    EXPECT_EQ(platform::MakeDirectoryTree(dir / "file/sub"), platform::MakeDirResult::Failed);
}

TEST(FileOperations, AccessRemoveAndStat) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "Name.txt", "abc"));
    EXPECT_EQ(platform::Access(dir / "name.txt", 0), 0);
    // Mode 0 asks whether the file exists, and 6 asks for reading (4) and writing (2) together.
    EXPECT_EQ(platform::Access(dir / "name.txt", 6), 0);
    EXPECT_EQ(platform::Access(dir / "name.txt", 1), -1); // not an access mode here
    EXPECT_EQ(platform::Access(dir / "other.txt", 0), -1);
    platform::FileStat st;
    ASSERT_TRUE(platform::StatPath(dir / "NAME.TXT", st));
    EXPECT_EQ(st.m_Size, 3u);
    EXPECT_FALSE(st.m_IsDirectory);
    EXPECT_FALSE(platform::RemoveFile(dir.Path())); // folders are not removed
    EXPECT_TRUE(platform::RemoveFile(dir / "NAME.txt"));
    EXPECT_FALSE(platform::PathExists(dir / "Name.txt"));
    EXPECT_FALSE(platform::RemoveFile(dir / "Name.txt"));
}

TEST(WorkingDirectory, SetAndGet) {
    TempDir dir;
    std::string before;
    ASSERT_TRUE(platform::GetWorkingDirectory(before));
    ASSERT_EQ(::mkdir((dir / "Here").c_str(), 0777), 0);
    ASSERT_TRUE(platform::SetWorkingDirectory(dir / "here"));
    std::string now;
    ASSERT_TRUE(platform::GetWorkingDirectory(now));
    // Only the tail is compared, because the system may report the temporary folder by another
    // path, for instance with symbolic links resolved.
    EXPECT_EQ(now.substr(now.size() - 5), "/Here");
    // Relative lookups start from the current folder.
    ASSERT_TRUE(WriteFileBytes("Rel.txt", "r"));
    std::string resolved;
    EXPECT_TRUE(platform::ResolvePath("rel.TXT", resolved));
    EXPECT_EQ(resolved, "Rel.txt");
    EXPECT_FALSE(platform::SetWorkingDirectory(dir / "missing"));
    // Going back before the temporary folder is destroyed keeps later tests from running inside a
    // removed folder.
    ASSERT_TRUE(platform::SetWorkingDirectory(before));
}

} // namespace
