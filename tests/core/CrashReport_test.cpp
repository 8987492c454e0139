/*
 * Checks crash reports by really crashing. Each case forks a child that installs the handler and
 * calls one of the faulty functions below, while the parent reads the wait status and the file
 * left behind. The remaining tests call the naming helpers directly, without a crash.
 */
#include "core/CrashReport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <dirent.h>
#include <regex>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The crashing functions live outside any anonymous namespace so that their
// names are exported and appear in the crash file's call stack. The
// sanitizers are kept out of them so that the faults reach the handler.
#define NO_SANITIZE __attribute__((noinline, no_sanitize("address", "undefined")))

// Address 16 lies in the first page, which is normally not mapped, so the write raises SIGSEGV.
NO_SANITIZE void CrashTestNullWrite()
{
    // The address comes through a volatile, so the compiler cannot see (and
    // warn about) the bad pointer it is about to write through.
    volatile uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}

// The volatile operands force the division to happen at run time, where the processor traps it and
// the system sends SIGFPE.
NO_SANITIZE void CrashTestDivideByZero()
{
    volatile int seven = 7;
    volatile int zero = 0;
    volatile int result = seven / zero;
    (void)result;
}

NO_SANITIZE void CrashTestAbort()
{
    std::abort();
}

NO_SANITIZE void CrashTestThrowInner()
{
    throw std::runtime_error("boom from the test");
}

// The exception may not leave a noexcept function, so the runtime calls std::terminate, which
// aborts. The child therefore dies of SIGABRT, while the exception's text is still available for
// the report.
NO_SANITIZE void CrashTestThrow() noexcept
{
    CrashTestThrowInner();
}

// Adding pad[0] after the call keeps this from becoming a loop that uses no stack. With at least
// 256 bytes a frame, a stack of 8 MB is used up within about 32,000 calls, long before depth could
// turn negative.
NO_SANITIZE int CrashTestRecurse(int depth)
{
    volatile char pad[256];
    pad[0] = static_cast<char>(depth);
    if (depth < 0)
        return 0;
    return CrashTestRecurse(depth + 1) + pad[0];
}

NO_SANITIZE void CrashTestOverflow()
{
    CrashTestRecurse(0);
}

namespace {

// Names starting with a dot are skipped, which covers "." and "..". A folder that cannot be opened
// gives an empty list.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

std::string LocalMinuteName(time_t when)
{
    struct tm local;
    localtime_r(&when, &local);
    char name[64];
    snprintf(name, sizeof name, "crashdump-%i-%02i-%02i-%02i-%02i.dmp", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min);
    return name;
}

// Runs crash in a child process with the handler installed and, when folder
// is given, the crash folder set; returns the child's wait status.
int RunCrashingChild(void (*crash)(), const std::string* folder)
{
    // The crash and the handler stay in the child, so the test program keeps its own signal
    // handling.
    pid_t pid = fork();
    if (pid == 0) {
        if (folder) {
            std::u16string wide(folder->begin(), folder->end());
            bf::SetCrashDumpFolder(wide.c_str());
        }
        bf::InstallCrashHandler();
        crash();
        // Reached only if nothing crashed. The normal exit status then fails the WIFSIGNALED check
        // in the parent.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(CrashReport, CrashInChildWritesReportAndEndsWithTheSignal)
{
    struct Case {
        const char* label;
        void (*crash)();
        int signal;
        const char* head;
        const char* frame;
    };
    const Case cases[] = {
        {"segv", CrashTestNullWrite, SIGSEGV, "Exception 'EXCEPTION_ACCESS_VIOLATION' (code 0xc0000005) at address ",
         "CrashTestNullWrite"},
        {"fpe", CrashTestDivideByZero, SIGFPE, "Exception 'EXCEPTION_INT_DIVIDE_BY_ZERO' (code 0xc0000094) at address ",
         "CrashTestDivideByZero"},
        {"abort", CrashTestAbort, SIGABRT, "Unknown exception (code 0x6) at address ", "CrashTestAbort"},
        {"exception", CrashTestThrow, SIGABRT, "Unknown exception (code 0x6) at address ", "CrashTestThrow"},
        {"overflow", CrashTestOverflow, SIGSEGV, "Exception 'EXCEPTION_ACCESS_VIOLATION' (code 0xc0000005)",
         "CrashTestRecurse"},
    };
    // Holds for every case: the address has at least eight upper-case hex digits, the thread id is
    // hex too, and a blank line with CRLF endings follows.
    const std::regex head(R"(^[^\r]* at address [0-9A-F]{8,} in thread [0-9A-F]+\r\n\r\n)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bf::test::TempDir dir;
        // The file name holds only the minute, which may change while the child runs, so the
        // minute before and the one after are both accepted.
        time_t before = time(nullptr);
        int status = RunCrashingChild(c.crash, &dir.Path());
        time_t after = time(nullptr);
        // The handler must not swallow the fault: after writing its report the process still has
        // to die of the original signal.
        ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        std::vector<std::string> files = FilesIn(dir.Path());
        // Stops the test here if the count is wrong, because files[0] is used next.
        ASSERT_EQ(files.size(), 1u);
        EXPECT_TRUE(files[0] == LocalMinuteName(before) || files[0] == LocalMinuteName(after)) << files[0];
        std::string report = bf::test::ReadFileBytes(dir / files[0]);
        EXPECT_EQ(report.rfind(c.head, 0), 0u) << report.substr(0, 200);
        EXPECT_TRUE(std::regex_search(report, head)) << report.substr(0, 200);
        EXPECT_NE(report.find(c.frame), std::string::npos) << report.substr(0, 2000);
        if (c.crash == CrashTestThrow) {
            EXPECT_NE(report.find("\r\n\r\nUncaught exception: boom from the test\r\n\r\n"), std::string::npos);
        }
    }
}

TEST(CrashReport, CrashBeforeTheFolderIsSetWritesNothing)
{
    bf::test::TempDir dir;
    int status = 0;
    {
        // A report written to a relative path would land in this folder and be noticed. The block
        // restores the old folder before the check.
        bf::test::ScopedCurrentDir cd(dir.Path());
        status = RunCrashingChild(CrashTestNullWrite, nullptr);
    }
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

TEST(CrashReport, FileNameOfTheCrashTime)
{
    platform::CivilTime t;
    t.year = 2014;
    t.month = 3;
    t.day = 5;
    t.hour = 9;
    t.minute = 7;
    char name[64];
    ASSERT_TRUE(bf::FormatCrashDumpName(name, sizeof name, "/home/u/.local/share/Co/Game", t));
    EXPECT_STREQ(name, "/home/u/.local/share/Co/Game/crashdump-2014-03-05-09-07.dmp");
    // The full name needs 38 characters and a terminator, so 20 bytes cannot hold it and the call
    // must report failure instead of a cut name.
    char small[20];
    EXPECT_FALSE(bf::FormatCrashDumpName(small, sizeof small, "/home/u", t));
}

// The signal number alone is not enough: its code tells, for instance, a misaligned access from a
// failed page read. SI_USER marks a signal sent by a process and not by a fault, so it gets no
// name.
TEST(CrashReport, ExceptionNamesOfSignals)
{
    struct Case {
        int signal;
        int code;
        const char* name; // null: none
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, "EXCEPTION_ACCESS_VIOLATION"},
        {SIGSEGV, SEGV_ACCERR, "EXCEPTION_ACCESS_VIOLATION"},
        {SIGBUS, BUS_ADRALN, "EXCEPTION_DATATYPE_MISALIGNMENT"},
        {SIGBUS, BUS_ADRERR, "EXCEPTION_IN_PAGE_ERROR"},
        {SIGILL, ILL_ILLOPC, "EXCEPTION_ILLEGAL_INSTRUCTION"},
        {SIGILL, ILL_PRVOPC, "EXCEPTION_PRIV_INSTRUCTION"},
        {SIGFPE, FPE_INTDIV, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_INTOVF, "EXCEPTION_INT_OVERFLOW"},
        {SIGFPE, FPE_FLTDIV, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTINV, "EXCEPTION_FLT_INVALID_OPERATION"},
        {SIGFPE, FPE_FLTSUB, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
        {SIGFPE, SI_USER, nullptr},
        {SIGABRT, SI_TKILL, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = bf::ExceptionName(bf::ExceptionCodeForSignal(c.signal, c.code));
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.signal << "/" << c.code;
        else
            EXPECT_EQ(name, nullptr) << c.signal << "/" << c.code;
    }
}

} // namespace
