#include "platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return a[i] == '\0' && i == b.size();
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Splits a path into its non-empty components; root receives "/" for an
// absolute path and "" otherwise.
std::vector<std::string> SplitPath(const std::string& path, std::string& root) {
    root = (!path.empty() && path[0] == '/') ? "/" : "";
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        if (end > i) parts.push_back(path.substr(i, end - i));
        i = end + 1;
    }
    return parts;
}

// Extends an existing folder path by one component: the exact name when it
// exists, else the entry matching it without regard to case.
bool StepComponent(const std::string& folder, const std::string& component, std::string& out) {
    std::string exact = Join(folder, component);
    if (component == "." || component == ".." || Exists(exact)) {
        out = exact;
        return true;
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    // Of several names that differ only in case, the first in byte order,
    // whatever order the folder lists them in (the pack's rule too).
    std::string best;
    bool found = false;
    while (dirent* entry = ::readdir(dir)) {
        if (EqualNoCase(entry->d_name, component) && (!found || std::strcmp(entry->d_name, best.c_str()) < 0)) {
            best = entry->d_name;
            found = true;
        }
    }
    ::closedir(dir);
    if (found)
        out = Join(folder, best);
    return found;
}

// Points past the UTF-8 character at p (a stray continuation byte counts as
// one character).
const char* NextChar(const char* p) {
    ++p;
    while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
    return p;
}

bool IsDirectoryEntry(const std::string& folder, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) return false;
    struct stat st;
    return ::stat(Join(folder, entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool ResolvePath(const std::string& path, std::string& resolved) {
    if (path.empty()) return false;
    if (Exists(path)) {
        resolved = path;
        return true;
    }
    std::string current;
    std::vector<std::string> parts = SplitPath(path, current);
    if (parts.empty()) return false;
    for (const std::string& part : parts) {
        std::string next;
        if (!StepComponent(current, part, next)) return false;
        current = next;
    }
    resolved = current;
    return true;
}

std::string ResolveForCreate(const std::string& path) {
    std::string resolved;
    if (ResolvePath(path, resolved)) return resolved;
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return path;
    std::string folder;
    if (!ResolvePath(path.substr(0, slash), folder)) return path;
    return Join(folder, path.substr(slash + 1));
}

FILE* OpenFile(const std::string& path, const char* mode) {
    if (path.empty() || !mode || !*mode) return nullptr;
    std::string cleanMode;
    for (const char* m = mode; *m; ++m) {
        if (*m != 't') cleanMode += *m;
    }
    std::string target;
    if (cleanMode[0] == 'r') {
        if (!ResolvePath(path, target)) return nullptr;
    } else {
        target = ResolveForCreate(path);
    }
    return std::fopen(target.c_str(), cleanMode.c_str());
}

bool StatPath(const std::string& path, FileStat& out) {
    std::string resolved;
    struct stat st;
    if (!ResolvePath(path, resolved) || ::stat(resolved.c_str(), &st) != 0) return false;
    out.m_Size = static_cast<uint64_t>(st.st_size);
    out.m_IsDirectory = S_ISDIR(st.st_mode);
    return true;
}

bool PathExists(const std::string& path) {
    std::string resolved;
    return ResolvePath(path, resolved);
}

int Access(const std::string& path, int mode) {
    if (mode & ~6) return -1;
    int how = F_OK;
    if (mode & 2) how |= W_OK;
    if (mode & 4) how |= R_OK;
    std::string resolved;
    if (!ResolvePath(path, resolved)) return -1;
    return ::access(resolved.c_str(), how) == 0 ? 0 : -1;
}

bool RemoveFile(const std::string& path) {
    std::string resolved;
    struct stat st;
    if (!ResolvePath(path, resolved) || ::stat(resolved.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return false;
    }
    return ::unlink(resolved.c_str()) == 0;
}

MakeDirResult MakeDirectoryTree(const std::string& path) {
    std::string current;
    std::vector<std::string> parts = SplitPath(path, current);
    if (parts.empty()) return MakeDirResult::Failed;
    bool created = false;
    for (const std::string& part : parts) {
        std::string next;
        if (!created && StepComponent(current, part, next)) {
            current = next;
            continue;
        }
        next = Join(current, part);
        if (::mkdir(next.c_str(), 0777) != 0 && errno != EEXIST) return MakeDirResult::Failed;
        created = true;
        current = next;
    }
    struct stat st;
    if (::stat(current.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return MakeDirResult::Failed;
    return created ? MakeDirResult::Created : MakeDirResult::AlreadyExists;
}

bool GetWorkingDirectory(std::string& out) {
    std::vector<char> buffer(256);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            out = buffer.data();
            return true;
        }
        if (errno != ERANGE || buffer.size() > (1u << 20)) return false;
        buffer.resize(buffer.size() * 2);
    }
}

bool SetWorkingDirectory(const std::string& path) {
    std::string resolved;
    return ResolvePath(path, resolved) && ::chdir(resolved.c_str()) == 0;
}

bool WildcardMatch(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    if (pattern[0] == '*' && pattern[1] == '.' && pattern[2] == '*' && pattern[3] == '\0') return true;
    const char* p = pattern;
    const char* n = name;
    const char* starPattern = nullptr; // just after the last '*' seen
    const char* starName = nullptr;    // where that '*' began matching
    while (*n) {
        if (*p == '*') {
            starPattern = ++p;
            starName = n;
            continue;
        }
        if (*p == '?') {
            ++p;
            n = NextChar(n);
            continue;
        }
        if (*p && LowerAscii(*p) == LowerAscii(*n)) {
            ++p;
            ++n;
            continue;
        }
        if (!starPattern) return false;
        // Let the last '*' take one more character and retry.
        p = starPattern;
        starName = NextChar(starName);
        n = starName;
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

bool FindEntries(const std::string& pattern, std::vector<DirEntry>& out) {
    size_t slash = pattern.find_last_of('/');
    std::string folder;
    std::string namePattern;
    if (slash == std::string::npos) {
        folder = ".";
        namePattern = pattern;
    } else {
        folder = slash == 0 ? "/" : pattern.substr(0, slash);
        namePattern = pattern.substr(slash + 1);
    }
    std::string resolved;
    if (!ResolvePath(folder, resolved)) return false;
    DIR* dir = ::opendir(resolved.c_str());
    if (!dir) return false;
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        if (!WildcardMatch(namePattern.c_str(), name)) continue;
        DirEntry found;
        found.m_Name = name;
        found.m_IsDirectory = IsDirectoryEntry(resolved, entry);
        out.push_back(std::move(found));
    }
    ::closedir(dir);
    return true;
}

const void* MapReadOnly(const std::string& path, uint64_t* length) {
    std::string resolved;
    if (!ResolvePath(path, resolved)) return nullptr;
    int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    void* view = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        view = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    // The mapping keeps the file open on its own.
    ::close(fd);
    if (view == MAP_FAILED) return nullptr;
    if (length) *length = static_cast<uint64_t>(st.st_size);
    return view;
}

void Unmap(const void* view, uint64_t length) {
    if (view) ::munmap(const_cast<void*>(view), static_cast<size_t>(length));
}

int CreateTempBeside(const std::string& target, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = target + ".tmp" + std::to_string(::getpid()) + "_" +
                                std::to_string(counter.fetch_add(1));
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            tempPath = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool CommitTemp(const std::string& tempPath, const std::string& target) {
    int fd = ::open(tempPath.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok && ::rename(tempPath.c_str(), target.c_str()) == 0) return true;
    ::unlink(tempPath.c_str());
    return false;
}

void DiscardTemp(const std::string& tempPath) {
    ::unlink(tempPath.c_str());
}

} // namespace platform
