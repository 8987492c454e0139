/*
 * Tests the virtual file system against real files: each test writes packs and loose files into a
 * temporary game folder, builds a CVirtualFileSystem there and compares what it reads with what
 * was written. Lookup goes through mounted packs before the disk, and within each the
 * "!langs/<language>/" copy comes before the plain one. The user language comes from process
 * environment variables at construction, so tests set the language first and build the object
 * after. Names are relative to the current directory, which the fixture moves into the game
 * folder.
 */
#include "core/VirtualFileSystem.h"

#include <optional>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GamePackWriter.h"
#include "core/Log.h"
#include "support/TestSupport.h"

namespace bf {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Runs each test inside a fresh game folder (root/game) with a chosen user
// language; root/outside.txt lies just outside it.
class VirtualFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Game = m_Root / "game";
        std::filesystem::create_directories(m_Game);
        ASSERT_TRUE(WriteFileBytes(m_Root / "outside.txt", "outside"));
        // Emplaced only now because the folder must exist first; relative names such as
        // "game.pack" in the tests then resolve inside it.
        m_Cd.emplace(m_Game);
        SetUserLanguage("de");
    }
    void TearDown() override { m_Cd.reset(); }

    // Null makes the language unknown.
    static void SetUserLanguage(const char* code) {
        // All four variables are cleared because any of them can supply the locale; one left over
        // from the developer's shell would otherwise decide the "unknown" cases.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
        if (code) setenv("LANGUAGE", code, 1);
    }

    static void Write(const std::string& path, const std::string& bytes) {
        const std::filesystem::path p(path);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        // ASSERT_TRUE needs a function returning void and leaves only this helper, so after a
        // failed write the calling test still runs on.
        ASSERT_TRUE(WriteFileBytes(path, bytes));
    }

    static void WritePack(const std::string& path, const std::vector<GamePackEntry>& entries) {
        std::string image, error;
        ASSERT_TRUE(BuildGamePack(entries, image, &error)) << error;
        Write(path, image);
    }

    // Copies the bytes out before freeing, so callers never hold a pointer into a mapping. A null
    // result becomes the text "<missing>", which no test may therefore use as file content.
    static std::string Read(CVirtualFileSystem& vfs, const char* path) {
        uint32_t size = 0;
        const char* data = vfs.ReadFile(path, &size);
        if (!data) return "<missing>";
        std::string bytes(data, size);
        vfs.FreeFile(data);
        return bytes;
    }

    TempDir m_Root;
    std::string m_Game;
    std::optional<bf::test::ScopedCurrentDir> m_Cd;
};

// Each name drops one source: a.txt is in the pack twice and on disk, b.txt only on disk in both
// forms, c.txt only as a plain disk file, d.txt nowhere. The first source left in the order must
// answer.
TEST_F(VirtualFileSystemTest, PacksThenLanguageFolderThenDisk) {
    WritePack("game.pack", {{"a.txt", "pack plain"}, {"!langs/de/a.txt", "pack german"}});
    Write("a.txt", "disk plain a");
    Write("!langs/de/b.txt", "disk german b");
    Write("b.txt", "disk plain b");
    Write("c.txt", "disk plain c");
    {
        CVirtualFileSystem vfs;
        EXPECT_TRUE(vfs.IsMounted("game.pack"));
        EXPECT_STREQ(vfs.GetLanguage(), "de");
        EXPECT_EQ(Read(vfs, "a.txt"), "pack german");
        EXPECT_EQ(Read(vfs, "b.txt"), "disk german b");
        EXPECT_EQ(Read(vfs, "c.txt"), "disk plain c");
        EXPECT_EQ(Read(vfs, "d.txt"), "<missing>");
    }
    SetUserLanguage(nullptr);
    CVirtualFileSystem vfs;
    EXPECT_FALSE(vfs.IsLanguageKnown());
    EXPECT_EQ(Read(vfs, "a.txt"), "pack plain");
    EXPECT_EQ(Read(vfs, "b.txt"), "disk plain b");
    // A language set at run time affects the very next read: a.txt changes from "pack plain" to
    // "pack german" without remounting.
    vfs.SetLanguage("de");
    EXPECT_EQ(Read(vfs, "a.txt"), "pack german");
}

TEST_F(VirtualFileSystemTest, ExistenceChecks) {
    // Covers pack and disk, each with a plain and a localized-only file. Localized-only names
    // exist just for the object that knows the language.
    WritePack("game.pack", {{"p.txt", "p"}, {"!langs/de/pl.txt", "pl"}});
    Write("d.txt", "d");
    Write("!langs/de/dl.txt", "dl");
    struct Case {
        const char* path;
        bool exists, localized, existsUnknown;
    };
    const Case cases[] = {
        {"p.txt", true, false, true},   {"pl.txt", true, true, false}, {"d.txt", true, false, true},
        {"dl.txt", true, true, false},  {"none.txt", false, false, false},
    };
    // Built before the environment is cleared. It keeps finding German files afterwards, so the
    // language isn't read again at each lookup.
    CVirtualFileSystem known;
    SetUserLanguage(nullptr);
    CVirtualFileSystem unknown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(known.FileExists(c.path), c.exists);
        EXPECT_EQ(known.LocalizedFileExists(c.path), c.localized);
        EXPECT_EQ(unknown.FileExists(c.path), c.existsUnknown);
        EXPECT_FALSE(unknown.LocalizedFileExists(c.path));
    }
}

TEST_F(VirtualFileSystemTest, FreeFileAndSizes) {
    WritePack("game.pack", {{"packed.bin", "12345"}});
    Write("loose.bin", "abc");
    CVirtualFileSystem vfs;
    uint32_t size = 0;
    const char* packed = vfs.ReadFile("packed.bin", &size);
    ASSERT_NE(packed, nullptr);
    // The size is looked up by the pointer ReadFile returned, not by path.
    EXPECT_EQ(vfs.GetFileSize(packed), 5u);
    vfs.FreeFile(packed);  // the pack keeps its mapping
    // Reading after FreeFile is valid here only because the pack is still mounted. For a loose
    // file the same read would touch unmapped memory, so below only the size of the freed pointer
    // is queried.
    EXPECT_EQ(std::string(packed, 5), "12345");

    const char* loose = vfs.ReadFile("loose.bin", &size);
    // The size argument may be null. A second read of the same loose file gets its own mapping,
    // with its own FreeFile.
    const char* again = vfs.ReadFile("loose.bin", nullptr);
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(vfs.GetFileSize(loose), 3u);
    vfs.FreeFile(loose);
    EXPECT_EQ(vfs.GetFileSize(loose), 0u);  // unmapped
    EXPECT_EQ(std::string(again, 3), "abc");  // the other mapping stays
    vfs.FreeFile(again);
    // An address that ReadFile never returned has size 0.
    int local = 0;
    EXPECT_EQ(vfs.GetFileSize(&local), 0u);
}

TEST_F(VirtualFileSystemTest, LooseFilesIgnoreCaseButStayInsideTheGame) {
    Write("Properties/Strings.XML", "<xml/>");
    CVirtualFileSystem vfs;
    EXPECT_EQ(Read(vfs, "properties/strings.xml"), "<xml/>");
    EXPECT_EQ(Read(vfs, "properties\\strings.xml"), "<xml/>");
    EXPECT_TRUE(vfs.FileExists("PROPERTIES/strings.xml"));
    const std::string absolute = m_Root / "outside.txt";
    // The target exists, so "<missing>" means refusal rather than absence. The second path starts
    // in a real folder: properties/.. is the game folder, and one more ".." reaches the root.
    for (const char* path : {"../outside.txt", "properties/../../outside.txt", "..\\outside.txt", absolute.c_str()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Read(vfs, path), "<missing>");
        EXPECT_FALSE(vfs.FileExists(path));
    }
    vfs.SetLanguage("../..");  // "!langs/../../outside.txt" would name root/outside.txt
    EXPECT_EQ(Read(vfs, "outside.txt"), "<missing>");
}

// One rule in the pack and on disk: the name spelled exactly so, else the
// first in byte order of the names that differ from it only in ASCII case.
TEST_F(VirtualFileSystemTest, PackAndDiskFoldCaseByOneRule) {
    // Gui and gui must be two separate folders, so the disk half needs a case-sensitive file
    // system.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"video/tm_meinmenu_fin.webm", "intro"},
        {"Gui/Cursor.PNG", "upper cursor"},
        {"gui/cursor.png", "lower cursor"},
        {"gui/\xC3\x84pfel.png", "apple"},  // bytes past ASCII keep their case
    };
    // The last two names add or drop one character at the end, so a match must cover the whole
    // name and not just a prefix.
    struct Case {
        const char* asked;
        const char* expected;
    } cases[] = {
        {"video/TM_MeinMenu_Fin.webm", "intro"},
        {"VIDEO/tm_meinmenu_fin.WEBM", "intro"},
        {"gui/cursor.png", "lower cursor"},   // exact wins
        {"Gui/Cursor.PNG", "upper cursor"},   // exact wins
        {"GUI/CURSOR.png", "upper cursor"},   // first in byte order: 'G' < 'g'
        {"gui/\xC3\x84PFEL.png", "apple"},
        {"gui/\xC3\xA4pfel.png", "<missing>"}, // not an ASCII letter
        {"video/tm_meinmenu_fin.webm.", "<missing>"},
        {"video/tm_meinmenu_fin.web", "<missing>"},
    };
    std::vector<GamePackEntry> entries;
    for (const auto& [path, bytes] : files) entries.push_back({path, bytes});
    WritePack("game.pack", entries);
    {
        CVirtualFileSystem vfs;
        ASSERT_TRUE(vfs.IsMounted("game.pack"));
        for (const Case& c : cases) {
            EXPECT_EQ(Read(vfs, c.asked), c.expected) << "pack: " << c.asked;
            EXPECT_EQ(vfs.FileExists(c.asked), std::string(c.expected) != "<missing>") << c.asked;
        }
        uint32_t offset = 0, size = 0;
        // The caller owns the returned FILE and closes it. Case folding applies here too, and 5 is
        // the length of "intro".
        FILE* file = vfs.OpenPackedFile("video/TM_MeinMenu_Fin.webm", &offset, &size);
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        EXPECT_EQ(size, 5u);
    }
    // With the pack gone and the first object destroyed, the same cases can be answered only from
    // disk.
    std::filesystem::remove("game.pack");
    for (const auto& [path, bytes] : files) Write(path, bytes);
    CVirtualFileSystem vfs;
    ASSERT_FALSE(vfs.IsMounted("game.pack"));
    for (const Case& c : cases) EXPECT_EQ(Read(vfs, c.asked), c.expected) << "disk: " << c.asked;
}

TEST_F(VirtualFileSystemTest, MountingAndSearchOrder) {
    // A game.pack that exists but cannot be parsed stays unmounted, and lookups fall through to
    // the disk.
    Write("game.pack", "not a pack");
    Write("x.txt", "disk");
    CVirtualFileSystem vfs;
    EXPECT_FALSE(vfs.IsMounted("game.pack"));
    EXPECT_EQ(Read(vfs, "x.txt"), "disk");

    WritePack("b.pack", {{"x.txt", "b"}});
    WritePack("a.pack", {{"x.txt", "a"}, {"y.txt", "a"}});
    EXPECT_TRUE(vfs.Mount("b.pack"));
    EXPECT_EQ(Read(vfs, "x.txt"), "b");
    EXPECT_TRUE(vfs.Mount("a.pack"));
    EXPECT_TRUE(vfs.Mount("a.pack"));  // already mounted
    EXPECT_EQ(Read(vfs, "x.txt"), "a");  // packs are searched in name order
    // One Unmount is enough although a.pack was mounted twice: mounts are not counted.
    vfs.Unmount("a.pack");
    EXPECT_FALSE(vfs.IsMounted("a.pack"));
    EXPECT_EQ(Read(vfs, "x.txt"), "b");
    EXPECT_EQ(Read(vfs, "y.txt"), "<missing>");
    // Unmounting a name that was never mounted must simply return.
    vfs.Unmount("never.pack");
    EXPECT_FALSE(vfs.Mount("missing.pack"));
}

TEST_F(VirtualFileSystemTest, PackedFilesForStreamingReaders) {
    WritePack("game.pack", {{"v.webm", "VIDEO"}, {"!langs/de/v.webm", "VIDEO-DE"}});
    CVirtualFileSystem vfs;
    uint32_t offset = 0, size = 0;
    // Success is any non-negative value and failure is -1, so 0 must not be taken for "not found".
    EXPECT_GE(vfs.FindPackedFile("v.webm", &size), 0);
    EXPECT_EQ(size, 8u);  // the localised entry
    EXPECT_EQ(vfs.FindPackedFile("w.webm", &size), -1);
    FILE* file = vfs.OpenPackedFile("v.webm", &offset, &size);
    ASSERT_NE(file, nullptr);
    std::string bytes(size, '\0');
    // The offset counts from the start of the pack file, so the reader has to seek before reading
    // exactly size bytes.
    ASSERT_EQ(std::fseek(file, long(offset), SEEK_SET), 0);
    ASSERT_EQ(std::fread(&bytes[0], 1, size, file), size);
    std::fclose(file);
    EXPECT_EQ(bytes, "VIDEO-DE");
    EXPECT_EQ(vfs.OpenPackedFile("w.webm", &offset, &size), nullptr);
}

TEST_F(VirtualFileSystemTest, EnumerateFilesFromDiskOrPacks) {
    Write("fonts/a.xml", "a");
    Write("fonts/b.xml", "b");
    Write("fonts/sub/c.xml", "c");
    std::vector<std::string> found;
    // Captures nothing, so it converts to a plain function pointer; the result vector travels
    // through the context argument.
    auto collect = [](void* c, const char* p) { static_cast<std::vector<std::string>*>(c)->push_back(p); };
    CVirtualFileSystem vfs;
    vfs.EnumerateFiles("fonts", collect, &found);
    // Directory order is unspecified, so the names are sorted before comparing. The file in
    // fonts/sub is absent because enumeration does not descend.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"fonts/a.xml", "fonts/b.xml"}));
    found.clear();
    vfs.EnumerateFiles("", collect, &found);
    vfs.EnumerateFiles("..", collect, &found);
    EXPECT_TRUE(found.empty());

    WritePack("p.pack", {{"fonts/x.xml", "x"}, {"fontsy.xml", "y"}, {"other/fonts/z.xml", "z"}});
    ASSERT_TRUE(vfs.Mount("p.pack"));
    // Once a pack has matches, the loose fonts/a.xml and fonts/b.xml are no longer listed. The
    // folder must match from the start of the name up to a slash, which rules out fontsy.xml and
    // other/fonts/z.xml.
    vfs.EnumerateFiles("fonts/", collect, &found);
    EXPECT_EQ(found, std::vector<std::string>{"fonts/x.xml"});
}

TEST_F(VirtualFileSystemTest, PrefetchOnlyAfterEnabling) {
    // 12295 bytes: three full blocks of 4096 and a tail of 7, so the content does not end on a
    // block boundary.
    std::string big(3 * 4096 + 7, 'z');
    WritePack("game.pack", {{"big.bin", big}});
    WritePack("late.pack", {{"late.bin", "late"}});
    CVirtualFileSystem vfs;
    vfs.EnablePrefetch();
    // game.pack was mounted before prefetch was enabled and late.pack after, so both orders are
    // exercised.
    EXPECT_TRUE(vfs.Mount("late.pack"));
    EXPECT_EQ(Read(vfs, "big.bin"), big);
    EXPECT_EQ(Read(vfs, "late.bin"), "late");
    vfs.Unmount("game.pack");  // waits for the prefetch reading this mapping
    EXPECT_EQ(Read(vfs, "big.bin"), "<missing>");
}

TEST_F(VirtualFileSystemTest, LogsTheUserLanguage) {
    const std::string logPath = m_Root / "log.txt";
    // Widens byte by byte, which is correct only while the temporary path is ASCII.
    CLog::GetInstance().Open(std::u16string(logPath.begin(), logPath.end()).c_str());
    { CVirtualFileSystem known; }
    SetUserLanguage(nullptr);
    { CVirtualFileSystem unknown; }
    // The log is one shared instance, so it is closed before the file is read back and later tests
    // don't write into it.
    CLog::GetInstance().Close();
    const std::string log = ReadFileBytes(logPath);
    // Both objects were built and destroyed without any call, so these lines come from
    // construction alone.
    EXPECT_NE(log.find("[gamepack][1]: User preferred language: de"), std::string::npos) << log;
    EXPECT_NE(log.find("[gamepack][1]: GetCurrentUserPreferredLanguage() returned false"), std::string::npos) << log;
}

} // namespace
} // namespace bf
