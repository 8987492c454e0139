#pragma once
// Thin POSIX file layer. Paths are UTF-8 with '/' as the separator. A path
// that does not exist as written is looked up again with every component
// matched without regard to (ASCII) case, so data written for a
// case-insensitive disk still finds its files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The existing path that path names: itself when it exists as written,
// otherwise, in each folder, the name that matches the component without
// regard to ASCII case (the first in byte order when several do). False
// when some component has no match.
bool ResolvePath(const std::string& path, std::string& resolved);

// Path to use when creating path: the existing entry when there is one (in
// any case), otherwise the resolved parent folder joined with the last
// component as written; the path itself when the parent does not exist.
std::string ResolveForCreate(const std::string& path);

// fopen with the lookup above. Modes starting with 'r' need an existing
// file; others create through ResolveForCreate. A 't' (text mode) in the
// mode is dropped.
FILE* OpenFile(const std::string& path, const char* mode);

struct FileStat {
    uint64_t m_Size = 0;
    bool m_IsDirectory = false;
};
bool StatPath(const std::string& path, FileStat& out);
bool PathExists(const std::string& path);

// Access test: mode 0 existence, bit 2 write, bit 4 read (other bits are
// refused). 0 when accessible, -1 otherwise.
int Access(const std::string& path, int mode);

// Deletes a file (not a folder).
bool RemoveFile(const std::string& path);

enum class MakeDirResult { Created, AlreadyExists, Failed };
// Creates the folder and every missing parent with default rights.
MakeDirResult MakeDirectoryTree(const std::string& path);

bool GetWorkingDirectory(std::string& out);
bool SetWorkingDirectory(const std::string& path);

// Windows-style wildcard match: '*' any run, '?' one character, ASCII
// letters compared without case; "*.*" matches every name.
bool WildcardMatch(const char* pattern, const char* name);

struct DirEntry {
    std::string m_Name;
    bool m_IsDirectory = false;
};
// Entries of the folder part of pattern whose names match its last
// component, in the order the folder lists them; "." and ".." are skipped.
// A pattern without '/' searches the current folder. False when the folder
// cannot be opened.
bool FindEntries(const std::string& pattern, std::vector<DirEntry>& out);

// Read-only private mapping of a whole file. Null when the file is missing,
// empty or cannot be mapped; length receives the mapped size.
const void* MapReadOnly(const std::string& path, uint64_t* length);
void Unmap(const void* view, uint64_t length);

// Writes one kept file (a save, a profile, the settings, a compiled dump) so
// that a crash, a power cut or a full disk never leaves it half-written or
// lost: the bytes go to a temporary file beside the target
// ("<target>.tmp<pid>_<n>"), which is synced
// and renamed over the target, and the folder is synced so that the rename
// itself is on disk. The target keeps the name it has on disk in any case.
//
// With a backup suffix, the file the target held before stays as target +
// suffix, byte for byte: a hard link to it is renamed over the old backup
// (no extra space), or a copy where the file system has no links. A missing
// target leaves the old backup alone.
//
// Every failure keeps the old file (and backup), removes the temporary file,
// logs the file and the reason, and leaves the reason in Error() for the
// caller to show. An existing target that is not a regular file is refused.
// Main thread or any one thread per object.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::string& target);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Appends bytes to the temporary file; false (and failed) on an error.
    bool Write(const void* data, size_t size);
    // Syncs, keeps the backup when asked, renames and syncs the folder; true
    // when the target now holds what was written.
    bool Commit(const char* backupSuffix = nullptr);
    // Drops what was written (the target stays as it was).
    void Discard();

    bool Failed() const { return !m_Error.empty(); }
    // "<what failed>: <system reason>", empty while nothing failed.
    const std::string& Error() const { return m_Error; }
    // The path written, as it is named on disk.
    const std::string& Target() const { return m_Target; }

private:
    bool Fail(const char* step, int error);
    bool KeepBackup(const std::string& backup);

    std::string m_Target;
    std::string m_TempPath;
    int m_Descriptor = -1;
    std::string m_Error;
};

// SafeFileWriter in one call. error, when given, receives the reason of a
// failure.
bool WriteFileSafely(const std::string& path, const void* data, size_t size, const char* backupSuffix = nullptr,
                     std::string* error = nullptr);

// Copies source over target through SafeFileWriter; a failure leaves the
// target as it was. False when source is missing or not a regular file.
bool CopyFileSafely(const std::string& source, const std::string& target, std::string* error = nullptr);

// Removes, in folder (not below it), the temporary files CreateTempBeside
// left ("*.tmp<pid>_<n>", regular files only) whose writing process no
// longer runs; each removal is logged. Returns how many went.
int RemoveStaleTemporaries(const std::string& folder);

// An exclusive lock on a file in a folder, held until released or the
// process ends (flock: a crashed holder frees it). Null and already = true
// when another process (or handle) holds it; null and already = false
// (logged) when it cannot be made.
using FolderLockHandle = struct FolderLockTag*;
FolderLockHandle LockFolder(const std::string& folder, const std::string& fileName, bool& already);
void UnlockFolder(FolderLockHandle lock);

} // namespace platform
