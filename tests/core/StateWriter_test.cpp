// Saved state: bools as 32-bit integers, names as their 96-byte images.
#include <gtest/gtest.h>

#include "core/StateWriter.h"

namespace {

TEST(StateWriter, BoolsAndNamesKeepTheirStoredLayout)
{
    qe::CStateWriter writer;
    writer.WriteBool(true);
    writer.WriteBool(false);
    bf::CFixedString<char, 88> name("door");
    EXPECT_EQ(writer.WriteName(name), 8u + 96u);

    const std::vector<uint8_t>& b = writer.GetBuffer();
    ASSERT_EQ(b.size(), 104u);
    const std::vector<uint8_t> bools = {1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 8), bools);
    // u16 length 4, u16 capacity 88, u16 hash (not computed: 0), u16 0.
    const std::vector<uint8_t> head = {4, 0, 88, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 8, b.begin() + 16), head);
    EXPECT_EQ(std::string(b.begin() + 16, b.begin() + 20), "door");
    for (size_t i = 20; i < b.size(); ++i)
        EXPECT_EQ(b[i], 0) << i;
}

} // namespace
