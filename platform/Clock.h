#pragma once
// Monotonic high-resolution time and sleeping.
#include <cstdint>

namespace platform {

// Nanoseconds on the monotonic clock, from an arbitrary fixed point.
int64_t MonotonicNs();
// The same clock in milliseconds, with sub-millisecond resolution.
double MonotonicMs();
// Milliseconds since the system started (suspended time included), wrapping
// at 2^32 like a 32-bit tick counter.
uint32_t TickCountMs();
// Sleeps at least the given milliseconds; 0 only gives up the time slice.
void SleepMs(uint32_t ms);
// Gives up the rest of the time slice to another ready thread.
void YieldThread();

} // namespace platform
