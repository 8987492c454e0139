#pragma once
// An index from texts to the objects that hold them, for the pools of
// interned texts (names, settings values). Open addressing over a
// power-of-two table of (hash, object) slots, at most half full: a lookup
// reads one short run of slots and only the objects whose stored hash
// matches, where a node-based map would chase a pointer per step. The
// objects own their texts; the index owns nothing. Main thread only, like
// its users.
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace bf {

// TextOf gives an object's text; it must not change while the object is in
// the index.
template <class T, std::string_view (*TextOf)(const T*)>
class CTextIndex {
public:
    static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>()(text); }

    // The object whose text is `text` (of hash `hash`), or null.
    T* Find(std::string_view text, std::size_t hash) const {
        if (m_Slots.empty()) return nullptr;
        const std::size_t mask = m_Slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_Slots[i];
            if (!slot.object) return nullptr;
            if (slot.hash == hash && TextOf(slot.object) == text) return slot.object;
        }
    }

    // Adds an object whose text is not in the index yet.
    void Insert(T* object, std::size_t hash) {
        if ((m_Count + 1) * 2 > m_Slots.size()) Rehash(m_Slots.empty() ? 64 : m_Slots.size() * 2);
        Place(object, hash);
        ++m_Count;
    }

    // Removes every object for which drop(object) is true (drop may free it).
    template <class Drop>
    void RemoveIf(Drop drop) {
        std::vector<Slot> old;
        old.swap(m_Slots);
        m_Count = 0;
        std::vector<Slot> kept;
        for (const Slot& slot : old)
            if (slot.object && !drop(slot.object)) kept.push_back(slot);
        if (kept.empty()) return;
        std::size_t size = 64;
        while (kept.size() * 2 > size) size *= 2;
        m_Slots.assign(size, Slot());
        for (const Slot& slot : kept) Place(slot.object, slot.hash);
        m_Count = kept.size();
    }

    std::size_t Size() const { return m_Count; }

private:
    struct Slot {
        std::size_t hash = 0;
        T* object = nullptr;  // null: free
    };

    void Place(T* object, std::size_t hash) {
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t i = hash & mask;
        while (m_Slots[i].object) i = (i + 1) & mask;
        m_Slots[i] = Slot{hash, object};
    }

    void Rehash(std::size_t size) {
        std::vector<Slot> old(size);
        old.swap(m_Slots);
        for (const Slot& slot : old)
            if (slot.object) Place(slot.object, slot.hash);
    }

    std::vector<Slot> m_Slots;
    std::size_t m_Count = 0;
};

}  // namespace bf
