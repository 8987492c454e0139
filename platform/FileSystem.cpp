/*
 * Looks up, opens, lists, maps and locks files through POSIX calls, tolerating names whose ASCII
 * case differs from the disk. Paths given to the public lookup and open calls go through
 * ResolvePath, which walks them component by component when the exact spelling is absent. Saving
 * runs in a fixed order: write a temporary file, sync it, optionally link the old file as a
 * backup, rename, then sync the folder. The steps of a save ask the test hooks first, so tests can
 * inject an error or end the program there. Temporary names carry the process id, which is how a
 * later run recognises leftovers.
 */
#include "platform/FileSystem.h"

#include "platform/TestHooks.h"
#include "platform/WindowLog.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Bytes outside A to Z come back unchanged, so the bytes of a multi-byte UTF-8 character are
// compared exactly.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    // Both strings must end together: "save" against "saves" leaves the loop at i = 4 with one
    // letter over and does not match.
    return a[i] == '\0' && i == b.size();
}

bool Exists(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link whose target is gone counts as missing, as does a
    // path that stat fails on for another reason.
    return ::stat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, const std::string& name) {
    // An empty folder stands for the start of a relative path; adding a slash here would turn it
    // into an absolute one.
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
        // Empty pieces from doubled or trailing slashes are dropped: "/a//b/" gives root "/" and
        // the parts "a" and "b".
        if (end > i) parts.push_back(path.substr(i, end - i));
        i = end + 1;
    }
    return parts;
}

// Extends an existing folder path by one component: the exact name when it
// exists, else the entry matching it without regard to case.
bool StepComponent(const std::string& folder, const std::string& component, std::string& out) {
    std::string exact = Join(folder, component);
    // The exact name wins over other spellings and saves reading the folder. "." and ".." are
    // joined without a check, so a problem with them shows up in a later step or in the caller's
    // system call.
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
        // Byte order puts capitals first, so with "Save" and "SAVE" both present a request for
        // "save" gets "SAVE" on every run.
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
    // The first step is unconditional, so p must not be at the terminator. For the bytes C3 A9 it
    // lands on A9, which the loop skips as a continuation byte; the terminator is not one, so the
    // loop stops there.
    ++p;
    while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
    return p;
}

bool IsDirectoryEntry(const std::string& folder, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    // The listing usually gives the type without another system call. Links and unknown types fall
    // through to stat, which follows the link, so a link to a folder counts as a folder.
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) return false;
    struct stat st;
    return ::stat(Join(folder, entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}


const char* const kChannel = "files";

// Counts the operation for the fault tests; false (errno set) when it is to
// fail. A fault that ends the program ends it here.
bool Allowed(const char* operation, const std::string& path)
{
    // Callers treat a false result like a failed system call and read errno for the reason, so the
    // injected error has to be placed there.
    const testhooks::FileFault fault = testhooks::FileOperation(operation, path);
    if (fault.kill)
        testhooks::Die();
    if (fault.error != 0) {
        errno = fault.error;
        return false;
    }
    return true;
}

// Opens path without blocking (a FIFO or a device under a kept file's name
// must not hang the program) and keeps only a regular file: anything else is
// refused (logged, errno EINVAL). The descriptor blocks again once open.
int OpenRegular(const std::string& path, int flags, mode_t mode = 0666)
{
    if (!Allowed("open", path))
        return -1;
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
        return -1;
    struct stat st;
    // The check is made on the open descriptor and not on the path, so the file examined is the
    // very file that will be used, even if the name is changed meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        LogLine(kChannel, 3, "%s is not a regular file (%s); it is not used", path.c_str(),
                folder ? "a folder" : "a pipe, device or socket");
        // Set after the close and the log call, since either may overwrite errno.
        errno = EINVAL;
        return -1;
    }
    // The current flags are read first so that clearing O_NONBLOCK leaves others such as O_APPEND
    // in place.
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

// Writes all bytes, retrying short writes; false with errno on an error.
bool WriteAllTo(int fd, const std::string& path, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // The hook is asked on each pass, so a short write counts as more than one operation. If
        // 60 of 100 bytes are taken, the next pass asks again with size 40.
        const testhooks::FileFault fault = testhooks::FileOperation("write", path, size);
        if (fault.kill) {
            // Half the bytes reach the disk, as when the power goes mid-write.
            if (::write(fd, bytes, size / 2) < 0) {
            }
            testhooks::Die();
        }
        if (fault.error != 0) {
            errno = fault.error;
            return false;
        }
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that makes no progress would loop forever and leaves no errno of its own, so it
        // is reported as an input/output error.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    // "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can be opened as a
    // folder in all three cases.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Syncs the folder so that a rename in it survives a power cut. File
// systems that cannot sync a folder (EINVAL) count as synced.
bool SyncFolder(const std::string& folder)
{
    if (!Allowed("syncfolder", folder + "/"))
        return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    // Saved because close may change errno, which Commit prints when the sync fails.
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// Gives up the descriptor on success and failure alike, so the caller must not close it again.
// When both steps fail, the sync error is the one reported. errno has a meaning here only when the
// result is false.
bool SyncAndClose(int fd, const std::string& path)
{
    bool ok = Allowed("sync", path) && ::fsync(fd) == 0;
    int error = errno;
    // An injected close failure still closes the descriptor for real, so a fault test does not
    // leak it.
    if (!Allowed("close", path)) {
        ok = false;
        error = errno;
        ::close(fd);
    } else if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    errno = error;
    return ok;
}

bool RenameChecked(const std::string& from, const std::string& to)
{
    // The hook is told the destination, so a fault is aimed at the final name and not at the
    // temporary one, which varies from run to run.
    return Allowed("rename", to) && ::rename(from.c_str(), to.c_str()) == 0;
}

bool UnlinkChecked(const std::string& path)
{
    return Allowed("remove", path) && ::unlink(path.c_str()) == 0;
}

// Tells apart the temporary files of one process, while the process id in the name separates
// processes. It is atomic because writers on different threads may draw numbers at once.
std::atomic<unsigned> g_TempCounter{0};

// A fresh name beside target for a temporary file.
std::string TempName(const std::string& target)
{
    // Process 412 drawing number 2 for "save.dat" gets "save.dat.tmp412_2". TemporaryWriter parses
    // this form, so the two must be changed together.
    return target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(g_TempCounter.fetch_add(1));
}

// Opens a new file beside target for writing; its descriptor, -1 (errno
// set) on failure.
int CreateTempBeside(const std::string& target, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = TempName(target);
        if (!Allowed("create", candidate)) return -1;
        // O_EXCL makes the open fail when the name is taken, even by a symbolic link, so an
        // existing file is never written into.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            tempPath = candidate;
            return fd;
        }
        // A taken name is worth another try with the next number; other errors would just repeat.
        // After 100 taken names errno is still EEXIST for the caller.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Copies the open regular file in into a new temporary file beside target;
// true with its path in tempPath.
bool CopyToTemp(int in, const std::string& target, std::string& tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = TempName(target);
        if (!Allowed("create", candidate))
            return false;
        const int out = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        char buffer[65536];
        // The copy starts at the beginning wherever the descriptor's offset stands.
        bool ok = ::lseek(in, 0, SEEK_SET) == 0;
        while (ok) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // Zero means the end of the file and a complete copy; a negative count is a read
                // error, whose errno is picked up after the loop.
                ok = n == 0;
                break;
            }
            ok = WriteAllTo(out, candidate, buffer, static_cast<size_t>(n));
        }
        int error = errno;
        // Runs even after a failed copy because it also closes the file. Its error is used only
        // when the copy itself went well, so the first cause is the one reported.
        if (!SyncAndClose(out, candidate) && ok) {
            ok = false;
            error = errno;
        }
        if (!ok) {
            ::unlink(candidate.c_str());
            errno = error;
            return false;
        }
        tempPath = candidate;
        return true;
    }
    errno = EEXIST;
    return false;
}

} // namespace

bool ResolvePath(const std::string& path, std::string& resolved) {
    if (path.empty()) return false;
    // The path as written is tried whole first, so correctly spelled paths cost one stat and keep
    // their exact text.
    if (Exists(path)) {
        resolved = path;
        return true;
    }
    std::string current;
    std::vector<std::string> parts = SplitPath(path, current);
    if (parts.empty()) return false;
    // Each step searches inside the name found by the step before: "Data/SAVE.dat" becomes "data"
    // and then "data/save.dat". The choice for a component is final; if a later one has no match
    // there, sibling folders that differ in case are not tried.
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
    // Without a parent to look up, or with the root as parent, no folder name needs its case
    // corrected.
    if (slash == std::string::npos || slash == 0) return path;
    std::string folder;
    // With the parent missing too, the path goes back as written and the caller's open then
    // reports the error.
    if (!ResolvePath(path.substr(0, slash), folder)) return path;
    return Join(folder, path.substr(slash + 1));
}

FILE* OpenFile(const std::string& path, const char* mode) {
    if (path.empty() || !mode || !*mode) return nullptr;
    std::string cleanMode;
    for (const char* m = mode; *m; ++m) {
        if (*m != 't') cleanMode += *m;
    }
    // Mode "w+bt" has become "w+b" by now, which gives O_RDWR and O_CREAT below.
    const bool plus = cleanMode.find('+') != std::string::npos;
    int flags = 0;
    switch (cleanMode[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT; break;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
    }
    if (cleanMode.find('x') != std::string::npos) flags |= O_EXCL;
    std::string target;
    if (cleanMode[0] == 'r') {
        if (!ResolvePath(path, target)) {
            // The lookup gives no dependable errno, since its last system call may have been an
            // unrelated one, so the reason is set here.
            errno = ENOENT;
            return nullptr;
        }
    } else {
        target = ResolveForCreate(path);
    }
    // Truncation waits until the file is known to be a regular one.
    const int fd = OpenRegular(target, flags);
    if (fd < 0) return nullptr;
    if (cleanMode[0] == 'w' && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    // The 'x' was already honoured by O_EXCL when the file was opened; the rest of the mode
    // describes the stream.
    std::string fdMode;
    for (char c : cleanMode)
        if (c != 'x') fdMode += c;
    FILE* file = ::fdopen(fd, fdMode.c_str());
    // On success the stream owns the descriptor and fclose closes it; on failure it still belongs
    // to this function.
    if (!file) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

bool StatPath(const std::string& path, FileStat& out) {
    std::string resolved;
    struct stat st;
    // On failure out is left untouched.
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
    // 6 is the write bit 2 plus the read bit 4, so mode 1 or 8 is refused before the disk is
    // looked at.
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
    // stat follows links, so a link to a folder is refused, while for a link to a file the unlink
    // removes the link and leaves the file it points to.
    if (!ResolvePath(path, resolved) || ::stat(resolved.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return false;
    }
    return UnlinkChecked(resolved);
}

MakeDirResult MakeDirectoryTree(const std::string& path) {
    std::string current;
    std::vector<std::string> parts = SplitPath(path, current);
    if (parts.empty()) return MakeDirResult::Failed;
    bool created = false;
    for (const std::string& part : parts) {
        std::string next;
        // Existing parents are matched in any case until the first one has to be made. Below a new
        // folder nothing older can match, so the rest are made as written: "Saves/slot1" beside an
        // existing "saves" creates "saves/slot1".
        if (!created && StepComponent(current, part, next)) {
            current = next;
            continue;
        }
        next = Join(current, part);
        if (!Allowed("mkdir", next + "/")) return MakeDirResult::Failed;
        // EEXIST is accepted because another process may create the folder between the lookup and
        // this call. Folders made before a failure stay.
        if (::mkdir(next.c_str(), 0777) != 0 && errno != EEXIST) return MakeDirResult::Failed;
        created = true;
        current = next;
    }
    struct stat st;
    // The lookup accepts entries of any type, so a plain file in the last place is caught here.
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
        // The buffer doubles from 256 bytes while getcwd reports it as too small. At 1 MiB it may
        // still double once, so 2 MiB is the last size tried.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return false;
        buffer.resize(buffer.size() * 2);
    }
}

// Changes the meaning of relative paths for the whole process, including the target and temporary
// names a live SafeFileWriter holds if it was given a relative path.
bool SetWorkingDirectory(const std::string& path) {
    std::string resolved;
    return ResolvePath(path, resolved) && ::chdir(resolved.c_str()) == 0;
}

bool WildcardMatch(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    // Without this case "*.*" would demand a dot and miss a name such as "README".
    if (pattern[0] == '*' && pattern[1] == '.' && pattern[2] == '*' && pattern[3] == '\0') return true;
    const char* p = pattern;
    const char* n = name;
    const char* starPattern = nullptr; // just after the last '*' seen
    const char* starName = nullptr;    // where that '*' began matching
    while (*n) {
        // The star first takes nothing, and its position is remembered for retries. A later star
        // replaces an earlier one, so only the last needs to be backed up to, without recursion.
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
        // For "*.sav" against "a.b.sav" the star grows over "a", "a." and "a.b" until ".sav" fits
        // the rest. It grows by whole UTF-8 characters, so a retry does not begin inside one.
        starName = NextChar(starName);
        n = starName;
    }
    while (*p == '*') ++p;
    // Trailing stars may match nothing, but other pattern characters left over mean the name was
    // too short.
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
        // A pattern ending in '/' leaves this empty, which matches no entry, so the call succeeds
        // and adds nothing.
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
        // Entries are added to what out already holds; it is not cleared first.
        out.push_back(std::move(found));
    }
    ::closedir(dir);
    return true;
}

const void* MapReadOnly(const std::string& path, uint64_t* length) {
    std::string resolved;
    if (!ResolvePath(path, resolved)) return nullptr;
    const int fd = OpenRegular(resolved, O_RDONLY);
    if (fd < 0) return nullptr;
    struct stat st;
    void* view = MAP_FAILED;
    // mmap refuses a length of zero, so an empty file keeps MAP_FAILED and ends as null.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        view = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    // The mapping keeps the file open on its own.
    ::close(fd);
    if (view == MAP_FAILED) return nullptr;
    if (length) *length = static_cast<uint64_t>(st.st_size);
    return view;
}

// The length must be the one MapReadOnly reported for this view, since munmap needs it to release
// the whole range.
void Unmap(const void* view, uint64_t length) {
    if (view) ::munmap(const_cast<void*>(view), static_cast<size_t>(length));
}

// --- SafeFileWriter --------------------------------------------------------

SafeFileWriter::SafeFileWriter(const std::string& target) : m_Target(ResolveForCreate(target)) {
    m_Descriptor = CreateTempBeside(m_Target, m_TempPath);
    // A constructor cannot return the failure, so it is kept in m_Error; Write and Commit then
    // return false, and the caller may also ask Failed().
    if (m_Descriptor < 0) Fail("cannot create a file beside it", errno);
}

SafeFileWriter::~SafeFileWriter() {
    Discard();
}

// May be called repeatedly, as the descriptor and the name are reset once dealt with. After a
// successful Commit both are already cleared, so the destructor does not touch the new target. It
// sets no error, so Failed() can be false on a discarded writer.
void SafeFileWriter::Discard() {
    if (m_Descriptor >= 0) ::close(m_Descriptor);
    m_Descriptor = -1;
    if (!m_TempPath.empty()) ::unlink(m_TempPath.c_str());
    m_TempPath.clear();
}

bool SafeFileWriter::Fail(const char* step, int error) {
    // The first reason is kept and logged, and later ones do not replace it. The result is always
    // false so that callers can return it directly.
    if (m_Error.empty()) {
        m_Error = std::string(step) + ": " + std::strerror(error ? error : EIO);
        LogLine(kChannel, 3, "cannot save %s: %s", m_Target.c_str(), m_Error.c_str());
    }
    Discard();
    return false;
}

bool SafeFileWriter::Write(const void* data, size_t size) {
    // The descriptor is also -1 after Commit or Discard, so a finished writer refuses more data
    // without recording an error.
    if (Failed() || m_Descriptor < 0) return false;
    if (size == 0) return true;
    if (!WriteAllTo(m_Descriptor, m_TempPath, data, size)) return Fail("cannot write", errno);
    return true;
}

bool SafeFileWriter::KeepBackup(const std::string& backup) {
    struct stat st;
    // lstat looks at the name itself, so a target that is a symbolic link fails the regular-file
    // check below and is not followed.
    if (::lstat(m_Target.c_str(), &st) != 0) {
        if (errno == ENOENT) return true; // nothing to keep yet
        return Fail("cannot look at it", errno);
    }
    if (!S_ISREG(st.st_mode)) return Fail("it is not a regular file", S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // A second name for the old file, then renamed over the old backup: the
    // backup is replaced in one step and costs no space.
    std::string linkPath;
    int error = 0;
    for (int attempt = 0; attempt < 100 && linkPath.empty(); ++attempt) {
        std::string candidate = TempName(backup);
        if (!Allowed("link", candidate)) {
            error = errno;
            break;
        }
        // The link shares the old file's data. That works as a backup because Commit replaces the
        // target by a rename and does not write into it, so the old bytes stay intact under the
        // second name.
        if (::link(m_Target.c_str(), candidate.c_str()) == 0) {
            linkPath = candidate;
            break;
        }
        error = errno;
        if (error != EEXIST) break;
    }
    if (linkPath.empty()) {
        // File systems without links get a copy.
        if (error != EPERM && error != EOPNOTSUPP && error != EXDEV && error != EMLINK && error != ENOSYS)
            return Fail("cannot keep its backup", error);
        const int in = OpenRegular(m_Target, O_RDONLY);
        if (in < 0) return Fail("cannot read it to keep its backup", errno);
        const bool copied = CopyToTemp(in, backup, linkPath);
        // Saved before the close below, which may change errno.
        error = errno;
        ::close(in);
        if (!copied) return Fail("cannot copy its backup", error);
    }
    if (!RenameChecked(linkPath, backup)) {
        error = errno;
        ::unlink(linkPath.c_str());
        return Fail("cannot keep its backup", error);
    }
    // When the backup already was the same file, rename leaves both names.
    ::unlink(linkPath.c_str());
    return true;
}

bool SafeFileWriter::Commit(const char* backupSuffix) {
    if (Failed() || m_Descriptor < 0) return false;
    const int fd = m_Descriptor;
    // Cleared before the call because SyncAndClose closes the descriptor even when it fails;
    // otherwise Fail would reach Discard, which would close the same number again.
    m_Descriptor = -1;
    // The bytes must be on disk before the rename; in the other order a power cut could leave the
    // target's name on an incomplete file.
    if (!SyncAndClose(fd, m_TempPath)) return Fail("cannot write it to disk", errno);
    // With "profile.dat" and ".bak" the old file is kept as "profile.dat.bak". KeepBackup has
    // already recorded the reason and dropped the temporary file when it returns false.
    if (backupSuffix && *backupSuffix && !KeepBackup(m_Target + backupSuffix)) return false;
    struct stat st;
    if (::lstat(m_Target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail("cannot replace it", EISDIR);
    if (!RenameChecked(m_TempPath, m_Target)) return Fail("cannot replace it", errno);
    // The temporary name no longer exists after the rename, so Discard must have nothing left to
    // unlink.
    m_TempPath.clear();
    // The target already holds the new file at this point, so a failed folder sync is logged as a
    // lesser problem and the commit still succeeds.
    if (!SyncFolder(FolderOf(m_Target)))
        LogLine(kChannel, 2, "the folder of %s could not be synced: %s", m_Target.c_str(), std::strerror(errno));
    return true;
}

bool WriteFileSafely(const std::string& path, const void* data, size_t size, const char* backupSuffix,
                     std::string* error) {
    SafeFileWriter writer(path);
    // A failed write skips the commit. A size of 0 passes through Write and commits an empty file.
    const bool ok = writer.Write(data, size) && writer.Commit(backupSuffix);
    if (!ok && error) *error = writer.Error();
    return ok;
}

bool CopyFileSafely(const std::string& source, const std::string& target, std::string* error) {
    std::string resolved;
    // The source is opened before the writer exists, so a missing source creates nothing beside
    // the target.
    const int in = ResolvePath(source, resolved) ? OpenRegular(resolved, O_RDONLY) : -1;
    if (in < 0) {
        if (error) *error = std::string("cannot read ") + source + ": " + std::strerror(errno ? errno : ENOENT);
        return false;
    }
    SafeFileWriter writer(target);
    char buffer[65536];
    bool ok = !writer.Failed();
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (error) *error = std::string("cannot read ") + source + ": " + std::strerror(errno);
            ::close(in);
            // Leaving here destroys the writer uncommitted, which removes its temporary file and
            // keeps the old target.
            return false;
        }
        if (n == 0) break;
        ok = writer.Write(buffer, static_cast<size_t>(n));
    }
    ::close(in);
    ok = ok && writer.Commit();
    if (!ok && error) *error = writer.Error();
    return ok;
}

// --- Stale temporary files -------------------------------------------------

namespace {

// The writer's process id of a name "<anything>.tmp<pid>_<n>", 0 for other
// names.
pid_t TemporaryWriter(const std::string& name) {
    // The last mark counts, since the target's own name may contain ".tmp". In "save.dat.tmp412_2"
    // it is at 8, the digits start at 12, and the result is 412.
    const size_t mark = name.rfind(".tmp");
    if (mark == std::string::npos || mark == 0) return 0;
    size_t i = mark + 4;
    // Wider than a process id because the digit loop can pass 2^30 by one more digit, to about ten
    // times that; such values are then refused.
    uint64_t pid = 0;
    const size_t pidStart = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < (1u << 30)) pid = pid * 10 + (name[i++] - '0');
    if (i == pidStart || i >= name.size() || name[i] != '_') return 0;
    const size_t counterStart = ++i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    // The counter must run to the end of the name, so "save.dat.tmp412_2.bak" is not taken. A
    // process id of 0 is refused because kill would read it as the caller's own process group.
    if (i == counterStart || i != name.size() || pid == 0 || pid >= (1u << 30)) return 0;
    return static_cast<pid_t>(pid);
}

} // namespace

int RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    // Names are collected first and deleted after the listing is closed, because removing entries
    // during readdir may change what it returns.
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        const pid_t writer = TemporaryWriter(entry->d_name);
        // Files of this very process may belong to a writer that is still open.
        if (writer == 0 || writer == ::getpid()) continue;
        // A writer still running (or of another user's, which we cannot ask)
        // keeps its file.
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        const std::string path = Join(folder, entry->d_name);
        struct stat st;
        // lstat keeps links and folders that happen to carry such a name from being removed.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) stale.push_back(path);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& path : stale) {
        if (UnlinkChecked(path)) {
            ++removed;
            LogLine(kChannel, 1, "removed %s, left by a program that ended while writing it", path.c_str());
        }
    }
    return removed;
}

// --- Folder locks ----------------------------------------------------------

} // namespace platform

struct platform::FolderLockTag {
    // The lock lives as long as this open file, so the descriptor is all that has to be kept.
    int fd = -1;
};

namespace platform {

FolderLockHandle LockFolder(const std::string& folder, const std::string& fileName, bool& already) {
    already = false;
    const std::string path = Join(folder, fileName);
    // The file's contents are not used, so it is created if missing and not truncated. O_NOFOLLOW
    // refuses a symbolic link under this name, and O_CLOEXEC keeps a started program from holding
    // the lock on.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        LogLine(kChannel, 3, "cannot open the lock %s: %s", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    // LOCK_NB returns at once instead of waiting. flock belongs to the open file and not to the
    // process, so a second call for the same file within this program also reports already.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            already = true;
        else
            LogLine(kChannel, 3, "cannot lock %s: %s", path.c_str(), std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    auto* lock = new FolderLockTag;
    lock->fd = fd;
    return lock;
}

// Closing the descriptor releases the lock and the handle is then freed, so it must not be used
// again; null is accepted and does nothing.
void UnlockFolder(FolderLockHandle lock) {
    if (!lock) return;
    // The file stays: removing it could let a new process lock a new file
    // while a late one still locks the old.
    ::close(lock->fd);
    delete lock;
}

} // namespace platform
