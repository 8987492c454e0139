/*
 * Turns fatal signals and uncaught exceptions into one callback call and then ends the process by
 * signal. OnFatalSignal and OnTerminate each fill a CrashInfo, pass it to Report, which lets just
 * the first event through, and finish in DieWith. InstallFatalHandlers does the work that must not
 * wait for a crash: it stores the callback, records the UTC offset and loads the unwinder. The
 * remaining functions help a callback write its report: calendar time, symbol lookup, stack
 * capture and text built in a fixed buffer.
 */
#include "platform/Crash.h"

#include <atomic>
#include <csignal>
#include <cxxabi.h>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform {

namespace {

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 100;

std::atomic<CrashCallback> g_Callback{nullptr};
// Set by the first report and not cleared again.
std::atomic<bool> g_Crashing{false};
std::atomic<long> g_UtcOffset{0};
// Static, so it needs no allocation and outlives the installing call; the kernel keeps using it
// after sigaltstack returns.
alignas(16) char g_AltStack[128 * 1024];

long CurrentThreadId()
{
    return static_cast<long>(syscall(SYS_gettid));
}

uintptr_t InstructionAddress(const siginfo_t* info, void* context)
{
    if (context) {
        const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
        return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
        return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
        (void)uc;
#endif
    }
    return reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
}

// Index of the caller's frame in a backtrace taken by a function called
// from it: the frames before it belong to that function and to whatever
// wraps the backtrace call (sanitizer run-times add a frame of their own).
int FirstCallerFrame(void* const* frames, int count, void* returnAddress)
{
    // The limit of 8 matches the 8 spare frames CaptureStackBackTrace asks for. With no match,
    // index 1 skips just the capturing function's own frame.
    for (int i = 0; i < count && i < 8; ++i)
        if (frames[i] == returnAddress)
            return i;
    return count > 1 ? 1 : 0;
}

// Ends the process with the signal's default action.
[[noreturn]] void DieWith(int signal)
{
    // The default action must be back before the raise, or the handler could run again. The signal
    // is also blocked while its own handler runs, so without the unblocking raise would only leave
    // it pending. _exit is the fallback if raise returns; SIGABRT (6) would give status 134.
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void Report(const CrashInfo& info)
{
    // Only the first fatal event is reported; a fault inside the report
    // finds the default action already restored.
    if (g_Crashing.exchange(true))
        return;
    if (CrashCallback callback = g_Callback.load())
        callback(info);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    CrashInfo crash;
    crash.signal = signal;
    crash.code = info ? info->si_code : 0;
    crash.address = InstructionAddress(info, context);
    crash.exactAddress = context != nullptr;
    crash.threadId = CurrentThreadId();
    Report(crash);
    DieWith(signal);
}

void OnTerminate()
{
    CrashInfo crash;
    crash.signal = SIGABRT;
    // This is a return address, so exactAddress keeps its default of false.
    crash.address = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    crash.threadId = CurrentThreadId();
    const char* what = "unknown exception";
    if (std::exception_ptr current = std::current_exception()) {
        // Rethrowing is the way to learn the type of the exception; one not derived from
        // std::exception keeps the text set above.
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
    } else {
        what = "terminate called without an exception";
    }
    crash.exception = what;
    Report(crash);
    // DieWith resets SIGABRT before raising it, so OnFatalSignal does not run for this abort.
    DieWith(SIGABRT);
}

} // namespace

bool InstallFatalHandlers(CrashCallback callback)
{
    // Stored before the handlers go in, so a signal arriving right after finds it.
    g_Callback.store(callback);
    PrepareLocalTime();

    // The first backtrace loads the unwinder; do it now, not in the handler.
    void* frames[4];
    backtrace(frames, 4);

    stack_t stack;
    memset(&stack, 0, sizeof stack);
    stack.ss_sp = g_AltStack;
    stack.ss_size = sizeof g_AltStack;
    bool ok = sigaltstack(&stack, nullptr) == 0;

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = OnFatalSignal;
    // SA_ONSTACK moves the handler off an exhausted stack. SA_RESETHAND restores the default
    // action on entry, so the same signal raised by a fault in the handler ends the process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    // sigaction stands left of && so that one failure does not skip the signals after it.
    for (int signal : kFatalSignals)
        ok = sigaction(signal, &action, nullptr) == 0 && ok;

    std::set_terminate(OnTerminate);
    return ok;
}

CivilTime CivilFromUnixTime(int64_t seconds)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division truncates toward zero, so times before 1970 need a floor: -1 gives day 0 and rest
    // -1, corrected to day -1 and 86399, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    CivilTime t;
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);

    // Days since 1970-01-01 to a proleptic Gregorian date, counting in
    // 400-year eras that start on 1 March.
    int64_t z = days + 719468;
    // An era has 146097 days. For 1970-01-01, z is 719468, era 4, dayOfEra 135080, yearOfEra 369
    // and dayOfYear 306; monthIndex 10 then gives January, day 1, and the year is 369 + 1600 + 1.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t dayOfEra = z - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t monthIndex = (5 * dayOfYear + 2) / 153; // 0 = March
    t.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    t.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    return t;
}

void PrepareLocalTime()
{
    time_t now = time(nullptr);
    struct tm local;
    // On failure the earlier offset stays. A later daylight-saving change goes unnoticed until
    // this runs again.
    if (localtime_r(&now, &local))
        g_UtcOffset.store(local.tm_gmtoff);
}

CivilTime LocalTimeSignalSafe()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return CivilFromUnixTime(static_cast<int64_t>(now.tv_sec) + g_UtcOffset.load());
}

void ModuleAndSymbol(const void* address, const char*& module, const char*& symbol)
{
    // Cleared first, so the early return leaves both null.
    module = nullptr;
    symbol = nullptr;
    Dl_info info;
    if (!dladdr(address, &info))
        return;
    module = info.dli_fname && *info.dli_fname ? info.dli_fname : nullptr;
    symbol = info.dli_sname && *info.dli_sname ? info.dli_sname : nullptr;
}

SafeText::SafeText(char* buffer, size_t size)
    : m_Buffer(buffer), m_Size(size)
{
    // With size 0 the buffer is never written, so it may even be null.
    if (m_Size)
        m_Buffer[0] = '\0';
}

SafeText& SafeText::Add(const char* text)
{
    if (!text)
        text = "(null)";
    for (; *text; ++text) {
        // The last byte is kept for the terminator: a buffer of 4 takes "abc" from "abcd" and sets
        // the flag.
        if (m_Length + 1 >= m_Size) {
            m_Truncated = true;
            break;
        }
        m_Buffer[m_Length++] = *text;
    }
    if (m_Size)
        m_Buffer[m_Length] = '\0';
    return *this;
}

namespace {

// Writes value in the given base, most significant digit first, at least
// width digits, with an optional sign.
void FormatDigits(char* text, uint64_t value, unsigned base, int width, const char* alphabet, bool negative)
{
    // Room for 64 digits, a sign and the terminator.
    char digits[72];
    int n = 0;
    // The do loop gives zero its one digit.
    do {
        digits[n++] = alphabet[value % base];
        value /= base;
    } while (value);
    // The sign is added after the padding and not counted in width: -5 with width 2 becomes "-05".
    while (n < width && n < 64)
        digits[n++] = '0';
    if (negative)
        digits[n++] = '-';
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = '\0';
}

} // namespace

SafeText& SafeText::AddDec(int64_t value, int width)
{
    char text[72];
    bool negative = value < 0;
    // Negating as unsigned also works for the smallest int64_t, whose magnitude 2^63 has no signed
    // form.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    FormatDigits(text, magnitude, 10, width, "0123456789", negative);
    return Add(text);
}

SafeText& SafeText::AddHex(uint64_t value, int width, bool upper)
{
    char text[72];
    FormatDigits(text, value, 16, width, upper ? "0123456789ABCDEF" : "0123456789abcdef", false);
    return Add(text);
}

// Must not be inlined: the return address below has to be that of this function's caller.
__attribute__((noinline)) int CaptureStackBackTrace(void** frames, int maxFrames)
{
    if (maxFrames <= 0)
        return 0;
    void* all[kMaxFrames + 8];
    // At most 100 frames are returned. A request for 10 fetches up to 18, so frames dropped at the
    // front do not shorten the result.
    int wanted = maxFrames < kMaxFrames ? maxFrames : kMaxFrames;
    int count = backtrace(all, wanted + 8);
    int first = FirstCallerFrame(all, count, __builtin_return_address(0));
    int stored = count - first < wanted ? count - first : wanted;
    for (int i = 0; i < stored; ++i)
        frames[i] = all[first + i];
    return stored;
}

bool SymbolFromAddress(const void* address, std::string& name, uintptr_t& start)
{
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_sname)
        return false;
    int status = -1;
    // Demangling allocates, as does the string, so keep this out of signal context;
    // ModuleAndSymbol serves there. Names that do not demangle, such as C functions, are returned
    // as stored.
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    name = status == 0 && demangled ? demangled : info.dli_sname;
    free(demangled);
    start = reinterpret_cast<uintptr_t>(info.dli_saddr);
    return true;
}

void OutputDebugText(const char* text)
{
    fputs(text, stderr);
}

} // namespace platform
