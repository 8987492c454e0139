#include "core/Random.h"

namespace bf {

namespace {

uint32_t g_State = 1;

} // namespace

void SeedRandom(uint32_t seed)
{
    g_State = seed;
}

int Random()
{
    // A 32-bit linear congruential step; the high bits are the better ones.
    g_State = g_State * 1103515245u + 12345u;
    return static_cast<int>((g_State >> 16) & kRandomMax);
}

} // namespace bf
