// Kept files: the safe replacement with its backup, refusing what is not a
// regular file, the removal of temporaries that dead writers left, and the
// lock of a folder.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using bf::test::ReadFileBytes;
using bf::test::TempDir;
using bf::test::WriteFileBytes;

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

ino_t Inode(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The process id of a child that has already ended.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(SafeFileWriter, TheOldFileBecomesTheBackupWithoutACopy)
{
    TempDir dir;
    const std::string save = dir / "abcd1234.save";
    // The first save: nothing to keep.
    ASSERT_TRUE(platform::WriteFileSafely(save, "first", 5, ".bp"));
    EXPECT_EQ(ReadFileBytes(save), "first");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"abcd1234.save"});

    // The second: the first stays as ".bp", the very same file on disk (a
    // second name, so the save needed no room for a copy).
    const ino_t first = Inode(save);
    ASSERT_TRUE(platform::WriteFileSafely(save, "second!", 7, ".bp"));
    EXPECT_EQ(ReadFileBytes(save), "second!");
    EXPECT_EQ(ReadFileBytes(save + ".bp"), "first");
    EXPECT_EQ(Inode(save + ".bp"), first);
    EXPECT_NE(Inode(save), first);

    // The third replaces the backup with the second.
    ASSERT_TRUE(platform::WriteFileSafely(save, "third", 5, ".bp"));
    EXPECT_EQ(ReadFileBytes(save + ".bp"), "second!");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"abcd1234.save", "abcd1234.save.bp"}));

    // A backup that already is the save (restored by a link) leaves no
    // second name behind.
    ASSERT_EQ(::unlink((save + ".bp").c_str()), 0);
    ASSERT_EQ(::link(save.c_str(), (save + ".bp").c_str()), 0);
    ASSERT_TRUE(platform::WriteFileSafely(save, "fourth", 6, ".bp"));
    EXPECT_EQ(ReadFileBytes(save + ".bp"), "third");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"abcd1234.save", "abcd1234.save.bp"}));

    // Without a suffix the old backup is left alone.
    ASSERT_TRUE(platform::WriteFileSafely(save, "fifth", 5));
    EXPECT_EQ(ReadFileBytes(save + ".bp"), "third");
}

TEST(SafeFileWriter, FailuresKeepTheOldFilesLeaveNothingAndSayWhy)
{
    TempDir dir;
    struct Case {
        const char* what;
        std::string target;
        const char* suffix;
        const char* reason; // part of the error text
    };
    ASSERT_EQ(::mkdir((dir / "folder.xml").c_str(), 0777), 0);
    ASSERT_TRUE(WriteFileBytes(dir / "kept.save", "old save"));
    ASSERT_EQ(::mkdir((dir / "kept.save.bp").c_str(), 0777), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.save").c_str(), 0600), 0);
    const Case cases[] = {
        {"a folder in place of the file", dir / "folder.xml", nullptr, "Is a directory"},
        {"a folder in place of the backup", dir / "kept.save", ".bp", "Is a directory"},
        {"a pipe in place of the file to keep", dir / "pipe.save", ".bp", "Invalid argument"},
        {"a missing folder", dir / "missing/settings.xml", nullptr, "No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::WriteFileSafely(c.target, "new", 3, c.suffix, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_EQ(ReadFileBytes(dir / "kept.save"), "old save");
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::string>{"folder.xml", "kept.save", "kept.save.bp", "pipe.save"}));

    // A write refused by the system (here: a file that may not grow) keeps
    // the old file and names the reason.
    if (::getuid() != 0) {
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
        std::string error;
        EXPECT_FALSE(platform::WriteFileSafely(dir / "kept.save", "new", 3, ".bp", &error));
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    }
}

TEST(SafeFileWriter, StreamedWritesAndDiscard)
{
    TempDir dir;
    const std::string target = dir / "settings.xml";
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    {
        platform::SafeFileWriter out(target);
        ASSERT_FALSE(out.Failed());
        EXPECT_TRUE(out.Write("ne", 2));
        EXPECT_TRUE(out.Write("w", 1));
        // Dropped without a commit.
    }
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"settings.xml"});
    platform::SafeFileWriter out(dir / "SETTINGS.XML"); // the name it has on disk
    EXPECT_EQ(out.Target(), target);
    EXPECT_TRUE(out.Write("ne", 2) && out.Write("w", 1) && out.Commit());
    EXPECT_EQ(ReadFileBytes(target), "new");
}

TEST(KeptFiles, PipesAndFoldersAreRefusedWithoutWaiting)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "abcd1234.prf").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "settings.xml").c_str(), 0777), 0);
    // Opening a pipe without a writer would wait for ever: the alarm ends
    // the test instead.
    ::alarm(20);
    for (const char* name : {"abcd1234.prf", "settings.xml"}) {
        uint64_t size = 0;
        EXPECT_EQ(platform::MapReadOnly(dir / name, &size), nullptr) << name;
        for (const char* mode : {"rb", "wt", "ab"})
            EXPECT_EQ(platform::OpenFile(dir / name, mode), nullptr) << name << " " << mode;
    }
    std::string error;
    EXPECT_FALSE(platform::CopyFileSafely(dir / "abcd1234.prf", dir / "copy", &error));
    ::alarm(0);
    // Regular files open as before, and "w" still empties them.
    ASSERT_TRUE(WriteFileBytes(dir / "log.bflog", "old lines"));
    FILE* file = platform::OpenFile(dir / "log.bflog", "wt");
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    std::fclose(file);
    EXPECT_EQ(ReadFileBytes(dir / "log.bflog"), "new");
}

TEST(StaleTemporaries, OnlyThoseOfEndedWritersGo)
{
    TempDir dir;
    const std::string dead = std::to_string(EndedProcess());
    const std::string us = std::to_string(::getpid());
    const std::string running = std::to_string(::getppid());
    const std::vector<std::string> files = {
        "abcd1234.save.tmp" + dead + "_0",      // goes
        "settings.xml.tmp" + dead + "_12",      // goes
        "abcd1234.save.bp.tmp" + dead + "_3",   // goes
        "abcd1234.save.tmp" + us + "_1",        // this process writes it
        "abcd1234.save.tmp" + running + "_2",   // its writer still runs
        "notes.tmp",                            // not ours
        "abcd1234.save.tmp" + dead + "_",       // not ours
        "abcd1234.save.tmp" + dead + "_4.txt",  // not ours
        "abcd1234.save",
    };
    for (const std::string& name : files)
        ASSERT_TRUE(WriteFileBytes(dir / name, "x"));
    ASSERT_EQ(::mkdir((dir / ("folder.tmp" + dead + "_5")).c_str(), 0777), 0); // not a file
    EXPECT_EQ(platform::RemoveStaleTemporaries(dir.Path()), 3);
    std::vector<std::string> expected(files.begin() + 3, files.end());
    expected.push_back("folder.tmp" + dead + "_5");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.Path()), expected);
}

TEST(FolderLock, OneHolderAtATime)
{
    TempDir dir;
    bool already = true;
    platform::FolderLockHandle lock = platform::LockFolder(dir.Path(), "game.lock", already);
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(already);
    // Another process is refused while the lock is held, and gets it once
    // it is released.
    const auto childLocks = [&dir] {
        const pid_t child = ::fork();
        if (child == 0) {
            bool held = false;
            platform::FolderLockHandle other = platform::LockFolder(dir.Path(), "game.lock", held);
            ::_exit(other ? 0 : held ? 1 : 2);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(childLocks(), 1);
    platform::UnlockFolder(lock);
    EXPECT_EQ(childLocks(), 0);
    // A folder that cannot hold the lock file is no lock, and not "held".
    EXPECT_EQ(platform::LockFolder(dir / "missing", "game.lock", already), nullptr);
    EXPECT_FALSE(already);
}

} // namespace
