#pragma once
// Paths, folders, file streams and read-only mapped files.
//
// Inside the program '/' separates path components; the functions below
// also accept '\' (it is turned into '/' before the disk sees a path).
// Missing paths are looked up again without regard to case
// (platform/FileSystem.h). Narrow paths are in the ANSI code page: UTF-8
// when valid, else Windows-1252.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bf {

// A wide path as the disk layer takes it: UTF-8 with '\' turned into '/'.
std::string ToDiskPath(const char16_t* path);
// The same for a narrow path in the ANSI code page.
std::string ToDiskPathA(const char* path);

// Capacity, terminator included, of the path buffers of CombinePath and
// AppendPath.
constexpr size_t kMaxPath = 260;
// Capacity, terminator included, of GetCurrentDir's buffer.
constexpr size_t kCurrentDirCapacity = 255;

// The '.' starting the extension of the last component, or the terminator
// when it has none.
const char16_t* FindExtension(const char16_t* path);
// Start of the last component (a trailing separator stays with it).
const char16_t* FindFileName(const char16_t* path);
// True when a file or folder exists at path.
bool PathExists(const char16_t* path);
bool FileExistsW(const std::u16string& path);

// Joins folder and file with exactly one '/' (a file starting with a
// separator replaces the folder). destination may be folder itself. Null,
// with destination emptied, when the result does not fit capacity.
char16_t* CombinePath(char16_t* destination, const char16_t* folder, const char16_t* file,
                      size_t capacity = kMaxPath);
// The same join without a length limit.
std::u16string CombinePaths(const std::u16string& folder, const std::u16string& name);
// False only for a path starting with a separator.
bool IsRelativePath(const char16_t* path);
// Appends more to buffer as CombinePath does; false, buffer unchanged, when
// the result does not fit capacity.
bool AppendPath(char16_t* buffer, const char16_t* more, size_t capacity = kMaxPath);

// The current folder; false when it does not fit capacity.
bool GetCurrentDir(char16_t* buffer, size_t capacity = kCurrentDirCapacity);
bool SetCurrentDir(const char16_t* path);
// Creates the folder with every missing parent. True only when something
// was created: an existing folder gives false.
bool CreateDirectoryTree(const char16_t* path);

// Cuts the last component off a path in place. Scanning back from the last
// character to the second, the first separator that has a non-separator
// after it ends the path (true); a trailing separator gives false and leaves
// the path alone. Without such a separator the path becomes empty (true).
// Paths shorter than two characters give false.
bool RemoveLastPathComponent(char16_t* path);

// Appends to list the folder part of pattern joined with the name of every
// entry matching it ('*' and '?', any case; folders included), in the order
// the disk lists them. Paths use '/'.
void FindFiles(std::vector<std::u16string>& list, const char16_t* pattern);
void FindFilesW(std::vector<std::u16string>& list, const char16_t* pattern);

typedef void (*EnumerateFolderCallback)(void* context, const char* path);
// Calls back with folder + '/' + name for every file (not folder) directly
// inside folder; nothing for an empty folder text.
void EnumerateFolder(const char* folder, EnumerateFolderCallback callback, void* context);

// stdio streams; a 't' in the mode is ignored. Null on failure.
FILE* OpenFileW(const char16_t* path, const char16_t* mode);
FILE* OpenFileW(const char16_t* path, const char* mode);
FILE* OpenFileA(const char* path, const char* mode);
// 0 when accessible: mode 0 existence, 2 write, 4 read, 6 both; else -1.
int FileAccessW(const char16_t* path, int mode);
int FileAccessA(const char* path, int mode);
// Deletes a file; folders are refused.
bool RemoveFile(const char16_t* path);

// Replaces the file at path (a disk path) with bytes safely: a temporary
// file beside it, synced, renamed over it, the folder synced
// (platform::SafeFileWriter). With a backup suffix the previous file stays
// as path + suffix. False, with the reason in error when given, when the old
// file stays.
bool WriteFileSafely(const std::string& path, const std::string& bytes, const char* backupSuffix = nullptr,
                     std::string* error = nullptr);

// Maps a whole file read-only into one of 256 slots and returns the bytes,
// or null when the file is missing, empty, 4 GiB or larger, or every slot is
// taken. size, when given, receives the size. Safe from any thread.
const void* MapFileReadOnly(const char16_t* path, uint32_t* size = nullptr);
const void* MapFile(const char* path, uint32_t* size = nullptr);
// Releases the slot whose view starts at view; nothing for other pointers.
void UnmapFile(const void* view);
// Size recorded for the view, 0 for a pointer that is not a view start.
uint32_t GetMappedSize(const void* view);

// Guard for paths that come from data: true when relative (after '\' became
// '/') is non-empty, not absolute and has no ".." component.
bool IsSafeRelativePath(const char* relative);
bool IsSafeRelativePath(const char16_t* relative);
// Joins a safe relative path from data onto base with one '/' and '\'
// turned into '/'; false, out untouched, for an unsafe one.
bool JoinDataPath(const std::string& base, const char* relative, std::string& out);
bool JoinDataPath(const std::u16string& base, const char16_t* relative, std::u16string& out);

} // namespace bf
