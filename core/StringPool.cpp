#include "core/StringPool.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "core/TextIndex.h"

namespace bf {

void* ArenaAlloc(CArenaBlock*& head, uint32_t blockSize, uint32_t bytes) {
    if (blockSize <= kArenaBlockHead) return nullptr;
    const uint32_t payload = blockSize - kArenaBlockHead;
    if (bytes > payload) return nullptr;
    const uint32_t rounded = (bytes + (kArenaAlignment - 1)) & ~(kArenaAlignment - 1);
    const uint32_t size = rounded <= payload ? rounded : payload;

    auto newBlock = [&]() -> CArenaBlock* {
        auto* block = static_cast<CArenaBlock*>(std::malloc(blockSize));
        if (block) {
            block->m_Next = nullptr;
            block->m_Free = payload;
        }
        return block;
    };

    if (!head && !(head = newBlock())) return nullptr;
    CArenaBlock* block = head;
    while (block->m_Free < size) {
        if (!block->m_Next && !(block->m_Next = newBlock())) return nullptr;
        block = block->m_Next;
    }
    void* result = reinterpret_cast<unsigned char*>(block) + blockSize - block->m_Free;
    block->m_Free -= size;
    return result;
}

void ArenaFree(CArenaBlock*& head) {
    while (head) {
        CArenaBlock* next = head->m_Next;
        std::free(head);
        head = next;
    }
}

namespace {

using PooledText = CFixedStringBase<char>;

// Gives the pool access to the head's constructor.
struct CPooledRecord : PooledText {
    CPooledRecord() = default;
};

std::string_view TextOf(const PooledText* text) { return std::string_view(text->Chars(), text->m_Length); }

struct PoolState {
    // Found by a hash of their characters: names are interned once per
    // element and attribute read, so the lookup is on the loaders' hot path.
    CTextIndex<const PooledText, TextOf> texts;
    CArenaBlock* arena = nullptr;
};

// Created on first use and kept to the end of the process: pooled strings are
// referenced from static objects that may outlive any destructor order.
PoolState& State() {
    static PoolState* state = new PoolState;
    return *state;
}

}  // namespace

const CFixedStringBase<char>* CStringPool::Intern(const CFixedStringBase<char>& text) {
    PoolState& state = State();
    const std::string_view wanted = TextOf(&text);
    const std::size_t hash = state.texts.Hash(wanted);
    if (const PooledText* found = state.texts.Find(wanted, hash)) return found;

    const uint32_t length = text.m_Length;
    const uint32_t slots = (length > 1 ? length : 1) + 1;
    const uint32_t bytes = slots + PooledText::kHeadSize;
    void* memory = ArenaAlloc(state.arena, kBlockSize, bytes);
    // A text too long for a block gets memory of its own (also never freed).
    if (!memory) memory = ::operator new(bytes);

    auto* pooled = new (memory) CPooledRecord;
    pooled->m_Length = static_cast<uint16_t>(length);
    pooled->m_Capacity = static_cast<uint16_t>(slots);
    pooled->m_Hash = text.m_Hash;
    pooled->m_Reserved = 0;
    char* chars = pooled->Chars();
    std::memcpy(chars, text.Chars(), length);
    std::memset(chars + length, 0, slots - length);
    state.texts.Insert(pooled, hash);
    return pooled;
}

CPooledString::CPooledString() : m_String(CStringPool::Intern(CFixedString<>())) {}

}  // namespace bf
