#pragma once
// The one reader of game data: mounted packs first, then the current
// language's folder on disk ("!langs/<ll>/"), then the plain file on disk.
// Files come back whole as read-only memory that the caller hands back to
// FreeFile once it has parsed them.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace bf {

class CGamePack;

// Receives one path per enumerated file.
typedef void (*EnumerateFilesCallback)(void* context, const char* path);

class CVirtualFileSystem {
public:
    // Created on the first call, never destroyed.
    static CVirtualFileSystem& GetInstance();

    // Takes the user's interface language and mounts "game.pack".
    CVirtualFileSystem();
    ~CVirtualFileSystem();
    CVirtualFileSystem(const CVirtualFileSystem&) = delete;
    CVirtualFileSystem& operator=(const CVirtualFileSystem&) = delete;

    bool Mount(const char* packPath);
    void Unmount(const char* packPath);
    bool IsMounted(const char* packPath) const;

    // The whole file, read-only, or null when no source has it. The bytes
    // stay valid until FreeFile. size may be null.
    const char* ReadFile(const char* path, uint32_t* size = nullptr);
    void FreeFile(const void* data);
    // Size of a block returned by ReadFile; 0 for an unknown pointer.
    uint32_t GetFileSize(const void* data) const;

    bool FileExists(const char* path) const;
    bool LocalizedFileExists(const char* path) const;

    // Offset of the entry inside the first pack that has it (localised
    // entry first), or -1.
    int64_t FindPackedFile(const char* path, uint32_t* size) const;
    // The pack file holding the entry, opened "rb" and not yet positioned,
    // with the entry's offset and size; null when no pack has it.
    FILE* OpenPackedFile(const char* path, uint32_t* offset, uint32_t* size) const;

    // Without packs: every file directly inside the disk folder named by
    // text. With packs: every pack entry whose path starts with text (all
    // entries for an empty text).
    void EnumerateFiles(const char* text, EnumerateFilesCallback callback, void* context) const;

    void SetLanguage(const char* code);
    const char* GetLanguage() const { return m_Language; }
    bool IsLanguageKnown() const { return m_LanguageKnown; }

    // Starts the page-in thread of the mounted packs (and of later mounts).
    void EnablePrefetch();

private:
    std::map<std::string, std::unique_ptr<CGamePack>> m_Packs;
    char m_Language[64];
    bool m_LanguageKnown;
    bool m_Prefetch;
};

} // namespace bf
