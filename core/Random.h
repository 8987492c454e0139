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

// An integer range {min, max} of the game's random draws. Constructing one,
// a copy included, reseeds the generator with the time manager's raw time in
// whole milliseconds; assigning one range to another does not.
class CRandomRange {
public:
    CRandomRange(int min, int max);
    CRandomRange(const CRandomRange& other);
    CRandomRange& operator=(const CRandomRange& other) = default;

    int GetMin() const { return m_Min; }
    int GetMax() const { return m_Max; }
    // Random() % (max - min + 1) + min. A range with max below min (not a
    // valid range) answers min rather than dividing by zero or mis-drawing.
    int Next() const;
    // Each bound that is 0 or more replaces the current one; a negative bound
    // keeps it.
    void SetNonNegative(int min, int max);

private:
    int m_Min;
    int m_Max;
};

} // namespace bf
