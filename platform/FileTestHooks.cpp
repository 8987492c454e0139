// The file hooks of the whole-program fault tests (TestHooks.h): counting
// file operations under the per-user data folder, and failing one of them,
// ending the program at it, or running out of space.
#include "platform/TestHooks.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace platform::testhooks {

namespace {

// Filled once by Hooks and constant afterwards; the counters that change live outside it, under
// g_Mutex.
struct FileHooks {
    bool active = false;
    std::string root; // $XDG_DATA_HOME with a trailing '/'
    uint64_t faultAt = 0;
    bool kill = false;
    bool diskFull = false;
    uint64_t roomBytes = 0;
    uint32_t fullUntilPresent = 0; // 0: for good
    std::string trace;
};

uint64_t ParseNumber(const char* text, const char** end)
{
    char* stop = nullptr;
    const unsigned long long n = std::strtoull(text, &stop, 10);
    *end = stop;
    // Text without digits gives 0 and leaves *end at text, which is how Hooks tells a missing
    // number from a real 0.
    return stop == text ? 0 : n;
}

const FileHooks& Hooks()
{
    // The environment is read at the first call only. Without an absolute XDG_DATA_HOME the hooks
    // stay inactive.
    static const FileHooks hooks = [] {
        FileHooks h;
        const char* data = std::getenv("XDG_DATA_HOME");
        if (!data || data[0] != '/')
            return h;
        h.root = data;
        if (h.root.back() != '/')
            h.root += '/';
        if (const char* fault = std::getenv("BF_TEST_FILE_FAULT")) {
            const std::string text = fault;
            const size_t colon = text.find(':');
            const char* end = nullptr;
            // "fail:3" makes the third counted operation fail and "kill:3" ends the program there.
            // Other words are ignored, and number 0 matches nothing because counting starts at 1.
            if (colon != std::string::npos && (text.compare(0, colon, "kill") == 0 || text.compare(0, colon, "fail") == 0)) {
                h.kill = text.compare(0, colon, "kill") == 0;
                h.faultAt = ParseNumber(fault + colon + 1, &end);
            }
        }
        if (const char* full = std::getenv("BF_TEST_DISK_FULL")) {
            const char* end = nullptr;
            h.roomBytes = ParseNumber(full, &end);
            // "1000:5" leaves room for 1000 bytes until five presents have happened. "0" is valid
            // and means no room at all.
            h.diskFull = end != full;
            if (h.diskFull && *end == ':')
                h.fullUntilPresent = static_cast<uint32_t>(ParseNumber(end + 1, &end));
        }
        if (const char* trace = std::getenv("BF_TEST_FILE_TRACE"))
            h.trace = trace;
        h.active = h.faultAt != 0 || h.diskFull || !h.trace.empty();
        return h;
    }();
    return hooks;
}

std::mutex g_Mutex;
uint64_t g_Operations = 0;
uint64_t g_Written = 0;

} // namespace

FileFault FileOperation(const char* operation, const std::string& path, size_t bytes)
{
    const FileHooks& hooks = Hooks();
    FileFault fault;
    if (!hooks.active || path.compare(0, hooks.root.size(), hooks.root) != 0)
        return fault;
    // The lock covers numbering, tracing and the byte count, so trace lines appear in number order
    // across threads.
    std::lock_guard<std::mutex> lock(g_Mutex);
    const uint64_t number = ++g_Operations;
    if (!hooks.trace.empty()) {
        if (FILE* trace = std::fopen(hooks.trace.c_str(), "a")) {
            std::fprintf(trace, "%llu %s %s %zu\n", static_cast<unsigned long long>(number), operation, path.c_str(),
                         bytes);
            std::fclose(trace);
        }
    }
    if (number == hooks.faultAt) {
        if (hooks.kill)
            fault.kill = true;
        else
            fault.error = EIO;
        return fault;
    }
    if (hooks.diskFull && bytes > 0) {
        const bool full = hooks.fullUntilPresent == 0 || PresentsSoFar() < hooks.fullUntilPresent;
        // With room for 1000 bytes and 900 written, 200 more fail with ENOSPC. Refused bytes are
        // not added, so a later 100 still fits.
        if (full && g_Written + bytes > hooks.roomBytes) {
            fault.error = ENOSPC;
            return fault;
        }
        g_Written += bytes;
    }
    return fault;
}

void Die()
{
    std::signal(SIGKILL, SIG_DFL);
    ::kill(::getpid(), SIGKILL);
    // Reached only if the signal did not end the process; _Exit runs no exit handlers.
    std::_Exit(137);
}

} // namespace platform::testhooks
