#pragma once
// A hash index over names held elsewhere (a pack's directory, a dump's
// entries), built once and then only read: the position at which a name was
// given, found in one hash of the name and usually one comparison.
//
// Two rules: exact names only, or names that match without regard to ASCII
// case, where a name spelled exactly so always wins over one that differs
// in case, and among those that differ the one given first wins. The names
// must stay in place and unchanged while the index is used. Any thread may
// read a built index; building is not safe beside readers.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bf {

class CNameIndex {
public:
    enum class Rule { Exact, IgnoreAsciiCase };

    explicit CNameIndex(Rule rule = Rule::Exact) : m_Rule(rule) {}

    // Indexes count names; name(i, length) gives the i-th name and its
    // length in bytes, or null for a position no search is to find.
    // Replaces what the index held.
    template <class NameAt>
    void Build(uint32_t count, NameAt name) {
        m_Names.clear();
        m_Names.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t length = 0;
            const char* text = name(i, length);
            m_Names.push_back({text, length});
        }
        Rehash();
    }
    void Clear();

    // Position of the name under the index's rule, only among positions in
    // [first, end); -1 when there is none.
    int64_t Find(const char* name, size_t length, uint32_t first = 0, uint32_t end = UINT32_MAX) const {
        return FindHashed(name, length, Hash(name, length), first, end);
    }
    // The same with the name's hash computed before (Hash), so that one
    // name is hashed once for several indexes of one rule.
    int64_t FindHashed(const char* name, size_t length, uint32_t hash, uint32_t first = 0,
                       uint32_t end = UINT32_MAX) const;
    uint32_t Hash(const char* name, size_t length) const;

    uint32_t GetCount() const { return uint32_t(m_Names.size()); }

    // ASCII letters folded to lower case, eight bytes at a time; other bytes
    // are left as they are.
    static uint64_t FoldWord(uint64_t word);
    static bool EqualIgnoringAsciiCase(const char* a, const char* b, size_t length);

private:
    struct Name {
        const char* m_Text;
        uint32_t m_Length;
    };
    // The name's text and length sit in the slot, so that a search reads
    // the slot and the text only.
    struct Slot {
        const char* m_Text;
        uint32_t m_Hash;
        uint32_t m_Length;
        uint32_t m_Position; // position + 1; 0 marks an empty slot
    };

    void Rehash();

    Rule m_Rule;
    std::vector<Name> m_Names;
    std::vector<Slot> m_Slots; // a power of two, at most half full
};

} // namespace bf
