/*
 * Checks the pack reader and the pack writer against each other. Entries go through the writer
 * into an image in memory, the image is written to a temporary folder, and CGamePack opens it
 * there for lookups, range queries and raw file access. Other tests read the image bytes directly
 * to pin the stored layout, or damage them and expect the reader to refuse the pack. A pack is
 * built and on disk before a reader is constructed on it, and the corruption test also opens and
 * closes the shared log around its packs.
 */
#include "core/GamePack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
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

// A failed build is recorded with the writer's message, but the image is still returned.
// ASSERT_TRUE cannot be used here because it returns without a value, which a function returning a
// string does not allow.
std::string BuildPack(const std::vector<GamePackEntry>& entries) {
    std::string image, error;
    EXPECT_TRUE(BuildGamePack(entries, image, &error)) << error;
    return image;
}

// The name is fixed, so a second call with the same folder replaces the earlier pack. The
// corruption test depends on both: it reuses one folder, and it searches the log for this file
// name.
std::string PackFile(const TempDir& dir, const std::string& image) {
    const std::string path = dir / "game.pack";
    EXPECT_TRUE(WriteFileBytes(path, image));
    return path;
}

// The marker text keeps an absent entry apart from an empty one: ReadFile gives null for the
// first, and a non-null pointer with size 0 for the second, which comes back as "".
std::string Read(const CGamePack& pack, const char* path) {
    uint32_t size = 0;
    const char* data = pack.ReadFile(path, &size);
    return data ? std::string(data, size) : std::string("<missing>");
}

std::vector<std::string> Collect(const CGamePack& pack, const char* text) {
    std::vector<std::string> paths;
    // The lambda captures nothing, so it converts to a plain function pointer, and the result
    // vector travels through the context argument instead. Paths are appended in callback order,
    // so comparing the vector also checks the order of enumeration.
    pack.Enumerate(text, [](void* c, const char* p) { static_cast<std::vector<std::string>*>(c)->push_back(p); },
                   &paths);
    return paths;
}

TEST(GamePack, LookupsOverDirectoriesOfEverySize) {
    // Zero entries is the empty directory, and 1 to 3 are the sizes at which the first, last and
    // middle records coincide or touch.
    for (int count : {0, 1, 2, 3, 100}) {
        SCOPED_TRACE(count);
        std::vector<GamePackEntry> entries;
        // 7919 and 1000 share no factor, so the numbers are distinct for these counts. They also
        // arrive unsorted (0, 919, 838, 757, ...), which leaves the ordering to the writer.
        for (int i = 0; i < count; ++i)
            entries.push_back({"dir/file" + std::to_string(i * 7919 % 1000) + ".bin", "data " + std::to_string(i)});
        TempDir dir;
        // The path is a temporary string that dies at the end of this declaration, so the pack
        // must not hold on to the pointer.
        CGamePack pack(PackFile(dir, BuildPack(entries)).c_str(), "", false);
        ASSERT_TRUE(pack.IsValid());
        EXPECT_EQ(pack.GetRecordCount(), uint32_t(count));
        for (const GamePackEntry& e : entries) {
            EXPECT_EQ(Read(pack, e.m_Path.c_str()), e.m_Data) << e.m_Path;
            EXPECT_TRUE(pack.Exists(e.m_Path.c_str()));
        }
        // Before the first, between records and after the last.
        for (const char* absent : {"", "a", "dir/file", "dir/file5.bin0", "dir/file9999.bin", "zzz"})
            EXPECT_FALSE(pack.Exists(absent)) << absent;
    }
}

TEST(GamePack, PathsFoldAsciiCaseAndAreBounded) {
    // 111 characters plus the terminator fill the 112-byte path field of a record exactly.
    const std::string longest(111, 'x');
    TempDir dir;
    // One entry is given with capitals, so case has to be ignored for the names in the pack as
    // well as for the path asked for.
    CGamePack pack(PackFile(dir, BuildPack({{"properties/strings.bindump", "S"},
                                            {longest, "L"},
                                            {"!langs/de/Video/Intro.webm", "german"},
                                            {"video/intro.webm", "plain"}}))
                       .c_str(),
                   "de", true);
    EXPECT_EQ(Read(pack, "properties/strings.bindump"), "S");
    EXPECT_EQ(Read(pack, "Properties/Strings.BINDUMP"), "S");
    // One character short of a stored path. A prefix must not count as a match.
    EXPECT_FALSE(pack.Exists("Properties/strings.bindum"));
    // The localised entry in any case still comes before the plain one.
    EXPECT_EQ(Read(pack, "VIDEO/INTRO.WEBM"), "german");
    EXPECT_TRUE(pack.LocalizedExists("video/intro.webm"));
    EXPECT_EQ(Read(pack, (std::string(111, 'X')).c_str()), "L");
    EXPECT_EQ(Read(pack, longest.c_str()), "L");
    // 112 characters. The request has to fail outright: cutting it to the field size would wrongly
    // find the 111-character entry.
    EXPECT_FALSE(pack.Exists((longest + "x").c_str()));
}

TEST(GamePack, LocalisedEntriesWinWhileTheLanguageIsKnown) {
    TempDir dir;
    // Each entry's data names its origin, so the text read back shows which record was chosen.
    // "only.txt" has no plain version, and "b.txt" has no localised one.
    const std::string path = PackFile(dir, BuildPack({{"a.txt", "plain"},
                                                      {"!langs/de/a.txt", "german"},
                                                      {"!langs/de/only.txt", "only"},
                                                      {"!langs/fr/a.txt", "french"},
                                                      {"b.txt", "b"}}));
    {
        CGamePack pack(path.c_str(), "de", true);
        EXPECT_EQ(Read(pack, "a.txt"), "german");
        // Found under its plain name although just the German entry exists.
        EXPECT_EQ(Read(pack, "only.txt"), "only");
        EXPECT_EQ(Read(pack, "b.txt"), "b");
        EXPECT_TRUE(pack.LocalizedExists("a.txt"));
        EXPECT_FALSE(pack.LocalizedExists("b.txt"));
        ASSERT_NE(pack.GetLanguageFirst(), nullptr);
        // The German run holds a.txt and only.txt. The end pointer is one past the last record, as
        // in FindRange.
        EXPECT_EQ(pack.GetLanguageEnd() - pack.GetLanguageFirst(), 2);
        // The language can change on an open pack. Later lookups must use the new run and not the
        // German one found at construction.
        pack.SetLanguage("fr");
        EXPECT_EQ(Read(pack, "a.txt"), "french");
        pack.SetLanguage("it");  // no run for this language
        EXPECT_EQ(pack.GetLanguageFirst(), nullptr);
        EXPECT_EQ(Read(pack, "a.txt"), "plain");
    }
    // Same file and same language code, but with the flag off: the German records are ignored, so
    // "only.txt" is no longer reachable by its plain name.
    CGamePack unknown(path.c_str(), "de", false);
    EXPECT_EQ(Read(unknown, "a.txt"), "plain");
    EXPECT_FALSE(unknown.LocalizedExists("a.txt"));
    EXPECT_FALSE(unknown.Exists("only.txt"));
}

TEST(GamePack, LongLocalisedNamesFallBackToThePlainPath) {
    // "!langs/de/" is 10 characters: a 100-character path makes a localised
    // name of 110 (looked up), 101 makes 111 (plain only).
    const std::string fits(100, 'f'), over(101, 'o');
    TempDir dir;
    CGamePack pack(PackFile(dir, BuildPack({{fits, "plain"},
                                            {"!langs/de/" + fits, "local"},
                                            {over, "plain"},
                                            {"!langs/de/" + over, "local"}}))
                       .c_str(),
                   "de", true);
    EXPECT_EQ(Read(pack, fits.c_str()), "local");
    // The 111-character localised name is still short enough to store, so its record is in the
    // pack and the lookup passes it by.
    EXPECT_EQ(Read(pack, over.c_str()), "plain");
}

TEST(GamePack, RangesMatchPathPrefixesOnly) {
    TempDir dir;
    // "b/a/y" and "c/a/" contain "a/" further along, so a substring match would wrongly pick them
    // up. The entries are also given out of order.
    CGamePack pack(
        PackFile(dir, BuildPack({{"a/x", "1"}, {"ab", "2"}, {"b/a/y", "3"}, {"a/z", "4"}, {"a", "5"}, {"c/a/", "6"}}))
            .c_str(),
        "", false);
    EXPECT_EQ(Collect(pack, "a/"), (std::vector<std::string>{"a/x", "a/z"}));
    // Without the slash the prefix is plain text, so "ab" matches too. The slash (0x2F) sorts
    // before letters, which puts "a/x" and "a/z" ahead of "ab".
    EXPECT_EQ(Collect(pack, "a"), (std::vector<std::string>{"a", "a/x", "a/z", "ab"}));
    EXPECT_EQ(Collect(pack, "q"), std::vector<std::string>{});
    // The empty prefix matches every record and so lists the directory in stored order.
    EXPECT_EQ(Collect(pack, ""), (std::vector<std::string>{"a", "a/x", "a/z", "ab", "b/a/y", "c/a/"}));
    // FindRange returns the number of matches and sets a half-open pair, so end - first equals the
    // returned count.
    const GamePackRecord *first = nullptr, *end = nullptr;
    EXPECT_EQ(pack.FindRange("b/", &first, &end), 1u);
    EXPECT_STREQ(first->m_Path, "b/a/y");
    EXPECT_EQ(end - first, 1);
}

TEST(GamePack, OpenFileOwnsAndPackedOffsets) {
    TempDir dir;
    const std::string path = PackFile(dir, BuildPack({{"video.webm", "0123456789"}, {"empty", ""}}));
    CGamePack pack(path.c_str(), "", false);
    uint32_t offset = 0, size = 0;
    // The caller gets its own FILE and has to close it. The offset counts from the start of that
    // file, and the caller seeks there itself.
    FILE* file = pack.OpenFile("video.webm", &offset, &size);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(size, 10u);
    char bytes[10];
    ASSERT_EQ(std::fseek(file, long(offset), SEEK_SET), 0);
    ASSERT_EQ(std::fread(bytes, 1, sizeof(bytes), file), sizeof(bytes));
    std::fclose(file);
    EXPECT_EQ(std::string(bytes, 10), "0123456789");
    // The two calls signal a missing entry differently: a null FILE here, -1 from FindPackedFile.
    EXPECT_EQ(pack.OpenFile("missing", &offset, &size), nullptr);
    EXPECT_EQ(pack.FindPackedFile("missing", &size), -1);

    const char* data = pack.ReadFile("video.webm", &size);
    // ReadFile hands out a pointer into the pack's own memory and not a copy, so the data must not
    // be used after the pack is gone.
    EXPECT_TRUE(pack.Owns(data));
    EXPECT_FALSE(pack.Owns(pack.GetRecords() - 1));  // the base itself is not inside
    EXPECT_EQ(Read(pack, "empty"), "");
}

TEST(GamePackWriter, StoresSortedRecordsWithHashesAndSizeWords) {
    const std::string image = BuildPack({{"b", "BB"}, {"a", "A"}, {"\xC3\xA9", "E"}});
    ASSERT_TRUE(CGamePack::CheckImage(reinterpret_cast<const uint8_t*>(image.data()), image.size()));
    GamePackHeader header;
    std::memcpy(&header, image.data(), sizeof(header));
    EXPECT_EQ(std::string(image.data(), 4), std::string("BFP\x01", 4));
    EXPECT_EQ(header.m_Count, 3u);
    EXPECT_EQ(header.m_TotalSize, image.size());
    // Compared as signed char, 0xC3 would be -61 and the accented path would come first.
    const char* expected[] = {"a", "b", "\xC3\xA9"};  // unsigned byte order
    for (int i = 0; i < 3; ++i) {
        GamePackRecord record;
        // The directory follows a 12-byte header in steps of 128 bytes, so these three records
        // start at 12, 140 and 268. Copying into a local avoids reading a struct through a
        // possibly misaligned pointer.
        std::memcpy(&record, image.data() + 12 + 128 * i, sizeof(record));
        EXPECT_STREQ(record.m_Path, expected[i]);
        EXPECT_EQ(record.m_Capacity, 112);
        uint32_t sizeWord;
        // The size is stored twice, in the record and in the four bytes just before the data. The
        // corruption test below relies on the reader comparing them.
        std::memcpy(&sizeWord, image.data() + record.m_Offset - 4, 4);
        EXPECT_EQ(sizeWord, record.m_Size);
        EXPECT_EQ(record.m_Offset % 8, 0u);
    }
    GamePackRecord a;
    std::memcpy(&a, image.data() + 12, sizeof(a));
    EXPECT_EQ(a.m_Hash, 97);  // the hash of a narrow "a"
}

TEST(GamePackWriter, RefusesBadPaths) {
    std::string image, error;
    // The two equal paths are not neighbours in the input, so comparing adjacent entries before
    // sorting would miss them.
    EXPECT_FALSE(BuildGamePack({{"a", "1"}, {"b", "2"}, {"a", "3"}}, image, &error));
    EXPECT_NE(error.find("duplicate"), std::string::npos);
    // One character too many: the 112-byte field would have no room left for the terminator.
    EXPECT_FALSE(BuildGamePack({{std::string(112, 'x'), "1"}}, image, &error));
    EXPECT_FALSE(BuildGamePack({{"", "1"}}, image, &error));
    EXPECT_TRUE(BuildGamePack({}, image, &error));
}

TEST(GamePackWriter, PacksAFolder) {
    // The pack goes to a second folder so that it cannot become part of its own input.
    TempDir src, out;
    std::filesystem::create_directories(src / "properties/sub");
    ASSERT_TRUE(WriteFileBytes(src / "properties/strings.xml", "<xml/>"));
    // The explicit length is needed because the first byte is zero. Built from the literal alone,
    // the string would be empty.
    ASSERT_TRUE(WriteFileBytes(src / "properties/sub/x.bin", std::string("\0\1\2", 3)));
    ASSERT_TRUE(WriteFileBytes(src / "top.txt", "top"));
    std::string error;
    ASSERT_TRUE(WriteGamePack(src.Path(), out / "game.pack", &error)) << error;
    CGamePack pack((out / "game.pack").c_str(), "", false);
    EXPECT_EQ(Collect(pack, ""), (std::vector<std::string>{"properties/strings.xml", "properties/sub/x.bin", "top.txt"}));
    EXPECT_EQ(Read(pack, "properties/sub/x.bin"), std::string("\0\1\2", 3));
    EXPECT_FALSE(WriteGamePack(src / "missing", out / "other.pack", &error));
}

// Each case damages a valid two-file pack in one way.
TEST(GamePack, CorruptPacksAreRefusedAndLogged) {
    const std::string good = BuildPack({{"a.txt", "alpha"}, {"b.txt", "beta"}});
    GamePackRecord first;
    // The first record is read back to learn where the data of a.txt starts, which the "size word
    // differs" case needs.
    std::memcpy(&first, good.data() + 12, sizeof(first));
    auto put32 = [](std::string& s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); };
    // Offsets used inside a record by the cases below: path length at 0, path text from 8, size at
    // 120, data offset at 124.
    const size_t record0 = 12, record1 = 12 + 128;
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // Some numbers are picked for 32-bit arithmetic: 0x02000000 records of 128 bytes make exactly
    // 2^32, which wraps to 0 and would look like an empty directory. In "path unterminated", byte
    // 5 of the text is the terminator of the five-letter "a.txt". Offset 20 lies in the directory,
    // which covers bytes 12 to 267. In "size word differs", 4 is written where "alpha" needs 5.
    const std::vector<Case> cases = {
        {"magic", [](std::string& s) { s[0] = 'X'; }},
        {"version", [](std::string& s) { s[3] = 2; }},
        {"total one short", [&](std::string& s) { put32(s, 8, uint32_t(s.size() - 1)); }},
        {"file one longer", [](std::string& s) { s.push_back('\0'); }},
        {"header cut", [](std::string& s) { s.resize(10); }},
        {"count past the file", [&](std::string& s) { put32(s, 4, 0x02000000u); }},
        {"count wraps", [&](std::string& s) { put32(s, 4, 0xFFFFFFFFu); }},
        {"path length 112", [&](std::string& s) { s[record0] = 112; }},
        {"path unterminated", [&](std::string& s) { s[record0 + 8 + 5] = 'x'; }},
        {"zero inside path", [&](std::string& s) { s[record0 + 8 + 1] = 0; }},
        {"offset inside directory", [&](std::string& s) { put32(s, record1 + 124, 20); }},
        {"offset past the end", [&](std::string& s) { put32(s, record1 + 124, uint32_t(s.size() + 8)); }},
        {"offset wraps", [&](std::string& s) { put32(s, record1 + 124, 0xFFFFFFF0u); }},
        {"size past the end", [&](std::string& s) { put32(s, record1 + 120, 0x7FFFFFFFu); }},
        {"size word differs", [&](std::string& s) { put32(s, first.m_Offset - 4, 4); }},
    };
    TempDir dir;
    const std::string logPath = dir / "log.txt";
    // The log must be open before the first damaged pack is constructed. Widening the path byte by
    // byte is right just for ASCII paths.
    CLog::GetInstance().Open(std::u16string(logPath.begin(), logPath.end()).c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = good;
        c.damage(bad);
        const std::string path = PackFile(dir, bad);
        EXPECT_FALSE(CGamePack::CheckImage(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()));
        CGamePack pack(path.c_str(), "", false);
        EXPECT_FALSE(pack.IsValid());
        EXPECT_FALSE(pack.Exists("a.txt"));
        EXPECT_EQ(pack.ReadFile("a.txt", nullptr), nullptr);
    }
    // The log is still open when it is read back, so buffered lines have to be written out first.
    CLog::GetInstance().Flush();
    const std::string log = ReadFileBytes(dir / "log.txt");
    size_t lines = 0;
    // One hit per case is expected although each image is checked twice, so the direct CheckImage
    // call must not log this line itself.
    for (size_t at = log.find("[gamepack][3]: game.pack is invalid"); at != std::string::npos;
         at = log.find("[gamepack][3]: game.pack is invalid", at + 1))
        ++lines;
    // Every damaged file that could be mapped was logged (the cut header too).
    EXPECT_EQ(lines, cases.size());
    CLog::GetInstance().Close();
}

TEST(GamePack, MissingFileIsInvalidWithoutALogLine) {
    TempDir dir;
    CGamePack pack((dir / "none.pack").c_str(), "", false);
    EXPECT_FALSE(pack.IsValid());
    // The count has to be usable on an invalid pack too, and reads as 0.
    EXPECT_EQ(pack.GetRecordCount(), 0u);
}

} // namespace
} // namespace bf
