/*
 * Maps a pack file read-only, verifies its image once and then answers path lookups with pointers
 * or offsets into it. The constructor sets m_Base only for an image that passes CheckImage, so the
 * lookups of an invalid pack find nothing. It then indexes the records by name and, once a
 * language is known, indexes that language's run a second time. FindAny tries the language run
 * before the whole directory, and ReadFile, Exists and the offset lookups build on it. One
 * process-wide thread can page the mapping in; the destructor of the pack it reads ends it before
 * unmapping.
 */
#include "core/GamePack.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/Files.h"
#include "core/FixedString.h"
#include "core/Log.h"
#include "core/Thread.h"

namespace bf {

namespace {

const char kChannel[] = "gamepack";

// The one prefetch thread of the process, shared by all packs. Its thread
// object keeps the ended thread, so later starts are refused.
struct PrefetchState {
    CThread m_Thread;
    // The pack whose mapping the thread reads. Its destructor compares this with itself to decide
    // whether to stop and join; the thread does not read it.
    const CGamePack* m_Owner = nullptr;
    const uint8_t* m_Base = nullptr;
    uint32_t m_Size = 0;
    std::atomic<bool> m_Stop{false};
};

// Pack destructors call this too, so the state must outlive even a pack destroyed while the
// process exits.
PrefetchState& Prefetch() {
    static PrefetchState* state = new PrefetchState;  // lives to the end of the process
    return *state;
}

// Touches one byte of every 4096 so that the system pages the pack in.
void PrefetchMain(void* argument) {
    auto* state = static_cast<PrefetchState*>(argument);
    // Volatile keeps the compiler from dropping reads whose result is unused.
    const volatile uint8_t* bytes = state->m_Base;
    uint8_t sink = 0;
    // The offset has 64 bits: for a size close to 4 GiB a 32-bit one would wrap to 0 and the loop
    // would not end.
    for (uint64_t offset = 0; offset < state->m_Size; offset += 4096) {
        if (state->m_Stop.load(std::memory_order_relaxed)) break;
        sink ^= bytes[offset];
    }
    (void)sink;
}

// Copies the bytes because a size word may stand at an unaligned offset, where reading through a
// uint32_t pointer would be undefined.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// Record path equality: lengths, stored hash against the needle's hash, bytes.
bool RecordEquals(const GamePackRecord& record, const CFixedString<char, kGamePackPathCapacity>& needle) {
    return record.m_Length == needle.m_Length && record.m_Hash == needle.m_Hash &&
           std::memcmp(record.m_Path, needle.m_Chars, needle.m_Length) == 0;
}

// Unsigned byte order of two terminated paths of known lengths, the order
// of CFixedString::Compare for texts without a zero inside.
int ComparePaths(const char* a, size_t aLength, const char* b, size_t bLength) {
    // The common length decides first, then the shorter path goes first: "ui" comes before "ui/a",
    // which comes before "uj".
    const int c = std::memcmp(a, b, aLength < bLength ? aLength : bLength);
    if (c != 0) return c < 0 ? -1 : 1;
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

bool HasPrefix(const GamePackRecord& record, const char* prefix, size_t prefixLength) {
    return record.m_Length >= prefixLength && std::memcmp(record.m_Path, prefix, prefixLength) == 0;
}

} // namespace

// An empty path yields the folder prefix with its closing slash, "!langs/en/" for "en", which
// FindLanguageRun uses; the slash keeps a language "eng" out of the run.
std::string MakeLocalizedPath(const char* language, const char* path) {
    std::string result(kLanguageFolder);
    result += '/';
    result += language;
    result += '/';
    result += path;
    return result;
}

CGamePack::CGamePack(const char* path, const char* language, bool languageKnown)
    : m_LanguageKnown(languageKnown),
      m_LanguageFirst(nullptr),
      m_LanguageEnd(nullptr),
      m_Base(nullptr),
      m_MappedSize(0),
      m_Path(path) {
    // Codes longer than 63 characters are cut; null becomes an empty code.
    std::snprintf(m_Language, sizeof(m_Language), "%s", language ? language : "");

    uint32_t size = 0;
    const void* view = MapFile(path, &size);
    if (view) {
        if (CheckImage(static_cast<const uint8_t*>(view), size)) {
            // m_Base must be set before the index is built, since GetRecords and GetRecordCount
            // read through it.
            m_Base = static_cast<const uint8_t*>(view);
            m_MappedSize = size;
            const GamePackRecord* records = GetRecords();
            m_Index.Build(GetRecordCount(), [records](uint32_t i, uint32_t& length) {
                length = records[i].m_Length;
                return records[i].m_Path;
            });
        } else {
            CLog::GetInstance().Print(kChannel, 3, "game.pack is invalid");
            UnmapFile(view);
        }
    }
    if (m_LanguageKnown) {
        CLog::GetInstance().Print(kChannel, 1, "User preferred language: %s", m_Language);
        FindLanguageRun();
    }
}

CGamePack::~CGamePack() {
    PrefetchState& prefetch = Prefetch();
    if (prefetch.m_Owner == this) {
        // The thread reads this mapping: stop it before the mapping goes.
        prefetch.m_Stop.store(true);
        prefetch.m_Thread.Join();
        prefetch.m_Owner = nullptr;
    }
    // Pointers handed out by ReadFile, and record pointers such as the language run, end with the
    // mapping.
    if (m_Base) UnmapFile(m_Base);
}

bool CGamePack::CheckImage(const uint8_t* data, uint64_t size) {
    if (!data || size < kGamePackHeaderSize) return false;
    GamePackHeader header;
    std::memcpy(&header, data, sizeof(header));
    if (header.m_Magic != kGamePackMagic || header.m_TotalSize != size) return false;
    // Computed in 64 bits, so a huge m_Count cannot wrap past the bounds check below. One record
    // gives 12 + 128 = 140.
    const uint64_t directoryEnd = kGamePackHeaderSize + uint64_t(header.m_Count) * sizeof(GamePackRecord);
    if (directoryEnd > size) return false;
    for (uint32_t i = 0; i < header.m_Count; ++i) {
        GamePackRecord record;
        std::memcpy(&record, data + kGamePackHeaderSize + uint64_t(i) * sizeof(GamePackRecord), sizeof(record));
        // A terminated path of at most 111 characters without a zero inside.
        if (record.m_Length >= kGamePackPathCapacity || record.m_Path[record.m_Length] != 0 ||
            std::memchr(record.m_Path, 0, record.m_Length) != nullptr)
            return false;
        // Data after the directory, its size word just before it, all inside the file.
        const uint64_t offset = record.m_Offset;
        // With one record the lowest accepted offset is 144, which leaves bytes 140 to 143 for the
        // size word. The sum is 64-bit, so offset plus size cannot wrap.
        if (offset < directoryEnd + 4 || offset + record.m_Size > size) return false;
        if (ReadU32(data + offset - 4) != record.m_Size) return false;
    }
    return true;
}

const GamePackRecord* CGamePack::GetRecords() const {
    return m_Base ? reinterpret_cast<const GamePackRecord*>(m_Base + kGamePackHeaderSize) : nullptr;
}

uint32_t CGamePack::GetRecordCount() const {
    return m_Base ? ReadU32(m_Base + 4) : 0;
}

// Relies on records sorted in ComparePaths order and on their stored hashes. Unlike FindAny it is
// case-sensitive and does not look at the language folder.
const GamePackRecord* CGamePack::FindEntry(const char* path, const GamePackRecord* records, uint32_t count) {
    if (count == 0 || !records || !path) return nullptr;
    // A path that does not fit a record's name cannot be in the pack.
    if (std::strlen(path) >= kGamePackPathCapacity) return nullptr;
    CFixedString<char, kGamePackPathCapacity> needle(path);
    // Called for its effect on the needle: RecordEquals reads m_Hash directly.
    needle.GetHash();
    int64_t lo = 0;
    // Signed, because hi becomes -1 when the path sorts before the first record.
    int64_t hi = int64_t(count) - 1;
    while (lo <= hi) {
        const int64_t mid = (lo + hi) / 2;
        const GamePackRecord& record = records[mid];
        if (RecordEquals(record, needle)) return &record;
        if (ComparePaths(record.m_Path, record.m_Length, needle.m_Chars, needle.m_Length) > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

// Both outputs are cleared first and filled only when at least one record matches. Over "a",
// "a/x", "a/y", "b" the prefix "a/" gives first "a/x", end "b" and 2. The end may be one past the
// last record, so it must not be read. An empty prefix matches the whole directory.
uint32_t CGamePack::FindRange(const char* prefix, const GamePackRecord** first, const GamePackRecord** end,
                              GamePackCallback callback, void* context) const {
    if (first) *first = nullptr;
    if (end) *end = nullptr;
    const GamePackRecord* records = GetRecords();
    const uint32_t count = GetRecordCount();
    if (count == 0 || !prefix) return 0;
    const size_t prefixLength = std::strlen(prefix);
    if (prefixLength >= kGamePackPathCapacity) return 0;
    // Sorted paths that share a prefix are contiguous and start at the first
    // path not ordered before the prefix.
    const GamePackRecord* it =
        std::lower_bound(records, records + count, prefix, [prefixLength](const GamePackRecord& record, const char* text) {
            return ComparePaths(record.m_Path, record.m_Length, text, prefixLength) < 0;
        });
    const GamePackRecord* runFirst = it;
    uint32_t n = 0;
    for (; it != records + count && HasPrefix(*it, prefix, prefixLength); ++it, ++n) {
        if (callback) callback(context, it->m_Path);
    }
    if (n == 0) return 0;
    if (first) *first = runFirst;
    if (end) *end = it;
    return n;
}

// The hash must follow the rule of m_LanguageIndex. The caller passes the path without its
// language folder, the form in which that index holds the names.
const GamePackRecord* CGamePack::FindLocalized(const char* path, size_t length, uint32_t hash) const {
    if (!m_LanguageKnown || m_LanguageFirst == m_LanguageEnd) return nullptr;
    // The localised name, terminator included, must be shorter than a
    // record's name.
    const size_t localizedLength = sizeof(kLanguageFolder) - 1 + 1 + std::strlen(m_Language) + 1 + length;
    // For "en" the folder part takes 6 + 1 + 2 + 1 = 10 characters, so a path of 100 characters is
    // still searched and one of 101 is not.
    if (localizedLength + 1 >= kGamePackPathCapacity) return nullptr;
    // The index counts from the start of the run, so the result is added to m_LanguageFirst and
    // not to the directory's start.
    const int64_t found = m_LanguageIndex.FindHashed(path, length, hash);
    return found >= 0 ? m_LanguageFirst + found : nullptr;
}

const GamePackRecord* CGamePack::FindAny(const char* path) const {
    if (!m_Base || !path) return nullptr;
    // A path that does not fit a record's name cannot be in the pack.
    const size_t length = strnlen(path, kGamePackPathCapacity);
    if (length >= kGamePackPathCapacity) return nullptr;
    // One hash serves both indexes because they are constructed with the same IgnoreAsciiCase
    // rule; changing the rule of one alone would break the localised search.
    const uint32_t hash = m_Index.Hash(path, length);
    if (const GamePackRecord* record = FindLocalized(path, length, hash)) return record;
    const int64_t found = m_Index.FindHashed(path, length, hash);
    return found >= 0 ? GetRecords() + found : nullptr;
}

// The pointer leads into the mapping and stays owned by the pack. Nothing here terminates the
// data, so readers need the size, which is left untouched when the path is absent.
const char* CGamePack::ReadFile(const char* path, uint32_t* size) const {
    const GamePackRecord* record = FindAny(path);
    if (!record) return nullptr;
    if (size) *size = record->m_Size;
    return reinterpret_cast<const char*>(m_Base + record->m_Offset);
}

bool CGamePack::Exists(const char* path) const {
    return FindAny(path) != nullptr;
}

bool CGamePack::LocalizedExists(const char* path) const {
    if (!m_Base || !path) return false;
    const size_t length = strnlen(path, kGamePackPathCapacity);
    return length < kGamePackPathCapacity && FindLocalized(path, length, m_LanguageIndex.Hash(path, length)) != nullptr;
}

// The result is 64-bit so that -1 stays distinct from every 32-bit offset.
int64_t CGamePack::FindPackedFile(const char* path, uint32_t* size) const {
    const GamePackRecord* record = FindAny(path);
    if (!record) return -1;
    if (size) *size = record->m_Size;
    return record->m_Offset;
}

// The caller owns the returned file and must seek to the offset itself, as no seek is done here.
// The outputs are written only on success.
FILE* CGamePack::OpenFile(const char* path, uint32_t* offset, uint32_t* size) const {
    uint32_t entrySize = 0;
    const int64_t entryOffset = FindPackedFile(path, &entrySize);
    if (entryOffset < 0) return nullptr;
    FILE* file = OpenFileA(m_Path.c_str(), "rb");
    if (!file) return nullptr;
    if (offset) *offset = uint32_t(entryOffset);
    if (size) *size = entrySize;
    return file;
}

bool CGamePack::Owns(const void* pointer) const {
    const auto* p = static_cast<const uint8_t*>(pointer);
    return m_Base && p > m_Base && p < m_Base + m_MappedSize;
}

void CGamePack::Enumerate(const char* text, GamePackCallback callback, void* context) const {
    if (!callback) return;
    if (text && *text) {
        FindRange(text, nullptr, nullptr, callback, context);
        return;
    }
    const GamePackRecord* records = GetRecords();
    for (uint32_t i = 0, n = GetRecordCount(); i < n; ++i) callback(context, records[i].m_Path);
}

// Callable again at any time in the pack's life: the old run and its index are replaced. It also
// turns localised lookups on for a pack opened without a known language.
void CGamePack::SetLanguage(const char* code) {
    std::snprintf(m_Language, sizeof(m_Language), "%s", code ? code : "");
    m_LanguageKnown = true;
    m_LanguageFirst = m_LanguageEnd = nullptr;
    FindLanguageRun();
}

void CGamePack::FindLanguageRun() {
    m_LanguageFirst = m_LanguageEnd = nullptr;
    m_LanguageIndex.Clear();
    if (!m_Base || !m_LanguageKnown) return;
    const std::string prefix = MakeLocalizedPath(m_Language, "");
    const uint32_t count = FindRange(prefix.c_str(), &m_LanguageFirst, &m_LanguageEnd);
    const GamePackRecord* first = m_LanguageFirst;
    // The names are indexed without the prefix: for "en" skip is 10, and "!langs/en/ui/a.txt" is
    // entered as "ui/a.txt".
    const uint32_t skip = uint32_t(prefix.size());
    m_LanguageIndex.Build(count, [first, skip](uint32_t i, uint32_t& length) {
        length = first[i].m_Length - skip;
        return first[i].m_Path + skip;
    });
}

void CGamePack::StartPrefetch() {
    if (!m_Base) return;
    PrefetchState& prefetch = Prefetch();
    if (prefetch.m_Thread.IsRunning()) return;  // only the first prefetch of the process runs
    // These fields are set before Start because the thread reads them without a lock.
    prefetch.m_Base = m_Base;
    prefetch.m_Size = ReadU32(m_Base + 8);
    prefetch.m_Stop.store(false);
    // Ownership is taken only when the thread started; other packs leave the thread alone in their
    // destructors.
    if (prefetch.m_Thread.Start(&PrefetchMain, &prefetch)) prefetch.m_Owner = this;
}

} // namespace bf
