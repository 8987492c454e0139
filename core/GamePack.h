#pragma once
// One mounted game pack: a read-only mapping of a file that holds a sorted
// directory of 128-byte records followed by the files' data; data is handed
// out in place. A path is looked up through a hash index built when the
// pack is opened, and matches a record spelled exactly so or, when there is
// none, the first record that differs from it only in ASCII case (data
// written for a case-insensitive disk names its files in any case; loose
// files follow the same rule).
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/NameIndex.h"

namespace bf {

// "BFP" followed by the version byte 1, read as a little-endian u32.
constexpr uint32_t kGamePackMagic = 0x01504642u;
constexpr uint32_t kGamePackHeaderSize = 12;
// Capacity of a record's path, terminator included.
constexpr uint32_t kGamePackPathCapacity = 112;

// Header at the start of the pack.
struct GamePackHeader {
    uint32_t m_Magic;
    uint32_t m_Count;     // number of directory records
    uint32_t m_TotalSize; // size of the whole pack file
};

// One directory record: the path as the stored image of a narrow fixed
// string of capacity 112, then the data's size and offset.
struct GamePackRecord {
    uint16_t m_Length;
    uint16_t m_Capacity;
    uint16_t m_Hash;
    uint16_t m_Reserved;
    char m_Path[kGamePackPathCapacity];
    uint32_t m_Size;
    uint32_t m_Offset; // from the start of the pack file
};
static_assert(sizeof(GamePackHeader) == 12, "pack header layout");
static_assert(sizeof(GamePackRecord) == 128, "pack record layout");

// Folder of the localised files, in packs and on disk.
constexpr const char kLanguageFolder[] = "!langs";
// Path of a file inside a language's folder: "!langs/<language>/<path>".
std::string MakeLocalizedPath(const char* language, const char* path);

// Receives the path of each record of a run.
typedef void (*GamePackCallback)(void* context, const char* path);

class CGamePack {
public:
    // Maps the pack and checks it; an invalid pack holds no mapping.
    CGamePack(const char* path, const char* language, bool languageKnown);
    ~CGamePack();
    CGamePack(const CGamePack&) = delete;
    CGamePack& operator=(const CGamePack&) = delete;

    bool IsValid() const { return m_Base != nullptr; }

    // Checks a whole pack image: header, directory bounds, path lengths,
    // data ranges and the size word before each file's data.
    static bool CheckImage(const uint8_t* data, uint64_t size);

    // Exact binary search of a path over count sorted records.
    static const GamePackRecord* FindEntry(const char* path, const GamePackRecord* records, uint32_t count);
    // The run of records whose paths start with prefix: first record, the
    // record after the last, and the count (0 when there is no run). The
    // callback, when given, receives each record's path in order.
    uint32_t FindRange(const char* prefix, const GamePackRecord** first, const GamePackRecord** end,
                       GamePackCallback callback = nullptr, void* context = nullptr) const;

    // Localised entry first, then the plain one, each by the rule above;
    // null when absent.
    const char* ReadFile(const char* path, uint32_t* size) const;
    bool Exists(const char* path) const;
    bool LocalizedExists(const char* path) const;
    // The entry's offset and size, or -1.
    int64_t FindPackedFile(const char* path, uint32_t* size) const;
    // The pack file opened "rb" with the entry's offset and size, or null.
    FILE* OpenFile(const char* path, uint32_t* offset, uint32_t* size) const;
    // True when the pointer lies inside the mapping (past its first byte).
    bool Owns(const void* pointer) const;
    // With a non-empty text the records starting with it, otherwise all.
    void Enumerate(const char* text, GamePackCallback callback, void* context) const;

    void SetLanguage(const char* code);
    // Pages the mapping in on a thread; only the first prefetch started in
    // the process runs.
    void StartPrefetch();

    const GamePackRecord* GetRecords() const;
    uint32_t GetRecordCount() const;
    const GamePackRecord* GetLanguageFirst() const { return m_LanguageFirst; }
    const GamePackRecord* GetLanguageEnd() const { return m_LanguageEnd; }
    const std::string& GetPath() const { return m_Path; }

private:
    const GamePackRecord* FindLocalized(const char* path, size_t length, uint32_t hash) const;
    const GamePackRecord* FindAny(const char* path) const;
    void FindLanguageRun();

    char m_Language[64];
    bool m_LanguageKnown;
    const GamePackRecord* m_LanguageFirst;
    const GamePackRecord* m_LanguageEnd;
    const uint8_t* m_Base;
    uint32_t m_MappedSize;
    std::string m_Path;
    CNameIndex m_Index{CNameIndex::Rule::IgnoreAsciiCase}; // every record, by position
    // The language run's records by their paths after the language folder,
    // so that a path is hashed once for both searches.
    CNameIndex m_LanguageIndex{CNameIndex::Rule::IgnoreAsciiCase};
};

} // namespace bf
