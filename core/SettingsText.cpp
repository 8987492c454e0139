#include "core/SettingsText.h"

#include <string_view>

#include "core/Log.h"
#include "core/TextIndex.h"

namespace bf::core {
namespace {

// Texts of length 0 to 15 each have their own map; the last holds every
// text of 16 characters or more.
constexpr std::size_t kMapCount = 17;
// A collection runs only in a pool larger than this...
constexpr uint32_t kCollectMinBytes = 4096;
// ...when more than this percentage of it is unused.
constexpr uint32_t kCollectUnusedPercent = 10;

using Entry = CSettingsRefCountedConstString::Entry;

std::string_view TextOf(const Entry* entry) { return entry->first; }

// One map of the pool: the entries, each allocated once so that handles may
// point at it, found through a hash of the text.
using TextMap = CTextIndex<Entry, TextOf>;

struct TextPool {
    TextMap m_Maps[kMapCount];
    uint32_t m_Bytes = 0;      // every pooled text, length + 1 each
    uint32_t m_LiveBytes = 0;  // texts with references
    Entry* m_Empty = nullptr;

    TextMap& MapFor(std::size_t length) { return m_Maps[length < kMapCount - 1 ? length : kMapCount - 1]; }

    // The entry of the text, inserted with no references when absent.
    Entry* Acquire(std::string_view text) {
        TextMap& map = MapFor(text.size());
        const std::size_t hash = map.Hash(text);
        if (Entry* found = map.Find(text, hash)) return found;
        auto* entry = new Entry(std::string(text), 0);
        map.Insert(entry, hash);
        m_Bytes += static_cast<uint32_t>(text.size() + 1);
        return entry;
    }

    void AddRef(Entry* entry) {
        if (entry->second == 0) m_LiveBytes += static_cast<uint32_t>(entry->first.size() + 1);
        ++entry->second;
    }

    void Release(Entry* entry) {
        // Only a text losing its last reference adds to the unused share;
        // after a collection nothing is unused, so the share can pass the
        // limit only here.
        if (--entry->second != 0) return;
        m_LiveBytes -= static_cast<uint32_t>(entry->first.size() + 1);
        if (m_Bytes > kCollectMinBytes &&
            static_cast<uint64_t>(m_Bytes - m_LiveBytes) * 100 / m_Bytes > kCollectUnusedPercent) {
            Collect();
        }
    }

    void Collect() {
        CLog::GetInstance().Print("core", 0, "CSettingsRefCountedConstString strings gc start. bytes: %u", m_Bytes);
        for (TextMap& map : m_Maps) {
            map.RemoveIf([this](Entry* entry) {
                if (entry->second != 0) return false;
                m_Bytes -= static_cast<uint32_t>(entry->first.size() + 1);
                delete entry;
                return true;
            });
        }
        CLog::GetInstance().Print("core", 0, "CSettingsRefCountedConstString strings gc end. bytes: %u", m_Bytes);
    }
};

// Created on first use and never destroyed, so that handles in static
// objects may outlive every other static. The pool keeps one reference to
// the empty text, so that it is never collected.
TextPool& Pool() {
    static TextPool* pool = [] {
        TextPool* p = new TextPool;
        p->m_Empty = p->Acquire(std::string_view());
        p->AddRef(p->m_Empty);
        return p;
    }();
    return *pool;
}

Entry* AcquireRef(std::string_view text) {
    TextPool& pool = Pool();
    Entry* entry = pool.Acquire(text);
    pool.AddRef(entry);
    return entry;
}

Entry* EmptyRef() {
    TextPool& pool = Pool();
    pool.AddRef(pool.m_Empty);
    return pool.m_Empty;
}

} // namespace

CSettingsRefCountedConstString::CSettingsRefCountedConstString() : m_Entry(EmptyRef()) {}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(std::string_view text) : m_Entry(AcquireRef(text)) {}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(const char* text)
    : m_Entry(AcquireRef(text ? std::string_view(text) : std::string_view())) {}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(const CSettingsRefCountedConstString& other)
    : m_Entry(other.m_Entry) {
    Pool().AddRef(m_Entry);
}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(CSettingsRefCountedConstString&& other) noexcept
    : m_Entry(other.m_Entry) {
    other.m_Entry = EmptyRef();
}

CSettingsRefCountedConstString::~CSettingsRefCountedConstString() { Release(); }

void CSettingsRefCountedConstString::Release() { Pool().Release(m_Entry); }

CSettingsRefCountedConstString& CSettingsRefCountedConstString::operator=(const CSettingsRefCountedConstString& other) {
    if (this != &other) {
        // Referenced before the release, so that a collection cannot take it.
        Entry* entry = other.m_Entry;
        Pool().AddRef(entry);
        Release();
        m_Entry = entry;
    }
    return *this;
}

CSettingsRefCountedConstString& CSettingsRefCountedConstString::operator=(CSettingsRefCountedConstString&& other) noexcept {
    if (this != &other) std::swap(m_Entry, other.m_Entry);
    return *this;
}

CSettingsRefCountedConstString& CSettingsRefCountedConstString::operator=(std::string_view text) {
    Entry* entry = AcquireRef(text);
    Release();
    m_Entry = entry;
    return *this;
}

CSettingsRefCountedConstString& CSettingsRefCountedConstString::operator=(const char* text) {
    return *this = (text ? std::string_view(text) : std::string_view());
}

const std::string& CSettingsRefCountedConstString::GetString() const { return m_Entry->first; }

uint32_t CSettingsRefCountedConstString::GetPoolBytes() { return Pool().m_Bytes; }
uint32_t CSettingsRefCountedConstString::GetPoolLiveBytes() { return Pool().m_LiveBytes; }

} // namespace bf::core
