/*
 * Pins down a string type that keeps its characters inside the object, behind an eight-byte head
 * with length, capacity and a cached hash. The tests fix the byte image, the hash values and the
 * behavior at the capacity limit, since images are also copied in and out as raw bytes. A hash of
 * 0 means "not computed", so changing the text must reset it to 0. Equality relies on this: two
 * cached hashes that differ are enough to call the strings unequal.
 */
#include "core/FixedString.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace bf {
namespace {

using Narrow = CFixedString<>;
using Wide = CFixedString<char16_t, 13>;

// Goes by the stored length and not the terminator, so zero characters inside the text are kept.
std::string Text(const CFixedStringBase<char>& s) { return std::string(s.Chars(), s.GetLength()); }
std::u16string Text(const CFixedStringBase<char16_t>& s) { return std::u16string(s.Chars(), s.GetLength()); }

// A string of small capacity between guard bytes: no operation may touch the guards.
struct Guarded {
    unsigned char before[8];
    CFixedString<char, 6> s;
    unsigned char after[8];
    // Both sides get the same pattern, so a write just outside the string shows as a changed byte.
    Guarded() {
        std::memset(before, 0xAB, sizeof(before));
        std::memset(after, 0xAB, sizeof(after));
    }
    bool GuardsIntact() const {
        for (unsigned char b : before) if (b != 0xAB) return false;
        for (unsigned char b : after) if (b != 0xAB) return false;
        return true;
    }
};

// The head is four 16-bit values: length, capacity, hash and zero, low byte first. With 88
// characters behind it the object takes 96 bytes. Everything after the text must be zero too,
// because the whole image is compared.
TEST(FixedString, StoredImageIsTheRecordByteForByte) {
    Narrow s("abc");
    EXPECT_EQ(s.m_Capacity, 88);
    // Fills the hash field; without this call the image would hold 0 there instead of 45459.
    s.GetHash();
    std::vector<unsigned char> expected(96, 0);
    const unsigned char head[] = {3, 0, 88, 0, 45459 & 0xFF, 45459 >> 8, 0, 0, 'a', 'b', 'c', 0};
    std::memcpy(expected.data(), head, sizeof(head));
    ASSERT_EQ(sizeof(s), expected.size());
    EXPECT_EQ(std::memcmp(&s, expected.data(), expected.size()), 0);

    Wide w(u"h\u00e9");
    w.GetHash();
    const unsigned char wideHead[] = {2, 0, 13, 0, 285 & 0xFF, 285 >> 8, 0, 0, 'h', 0, 0xE9, 0, 0, 0};
    // Length and capacity count characters, not bytes, so 13 wide characters take 26 bytes after
    // the head.
    ASSERT_EQ(sizeof(w), 8u + 2 * 13);
    EXPECT_EQ(std::memcmp(&w, wideHead, sizeof(wideHead)), 0);

    // An image read back from bytes is a working string.
    Narrow loaded;
    // No constructor runs on the copied bytes, so length, capacity and hash are taken over as they
    // are.
    std::memcpy(&loaded, expected.data(), expected.size());
    EXPECT_EQ(Text(loaded), "abc");
    EXPECT_TRUE(loaded.Equals(Narrow("abc")));
}

TEST(FixedString, CharactersFollowTheEightByteHead) {
    auto offset = [](const auto& s) {
        return reinterpret_cast<const char*>(s.m_Chars) - reinterpret_cast<const char*>(&s);
    };
    EXPECT_EQ(offset(CFixedString<char, 24>()), 8);
    EXPECT_EQ(offset(CFixedString<char, 88>()), 8);
    EXPECT_EQ(offset(CFixedString<char, 255>()), 8);
    EXPECT_EQ(offset(CFixedString<char16_t, 13>()), 8);
    EXPECT_EQ(offset(CFixedString<char16_t, 512>()), 8);
    CFixedString<char, 24> s("x");
    EXPECT_EQ(static_cast<const CFixedStringBase<char>&>(s).Chars(), s.m_Chars);
}

// The values follow from one rule: rotate the hash right by one bit, then add the next 16-bit
// word. Narrow text gives two characters per word, low byte first. For "abc" the first word is
// 0x6261, rotated 0xB130, plus 0x63 gives 0xB193, which is 45459. A final 0 is replaced by 1.
TEST(FixedString, HashValues) {
    struct Case { const char* text; uint16_t hash; };
    const Case narrow[] = {{"", 1}, {"a", 97}, {"ab", 25185}, {"abc", 45459},
                           {"hello world", 49274}, {"Name_01", 48613}};
    for (const Case& c : narrow) {
        Narrow s(c.text);
        // Building a string does not compute the hash; it stays 0 until asked for.
        EXPECT_EQ(s.m_Hash, 0) << c.text;
        EXPECT_EQ(s.ComputeHash(), c.hash) << c.text;
        EXPECT_EQ(s.m_Hash, c.hash) << c.text;
        EXPECT_EQ(s.GetHash(), c.hash) << c.text;
    }

    // Wide text gives one word per character: 0x61 rotates to 0x8030, plus 0x62 gives 0x8092,
    // which is 32914.
    EXPECT_EQ(Wide(u"ab").ComputeHash(), 32914);
    // 0xFFFF rotated is 0xFFFF; + 1 wraps to 0, which becomes 1.
    const char16_t wraps[] = {0xFFFF, 0x0001, 0};
    EXPECT_EQ(Wide(wraps).ComputeHash(), 1);
    // Two zero characters form the word 0: the result is 1, never 0.
    Narrow zeros;
    // Resize fills with zero characters by default, and they count towards the length.
    zeros.Resize(2);
    EXPECT_EQ(zeros.ComputeHash(), 1);

    // GetHash always recomputes, even over a stale cache.
    Narrow stale("ab");
    stale.m_Hash = 7;
    EXPECT_EQ(stale.GetHash(), 25185);
}

TEST(FixedString, EveryChangeDropsTheCachedHash) {
    const std::vector<void (*)(Narrow&)> changes = {
        [](Narrow& s) { s.Clear(); },
        [](Narrow& s) { s.AssignCString("x"); },
        [](Narrow& s) { s.AssignChars("xyz", 2); },
        [](Narrow& s) { s.Append("x"); },
        [](Narrow& s) { s.AppendFixed(Narrow("x")); },
        [](Narrow& s) { s.Resize(2); },
        [](Narrow& s) { s.Erase(0, 1); },
    };
    for (auto change : changes) {
        Narrow s("abc");
        // Caches a nonzero hash first, as the check for 0 would otherwise pass even if the change
        // forgot to reset it.
        s.GetHash();
        change(s);
        EXPECT_EQ(s.m_Hash, 0);
        EXPECT_EQ(s.Chars()[s.GetLength()], 0);  // terminated
    }
    Wide w(u"abc");
    w.GetHash();
    w.SetWideChar(1, u'z');
    EXPECT_EQ(w.m_Hash, 0);
    EXPECT_EQ(Text(w), u"azc");
    Narrow n("abc");
    n.GetHash();
    n.SetChar(2, 'q');
    EXPECT_EQ(n.m_Hash, 0);
    EXPECT_STREQ(n.Chars(), "abq");
}

TEST(FixedString, Assignment) {
    Narrow s;
    EXPECT_TRUE(s.IsEmpty());
    s.AssignChars("abcdef", 3);
    EXPECT_EQ(Text(s), "abc");
    s.AssignCString("hello");
    EXPECT_EQ(Text(s), "hello");
    s.Assign("x");
    EXPECT_EQ(Text(s), "x");
    EXPECT_EQ(s.GetChar(0), 'x');
    // The arguments are the source, the offset and the count: three characters from index 4.
    s.AssignFromOffset("0123456789", 4, 3);
    EXPECT_EQ(Text(s), "456");
    s.AssignRange("range!", 5);
    EXPECT_EQ(Text(s), "range");
    s.ClearNarrow();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetLength(), 0);

    // From its own characters (overlapping source).
    s.Assign("abcdef");
    // The source lies two characters ahead in the same buffer, so the copy has to cope with
    // overlap.
    s.AssignFromOffset(s.Chars(), 2, 3);
    EXPECT_EQ(Text(s), "cde");

    // Between capacities, and the converting constructor.
    CFixedString<char, 24> small("short");
    s.Assign(small);
    EXPECT_EQ(Text(s), "short");
    // Only the text is taken over; the target keeps its own capacity.
    EXPECT_EQ(s.m_Capacity, 88);
    CFixedString<char, 256> big(s);
    EXPECT_EQ(Text(big), "short");
    EXPECT_EQ(big.m_Capacity, 256);

    Wide w(u"wide");
    EXPECT_EQ(Text(w), u"wide");
    w.AssignWide(u"other");
    EXPECT_EQ(Text(w), u"other");
    EXPECT_EQ(w.GetWideChar(1), u't');
    w.ClearWide();
    EXPECT_TRUE(w.IsEmpty());
}

TEST(FixedString, AppendAndConcat) {
    Narrow s("ab");
    s.Append("cd").AppendCString("e");
    EXPECT_EQ(Text(s), "abcde");
    s.AppendFixed(CFixedString<char, 24>("fg"));
    EXPECT_EQ(Text(s), "abcdefg");
    // The source is also the target, so its length must be taken before it grows: 7 characters
    // become 14.
    s.AppendFixed(s);  // with itself
    EXPECT_EQ(Text(s), "abcdefgabcdefg");

    const Narrow first("key");
    EXPECT_EQ(Text(first.Concat(CFixedString<char, 56>(".sub"))), "key.sub");
    EXPECT_EQ(Text(first.ConcatText("_x")), "key_x");
    EXPECT_EQ(Text(first.Concat("!")), "key!");
    EXPECT_EQ(Text(first), "key");  // the operand is unchanged

    Wide w(u"a");
    w.AppendWide(u"b").Append(u"c");
    EXPECT_EQ(Text(w), u"abc");
    EXPECT_EQ(Text(w.ConcatWide(u"d")), u"abcd");
}

// A count of -1 means up to the end. A count or start past the end is clipped, and a null text
// gives an empty string.
TEST(FixedString, SubstringStaysInsideItsText) {
    const struct {
        const char* text;
        size_t start;
        int count;
        const char* part;
    } cases[] = {
        {"scene/object", 6, -1, "object"},
        {"scene/object", 0, 5, "scene"},
        {"scene/object", 6, 100, "object"},  // a count past the end
        {"abc", 3, -1, ""},
        {"abc", 10, 2, ""},                   // a start past the end
        {"abc", 1, 0, ""},
        {nullptr, 0, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(Narrow::Substring(c.text, c.start, c.count)), c.part)
            << (c.text ? c.text : "null") << " " << c.start << " " << c.count;
    // 195 characters remain after the start, but capacity 88 leaves room for 87 and the
    // terminator.
    const std::string longer(200, 'x');
    EXPECT_EQ(Narrow::Substring(longer.c_str(), 5).GetLength(), 87u) << "cut at the capacity";
}

// Capacity 6 holds five characters and the terminator. Every way of writing must end with the same
// "abcde", also when the string is already full before the append.
TEST(FixedString, LongerTextIsCutAtCapacityMinusOne) {
    const std::vector<void (*)(CFixedString<char, 6>&)> writes = {
        [](CFixedString<char, 6>& s) { s.Assign("abcdefghij"); },
        [](CFixedString<char, 6>& s) { s.AssignChars("abcdefghij", 10); },
        [](CFixedString<char, 6>& s) { s.AssignRange("abcdefghij", 10); },
        [](CFixedString<char, 6>& s) { s.Assign(Narrow("abcdefghij")); },
        [](CFixedString<char, 6>& s) { s.Assign("abc"); s.Append("defghij"); },
        [](CFixedString<char, 6>& s) { s.Assign("abc"); s.AppendFixed(Narrow("defghij")); },
        [](CFixedString<char, 6>& s) { s = CFixedString<char, 6>("abc").ConcatText("defghij"); },
        [](CFixedString<char, 6>& s) { s.Assign("abcde"); s.Append("x"); },
    };
    for (auto write : writes) {
        Guarded g;
        write(g.s);
        EXPECT_EQ(Text(g.s), "abcde");
        EXPECT_EQ(g.s.m_Chars[5], 0);
        EXPECT_TRUE(g.GuardsIntact());
    }

    Guarded g;
    // The length is clipped to 5 as well, not just the characters written.
    g.s.Resize(1000, 'z');
    EXPECT_EQ(Text(g.s), "zzzzz");
    EXPECT_TRUE(g.GuardsIntact());
    g.s.Erase(0, 1000);  // an end past the length is clipped
    EXPECT_TRUE(g.s.IsEmpty());
    EXPECT_TRUE(g.GuardsIntact());

    CFixedString<char16_t, 3> w(u"abcd");
    EXPECT_EQ(Text(w), u"ab");
    // With capacity 3 the last usable index is 1. Index 2 holds the terminator and 500 is outside,
    // so both calls do nothing.
    w.SetWideChar(2, u'x');  // the terminator slot is never overwritten
    w.SetWideChar(500, u'x');
    EXPECT_EQ(Text(w), u"ab");
    EXPECT_EQ(w.m_Chars[2], 0);
}

TEST(FixedString, ResizeAndErase) {
    Narrow s("abc");
    s.Resize(5, '-');
    EXPECT_EQ(Text(s), "abc--");
    s.Resize(2);
    EXPECT_EQ(Text(s), "ab");
    Narrow zeros("x");
    zeros.Resize(3);
    EXPECT_EQ(zeros.GetLength(), 3);
    // Four bytes are compared to include the terminator after the two zero characters.
    EXPECT_EQ(std::memcmp(zeros.m_Chars, "x\0\0\0", 4), 0);

    s.Assign("0123456789");
    // The arguments are begin and end, not a count: indexes 2 to 4 go. The second call removes 4
    // to 6.
    s.Erase(2, 5);
    EXPECT_EQ(Text(s), "0156789");
    s.Erase(4, 7);
    EXPECT_EQ(Text(s), "0156");

    // Resize to the current length and an empty Erase leave the cached hash alone.
    s.GetHash();
    const uint16_t hash = s.m_Hash;
    s.Resize(4, 'q');
    s.Erase(2, 2);
    // An end before the begin also counts as empty and removes nothing.
    s.Erase(3, 1);
    EXPECT_EQ(Text(s), "0156");
    EXPECT_EQ(s.m_Hash, hash);
}

// The start index itself is searched, so "bc" from 1 is found at 1. An empty needle is found at
// the start as long as that is not past the length: 8 works for this text of eight characters, 9
// does not.
TEST(FixedString, Find) {
    struct Case { const char* needle; std::size_t start; int index; };
    const Narrow s("abcabcab");
    const Case cases[] = {
        {"bc", 0, 1}, {"bc", 1, 1}, {"bc", 2, 4}, {"bc", 5, -1}, {"ab", 6, 6},
        {"abcabcab", 0, 0}, {"abcabcabc", 0, -1}, {"x", 0, -1}, {"a", 9, -1},
        {"", 3, 3}, {"", 8, 8}, {"", 9, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.Find(c.needle, c.start), c.index) << c.needle << " from " << c.start;
    }
    EXPECT_EQ(s.FindCString("ca"), 2);
    EXPECT_EQ(Wide(u"xyxy").Find(u"xy", 1), 2);
}

// The result is exactly -1, 0 or 1, and a text that begins another sorts before it. Characters
// compare as unsigned: 0xE9 is 233 and sorts after "z" at 122, where a signed char would be
// negative.
TEST(FixedString, CompareAndOrder) {
    struct Case { const char* a; const char* b; int result; };
    const Case cases[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"abd", "abc", 1}, {"ab", "abc", -1},
        {"abc", "ab", 1}, {"", "", 0}, {"", "a", -1}, {"B", "a", -1},  // no case folding
        {"\xe9", "z", 1},  // unsigned bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Narrow(c.a).Compare(c.b), c.result) << c.a << " vs " << c.b;
        EXPECT_EQ(Narrow(c.a).NotEqualsCString(c.b), c.result != 0);
        EXPECT_EQ((Narrow(c.a) < CFixedString<char, 24>(c.b)), c.result < 0);
    }
    const char16_t high[] = {0xD800, 0};
    EXPECT_EQ(Wide(high).Compare(u"z"), 1);

    std::map<Narrow, int> byName{{Narrow("b"), 2}, {Narrow("a"), 1}, {Narrow("c"), 3}};
    EXPECT_EQ(Text(byName.begin()->first), "a");
    EXPECT_EQ(byName.at(Narrow("c")), 3);
    // Lookup needs the hash and the equality to agree, so equal texts must give equal hashes.
    std::unordered_set<Narrow> names{Narrow("one"), Narrow("two")};
    EXPECT_EQ(names.count(Narrow("two")), 1u);
    EXPECT_EQ(names.count(Narrow("six")), 0u);
}

TEST(FixedString, EqualityAcrossCapacities) {
    EXPECT_TRUE((CFixedString<char, 24>("name") == CFixedString<char, 256>("name")));
    EXPECT_TRUE((CFixedString<char, 256>("name").Equals(CFixedString<char, 24>("name"))));
    EXPECT_TRUE(Narrow("name") != Narrow("nam"));     // length differs
    EXPECT_TRUE(Narrow("name").NotEquals(Narrow("nbme")));
    // Capacity 1 has room only for the terminator, so this string is always empty.
    EXPECT_TRUE((Narrow("").Equals(CFixedString<char, 1>())));
    EXPECT_TRUE((CFixedString<char16_t, 28>(u"dev").EqualsWide(CFixedString<char16_t, 124>(u"dev"))));

    // "abcd" and "cbbd" share a hash: the contents decide.
    Narrow a("abcd"), b("cbbd");
    // The first words are 0x6261 and 0x6263, which rotate to 0xB130 and 0xB131. Adding 0x6463 and
    // 0x6462 brings both to 0x1593 in 16 bits.
    ASSERT_EQ(a.ComputeHash(), b.ComputeHash());
    EXPECT_FALSE(a == b);
    // A cached hash that differs rejects without comparing contents.
    Narrow c("same"), d("same");
    // The hashes are set by hand to show the shortcut. It is also why code that writes characters
    // directly must clear the hash: a stale one makes equal texts compare as different.
    c.m_Hash = 5;
    d.m_Hash = 6;
    EXPECT_FALSE(c == d);
}

TEST(FixedString, EqualityNeverWritesItsOperands) {
    // Records mapped read-only, their hashes not computed yet.
    const long page = sysconf(_SC_PAGESIZE);
    void* memory = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* records = static_cast<Narrow*>(memory);
    const Narrow texts[] = {Narrow("texture"), Narrow("texture"), Narrow("texturf")};
    // The records are copied as raw images with their hash still 0, so a comparison that cached
    // its result would have to write to them.
    std::memcpy(records, texts, sizeof(texts));
    // From here on a write to the records faults and ends the test program.
    ASSERT_EQ(mprotect(memory, page, PROT_READ), 0);

    EXPECT_TRUE(records[0].Equals(records[1]));
    EXPECT_FALSE(records[0] == records[2]);
    Narrow local("texture");
    EXPECT_TRUE(local == records[0]);
    EXPECT_TRUE(records[1] == local);
    EXPECT_EQ(records[0].m_Hash, 0);
    EXPECT_EQ(records[1].m_Hash, 0);
    // This string is in writable memory, where a write would not fault, so its hash field is
    // checked instead.
    EXPECT_EQ(local.m_Hash, 0);
    munmap(memory, page);
}

}  // namespace
}  // namespace bf
