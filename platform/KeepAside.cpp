/*
 * Renames a file or folder to the first free ".damaged" name beside it, then syncs the folder so
 * that the new name survives a power cut.
 */
#include "platform/KeepAside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FileSystem.h"

namespace platform {

namespace {

constexpr int kMaxAsideNames = 9;

// rename without replacing an existing target. A file system that cannot
// refuse the replacement itself gets a look first.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two codes mean that the no-replace flag is unsupported; other errors are final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (PathExists(to)) {
        // Set by hand so that the loop in KeepAside sees a taken name and tries the next.
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "a.sav" gives ".", "/a.sav" gives "/", and "/x/a.sav" gives "/x".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string KeepAside(const std::string& path)
{
    std::string source;
    if (!ResolvePath(path, source))
        return std::string();
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        const std::string target = source + ".damaged" + (n == 1 ? std::string() : std::to_string(n));
        if (RenameNoReplace(source, target)) {
            SyncFolderOf(target);
            return target;
        }
        if (errno != EEXIST && errno != ENOTEMPTY)
            return std::string();
    }
    return std::string();
}

} // namespace platform
