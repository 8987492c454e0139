// Saved-state stream: the writer's exact bytes, reads of the same values
// back, and the bounds of both sides.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace qe {
namespace {

using Name = bf::CFixedString<char, 88>;

// Takes the written length, not the capacity, so unwritten bytes stay out of a comparison. Tests
// that check the tail of the buffer copy from GetData() with a fixed count instead.
std::vector<uint8_t> Bytes(const CStateWriter& writer) {
    return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
}

// memcpy gives the float's bit pattern without breaking the aliasing rules. -3.0f becomes
// 0xC0400000, which is stored low byte first as 00 00 40 C0.
int32_t FloatBits(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// One record of every kind of value, as a save writes it.
constexpr int kRecordSize = 4 + 4 + 8 + 4 + 1 + 96;

// The float goes in as its bits through WriteInt and comes back through ReadFloat. The name is
// written before the byte, so the name starts at offset 20 and the byte sits at 116, the last of
// the 117 bytes. A reader has to ask for the values in this same order, because the stream holds
// no type marks.
void WriteRecord(CStateWriter& writer) {
    writer.WriteInt(-2);
    writer.WriteBool(true);
    // Eight different bytes, so a swap of bytes or of the two words would show.
    writer.WriteInt64(0x1122334455667788LL);
    writer.WriteInt(FloatBits(-3.0f));
    writer.WriteName(Name("door"));
    writer.WriteByte(0xAB);
}

TEST(StateStream, ValuesAreStoredLittleEndianWithoutPadding) {
    CStateWriter writer;
    writer.Allocate(kRecordSize);
    WriteRecord(writer);
    ASSERT_FALSE(writer.HasFailed());
    const std::vector<uint8_t> b = Bytes(writer);
    ASSERT_EQ(b.size(), size_t(kRecordSize));
    // -2 is 0xFFFFFFFE, so its low byte FE comes first. The boolean takes a whole four-byte word.
    const std::vector<uint8_t> head = {0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0,
                                       0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  // low word first
                                       0x00, 0x00, 0x40, 0xC0};                         // -3.0f
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 20), head);
    // u16 length 4, u16 capacity 88, the computed hash, u16 0, the text, zeros.
    const uint16_t hash = Name::HashOf("door", 4);
    const std::vector<uint8_t> nameHead = {4, 0, 88, 0, uint8_t(hash), uint8_t(hash >> 8), 0, 0, 'd', 'o', 'o', 'r'};
    // The name's header fills offsets 20 to 27 and the four letters 28 to 31.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 20, b.begin() + 32), nameHead);
    // The name ends at 20 + 96 = 116, so everything from 32 up to there is the unused part of its
    // 88 characters.
    for (size_t i = 32; i < 116; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[116], 0xAB);
}

TEST(StateStream, ReadsGiveBackWhatWasWritten) {
    CStateWriter writer;
    writer.Allocate(kRecordSize);
    WriteRecord(writer);
    CStateReader reader(writer.GetData(), writer.GetLength());
    EXPECT_EQ(reader.ReadInt(), -2);
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_EQ(reader.ReadInt64(), 0x1122334455667788LL);
    // Compares bit patterns, so the float must come back exactly and not just nearly equal.
    EXPECT_EQ(FloatBits(reader.ReadFloat()), FloatBits(-3.0f));
    const int before = reader.GetPosition();
    const Name* name = reader.ReadFixedString();
    // In place: the pointer is into the block, 96 bytes further on.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(name), writer.GetData() + before);
    EXPECT_EQ(reader.GetPosition(), before + 96);
    EXPECT_TRUE(*name == Name("door"));
    EXPECT_EQ(reader.ReadByte(), 0xAB);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.GetSize(), kRecordSize);
    EXPECT_EQ(reader.GetData(), writer.GetData());
}

TEST(StateStream, BooleansAreAnyNonZeroWord) {
    const int32_t words[] = {2, -1, 0, 1};
    // The size is given in bytes, 16 here, not as a count of words. A reader that compared with 1
    // would fail on both 2 and -1.
    CStateReader reader(words, sizeof words);
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
}

TEST(StateStream, NamesAreStoredWithTheirHashAndNothingStaleBehindTheText) {
    Name name("abcdef");
    name.Assign("ab");  // "def" stays behind the terminator, the hash is not cached
    // These two assertions prove the starting state: the characters are now a, b, terminator, d,
    // e, f. Without stale text and an empty hash, the checks on the stored name would show
    // nothing.
    ASSERT_EQ(name.m_Chars[3], 'd');
    ASSERT_EQ(name.m_Hash, 0);
    CStateWriter writer;
    writer.Allocate(96);
    writer.WriteName(name);
    Name stored;
    // The 96 stored bytes are laid straight over a Name, which works because the stream uses the
    // same layout as the object in memory.
    std::memcpy(static_cast<void*>(&stored), writer.GetData(), 96);
    EXPECT_EQ(stored.m_Hash, Name::HashOf("ab", 2));
    EXPECT_EQ(stored.m_Length, 2);
    for (size_t i = 2; i < 88; ++i) EXPECT_EQ(stored.m_Chars[i], 0) << i;
    // A longer string of a bigger capacity is cut to 87 characters.
    bf::CFixedString<char, 200> longName(std::string(150, 'x').c_str());
    // The first name filled the whole buffer, so without the rewind the second would not fit.
    writer.Rewind();
    writer.WriteName(longName);
    std::memcpy(static_cast<void*>(&stored), writer.GetData(), 96);
    EXPECT_EQ(stored.m_Length, 87);
    EXPECT_EQ(stored.m_Capacity, 88);
    // Index 87 is the last of the 88 characters and is kept for the terminator, which is why only
    // 87 letters survive.
    EXPECT_EQ(stored.m_Chars[87], 0);
}

TEST(StateStream, RewindAndAllocate) {
    CStateWriter writer;
    writer.Allocate(12);
    writer.WriteInt(1);
    writer.WriteInt(2);
    writer.WriteInt(3);
    writer.Rewind();
    EXPECT_EQ(writer.GetLength(), 0);
    writer.WriteInt(9);
    EXPECT_EQ(writer.GetLength(), 4);
    EXPECT_EQ(writer.GetCapacity(), 12);
    const std::vector<uint8_t> after(writer.GetData(), writer.GetData() + 12);
    // Rewind resets only the length. The 9 replaces the first word, while the old 2 and 3 are
    // still in the buffer behind it.
    EXPECT_EQ(after, (std::vector<uint8_t>{9, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));

    // A new buffer is zero-filled and keeps the length.
    writer.Allocate(6);
    EXPECT_EQ(writer.GetCapacity(), 6);
    EXPECT_EQ(writer.GetLength(), 4);
    EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + 6), std::vector<uint8_t>(6, 0));

    // CopyFrom fills the start and leaves the length.
    const uint8_t source[3] = {7, 8, 9};
    writer.CopyFrom(source, 3);
    EXPECT_EQ(writer.GetLength(), 4);
    EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + 6), (std::vector<uint8_t>{7, 8, 9, 0, 0, 0}));
}

TEST(StateStream, WritesThatDoNotFitAreRefused) {
    CStateWriter empty;
    // Nothing has been allocated yet, so even the first write is refused.
    empty.WriteInt(1);
    EXPECT_TRUE(empty.HasFailed());
    EXPECT_EQ(empty.GetLength(), 0);

    CStateWriter writer;
    writer.Allocate(7);
    writer.WriteInt(1);
    writer.WriteInt64(2);  // 8 bytes into the 3 left: nothing of it is stored
    EXPECT_TRUE(writer.HasFailed());
    EXPECT_EQ(writer.GetLength(), 4);
    EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + 7), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0}));
    // A refused write does not move the length or block later ones that fit: this byte lands at
    // offset 4. The name after it needs 96 bytes with 2 left, so the length stays 5.
    writer.WriteByte(5);
    EXPECT_EQ(writer.GetLength(), 5);
    writer.WriteName(Name("x"));
    EXPECT_EQ(writer.GetLength(), 5);
    const uint8_t big[8] = {};
    // Rewind also clears the failure, so the last check can only be answered by the CopyFrom of 8
    // bytes into a capacity of 7.
    writer.Rewind();
    EXPECT_FALSE(writer.HasFailed());
    writer.CopyFrom(big, 8);
    EXPECT_TRUE(writer.HasFailed());
}

TEST(StateStream, ByteBlocks) {
    // Two blocks, each a four-byte length followed by that many bytes: an empty one, then "abc".
    const uint8_t stored[] = {0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
    CStateReader reader(stored, sizeof stored);
    // Starts at -1 so that the 0 below must have been set by ReadBytes.
    int length = -1;
    std::unique_ptr<uint8_t[]> bytes = reader.ReadBytes(length);
    EXPECT_EQ(length, 0);
    // An empty block still gives a non-null pointer, so null cannot be used to detect one. Only
    // its length word is consumed.
    EXPECT_NE(bytes, nullptr);
    EXPECT_EQ(reader.GetPosition(), 4);
    bytes = reader.ReadBytes(length);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(std::string(bytes.get(), bytes.get() + 3), "abc");
    EXPECT_EQ(reader.GetPosition(), 11);
    EXPECT_FALSE(reader.HasFailed());

    // A length past the end or below zero fails without reading.
    for (const int32_t bad : {4, -1, INT32_MAX}) {
        // Four length bytes leave three bytes of data, so 4 is the smallest length that is too
        // long. INT32_MAX would overflow a 32-bit sum of position and length, which a bounds check
        // must avoid.
        uint8_t block[7] = {};
        std::memcpy(block, &bad, 4);
        CStateReader r(block, sizeof block);
        bytes = r.ReadBytes(length);
        EXPECT_TRUE(r.HasFailed()) << bad;
        EXPECT_EQ(length, 0);
        EXPECT_NE(bytes, nullptr);
    }
}

// Every cut of a record fails somewhere, yields zeros from there on and
// never moves past the end.
TEST(StateStream, TruncatedStreamsFailWithoutReadingPastTheEnd) {
    CStateWriter writer;
    writer.Allocate(kRecordSize);
    WriteRecord(writer);
    // The full size is left out, so the final byte is missing from every cut and ReadByte must
    // give 0 instead of 0xAB. With size 21 the name fails while one byte, a 4, is still left at
    // offset 20; the 0 expected there shows that a failure lasts for the reads after it.
    for (int size = 0; size < kRecordSize; ++size) {
        // Each cut gets its own allocation, so a read past its end would leave that memory instead
        // of quietly finding the rest of the record.
        std::vector<uint8_t> cut(writer.GetData(), writer.GetData() + size);
        CStateReader reader(cut.data(), size);
        reader.ReadInt();
        reader.ReadBool();
        reader.ReadInt64();
        reader.ReadFloat();
        reader.ReadFixedString();
        EXPECT_EQ(reader.ReadByte(), 0) << size;
        EXPECT_TRUE(reader.HasFailed()) << size;
        EXPECT_LE(reader.GetPosition(), size);
        // After a failure the result is still a name that can be dereferenced, only empty.
        EXPECT_TRUE(reader.ReadFixedString()->IsEmpty());
        EXPECT_EQ(reader.ReadInt(), 0);
    }
    // A null block fails even though the size claims 10 bytes.
    CStateReader none(nullptr, 10);
    EXPECT_EQ(none.ReadInt(), 0);
    EXPECT_TRUE(none.HasFailed());
}

TEST(StateStream, MalformedNamesFail) {
    struct Case {
        const char* what;
        void (*spoil)(Name&);
    };
    // The length may be at most 87, because the terminator needs a place. A length of 2 points at
    // the second "o" of "door", where a terminator should be. The capacity must be exactly 88; 96
    // is the size of the whole stored name with its header.
    const Case cases[] = {
        {"length at the capacity", [](Name& n) { n.m_Length = 88; }},
        {"no terminator at the length", [](Name& n) { n.m_Length = 2; }},
        {"wrong capacity", [](Name& n) { n.m_Capacity = 96; }},
        {"wrong hash", [](Name& n) { n.m_Hash = uint16_t(Name::HashOf("door", 4) + 1); }},
    };
    for (const Case& c : cases) {
        Name name("door");
        // Makes the name fully valid, with a hash, before one field is spoiled.
        name.ComputeHash();
        c.spoil(name);
        CStateReader reader(&name, sizeof name);
        EXPECT_TRUE(reader.ReadFixedString()->IsEmpty()) << c.what;
        EXPECT_TRUE(reader.HasFailed()) << c.what;
    }
    Name unhashed("door");  // hash 0: not yet computed, accepted
    CStateReader reader(&unhashed, sizeof unhashed);
    EXPECT_TRUE(*reader.ReadFixedString() == Name("door"));
    EXPECT_FALSE(reader.HasFailed());
}

// The leading byte puts the name at offset 1, where its 16-bit header fields are unaligned. No
// padding is skipped, so reading ends at 1 + 96 = 97.
TEST(StateStream, NameAfterAByteIsReadFromAnOddPosition) {
    CStateWriter writer;
    writer.Allocate(1 + 96);
    writer.WriteByte(1);
    writer.WriteName(Name("lamp"));
    CStateReader reader(writer.GetData(), writer.GetLength());
    EXPECT_EQ(reader.ReadByte(), 1);
    EXPECT_TRUE(*reader.ReadFixedString() == Name("lamp"));
    EXPECT_EQ(reader.GetPosition(), 97);
    EXPECT_FALSE(reader.HasFailed());
}

} // namespace
} // namespace qe
