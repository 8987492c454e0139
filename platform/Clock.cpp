/*
 * Reads the system clocks as signed 64-bit nanoseconds, derives the millisecond forms from such a
 * reading, and suspends or yields the calling thread.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>
#include <sched.h>

namespace platform {

namespace {

int64_t ReadNs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

int64_t MonotonicNs() { return ReadNs(CLOCK_MONOTONIC); }

double MonotonicMs() { return static_cast<double>(MonotonicNs()) / 1e6; }

uint32_t TickCountMs() {
#ifdef CLOCK_BOOTTIME
    const int64_t ns = ReadNs(CLOCK_BOOTTIME);
#else
    const int64_t ns = ReadNs(CLOCK_MONOTONIC);
#endif
    // Narrowing keeps the low 32 bits: 4294967301 ms reads as 5.
    return static_cast<uint32_t>(static_cast<uint64_t>(ns / 1000000));
}

void SleepMs(uint32_t ms) {
    if (ms == 0) {
        sched_yield();
        return;
    }
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep rejects a nanosecond part of 1000000000 or
    // more.
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // A signal cuts nanosleep short; sleep the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void YieldThread() { sched_yield(); }

} // namespace platform
