/*
 * Tests three layers of text storage: an arena that hands out memory from chained blocks, an index
 * that finds texts by hash, and a pool that keeps one copy of each text behind pointer-sized
 * handles. Pooled strings are compared by address as well as by content, since equal texts must
 * give the same pointer. Pooled texts stay for the life of the process, so the tests use distinct
 * names to avoid meeting each other's entries.
 */
#include "core/StringPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TextIndex.h"

namespace bf {
namespace {

TEST(StringPool, EqualTextsShareOnePooledCopy) {
    const CFixedStringBase<char>* a = CStringPool::Intern(CFixedString<>("widget_name"));
    // The capacity of the source plays no part in the lookup, so 256 places and the default give
    // the same pooled string.
    const CFixedStringBase<char>* b = CStringPool::Intern(CFixedString<char, 256>("widget_name"));
    const CFixedStringBase<char>* c = CStringPool::Intern(CFixedString<>("widget_namf"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(CStringPool::Intern(*a), a);  // a pooled string interns to itself
}

TEST(StringPool, PooledCopyHasExactlyRoomForItsText) {
    struct Case { const char* text; uint16_t capacity; };
    const Case cases[] = {{"", 2}, {"q", 2}, {"pool_capacity_2", 16}};
    for (const Case& c : cases) {
        const CFixedStringBase<char>* p = CStringPool::Intern(CFixedString<>(c.text));
        // Room for the text and its terminator, but at least 2: the empty text needs 1 and gets 2,
        // while the 15 characters of the last case need 16.
        EXPECT_EQ(p->m_Capacity, c.capacity) << c.text;
        EXPECT_EQ(p->GetLength(), std::string(c.text).size());
        EXPECT_STREQ(p->Chars(), c.text);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(CFixedStringBase<char>), 0u);
    }
    // The copy keeps the source's cached hash, computed or not.
    CFixedString<> hashed("pool_hashed");
    // Computes the hash and caches it in m_Hash, which is what the pooled copy takes over.
    // Interning an unhashed string leaves the field at 0.
    hashed.GetHash();
    EXPECT_EQ(CStringPool::Intern(hashed)->m_Hash, hashed.m_Hash);
    EXPECT_EQ(CStringPool::Intern(CFixedString<>("pool_unhashed"))->m_Hash, 0);
}

TEST(StringPool, ManyTextsStayIntactAcrossBlocks) {
    // Well over one 64 KiB block of pooled strings.
    std::vector<const CFixedStringBase<char>*> pooled;
    for (int i = 0; i < 4000; ++i) {
        const std::string text = "pooled_name_number_" + std::to_string(i);
        pooled.push_back(CStringPool::Intern(CFixedString<>(text.c_str())));
    }
    // A second pass after the pool has grown: earlier pointers must still be valid, so pooled
    // strings may not move when a block is added.
    for (int i = 0; i < 4000; ++i) {
        const std::string text = "pooled_name_number_" + std::to_string(i);
        ASSERT_STREQ(pooled[i]->Chars(), text.c_str());
        ASSERT_EQ(CStringPool::Intern(CFixedString<>(text.c_str())), pooled[i]);
    }
}

// The index stores only pointers and gets the text to compare through this function, so the
// strings must outlive their entries.
std::string_view TextOfString(const std::string* text) { return *text; }

// The pools' index under hashes that collide on purpose: runs of equal
// hashes wrap around the end of the table and survive growth and removal.
TEST(TextIndex, FindsEveryTextThroughCollisionsGrowthAndRemoval) {
    CTextIndex<std::string, TextOfString> index;
    std::vector<std::unique_ptr<std::string>> texts;
    // A third of the texts share the hash ~0 and the rest fall on 0 to 6. A run that starts in the
    // last slot therefore wraps into the slots the small hashes want.
    auto hashOf = [](size_t i) { return i % 3 == 0 ? ~size_t(0) : i % 7; }; // ~0 lands in the last slot
    for (size_t i = 0; i < 500; ++i) {
        texts.push_back(std::make_unique<std::string>("text_" + std::to_string(i)));
        ASSERT_EQ(index.Find(*texts[i], hashOf(i)), nullptr) << i;
        index.Insert(texts[i].get(), hashOf(i));
    }
    EXPECT_EQ(index.Size(), 500u);
    for (size_t i = 0; i < 500; ++i)
        ASSERT_EQ(index.Find(*texts[i], hashOf(i)), texts[i].get()) << i;
    // hashOf(500) is 500 % 7 = 3, a hash already in use, so the search has to pass stored entries
    // before it gives up.
    EXPECT_EQ(index.Find("text_500", hashOf(500)), nullptr);
    EXPECT_EQ(index.Find("text_1", hashOf(2)), nullptr); // same text, another hash

    // The code of a digit has the same parity as the digit ('1' is 49), so this removes the texts
    // with odd numbers, 250 of 500. Survivors must stay reachable although gaps opened within
    // their runs.
    index.RemoveIf([](std::string* text) { return text->back() % 2 == 1; });
    for (size_t i = 0; i < 500; ++i)
        ASSERT_EQ(index.Find(*texts[i], hashOf(i)), i % 2 ? nullptr : texts[i].get()) << i;
    EXPECT_EQ(index.Size(), 250u);
    index.RemoveIf([](std::string*) { return true; });
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find(*texts[0], hashOf(0)), nullptr);
    index.Insert(texts[0].get(), hashOf(0));
    EXPECT_EQ(index.Find(*texts[0], hashOf(0)), texts[0].get());
}

TEST(StringPool, TextTooLongForABlockIsStillPooled) {
    // With its terminator the text takes 65531 bytes. That leaves 5 of a 65536-byte block, too few
    // for the length, capacity and hash stored with it.
    std::vector<char> text(65530, 'l');
    text.push_back(0);
    auto* big = new CFixedString<char, 65535>(text.data());
    const CFixedStringBase<char>* p = CStringPool::Intern(*big);
    EXPECT_EQ(p->GetLength(), 65530);
    EXPECT_EQ(p->m_Capacity, 65531);
    EXPECT_TRUE(p->Equals(*big));
    EXPECT_EQ(CStringPool::Intern(*big), p);
    delete big;
}

TEST(PooledString, HandlesCompareWithFixedStrings) {
    const CPooledString empty;
    EXPECT_STREQ(empty.GetText(), "");
    // A default handle refers to the pooled empty text, not to null, so it can be read without a
    // check.
    EXPECT_EQ(empty.Get().m_Capacity, 2);
    EXPECT_TRUE(empty == CPooledString(CFixedString<char, 24>()));

    const CPooledString name(CFixedString<>("button_ok"));
    EXPECT_EQ(sizeof(name), sizeof(void*));
    EXPECT_STREQ(name.GetText(), "button_ok");
    EXPECT_TRUE(name == CPooledString(CFixedString<char, 56>("button_ok")));
    EXPECT_TRUE(name != CPooledString(CFixedString<>("button_no")));
    // The inner parentheses keep the comma of the template arguments from splitting the macro's
    // argument.
    EXPECT_TRUE((name == CFixedString<char, 256>("button_ok")));
    EXPECT_TRUE(name != CFixedString<>("button_o"));
    EXPECT_FALSE((name != CFixedString<char, 24>("button_ok")));

    // The pooled text assigns into strings of any capacity.
    CFixedString<char, 56> copy(name.Get());
    EXPECT_TRUE(copy == name.Get());
    // Six places hold five characters and the terminator, so "button_ok" is cut to "butto".
    CFixedString<char, 6> cut;
    cut.Assign(name.Get());
    EXPECT_STREQ(cut.Chars(), "butto");
}

TEST(PooledString, IsGreaterThan) {
    struct Case { const char* pooled; const char* other; bool greater; };
    // A text is greater than its own prefix, and equal texts are not greater.
    const Case cases[] = {{"b", "a", true}, {"a", "b", false}, {"a", "a", false},
                          {"ab", "a", true}, {"a", "ab", false}, {"a", "", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CPooledString(CFixedString<>(c.pooled)).IsGreaterThan(CFixedString<>(c.other)), c.greater)
            << c.pooled << " > " << c.other;
    }
}

class Arena : public ::testing::Test {
protected:
    // Runs after each arena test, and also checks that ArenaFree sets the caller's head back to
    // null.
    void TearDown() override {
        ArenaFree(head);
        EXPECT_EQ(head, nullptr);
    }
    static constexpr uint32_t kBlock = 256;
    static constexpr uint32_t kPayload = kBlock - kArenaBlockHead;
    // Null stands for an arena without blocks; ArenaAlloc takes the pointer by reference and sets
    // it when it makes the first block.
    CArenaBlock* head = nullptr;
};

TEST_F(Arena, BumpAllocatesAlignedFromTheFrontOfABlock) {
    auto* a = static_cast<unsigned char*>(ArenaAlloc(head, kBlock, 10));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(a, reinterpret_cast<unsigned char*>(head) + kArenaBlockHead);
    auto* b = static_cast<unsigned char*>(ArenaAlloc(head, kBlock, 3));
    EXPECT_EQ(b, a + 16);  // 10 rounded up to 16
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % kArenaAlignment, 0u);
    // The 3-byte request is rounded up to 8, so the two together use 24 bytes of the payload.
    EXPECT_EQ(head->m_Free, kPayload - 16 - 8);
    EXPECT_EQ(head->m_Next, nullptr);
    std::memset(a, 1, 10);
    std::memset(b, 2, 3);
}

TEST_F(Arena, FirstBlockWithRoomIsTakenElseANewOneIsAppended) {
    void* first = ArenaAlloc(head, kBlock, kPayload - 64);
    // Only 64 bytes are left in the first block. They are not lost: the search begins at head
    // again, so the next request still finds them.
    void* second = ArenaAlloc(head, kBlock, 128);  // does not fit: a second block
    ASSERT_NE(head->m_Next, nullptr);
    EXPECT_EQ(second, reinterpret_cast<unsigned char*>(head->m_Next) + kArenaBlockHead);
    void* third = ArenaAlloc(head, kBlock, 64);  // fits the rest of the first block exactly
    EXPECT_EQ(third, static_cast<unsigned char*>(first) + kPayload - 64);
    EXPECT_EQ(head->m_Free, 0u);
    EXPECT_EQ(head->m_Next->m_Next, nullptr);
}

TEST_F(Arena, RequestsLargerThanAPayloadFail) {
    EXPECT_EQ(ArenaAlloc(head, kBlock, kPayload + 1), nullptr);
    // The refusal comes before any block is made, so a failed first request leaves the arena
    // empty.
    EXPECT_EQ(head, nullptr);
    EXPECT_NE(ArenaAlloc(head, kBlock, kPayload), nullptr);
    EXPECT_EQ(head->m_Free, 0u);
    // The block size is given with each call; one equal to the block head leaves a payload of
    // zero, so even a single byte is refused.
    EXPECT_EQ(ArenaAlloc(head, kArenaBlockHead, 1), nullptr);  // a block without payload
}

}  // namespace
}  // namespace bf
