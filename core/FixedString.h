// Fixed-capacity strings with inline storage and a cached 16-bit hash.
//
// The record is its own stored image (little-endian): u16 length, u16 capacity,
// u16 hash, u16 reserved, then Capacity elements. Records are copied by value,
// kept in arrays and read in place from binary dumps, so the layout and the hash
// are part of the stored formats.
//
// CFixedStringBase<Element> is the 8-byte head shared by every capacity; all
// operations live there and read m_Capacity, so that strings of different
// capacities (and pooled strings, which are heads followed by exactly as many
// characters as they need) compare with and assign to each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

namespace bf {

template <class Element>
class CFixedStringBase {
    static_assert(std::is_same_v<Element, char> || std::is_same_v<Element, char16_t>,
                  "fixed strings hold char (narrow) or char16_t (wide) elements");

public:
    using ElementType = Element;
    static constexpr std::size_t kElementSize = sizeof(Element);

    uint16_t m_Length;    // elements before the terminator
    uint16_t m_Capacity;  // element slots, terminator included; fixed at construction
    uint16_t m_Hash;      // cached hash, 0 = not computed yet
    uint16_t m_Reserved;  // unused; readers ignore it

    // The characters follow the head directly. The address goes through an
    // integer so that the compiler does not bound accesses to the 8-byte head.
    Element* Chars() { return reinterpret_cast<Element*>(reinterpret_cast<std::uintptr_t>(this) + kHeadSize); }
    const Element* Chars() const {
        return reinterpret_cast<const Element*>(reinterpret_cast<std::uintptr_t>(this) + kHeadSize);
    }

    // --- reading --------------------------------------------------------

    uint16_t GetLength() const { return m_Length; }
    bool IsEmpty() const { return m_Length == 0; }
    // Unchecked element access.
    Element GetChar(std::size_t index) const { return Chars()[index]; }
    char16_t GetWideChar(std::size_t index) const {
        static_assert(std::is_same_v<Element, char16_t>, "GetWideChar is for wide strings");
        return Chars()[index];
    }

    // Hash of the contents (see HashOf); stores it in the cache and returns it.
    uint16_t ComputeHash() {
        m_Hash = HashOf(Chars(), m_Length);
        return m_Hash;
    }
    // Always recomputes, stores and returns the hash.
    uint16_t GetHash() { return ComputeHash(); }
    // The cached hash, or the hash computed now without touching the record
    // (records read from files may live in read-only memory).
    uint16_t CachedOrComputedHash() const { return m_Hash != 0 ? m_Hash : HashOf(Chars(), m_Length); }

    // Element-wise comparison of unsigned elements up to the first difference or
    // a shared terminator: -1, 0 or 1. No locale, no case folding.
    int Compare(const Element* other) const { return CompareText(Chars(), other); }
    int Compare(const CFixedStringBase& other) const { return CompareText(Chars(), other.Chars()); }

    // Equal when the lengths match, the hashes match and the texts compare equal.
    // Capacities play no part. Never writes either operand.
    bool Equals(const CFixedStringBase& other) const {
        if (m_Length != other.m_Length) return false;
        if (CachedOrComputedHash() != other.CachedOrComputedHash()) return false;
        return Compare(other) == 0;
    }
    bool EqualsWide(const CFixedStringBase& other) const {
        static_assert(std::is_same_v<Element, char16_t>, "EqualsWide is for wide strings");
        return Equals(other);
    }
    bool NotEquals(const CFixedStringBase& other) const { return !Equals(other); }
    bool NotEqualsCString(const Element* text) const { return Compare(text) != 0; }

    // Index of the first occurrence of needle at or after start, -1 when absent.
    int Find(const Element* needle, std::size_t start = 0) const {
        const std::size_t needleLength = TextLength(needle, SIZE_MAX);
        if (start > m_Length || needleLength > m_Length - start) return -1;
        const Element* chars = Chars();
        for (std::size_t i = start; i + needleLength <= m_Length; ++i) {
            if (std::memcmp(chars + i, needle, needleLength * kElementSize) == 0) return static_cast<int>(i);
        }
        return -1;
    }
    int FindCString(const char* needle, std::size_t start = 0) const {
        static_assert(std::is_same_v<Element, char>, "FindCString is for narrow strings");
        return Find(needle, start);
    }

    // --- changing -------------------------------------------------------
    // Text longer than the capacity allows is cut at m_Capacity - 1 elements.

    void Clear() {
        m_Length = 0;
        m_Hash = 0;
        Chars()[0] = 0;
    }
    void ClearNarrow() {
        static_assert(std::is_same_v<Element, char>, "ClearNarrow is for narrow strings");
        Clear();
    }
    void ClearWide() {
        static_assert(std::is_same_v<Element, char16_t>, "ClearWide is for wide strings");
        Clear();
    }

    void AssignChars(const Element* source, std::size_t count) {
        count = Fit(count);
        std::memmove(Chars(), source, count * kElementSize);
        SetLength(count);
    }
    void Assign(const Element* source) { AssignChars(source, TextLength(source, MaxLength())); }
    void Assign(const CFixedStringBase& other) { AssignChars(other.Chars(), other.m_Length); }
    void AssignCString(const char* source) {
        static_assert(std::is_same_v<Element, char>, "AssignCString is for narrow strings");
        Assign(source);
    }
    void AssignWide(const char16_t* source) {
        static_assert(std::is_same_v<Element, char16_t>, "AssignWide is for wide strings");
        Assign(source);
    }
    void AssignFromOffset(const Element* source, std::size_t start, std::size_t count) {
        AssignChars(source + start, count);
    }
    void AssignRange(const char* source, std::size_t length) {
        static_assert(std::is_same_v<Element, char>, "AssignRange is for narrow strings");
        AssignChars(source, length);
    }

    CFixedStringBase& Append(const Element* source) {
        AppendChars(source, TextLength(source, Room()));
        return *this;
    }
    CFixedStringBase& AppendCString(const char* source) {
        static_assert(std::is_same_v<Element, char>, "AppendCString is for narrow strings");
        return Append(source);
    }
    CFixedStringBase& AppendWide(const char16_t* source) {
        static_assert(std::is_same_v<Element, char16_t>, "AppendWide is for wide strings");
        return Append(source);
    }
    CFixedStringBase& AppendFixed(const CFixedStringBase& other) {
        AppendChars(other.Chars(), other.m_Length);
        return *this;
    }

    // Sets the length, filling new elements with fill; no effect (the cached hash
    // kept) when the length does not change.
    void Resize(std::size_t newLength, Element fill = 0) {
        newLength = Fit(newLength);
        if (newLength == m_Length) return;
        Element* chars = Chars();
        for (std::size_t i = m_Length; i < newLength; ++i) chars[i] = fill;
        SetLength(newLength);
    }

    // Removes the elements [first, end); no effect when the range is empty. The
    // range is clipped to the current length.
    void Erase(std::size_t first, std::size_t end) {
        if (end > m_Length) end = m_Length;
        if (first >= end) return;
        Element* chars = Chars();
        std::memmove(chars + first, chars + end, (m_Length - end) * kElementSize);
        SetLength(m_Length - (end - first));
    }

    // Stores one element; an index at or past the last slot is ignored so that
    // the buffer and its final terminator slot stay intact.
    void SetChar(std::size_t index, Element element) {
        if (index + 1 >= m_Capacity) return;
        Chars()[index] = element;
        m_Hash = 0;
    }
    void SetWideChar(std::size_t index, char16_t element) {
        static_assert(std::is_same_v<Element, char16_t>, "SetWideChar is for wide strings");
        SetChar(index, element);
    }

    // --- helpers over raw text ------------------------------------------

    // Hash of length elements: the bytes (the odd byte of a narrow text padded
    // with the terminator's zero) read as little-endian 16-bit words; for each
    // word h = rotr16(h, 1) + w. A result of 0 becomes 1, so the empty text
    // hashes to 1.
    static uint16_t HashOf(const Element* chars, std::size_t length) {
        uint32_t h = 0;
        auto step = [&h](uint32_t word) { h = ((((h >> 1) | (h << 15)) & 0xFFFFu) + word) & 0xFFFFu; };
        if constexpr (std::is_same_v<Element, char>) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(chars);
            std::size_t i = 0;
            for (; i + 1 < length; i += 2) step(bytes[i] | (uint32_t(bytes[i + 1]) << 8));
            if (i < length) step(bytes[i]);
        } else {
            for (std::size_t i = 0; i < length; ++i) step(chars[i]);
        }
        return h == 0 ? uint16_t(1) : uint16_t(h);
    }

    static int CompareText(const Element* a, const Element* b) {
        using Unsigned = std::make_unsigned_t<Element>;
        for (std::size_t i = 0;; ++i) {
            const Unsigned x = static_cast<Unsigned>(a[i]);
            const Unsigned y = static_cast<Unsigned>(b[i]);
            if (x != y) return x < y ? -1 : 1;
            if (x == 0) return 0;
        }
    }

    // Elements before the terminator, counting no further than limit.
    static std::size_t TextLength(const Element* text, std::size_t limit) {
        std::size_t n = 0;
        while (n < limit && text[n] != 0) ++n;
        return n;
    }

    static constexpr std::size_t kHeadSize = 8;

protected:
    CFixedStringBase() = default;
    CFixedStringBase(const CFixedStringBase&) = default;
    CFixedStringBase& operator=(const CFixedStringBase&) = default;
    ~CFixedStringBase() = default;

private:
    std::size_t MaxLength() const { return m_Capacity > 0 ? m_Capacity - 1u : 0u; }
    std::size_t Fit(std::size_t count) const { return count < MaxLength() ? count : MaxLength(); }
    std::size_t Room() const { return MaxLength() > m_Length ? MaxLength() - m_Length : 0u; }
    void SetLength(std::size_t length) {
        m_Length = static_cast<uint16_t>(length);
        m_Hash = 0;
        Chars()[length] = 0;
    }
    void AppendChars(const Element* source, std::size_t count) {
        if (count > Room()) count = Room();
        std::memmove(Chars() + m_Length, source, count * kElementSize);
        SetLength(m_Length + count);
    }
};

template <class Element = char, std::size_t Capacity = 88>
class CFixedString : public CFixedStringBase<Element> {
    static_assert(Capacity >= 1 && Capacity <= 0xFFFF, "capacity must fit the u16 field");
    using Base = CFixedStringBase<Element>;

public:
    static constexpr std::size_t kCapacity = Capacity;

    CFixedString() {
        InitHead();
        Base::Clear();
    }
    CFixedString(const Element* text) {  // NOLINT: implicit from literals, like the names it holds
        InitHead();
        Base::Assign(text);
    }
    // A copy of a string of another capacity (cut when it does not fit).
    explicit CFixedString(const Base& other) {
        InitHead();
        Base::Assign(other);
    }

    CFixedString& Append(const Element* source) { Base::Append(source); return *this; }
    CFixedString& AppendCString(const char* source) { Base::AppendCString(source); return *this; }
    CFixedString& AppendWide(const char16_t* source) { Base::AppendWide(source); return *this; }
    CFixedString& AppendFixed(const Base& other) { Base::AppendFixed(other); return *this; }

    // A new value: this string with the second one appended.
    CFixedString Concat(const Base& other) const { CFixedString r(*this); r.AppendFixed(other); return r; }
    CFixedString Concat(const Element* text) const { CFixedString r(*this); r.Append(text); return r; }
    CFixedString ConcatText(const char* text) const { CFixedString r(*this); r.AppendCString(text); return r; }
    CFixedString ConcatWide(const char16_t* text) const { CFixedString r(*this); r.AppendWide(text); return r; }
    // A new value holding count elements of the text from start (count -1:
    // the rest); parts past the text's end are left out, and the value is
    // cut at its capacity.
    static CFixedString Substring(const Element* text, std::size_t start, int count = -1) {
        CFixedString r;
        const std::size_t length = text ? Base::TextLength(text, SIZE_MAX) : 0;
        if (start >= length) return r;
        std::size_t take = length - start;
        if (count >= 0 && std::size_t(count) < take) take = std::size_t(count);
        r.AssignChars(text + start, take);
        return r;
    }

    Element m_Chars[Capacity];

private:
    void InitHead() {
        this->m_Capacity = static_cast<uint16_t>(Capacity);
        this->m_Reserved = 0;
        // Slots after the terminator are zero, so stored images are reproducible.
        std::memset(m_Chars, 0, sizeof(m_Chars));
    }
};

template <class E>
bool operator==(const CFixedStringBase<E>& a, const CFixedStringBase<E>& b) { return a.Equals(b); }
template <class E>
bool operator!=(const CFixedStringBase<E>& a, const CFixedStringBase<E>& b) { return !a.Equals(b); }
// Text order (Compare), for ordered containers.
template <class E>
bool operator<(const CFixedStringBase<E>& a, const CFixedStringBase<E>& b) { return a.Compare(b) < 0; }

// With the 8-byte head, a size of 8 + 88 leaves no room for padding: m_Chars is at offset 8.
static_assert(sizeof(CFixedString<char, 88>) == 96, "stored image of the narrow default string is 96 bytes");
static_assert(std::is_trivially_copyable_v<CFixedString<char, 88>>);
static_assert(std::is_trivially_copyable_v<CFixedString<char16_t, 13>>);
static_assert(sizeof(CFixedString<char16_t, 13>) == 8 + 2 * 13);
static_assert(std::is_standard_layout_v<CFixedStringBase<char>>);
static_assert(offsetof(CFixedStringBase<char>, m_Length) == 0 && offsetof(CFixedStringBase<char>, m_Capacity) == 2 &&
              offsetof(CFixedStringBase<char>, m_Hash) == 4 && offsetof(CFixedStringBase<char>, m_Reserved) == 6 &&
              sizeof(CFixedStringBase<char>) == CFixedStringBase<char>::kHeadSize);

}  // namespace bf

// Hashing for unordered containers: the content hash, computed without
// touching the record when it is not cached.
template <class Element, std::size_t Capacity>
struct std::hash<bf::CFixedString<Element, Capacity>> {
    std::size_t operator()(const bf::CFixedString<Element, Capacity>& s) const noexcept {
        return s.CachedOrComputedHash();
    }
};
