/*
 * Finds game data by path, asking the mounted packs first and then the disk, where the language's
 * folder goes before the plain path. Packs are asked in the order of their path strings, not of
 * mounting, and the first one that has the file wins. ReadFile hands out either memory belonging
 * to a pack or a separate mapping of a loose file; FreeFile and GetFileSize tell the two apart by
 * asking the packs whether they own the address.
 */
#include "core/VirtualFileSystem.h"

#include <cstring>

#include "core/Files.h"
#include "core/GamePack.h"
#include "core/Log.h"
#include "core/SystemServices.h"

namespace bf {

namespace {

const char kChannel[] = "gamepack";
const char kGamePackName[] = "game.pack";

// Loose files are read only inside the game's folders: a path from data
// that is absolute or climbs out with ".." is treated as missing.
const char* MapLooseFile(const std::string& path, uint32_t* size) {
    if (!IsSafeRelativePath(path.c_str())) return nullptr;
    return static_cast<const char*>(MapFile(path.c_str(), size));
}

// Applies the same path rule as MapLooseFile, so a file that ReadFile would refuse is not reported
// as existing.
bool LooseFileExists(const std::string& path) {
    return IsSafeRelativePath(path.c_str()) && FileAccessA(path.c_str(), 0) == 0;
}

} // namespace

CVirtualFileSystem& CVirtualFileSystem::GetInstance() {
    static CVirtualFileSystem* instance = new CVirtualFileSystem;  // never destroyed
    return *instance;
}

CVirtualFileSystem::CVirtualFileSystem() : m_LanguageKnown(false), m_Prefetch(false) {
    m_Language[0] = 0;
    char language[64] = {};
    if (GetCurrentUserPreferredLanguage(language) && language[0]) {
        std::snprintf(m_Language, sizeof(m_Language), "%s", language);
        m_LanguageKnown = true;
        CLog::GetInstance().Print(kChannel, 1, "User preferred language: %s", m_Language);
    } else {
        CLog::GetInstance().Print(kChannel, 1, "GetCurrentUserPreferredLanguage() returned false");
    }
    // Comes last because Mount passes the language set above to the new pack. The result is
    // ignored: without a valid pack, reads fall through to loose files.
    Mount(kGamePackName);
}

CVirtualFileSystem::~CVirtualFileSystem() = default;

bool CVirtualFileSystem::Mount(const char* packPath) {
    if (!packPath) return false;
    // Packs are keyed by the exact path text, so mounting the same text again succeeds without
    // opening anything, while another spelling of it counts as a different pack.
    if (IsMounted(packPath)) return true;
    auto pack = std::make_unique<CGamePack>(packPath, m_Language, m_LanguageKnown);
    if (!pack->IsValid()) return false;
    if (m_Prefetch) pack->StartPrefetch();
    m_Packs.emplace(packPath, std::move(pack));
    return true;
}

// Hand back blocks read from this pack first: once it is gone no pack claims them, and FreeFile
// would pass them to UnmapFile.
void CVirtualFileSystem::Unmount(const char* packPath) {
    if (packPath) m_Packs.erase(packPath);
}

bool CVirtualFileSystem::IsMounted(const char* packPath) const {
    return packPath && m_Packs.count(packPath) != 0;
}

const char* CVirtualFileSystem::ReadFile(const char* path, uint32_t* size) {
    if (!path) return nullptr;
    uint32_t ignored = 0;
    // Gives the calls below a place to write the size even when the caller does not want it.
    if (!size) size = &ignored;
    for (const auto& entry : m_Packs) {
        if (const char* data = entry.second->ReadFile(path, size)) return data;
    }
    if (m_LanguageKnown) {
        if (const char* data = MapLooseFile(MakeLocalizedPath(m_Language, path), size)) return data;
    }
    return MapLooseFile(path, size);
}

void CVirtualFileSystem::FreeFile(const void* data) {
    if (!data) return;
    for (const auto& entry : m_Packs) {
        if (entry.second->Owns(data)) return;  // the pack keeps its mapping
    }
    UnmapFile(data);
}

uint32_t CVirtualFileSystem::GetFileSize(const void* data) const {
    if (!data) return 0;
    for (const auto& entry : m_Packs) {
        if (entry.second->Owns(data)) {
            // The size word stored just before the data (never before the
            // directory, so never outside the mapping).
            const auto* records = reinterpret_cast<const char*>(entry.second->GetRecords());
            if (static_cast<const char*>(data) < records + 4) return 0;
            uint32_t size;
            // Copied with memcpy because the word may lie at an address not aligned for uint32_t.
            std::memcpy(&size, static_cast<const char*>(data) - 4, sizeof(size));
            return size;
        }
    }
    return GetMappedSize(data);
}

bool CVirtualFileSystem::FileExists(const char* path) const {
    if (!path) return false;
    for (const auto& entry : m_Packs) {
        if (entry.second->Exists(path)) return true;
    }
    if (m_LanguageKnown && LooseFileExists(MakeLocalizedPath(m_Language, path))) return true;
    return LooseFileExists(path);
}

bool CVirtualFileSystem::LocalizedFileExists(const char* path) const {
    if (!path || !m_LanguageKnown) return false;
    for (const auto& entry : m_Packs) {
        if (entry.second->LocalizedExists(path)) return true;
    }
    return LooseFileExists(MakeLocalizedPath(m_Language, path));
}

// An offset of 0 counts as found. The result does not tell which pack it belongs to;
// OpenPackedFile returns the offset together with the right file.
int64_t CVirtualFileSystem::FindPackedFile(const char* path, uint32_t* size) const {
    for (const auto& entry : m_Packs) {
        const int64_t offset = entry.second->FindPackedFile(path, size);
        if (offset >= 0) return offset;
    }
    return -1;
}

FILE* CVirtualFileSystem::OpenPackedFile(const char* path, uint32_t* offset, uint32_t* size) const {
    for (const auto& entry : m_Packs) {
        // The first pack that has the entry decides: if opening it fails, later packs are not
        // tried.
        if (entry.second->Exists(path)) return entry.second->OpenFile(path, offset, size);
    }
    return nullptr;
}

void CVirtualFileSystem::EnumerateFiles(const char* text, EnumerateFilesCallback callback, void* context) const {
    if (!callback) return;
    // One mounted pack is enough to leave the disk out of the listing. Without packs, a null or
    // empty text lists nothing.
    if (m_Packs.empty()) {
        if (text && *text && IsSafeRelativePath(text)) EnumerateFolder(text, callback, context);
        return;
    }
    for (const auto& entry : m_Packs) entry.second->Enumerate(text, callback, context);
}

// Codes longer than 63 characters are cut to fit the buffer. Mounted packs are told here; later
// ones get the language from Mount.
void CVirtualFileSystem::SetLanguage(const char* code) {
    std::snprintf(m_Language, sizeof(m_Language), "%s", code ? code : "");
    m_LanguageKnown = true;
    for (const auto& entry : m_Packs) entry.second->SetLanguage(m_Language);
}

void CVirtualFileSystem::EnablePrefetch() {
    // Remembered so that Mount also starts the prefetch of packs added later.
    m_Prefetch = true;
    for (const auto& entry : m_Packs) entry.second->StartPrefetch();
}

} // namespace bf
