#include "core/Random.h"

#include "core/TimeManager.h"

namespace bf {

namespace {

uint32_t g_State = 1;

// Whole milliseconds of the time manager's source. The first use may come
// from a range constructed before the program entry: the manager is created
// then, and its time counts from about process start.
void SeedFromRawTime()
{
    SeedRandom(static_cast<uint32_t>(CTimeManager::GetInstance().GetRawTime()));
}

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

CRandomRange::CRandomRange(int min, int max) : m_Min(min), m_Max(max)
{
    SeedFromRawTime();
}

CRandomRange::CRandomRange(const CRandomRange& other) : m_Min(other.m_Min), m_Max(other.m_Max)
{
    SeedFromRawTime();
}

int CRandomRange::Next() const
{
    const int64_t span = int64_t(m_Max) - m_Min + 1;
    if (span <= 0)
        return m_Min;
    return static_cast<int>(Random() % span + m_Min);
}

void CRandomRange::SetNonNegative(int min, int max)
{
    if (min >= 0)
        m_Min = min;
    if (max >= 0)
        m_Max = max;
}

} // namespace bf
