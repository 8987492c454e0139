/*
 * Builds, checks and serves one contiguous block of sound records that are read in place. Load
 * first tries the compiled dump, which CheckDump must accept, and otherwise parses the XML; both
 * ways end with m_Data pointing at a block of the same layout. That pointer refers either to the
 * file system's buffer, kept until Unload, or to m_Heap. The XML callbacks share one XmlBuild: an
 * element start opens a record, attributes fill it, and the element end adds the flags of the
 * enclosing group.
 */
#include "sound/SoundDeclarations.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/DataNumbers.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/VirtualFileSystem.h"
#include "core/XmlParse.h"

namespace bf::sound {

namespace {

const char kChannel[] = "sound";
const char kDumpPath[] = "properties/sounds.bindump";
const char kXmlPath[] = "properties/sounds.xml";
// At 352 bytes a record, the limit below comes to 12201611 records: 4294967080 bytes with the
// header, still under 2^32.
constexpr size_t kRecordSize = sizeof(SoundDeclaration);
constexpr size_t kValueBufferSize = 1024;  // attribute values are cut to 1023 characters
// The most records whose block size still fits its 32-bit size.
constexpr uint32_t kMaxRecords = uint32_t((UINT32_MAX - CSoundDeclarations::kHeaderSize) / kRecordSize);

// Copies the bytes because p may be unaligned. The value is taken in the machine's byte order, so
// the little-endian block needs a little-endian machine.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// The length is tested before it serves as an index, so a length outside the field is not used to
// read. The stored hash is not compared.
bool CheckFixedString(const CFixedStringBase<char>& text, uint16_t capacity) {
    return text.m_Capacity == capacity && text.m_Length < capacity && text.GetChar(text.m_Length) == 0;
}

// Copies an attribute value into a field of the record; values longer than
// the field holds are cut and logged.
void AssignField(CFixedStringBase<char>& field, std::string_view value, const char* attribute) {
    // One character is kept for the terminator: a field of capacity 88 holds 87, so a value of 88
    // is already cut.
    if (value.size() >= field.m_Capacity) {
        CLog::GetInstance().Print(kChannel, 2, "sounds: \"%s\" value of %u characters cut to %u", attribute,
                                  unsigned(value.size()), unsigned(field.m_Capacity - 1));
    }
    field.AssignChars(value.data(), value.size());
    field.ComputeHash();
}

// State of one "sounds.xml" parse.
struct XmlBuild {
    static constexpr size_t kNone = SIZE_MAX;
    std::vector<SoundDeclaration> m_Records;
    // An index rather than a pointer, because adding a record can move the whole vector.
    size_t m_Open = kNone;               // index of the record of the open "sound" element
    int m_OpenDepth = -1;
    // Used as a stack, so a sound takes the flags of the innermost group; a nested group starts at
    // 0 and does not inherit.
    std::vector<uint32_t> m_Flags;       // one entry per open "sound_group"
    bool m_Full = false;                 // kMaxRecords reached; later records are dropped
};

// The length is compared first, so "sound" does not match the beginning of "sound_group".
bool NameIs(const XmlLevel& level, const char* name) {
    const size_t length = std::strlen(name);
    return level.m_NameLength == length && std::memcmp(level.m_Name, name, length) == 0;
}

bool TextIs(const XmlText& text, const char* name) {
    const size_t length = std::strlen(name);
    return text.m_Length == length && std::memcmp(text.m_Begin, name, length) == 0;
}

void OnElementStart(void* context, XmlLevel* levels, int depth) {
    auto* build = static_cast<XmlBuild*>(context);
    if (NameIs(levels[depth], "sound")) {
        if (build->m_Records.size() >= kMaxRecords) {
            if (!build->m_Full) CLog::GetInstance().Print(kChannel, 2, "sounds: more than %u sounds; the rest are dropped", kMaxRecords);
            build->m_Full = true;
            build->m_Open = XmlBuild::kNone;
            return;
        }
        build->m_Records.emplace_back();
        SoundDeclaration& record = build->m_Records.back();
        // AssignField hashes only attributes that are present, so the empty texts of a new record
        // get their hashes here.
        record.m_File.ComputeHash();
        record.m_Id.ComputeHash();
        record.m_Group.ComputeHash();
        build->m_Open = build->m_Records.size() - 1;
        build->m_OpenDepth = depth;
    } else if (NameIs(levels[depth], "sound_group")) {
        // Pushed even when the group has no "flags" attribute, so that the pop at its end stays
        // balanced.
        build->m_Flags.push_back(0);
    }
}

// While a sound is open, its attributes go to its record and unknown names are ignored; otherwise
// only "flags" matters, and it goes to the innermost group.
void OnAttribute(void* context, XmlLevel*, int depth, const XmlText& name, const XmlText& rawValue, bool) {
    auto* build = static_cast<XmlBuild*>(context);
    std::string_view value(rawValue.m_Begin, rawValue.m_Length);
    if (value.size() >= kValueBufferSize) {
        CLog::GetInstance().Print(kChannel, 2, "sounds: attribute value of %u characters cut to %u",
                                  unsigned(value.size()), unsigned(kValueBufferSize - 1));
        value = value.substr(0, kValueBufferSize - 1);
    }
    // A value stops at an embedded terminator, as a copied C string would.
    value = value.substr(0, std::min(value.size(), value.find('\0')));

    if (build->m_Open != XmlBuild::kNone) {
        if (depth != build->m_OpenDepth) return;  // attributes of elements inside the "sound"
        SoundDeclaration& record = build->m_Records[build->m_Open];
        if (TextIs(name, "id")) {
            AssignField(record.m_Id, value, "id");
        } else if (TextIs(name, "group_template")) {
            AssignField(record.m_Group, value, "group_template");
        } else if (TextIs(name, "file")) {
            // Brings paths to one spelling: "Sounds\UI\Click.ogg" becomes "sounds/ui/click.ogg".
            // Of the letters, only A to Z are lowered.
            std::string path(value);
            for (char& c : path) {
                if (c == '\\') c = '/';
                else if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            }
            AssignField(record.m_File, path, "file");
        } else if (TextIs(name, "balance")) {
            record.m_Balance = ParseDataFloat(value);
        } else if (TextIs(name, "volume")) {
            record.m_Volume = ParseDataFloat(value);
        } else if (TextIs(name, "concurrent_sound_play_delay")) {
            record.m_ConcurrentDelay = ParseDataFloat(value);
        } else if (TextIs(name, "speed")) {
            record.m_Speed = ParseDataFloat(value);
        } else if (TextIs(name, "priority")) {
            record.m_Priority = ParseDataInt(value);
        } else if (TextIs(name, "repeat")) {
            record.m_Repeat = ParseDataInt(value);
        } else if (TextIs(name, "max_concurrent_sound_play")) {
            record.m_MaxConcurrent = ParseDataInt(value);
        }
        return;
    }
    // A substring test, so the word may stand among others; a value without it sets the group's
    // entry back to 0.
    if (TextIs(name, "flags") && !build->m_Flags.empty())
        build->m_Flags.back() = value.find("load_on_demand") != std::string_view::npos ? kSoundFlagLoadOnDemand : 0;
}

void OnElementEnd(void* context, XmlLevel* levels, int depth) {
    auto* build = static_cast<XmlBuild*>(context);
    if (NameIs(levels[depth], "sound")) {
        if (build->m_Open != XmlBuild::kNone)
            build->m_Records[build->m_Open].m_Flags = build->m_Flags.empty() ? 0 : build->m_Flags.back();
        build->m_Open = XmlBuild::kNone;
        build->m_OpenDepth = -1;
    } else if (NameIs(levels[depth], "sound_group")) {
        if (!build->m_Flags.empty()) build->m_Flags.pop_back();
    }
}

} // namespace

CSoundDeclarations::CSoundDeclarations() = default;

CSoundDeclarations::~CSoundDeclarations() {
    Unload();
}

bool CSoundDeclarations::Load() {
    return Load(CVirtualFileSystem::GetInstance());
}

bool CSoundDeclarations::Load(CVirtualFileSystem& files) {
    // Comes before m_Files changes, because a kept buffer must go back to the file system that
    // supplied it.
    Unload();
    m_Files = &files;
    uint32_t size = 0;
    if (const char* data = files.ReadFile(kDumpPath, &size)) {
        if (UseDump(data, size, files)) return true;
        CLog::GetInstance().Print(kChannel, 3, "%s is not a well-formed sound table; reading %s", kDumpPath, kXmlPath);
    }
    return ParseXml(kXmlPath);
}

// Either frees data or keeps it in m_FileData for Unload, so the caller must not free it.
bool CSoundDeclarations::UseDump(const char* data, uint32_t size, CVirtualFileSystem& files) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    if (!CheckDump(bytes, size)) {
        files.FreeFile(data);
        return false;
    }
    if (reinterpret_cast<uintptr_t>(bytes) % alignof(SoundDeclaration) == 0) {
        m_Data = bytes;
        m_FileData = data;
    } else {
        // Records are read in place: keep an aligned copy.
        m_Heap.assign((size_t(size) + 3) / 4, 0);
        // The element count is rounded up to cover all bytes; a block with one record, 360 bytes,
        // takes 90 elements.
        std::memcpy(m_Heap.data(), bytes, size);
        files.FreeFile(data);
        m_Data = reinterpret_cast<const uint8_t*>(m_Heap.data());
    }
    m_Size = size;
    m_Owned = false;
    return true;
}

bool CSoundDeclarations::ParseXml(const char* path) {
    Unload();
    CVirtualFileSystem& files = m_Files ? *m_Files : CVirtualFileSystem::GetInstance();
    uint32_t size = 0;
    const char* data = files.ReadFile(path, &size);
    if (!data) return false;
    std::vector<uint8_t> block;
    // The parser's result is not used here: a source with a syntax error still yields a block, at
    // least the 8-byte header with count 0, and the method returns true.
    BuildFromXml(data, size, block);
    files.FreeFile(data);
    m_Heap.assign((block.size() + 3) / 4, 0);
    std::memcpy(m_Heap.data(), block.data(), block.size());
    m_Data = reinterpret_cast<const uint8_t*>(m_Heap.data());
    m_Size = uint32_t(block.size());
    m_Owned = true;
    return true;
}

void CSoundDeclarations::Unload() {
    // m_FileData is set only for a dump used in place. m_Files stays set, because ParseXml reads
    // through it after calling Unload.
    if (m_FileData) (m_Files ? *m_Files : CVirtualFileSystem::GetInstance()).FreeFile(m_FileData);
    m_FileData = nullptr;
    m_Heap.clear();
    m_Heap.shrink_to_fit();
    m_Data = nullptr;
    m_Size = 0;
    m_Owned = false;
}

uint32_t CSoundDeclarations::GetCount() const {
    return m_Data ? ReadU32(m_Data + 4) : 0;
}

// Does no checks: a block must be loaded and the index in range. Record 0 starts at byte 8, record
// 1 at byte 360.
const SoundDeclaration& CSoundDeclarations::GetDeclaration(uint32_t index) const {
    return reinterpret_cast<const SoundDeclaration*>(m_Data + kHeaderSize)[index];
}

bool CSoundDeclarations::SaveDump() const {
    if (!m_Data || !m_Owned) return false;
    return WriteFileSafely(kDumpPath, std::string(reinterpret_cast<const char*>(m_Data), m_Size));
}

bool CSoundDeclarations::CheckDump(const uint8_t* data, size_t size) {
    if (!data || size < kHeaderSize || ReadU32(data) != kSoundDumpMagic) return false;
    const uint32_t count = ReadU32(data + 4);
    // The count is limited before the multiplication, which therefore cannot overflow even a
    // 32-bit size_t. Three records need exactly 1064 bytes.
    if (count > kMaxRecords || size != kHeaderSize + size_t(count) * kRecordSize) return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Read through a copy: the block need not be aligned here.
        SoundDeclaration record;
        std::memcpy(static_cast<void*>(&record), data + kHeaderSize + size_t(i) * kRecordSize, kRecordSize);
        if (!CheckFixedString(record.m_File, 120) || !CheckFixedString(record.m_Id, 88) ||
            !CheckFixedString(record.m_Group, 88))
            return false;
    }
    return true;
}

bool CSoundDeclarations::BuildFromXml(const char* xml, size_t size, std::vector<uint8_t>& block) {
    XmlBuild build;
    const bool parsed = XmlParse(xml, size, &build, OnElementStart, OnAttribute, nullptr, OnElementEnd, nullptr);
    const uint32_t count = uint32_t(build.m_Records.size());
    block.assign(kHeaderSize + size_t(count) * kRecordSize, 0);
    std::memcpy(block.data(), &kSoundDumpMagic, 4);
    std::memcpy(block.data() + 4, &count, 4);
    // For an empty table data() may be null, which memcpy does not allow even with length 0.
    if (count) std::memcpy(block.data() + kHeaderSize, static_cast<const void*>(build.m_Records.data()), count * kRecordSize);
    return parsed;
}

} // namespace bf::sound
