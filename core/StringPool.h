// Interned narrow names and the block arena they are carved from.
#pragma once

#include <cstdint>

#include "core/FixedString.h"

namespace bf {

// One block of an arena: a singly linked list of blocks filled from the front
// by bump allocation and freed all at once. The list head belongs to the user.
struct CArenaBlock {
    CArenaBlock* m_Next;
    uint32_t m_Free;  // payload bytes still free
};

// Head size of a block; the payload of a block of blockSize bytes is
// blockSize - kArenaBlockHead bytes.
constexpr uint32_t kArenaBlockHead = (sizeof(CArenaBlock) + 7u) & ~7u;
// Every allocation starts on this boundary (sizes are rounded up to it).
constexpr uint32_t kArenaAlignment = 8;

// Takes bytes from the first block of the list with room for them, appending a
// new block of blockSize bytes when none has. Null when bytes exceed a block's
// payload or memory runs out.
void* ArenaAlloc(CArenaBlock*& head, uint32_t blockSize, uint32_t bytes);
// Frees every block and empties the head.
void ArenaFree(CArenaBlock*& head);

// The process-wide set of interned narrow strings, found by their text. Each pooled
// string is a fixed-string head followed by exactly max(L, 1) + 1 characters
// (m_Capacity = max(L, 1) + 1); pooled strings are never freed. Main thread only.
class CStringPool {
public:
    static constexpr uint32_t kBlockSize = 65536;

    // The pooled copy of the text: the same pointer for every equal text. The
    // copy keeps the source's cached hash.
    static const CFixedStringBase<char>* Intern(const CFixedStringBase<char>& text);
};

// A one-pointer handle to an interned string; handles of equal texts hold the
// same pointer.
class CPooledString {
public:
    CPooledString();  // the empty string
    explicit CPooledString(const CFixedStringBase<char>& text) : m_String(CStringPool::Intern(text)) {}
    // A handle to a string the pool handed out before (no lookup).
    static CPooledString FromPooled(const CFixedStringBase<char>* pooled) { return CPooledString(pooled, 0); }

    const char* GetText() const { return m_String->Chars(); }
    const CFixedStringBase<char>& Get() const { return *m_String; }

    bool operator==(const CFixedStringBase<char>& other) const { return m_String->Equals(other); }
    bool operator!=(const CFixedStringBase<char>& other) const { return !m_String->Equals(other); }
    // Equal texts are interned once, so handles compare by pointer.
    bool operator==(const CPooledString& other) const { return m_String == other.m_String; }
    bool operator!=(const CPooledString& other) const { return m_String != other.m_String; }
    // True when the pooled text orders after the argument.
    bool IsGreaterThan(const CFixedStringBase<char>& other) const { return m_String->Compare(other) == 1; }

private:
    CPooledString(const CFixedStringBase<char>* pooled, int) : m_String(pooled) {}

    const CFixedStringBase<char>* m_String;
};

}  // namespace bf
