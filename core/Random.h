#pragma once
// The process-wide pseudo-random generator: values 0 to 32767, the same
// sequence for the same seed on every machine. The application seeds it
// with the time at start-up. Main thread only.
#include <cstdint>

namespace bf {

constexpr int kRandomMax = 32767;

void SeedRandom(uint32_t seed);
// The next value, 0 to kRandomMax.
int Random();

} // namespace bf
