/*
 * Checks when a CRandomRange reseeds the shared generator. Each step seeds the generator with a
 * known number, performs one operation on a range, and compares the next eight values with a
 * sequence made from the expected seed. A manual time source makes that seed predictable.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/TimeManager.h"

namespace bf::test {
namespace {

// The next values of the generator after seeding it.
std::vector<int> SequenceAfterSeed(uint32_t seed)
{
    SeedRandom(seed);
    std::vector<int> values;
    for (int i = 0; i < 8; ++i) values.push_back(Random());
    return values;
}

std::vector<int> NextValues()
{
    std::vector<int> values;
    for (int i = 0; i < 8; ++i) values.push_back(Random());
    return values;
}

TEST(RandomRange, ConstructionAndCopyReseedFromRawTimeAssignmentDoesNot)
{
    // Kept to the end of the process: the process-wide manager points at it.
    static CManualTimeSource source(0);
    CTimeManager::GetInstance().SetTimeSource(source);

    source.SetMs(12345.75); // whole milliseconds
    SeedRandom(1);
    const CRandomRange range(2000, 3000);
    // Taken before SequenceAfterSeed runs, because that call reseeds the same generator.
    const std::vector<int> afterConstruction = NextValues();
    EXPECT_EQ(afterConstruction, SequenceAfterSeed(12345));
    EXPECT_EQ(range.GetMin(), 2000);
    EXPECT_EQ(range.GetMax(), 3000);

    source.SetMs(777);
    SeedRandom(1);
    const CRandomRange copy(range);
    const std::vector<int> afterCopy = NextValues();
    EXPECT_EQ(afterCopy, SequenceAfterSeed(777));
    EXPECT_EQ(copy.GetMin(), 2000);
    EXPECT_EQ(copy.GetMax(), 3000);

    source.SetMs(4242);
    CRandomRange assigned(0, 0);
    // Computed after assigned is constructed and before the generator is seeded with 5 again. A
    // reseed during the assignment would give the sequence for 4242 instead.
    const std::vector<int> expected = SequenceAfterSeed(5);
    SeedRandom(5);
    assigned = range;
    const std::vector<int> afterAssignment = NextValues();
    EXPECT_EQ(afterAssignment, expected);
    EXPECT_EQ(assigned.GetMin(), 2000);
    EXPECT_EQ(assigned.GetMax(), 3000);
}

} // namespace
} // namespace bf::test
