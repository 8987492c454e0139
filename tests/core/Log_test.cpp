/*
 * Checks the process-wide log: the head of each line, level filtering, buffering, long and wide
 * text, and what happens before the first open and after a failed one. The LogTest fixture opens
 * the log on a temporary file with a fake tick source, so a test sets the time, prints, and
 * compares the bytes of the file. The log is a singleton, so state such as the tick source and the
 * quiet flag would leak into later tests unless it is put back. The remaining tests call the
 * static head writer and the wide formatter directly, or drive the log without the fixture.
 */
#include "core/Log.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using bf::CLog;

// Milliseconds returned by the fake tick source; a test sets it directly to move the log's time.
std::atomic<uint32_t> g_Now{0};
uint32_t FakeTicks()
{
    return g_Now.load();
}

// Widens each char to one UTF-16 unit without decoding, so it is right for ASCII text only.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Opens the shared log on a fresh file with the fake clock at start.
class LogTest : public ::testing::Test {
protected:
    // The clock is set before Open because line times count from the opening: with a start of
    // 5000, a line printed at tick 5000 shows 00:00:00:000.
    void SetUp() override
    {
        g_Now = 5000;
        CLog::GetInstance().SetTickSource(FakeTicks);
        CLog::GetInstance().SetQuiet(false);
        m_Path = m_Dir / "log.bflog";
        CLog::GetInstance().Open(Wide(m_Path).c_str());
        ASSERT_TRUE(CLog::GetInstance().IsOpen());
    }
    // Closes while the fake clock is still installed, as the closing line also carries a time. The
    // source and the quiet flag are then reset for the next user of the shared log.
    void TearDown() override
    {
        CLog::GetInstance().Close();
        CLog::GetInstance().SetTickSource(nullptr);
        CLog::GetInstance().SetQuiet(false);
    }
    // Flushes first, since lines below the error level may still be in the buffer and not in the
    // file.
    std::string Contents()
    {
        CLog::GetInstance().Flush();
        return bf::test::ReadFileBytes(m_Path);
    }

    bf::test::TempDir m_Dir;
    std::string m_Path;
};

// Each pair around a boundary checks the carry into the next unit. Hours are the last unit and
// neither wrap at 24 nor stop at two digits: UINT32_MAX is 4294967295 ms, which is 1193 h, 2 min,
// 47 s and 295 ms.
TEST(LogHead, FieldsAtUnitBoundaries)
{
    struct Case {
        uint32_t elapsed;
        const char* head;
    };
    const Case cases[] = {
        {0, "[00:00:00:000][ch][1]: "},
        {999, "[00:00:00:999][ch][1]: "},
        {1000, "[00:00:01:000][ch][1]: "},
        {59999, "[00:00:59:999][ch][1]: "},
        {60000, "[00:01:00:000][ch][1]: "},
        {3599999, "[00:59:59:999][ch][1]: "},
        {3600000, "[01:00:00:000][ch][1]: "},
        {3723004, "[01:02:03:004][ch][1]: "},
        {360000000, "[100:00:00:000][ch][1]: "},
        {UINT32_MAX, "[1193:02:47:295][ch][1]: "},
    };
    for (const Case& c : cases) {
        char head[64];
        // The return value is the length of the head, and the string is built from it rather than
        // from a terminator.
        int n = CLog::WriteHead(head, sizeof head, c.elapsed, "ch", 1);
        EXPECT_EQ(std::string(head, n), c.head) << c.elapsed;
    }
}

TEST_F(LogTest, LinesCarryTimeSinceOpenChannelAndLevel)
{
    // 3723004 ms is 3600000 + 2 * 60000 + 3 * 1000 + 4, hence 01:02:03:004. The start of 5000 must
    // not show up in it.
    g_Now = 5000 + 3723004;
    CLog::GetInstance().Print("texman", 3, "missing %s (%d)", "a.png", 7);
    CLog::GetInstance().Close();
    EXPECT_EQ(bf::test::ReadFileBytes(m_Path),
              "[00:00:00:000][log][1]: log created\n"
              "[01:02:03:004][texman][3]: missing a.png (7)\n"
              "[01:02:03:004][log][1]: log destroyed\n");
}

TEST_F(LogTest, ElapsedTimeSurvivesTickCounterWrap)
{
    // The log is reopened so that its starting tick lies just below the 32-bit limit.
    CLog::GetInstance().Close();
    g_Now = 0xFFFFFF00u;
    CLog::GetInstance().Open(Wide(m_Path).c_str());
    // The subtraction is modulo 2^32: 0x100 - 0xFFFFFF00 is 0x200, or 512 ms. A signed or wider
    // difference would give a wrong time.
    g_Now = 0x100u;
    CLog::GetInstance().Print("core", 1, "after wrap");
    EXPECT_NE(Contents().find("[00:00:00:512][core][1]: after wrap\n"), std::string::npos);
}

TEST_F(LogTest, QuietDropsOnlyLevelZero)
{
    CLog::GetInstance().Print("core", 0, "verbose while loud");
    // The flag acts at the time of printing: the level 0 line already printed stays, and only the
    // next one is dropped.
    CLog::GetInstance().SetQuiet(true);
    CLog::GetInstance().Print("core", 0, "verbose while quiet");
    CLog::GetInstance().Print("core", 1, "information while quiet");
    std::string text = Contents();
    EXPECT_NE(text.find("verbose while loud"), std::string::npos);
    EXPECT_EQ(text.find("verbose while quiet"), std::string::npos);
    EXPECT_NE(text.find("information while quiet"), std::string::npos);
}

TEST_F(LogTest, ErrorsReachTheDiskAtOnceWarningsWait)
{
    CLog::GetInstance().Print("core", 2, "a warning");
    // Reads the file directly, because Contents would flush and hide that the warning is still
    // buffered.
    EXPECT_EQ(bf::test::ReadFileBytes(m_Path).find("a warning"), std::string::npos);
    // A level 3 line flushes the whole buffer, so the earlier warning reaches the disk with it, in
    // order.
    CLog::GetInstance().Print("core", 3, "an error");
    std::string onDisk = bf::test::ReadFileBytes(m_Path);
    EXPECT_NE(onDisk.find("a warning"), std::string::npos);
    EXPECT_NE(onDisk.find("an error"), std::string::npos);
}

TEST_F(LogTest, LongLinesAreWrittenWhole)
{
    // The bar after each long text shows that the end of the line is kept, not only its beginning.
    std::string longText(5000, 'x');
    CLog::GetInstance().Print("core", 1, "%s|", longText.c_str());
    std::u16string longWide(3000, u'y');
    CLog::GetInstance().PrintWide("core", 1, u"%ls|", longWide.c_str());
    std::string text = Contents();
    EXPECT_NE(text.find("[core][1]: " + longText + "|\n"), std::string::npos);
    EXPECT_NE(text.find("[core][1]: " + std::string(3000, 'y') + "|\n"), std::string::npos);
}

TEST_F(LogTest, WideLinesAreWrittenAsUtf8)
{
    // U+1F600 is a surrogate pair in UTF-16 and must become one four-byte sequence, not two
    // encoded halves. The accented letters take two bytes each.
    CLog::GetInstance().PrintWide("xmlwriter", 3, u"Cannot open file to save (\"%ls\")", u"d\u00e9j\u00e0/\U0001F600.xml");
    EXPECT_NE(Contents().find("[xmlwriter][3]: Cannot open file to save (\"d\xc3\xa9j\xc3\xa0/\xf0\x9f\x98\x80.xml\")\n"),
              std::string::npos);
}

TEST(LogEarly, LinesBeforeTheFirstOpenAreWrittenOnceItOpens)
{
    // Only a process whose log never opened has early lines to keep.
    CLog& log = CLog::GetInstance();
    if (log.IsOpen())
        GTEST_SKIP() << "the log of this process was opened before";
    bf::test::TempDir dir;
    std::string path = dir / "log.bflog";
    log.Print("gamepack", 3, "game.pack is invalid");
    log.PrintWide("core", 1, u"early %ls", u"wide");
    log.Open(Wide(path).c_str());
    log.Print("core", 1, "after open");
    log.Close();
    log.Print("core", 3, "after close");
    const std::string text = bf::test::ReadFileBytes(path);
    // The kept lines come out in the order they were printed and ahead of the log's own creation
    // line, though that is written by Open.
    const size_t early = text.find("[gamepack][3]: game.pack is invalid\n");
    const size_t wide = text.find("[core][1]: early wide\n");
    const size_t created = text.find("[log][1]: log created\n");
    const size_t after = text.find("after open");
    ASSERT_NE(early, std::string::npos) << text;
    EXPECT_LT(early, wide);
    EXPECT_LT(wide, created);
    EXPECT_LT(created, after);
    EXPECT_EQ(text.find("after close"), std::string::npos);
    // Written once: a later open starts a fresh file.
    log.Open(Wide(path).c_str());
    // This second open empties the file; finding the early line again would mean that the kept
    // lines were not dropped after their first writing.
    log.Close();
    EXPECT_EQ(bf::test::ReadFileBytes(path).find("game.pack is invalid"), std::string::npos);
}

TEST(LogEarly, ALogThatCannotBeOpenedWritesToStandardError)
{
    bf::test::TempDir dir;
    CLog& log = CLog::GetInstance();
    // Capturing starts before the first print, so whatever the log sends to standard error during
    // the failed open is caught.
    testing::internal::CaptureStderr();
    log.Print("core", 3, "before the failed open");
    // The parent folders do not exist, so opening fails with the system's "No such file or
    // directory", which the message repeats.
    log.Open(Wide(dir / "no/such/folder/log.bflog").c_str());
    EXPECT_FALSE(log.IsOpen());
    log.Print("core", 3, "after the failed open");
    // Flushed before the capture ends, so no line is left waiting in a buffer.
    log.Flush();
    const std::string text = testing::internal::GetCapturedStderr();
    log.Close();
    EXPECT_NE(text.find("cannot open the log " + (dir / "no/such/folder/log.bflog") +
                        " (No such file or directory); logging to standard error"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[core][3]: after the failed open\n"), std::string::npos) << text;
}

TEST(FormatWidePrintf, Conversions)
{
    struct Case {
        std::string got;
        std::string want;
    };
    // In a wide format, plain %s and %ls both take UTF-16 text and %hs takes narrow text. A star
    // reads the width from the arguments, so 4 and 9 give "   9". A null string prints as (null),
    // and an unknown conversion loses its percent sign but keeps its letter.
    const Case cases[] = {
        {bf::FormatWidePrintf(u"%s%s", u"ab", u"cd"), "abcd"},
        {bf::FormatWidePrintf(u"[%5ls][%-4s][%.2s]", u"ab", u"x", u"wxyz"), "[   ab][x   ][wx]"},
        {bf::FormatWidePrintf(u"%05d %i %u %x %X %lld", 42, -3, 7u, 255u, 255u, 1LL << 40),
         "00042 -3 7 ff FF 1099511627776"},
        {bf::FormatWidePrintf(u"%.3f %*d %%", 1.5, 4, 9), "1.500    9 %"},
        {bf::FormatWidePrintf(u"%hs|%c|%hc", "narrow", u'\u00e9', 'z'), "narrow|\xc3\xa9|z"},
        {bf::FormatWidePrintf(u"%ls", static_cast<const char16_t*>(nullptr)), "(null)"},
        {bf::FormatWidePrintf(u"a%q b"), "aq b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(FormatWidePrintf, PercentNWritesNothing)
{
    // The -1 would change if the formatter stored a count through the pointer, as standard printf
    // does for %n.
    int written = -1;
    EXPECT_EQ(bf::FormatWidePrintf(u"ab%ncd", &written), "abcd");
    EXPECT_EQ(written, -1);
}

} // namespace
