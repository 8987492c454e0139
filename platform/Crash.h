#pragma once
// Fatal-signal handling: on SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and an
// uncaught C++ exception a callback runs on the crashing thread, then the
// process ends with the signal's default action.
//
// Signals are handled on an alternate stack of the installing thread (so a
// stack overflow there can still be reported). The callback runs in signal
// context: it may only use async-signal-safe calls, such as the helpers
// below.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct CrashInfo {
    int signal = 0;                  // SIGABRT for an uncaught exception
    int code = 0;                    // the signal's si_code
    uintptr_t address = 0;           // instruction address where known
    bool exactAddress = false;       // address is the faulting instruction,
                                     // not a return address
    long threadId = 0;               // kernel id of the crashing thread
    const char* exception = nullptr; // what() of an uncaught exception
};

using CrashCallback = void (*)(const CrashInfo& info);

// Installs the handlers; the callback replaces any earlier one.
bool InstallFatalHandlers(CrashCallback callback);

// Calendar date and wall-clock time.
struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// The time of seconds since 1970-01-01 00:00:00 UTC, in that same zone.
CivilTime CivilFromUnixTime(int64_t seconds);
// Records the local zone's current offset from UTC for LocalTimeSignalSafe
// (the zone itself cannot be read in signal context). Installing the handlers
// does this too.
void PrepareLocalTime();
// The local time now, with the offset last recorded. Async-signal-safe.
CivilTime LocalTimeSignalSafe();

// The module and the exported symbol (as stored, not demangled) that hold
// address; either is null when unknown. Usable in signal context once the
// handlers are installed.
void ModuleAndSymbol(const void* address, const char*& module, const char*& symbol);

// Builds text in a caller's buffer without allocating (async-signal-safe).
// Text beyond the buffer is dropped; the result is always NUL-terminated.
class SafeText {
public:
    SafeText(char* buffer, size_t size);
    SafeText& Add(const char* text);
    // Decimal, at least width digits, zero-padded.
    SafeText& AddDec(int64_t value, int width = 0);
    // Hexadecimal, at least width digits, zero-padded.
    SafeText& AddHex(uint64_t value, int width = 0, bool upper = false);
    const char* Text() const { return m_Buffer; }
    size_t Length() const { return m_Length; }
    bool Truncated() const { return m_Truncated; }

private:
    char* m_Buffer;
    size_t m_Size;
    size_t m_Length = 0;
    bool m_Truncated = false;
};

} // namespace platform

namespace platform {

// The calling thread's return addresses, innermost first, starting with the
// caller of this function; returns how many were stored. Usable in signal
// context once the handlers are installed.
int CaptureStackBackTrace(void** frames, int maxFrames);
// The name (demangled where possible) and start address of the function
// that holds address; false when no symbol covers it.
bool SymbolFromAddress(const void* address, std::string& name, uintptr_t& start);
// Developer output: standard error.
void OutputDebugText(const char* text);

} // namespace platform
