/*
 * Turns a failed assertion into a log entry, in a narrow and a wide form. The narrow form logs,
 * flushes and returns, so its caller carries on. The wide form writes the call stack before
 * logging and, unless messages are silent, ends the process with abort.
 */
#include "core/Assert.h"

#include "core/Log.h"
#include "core/MessageBox.h"
#include "platform/CodePage.h"
#include "platform/Crash.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bf {

namespace {

constexpr const char* kChannel = "assert";
constexpr int kMaxFrames = 100;

} // namespace

void AssertFailed(const char* format, const char* file, int line, ...)
{
    char expression[100] = "";
    if (format) {
        va_list args;
        va_start(args, line);
        // After a negative result the buffer's content cannot be relied on, so it is emptied and
        // the file and line are still logged.
        if (vsnprintf(expression, sizeof expression, format, args) < 0)
            expression[0] = '\0';
        va_end(args);
    }
    CLog& log = CLog::GetInstance();
    log.Print(kChannel, 3, "assertion failed \"%s\", file \"%s\" line %i", expression, file ? file : "", line);
    log.Flush();
}

void AssertFailedW(const char16_t* format, const char16_t* file, int line, ...)
{
    va_list args;
    va_start(args, line);
    std::u16string expression = platform::Utf8ToUtf16(FormatWidePrintfV(format, args));
    va_end(args);
    if (expression.size() > 199) {
        size_t keep = 199;
        // Unit 199 may be the first half of a surrogate pair; cutting after it would leave half a
        // character, so the cut moves to 198.
        if (expression[keep - 1] >= 0xD800 && expression[keep - 1] <= 0xDBFF)
            --keep;
        expression.resize(keep);
    }
    file = file ? file : u"";

    PrintBacktrace();
    CLog& log = CLog::GetInstance();
    log.PrintWide(kChannel, 3, u"assertion failed \"%ls\", file \"%ls\" line %i", expression.c_str(), file, line);
    // Flushed here because abort runs no destructors or exit handlers that could still write the
    // log out.
    log.Flush();
    if (GetSilentMessages())
        return;
    std::string report = FormatWidePrintf(u"Assertion failed: %ls, file %ls, line %d\n", expression.c_str(), file, line);
    platform::OutputDebugText(report.c_str());
    std::abort();
}

// Kept out of line because the loop skips exactly two frames, and inlining would remove one of
// them.
__attribute__((noinline)) void PrintBacktrace()
{
    void* frames[kMaxFrames];
    int count = platform::CaptureStackBackTrace(frames, kMaxFrames);
    char line[1024];
    snprintf(line, sizeof line, "Backtrace() returned %d addresses:\n", count - 2);
    platform::OutputDebugText(line);
    // The two innermost frames are this function and the assertion handler.
    for (int position = 2; position < count; ++position) {
        // With count 5 the loop visits positions 2, 3 and 4 and numbers them 2, 1 and 0.
        int number = count - position - 1;
        std::string name;
        uintptr_t start = 0;
        // A return address may already lie past the end of the calling
        // function: look up the byte before it.
        const char* address = static_cast<const char*>(frames[position]) - 1;
        if (platform::SymbolFromAddress(address, name, start))
            snprintf(line, sizeof line, "%d %s - 0x%0X\n", number, name.c_str(), static_cast<unsigned>(start));
        else
            snprintf(line, sizeof line, "%d \"unknown address\"\n", number);
        platform::OutputDebugText(line);
    }
}

} // namespace bf
