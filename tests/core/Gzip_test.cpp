/*
 * Checks packing a file to gzip and unpacking it again, on real files in a temporary folder.
 * Results are compared with the source bytes and with what zlib's own file writer produces. The
 * failure tests cover damaged streams, bad paths and failing writes; they expect false, an
 * unchanged destination where one existed, and no extra files in the folder.
 */
#include "core/Gzip.h"

#include <csignal>
#include <dirent.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>

#include "platform/CodePage.h"
#include "support/TestSupport.h"

namespace {

using bf::test::ReadFileBytes;
using bf::test::TempDir;
using bf::test::WriteFileBytes;

std::u16string W(const std::string& utf8) {
    return platform::Utf8ToUtf16(utf8);
}

// Names starting with a dot are skipped, which removes "." and ".." but would also hide a
// dot-named leftover. A folder that cannot be opened counts as 0.
size_t CountEntries(const std::string& folder) {
    size_t count = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) count += e->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

std::string SampleBytes() {
    // Several chunks, part compressible text and part noise.
    std::string bytes;
    // The fixed seed makes each call return the same bytes, so tests can call this again and
    // compare.
    std::mt19937 random(3);
    for (int i = 0; i < 3000; ++i) bytes += "line " + std::to_string(i) + " of the sample\n";
    for (int i = 0; i < 40000; ++i) bytes += static_cast<char>(random());
    return bytes;
}

TEST(Gzip, RoundTripOverSeveralChunks) {
    TempDir dir;
    std::string original = SampleBytes();
    // The text gives 70,890 bytes and the noise 40,000, together above the 98,304 required here.
    ASSERT_GT(original.size(), 3 * 32768u);
    ASSERT_TRUE(WriteFileBytes(dir / "src.bin", original));

    ASSERT_TRUE(bf::GzipFile(W(dir / "src.bin").c_str(), W(dir / "packed.gz")));
    std::string packed = ReadFileBytes(dir / "packed.gz");
    // A gzip stream has at least a 10-byte header and an 8-byte trailer, and starts with the bytes
    // 1F 8B.
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8B);
    EXPECT_LT(packed.size(), original.size());

    ASSERT_TRUE(bf::GunzipFile(W(dir / "packed.gz"), W(dir / "out.bin").c_str()));
    EXPECT_EQ(ReadFileBytes(dir / "out.bin"), original);
    // Only the three files: no temporary file is left behind.
    EXPECT_EQ(CountEntries(dir.Path()), 3u);
}

TEST(Gzip, TheStreamIsTheOneZlibsOwnFileWriterMakes) {
    // zlib's gzopen "wb6" over the same bytes, written in uneven pieces.
    TempDir dir;
    for (const std::string& original : {SampleBytes(), std::string()}) {
        ASSERT_TRUE(WriteFileBytes(dir / "src.bin", original));
        ASSERT_TRUE(bf::GzipFile(W(dir / "src.bin").c_str(), W(dir / "ours.gz")));
        gzFile peer = gzopen((dir / "peer.gz").c_str(), "wb6");
        ASSERT_NE(peer, nullptr);
        for (size_t at = 0; at < original.size(); at += 7777)
            gzwrite(peer, original.data() + at, static_cast<unsigned>(std::min<size_t>(7777, original.size() - at)));
        // gzclose writes the remaining data and the trailer, so the peer file is complete only
        // after it.
        ASSERT_EQ(gzclose(peer), Z_OK);
        EXPECT_EQ(ReadFileBytes(dir / "ours.gz"), ReadFileBytes(dir / "peer.gz")) << original.size() << " bytes";
    }
}

TEST(Gzip, EmptySourceGivesValidEmptyStream) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "empty", ""));
    ASSERT_TRUE(bf::GzipFile(W(dir / "empty").c_str(), W(dir / "empty.gz")));
    EXPECT_GE(ReadFileBytes(dir / "empty.gz").size(), 18u); // header and trailer
    // Old content has to be replaced even when there are no bytes to write.
    ASSERT_TRUE(WriteFileBytes(dir / "out", "old"));
    ASSERT_TRUE(bf::GunzipFile(W(dir / "empty.gz"), W(dir / "out").c_str()));
    EXPECT_EQ(ReadFileBytes(dir / "out"), "");
}

TEST(Gzip, BadStreamsFailAndKeepTheDestination) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "src.bin", SampleBytes()));
    ASSERT_TRUE(bf::GzipFile(W(dir / "src.bin").c_str(), W(dir / "good.gz")));
    std::string good = ReadFileBytes(dir / "good.gz");

    std::string corrupt = good;
    for (size_t i = good.size() / 2; i < good.size() / 2 + 64; ++i) corrupt[i] = static_cast<char>(~corrupt[i]);
    std::string badCheck = good;
    // The trailer is four CRC bytes and then four length bytes, so the sixth byte from the end
    // belongs to the CRC. The data itself still unpacks, and just the check can reveal the damage.
    badCheck[badCheck.size() - 6] ^= 0x55; // stored CRC of the data
    // In "trailer cut" all data and the CRC are present and only the length is missing, so
    // reaching the end of the data is not enough for success.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"corrupt", corrupt},
        {"bad check", badCheck},
        {"truncated", good.substr(0, good.size() - 100)},
        {"trailer cut", good.substr(0, good.size() - 4)},
        {"header only", good.substr(0, 10)},
        {"not gzip", "plain text, no gzip header"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileBytes(dir / "in.gz", c.bytes));
        // Rewritten for each case, so a destination changed by one case cannot affect the next.
        ASSERT_TRUE(WriteFileBytes(dir / "out.bin", "previous"));
        EXPECT_FALSE(bf::GunzipFile(W(dir / "in.gz"), W(dir / "out.bin").c_str())) << c.name;
        EXPECT_EQ(ReadFileBytes(dir / "out.bin"), "previous") << c.name;
        EXPECT_EQ(CountEntries(dir.Path()), 4u) << c.name; // src, good, in, out
    }
}

TEST(Gzip, MissingSourceOrUnwritableDestinationFails) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "src.bin", "some bytes"));
    ASSERT_TRUE(bf::GzipFile(W(dir / "src.bin").c_str(), W(dir / "src.gz")));
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0777), 0);

    EXPECT_FALSE(bf::GzipFile(W(dir / "missing").c_str(), W(dir / "x.gz")));
    EXPECT_FALSE(bf::GunzipFile(W(dir / "missing.gz"), W(dir / "x").c_str()));
    // A destination in a missing folder, and one that is a folder.
    EXPECT_FALSE(bf::GzipFile(W(dir / "src.bin").c_str(), W(dir / "nowhere/x.gz")));
    EXPECT_FALSE(bf::GunzipFile(W(dir / "src.gz"), W(dir / "nowhere/x").c_str()));
    EXPECT_FALSE(bf::GzipFile(W(dir / "src.bin").c_str(), W(dir / "folder")));
    EXPECT_FALSE(bf::GunzipFile(W(dir / "src.gz"), W(dir / "folder").c_str()));
    // src.bin, src.gz and the folder itself, so none of the failed calls left a file.
    EXPECT_EQ(CountEntries(dir.Path()), 3u);
    EXPECT_EQ(CountEntries(dir / "folder"), 0u);
}

TEST(Gzip, FailedWritesAreReportedAndLeaveNothing) {
    TempDir dir;
    std::string original = SampleBytes();
    ASSERT_TRUE(WriteFileBytes(dir / "src.bin", original));
    ASSERT_TRUE(bf::GzipFile(W(dir / "src.bin").c_str(), W(dir / "src.gz")));

    // A file size limit makes writes past 4 KB fail (EFBIG), as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit also raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write returns an error instead.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard
    // limit again.
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The results are kept and checked after the limit and signal handler are restored. Both apply
    // to the whole process, so a failed check in between could leave them in force or have its own
    // output cut off.
    bool packed = bf::GzipFile(W(dir / "src.bin").c_str(), W(dir / "big.gz"));
    bool unpacked = bf::GunzipFile(W(dir / "src.gz"), W(dir / "big.bin").c_str());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(packed);
    EXPECT_FALSE(unpacked);
    EXPECT_EQ(CountEntries(dir.Path()), 2u); // src.bin, src.gz
}

} // namespace
