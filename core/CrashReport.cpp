/*
 * Writes a text report when the program crashes. OnCrash, registered with the platform layer,
 * passes the crash to CrashFilter, which builds a file name from the stored folder and the local
 * time and lets WriteMiniDump write the header and then the stack. SetCrashDumpFolder converts the
 * path and prepares the local time beforehand, because the crash path runs in a signal handler,
 * where memory must not be allocated. Until a folder is accepted, no report is written.
 */
#include "core/CrashReport.h"

#include "platform/CodePage.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bf {

namespace {

// Folder of crash files as UTF-8, prepared outside signal context.
char g_Folder[4096];
constexpr int kMaxFrames = 100;
// The whole report stays within this many characters.
constexpr size_t kReportLimit = 65536;
// Tells the crash path that g_Folder holds a complete, terminated path.
std::atomic<bool> g_FolderSet{false};

struct ExceptionEntry {
    uint32_t code;
    const char* name;
};

const ExceptionEntry kExceptionNames[] = {
    {0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},
    {0xC000008C, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {0x80000003, "EXCEPTION_BREAKPOINT"},
    {0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0xC000008D, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {0xC000008E, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "EXCEPTION_FLT_INEXACT_RESULT"},
    {0xC0000090, "EXCEPTION_FLT_INVALID_OPERATION"},
    {0xC0000091, "EXCEPTION_FLT_OVERFLOW"},
    {0xC0000092, "EXCEPTION_FLT_STACK_CHECK"},
    {0xC0000093, "EXCEPTION_FLT_UNDERFLOW"},
    {0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {0xC0000006, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000026, "EXCEPTION_INVALID_DISPOSITION"},
    {0xC0000025, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC0000096, "EXCEPTION_PRIV_INSTRUCTION"},
    {0x80000004, "EXCEPTION_SINGLE_STEP"},
    {0xC00000FD, "EXCEPTION_STACK_OVERFLOW"},
};

void OnCrash(const platform::CrashInfo& info)
{
    CrashFilter(info);
}

bool WriteAll(int fd, const char* data, size_t length)
{
    // A write may take only part of the data or be interrupted by a signal, so the loop resumes at
    // the first unwritten byte. A result of 0 counts as failure, which keeps the loop from
    // spinning.
    while (length) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// One line per frame from the crashing instruction outwards, as
// "address (module): (filename not available): function", within limit
// characters.
bool WriteStack(int fd, const platform::CrashInfo& info, size_t limit)
{
    void* frames[kMaxFrames];
    int count = platform::CaptureStackBackTrace(frames, kMaxFrames);
    // Leave out the frames of the handler itself.
    int first = 0;
    // If no frame equals the crash address, first stays 0 and the report lists the handler's own
    // frames too.
    for (int i = 0; i < count; ++i) {
        if (reinterpret_cast<uintptr_t>(frames[i]) == info.address) {
            first = i;
            break;
        }
    }
    bool ok = true;
    for (int i = first; i < count; ++i) {
        const char* address = static_cast<const char*>(frames[i]);
        // A return address may lie past the end of the calling function
        // (a call to a function that never returns): look up the byte before.
        bool exact = info.exactAddress && i == first && reinterpret_cast<uintptr_t>(address) == info.address;
        const char* module = nullptr;
        const char* symbol = nullptr;
        platform::ModuleAndSymbol(exact ? address : address - 1, module, symbol);
        char line[1024];
        platform::SafeText text(line, sizeof line);
        text.Add("0x").AddHex(reinterpret_cast<uintptr_t>(address)).Add(" (");
        text.Add(module ? module : "(module-name not available)").Add("): (filename not available): ");
        text.Add(symbol ? symbol : "(function-name not available)").Add("\r\n");
        // A line is written whole or not at all; the first one above the remaining limit ends the
        // stack.
        if (text.Length() > limit)
            break;
        limit -= text.Length();
        // WriteAll stands to the left of && so that later lines are still tried after one has
        // failed.
        ok = WriteAll(fd, text.Text(), text.Length()) && ok;
    }
    return ok;
}

} // namespace

void InstallCrashHandler()
{
    platform::InstallFatalHandlers(OnCrash);
}

void SetCrashDumpFolder(const char16_t* folder)
{
    // Cleared before g_Folder is touched, so that a crash starting during the copy finds reporting
    // off. A null or too long folder returns with the flag still false, which also drops a folder
    // set earlier.
    g_FolderSet.store(false);
    if (!folder)
        return;
    std::string utf8 = platform::Utf16ToUtf8(std::u16string(folder));
    // The terminator needs a byte too, so the longest accepted path has 4095 bytes.
    if (utf8.size() >= sizeof g_Folder)
        return;
    memcpy(g_Folder, utf8.c_str(), utf8.size() + 1);
    platform::PrepareLocalTime();
    g_FolderSet.store(true);
}

int CrashFilter(const platform::CrashInfo& info)
{
    if (!g_FolderSet.load())
        return 0;
    char fileName[sizeof g_Folder + 64];
    // The name is only accurate to the minute, so a second crash in the same minute and folder
    // replaces the first report.
    if (FormatCrashDumpName(fileName, sizeof fileName, g_Folder, platform::LocalTimeSignalSafe()))
        WriteMiniDump(fileName, info);
    return 0;
}

bool WriteMiniDump(const char* fileName, const platform::CrashInfo& info)
{
    int fd = open(fileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;

    char head[1024];
    platform::SafeText text(head, sizeof head);
    uint32_t code = ExceptionCodeForSignal(info.signal, info.code);
    // A code without a name is printed as a number, and for code 0 the signal number takes its
    // place, as happens for SIGABRT.
    if (const char* name = ExceptionName(code))
        text.Add("Exception '").Add(name).Add("' (code 0x").AddHex(code);
    else
        text.Add("Unknown exception (code 0x").AddHex(code ? code : static_cast<uint32_t>(info.signal));
    text.Add(") at address ").AddHex(info.address, 8, true);
    text.Add(" in thread ").AddHex(static_cast<uint64_t>(info.threadId), 0, true).Add("\r\n\r\n");
    if (info.exception)
        text.Add("Uncaught exception: ").Add(info.exception).Add("\r\n\r\n");
    bool ok = WriteAll(fd, text.Text(), text.Length());
    // The stack gets what the header has left of the 65536 characters.
    ok = WriteStack(fd, info, kReportLimit - text.Length()) && ok;
    // close comes first so that the descriptor is released even after a failed write; its own
    // error also makes the result false.
    ok = close(fd) == 0 && ok;
    return ok;
}

// For example, SIGFPE with FPE_INTDIV becomes 0xC0000094, which ExceptionName turns into
// EXCEPTION_INT_DIVIDE_BY_ZERO.
uint32_t ExceptionCodeForSignal(int signal, int code)
{
    switch (signal) {
    case SIGSEGV:
        return 0xC0000005;
    case SIGBUS:
        return code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return code == ILL_PRVOPC || code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTINV: return 0xC0000090;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0;
        }
    default:
        return 0;
    }
}

const char* ExceptionName(uint32_t code)
{
    for (const ExceptionEntry& entry : kExceptionNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

bool FormatCrashDumpName(char* out, size_t size, const char* folder, const platform::CivilTime& time)
{
    platform::SafeText text(out, size);
    text.Add(folder).Add("/crashdump-").AddDec(time.year).Add("-").AddDec(time.month, 2).Add("-");
    text.AddDec(time.day, 2).Add("-").AddDec(time.hour, 2).Add("-").AddDec(time.minute, 2).Add(".dmp");
    // A cut name would mean a different file, so it counts as failure and CrashFilter then writes
    // nothing.
    return !text.Truncated();
}

std::u16string GetFrameworkVersion()
{
    return u"Brenmoor Framework Library 1.4.2:17195 (stable, branches)";
}

} // namespace bf
