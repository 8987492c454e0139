#pragma once
// The table of declared sounds, one record per sound type, as the "SNDS"
// block: the compiled dump "properties/sounds.bindump" when the virtual file
// system has it, else built from the source "properties/sounds.xml".
//
// Block layout (little-endian): "SNDS", u32 count, count records of 352 bytes.
// A block read from the dump is the file system's read-only buffer: it is
// only ever read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/FixedString.h"

namespace bf {
class CVirtualFileSystem;
}

namespace bf::sound {

constexpr uint32_t kSoundDumpMagic = 0x53444E53u;  // the characters "SNDS"
constexpr uint32_t kSoundFlagLoadOnDemand = 1u;

// One declared sound, stored as it is in the block. A new record holds the
// values a sound type has when its declaration names none.
struct SoundDeclaration {
    CFixedString<char, 120> m_File;   // "file": lower case, '/' separators
    CFixedString<char, 88> m_Id;      // "id": the sound-type name
    CFixedString<char, 88> m_Group;   // "group_template": the volume group
    float m_Balance = 0.0f;           // "balance", -1..1
    float m_Volume = 100.0f;          // "volume", percent
    int32_t m_Priority = 0;           // "priority"
    int32_t m_Repeat = 1;             // "repeat", -1 = endless
    int32_t m_MaxConcurrent = -1;     // "max_concurrent_sound_play", -1 = unlimited
    uint32_t m_Flags = 0;             // kSoundFlagLoadOnDemand from the enclosing "sound_group"
    float m_ConcurrentDelay = -1.0f;  // "concurrent_sound_play_delay", ms; negative = none
    float m_Speed = 1.0f;             // "speed": stored, no audible effect
};

// The fields add up to the record size, so none is padded: each sits at its
// stored offset (0, 128, 224, then 320 to 348 by fours).
static_assert(sizeof(CFixedString<char, 120>) == 128 && sizeof(CFixedString<char, 88>) == 96);
static_assert(sizeof(SoundDeclaration) == 352, "stored record size");
static_assert(alignof(SoundDeclaration) == 4);

class CSoundDeclarations {
public:
    static constexpr uint32_t kHeaderSize = 8;

    CSoundDeclarations();
    ~CSoundDeclarations();
    CSoundDeclarations(const CSoundDeclarations&) = delete;
    CSoundDeclarations& operator=(const CSoundDeclarations&) = delete;

    // Releases any previous block, then takes "properties/sounds.bindump"
    // when it is a well-formed block, else parses "properties/sounds.xml".
    // False when neither gives a block.
    bool Load();
    bool Load(CVirtualFileSystem& files);
    // Builds the block from an XML source read through the file system;
    // false when the file cannot be read.
    bool ParseXml(const char* path);
    void Unload();

    // The "SNDS" block, null when none is loaded.
    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    // True when the block was built from the XML source.
    bool IsOwned() const { return m_Owned; }
    uint32_t GetCount() const;
    // The records in file order; index below GetCount().
    const SoundDeclaration& GetDeclaration(uint32_t index) const;

    // Writes a block built from XML, unchanged, to "properties/sounds.bindump"
    // below the current folder; false for a block read from the dump or when
    // the file cannot be written.
    bool SaveDump() const;

    // True when the bytes are a block: the magic, a count matching the size
    // exactly, and every fixed string with its capacity, a length below it
    // and its terminator.
    static bool CheckDump(const uint8_t* data, size_t size);
    // The block of an XML source. Returns what the XML reader returns; the
    // records completed before a parse error are in the block either way.
    static bool BuildFromXml(const char* xml, size_t size, std::vector<uint8_t>& block);

private:
    bool UseDump(const char* data, uint32_t size, CVirtualFileSystem& files);

    const uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    bool m_Owned = false;
    // Heap copy of the block: built from XML, or a dump that was not aligned
    // for reading records in place. 4-byte elements keep it aligned.
    std::vector<uint32_t> m_Heap;
    const char* m_FileData = nullptr;           // the file system's buffer, released on Unload
    CVirtualFileSystem* m_Files = nullptr;      // the file system of the last Load
};

} // namespace bf::sound
