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

// Replacing a file safely: CreateTempBeside opens a new file in the target's
// folder for writing (returns its descriptor, -1 on failure);
// CommitTemp flushes the closed temporary file to disk and renames it over
// the target; DiscardTemp removes it. CommitTemp removes it on failure.
int CreateTempBeside(const std::string& target, std::string& tempPath);
bool CommitTemp(const std::string& tempPath, const std::string& target);
void DiscardTemp(const std::string& tempPath);

} // namespace platform
