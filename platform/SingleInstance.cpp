#include "platform/SingleInstance.h"

#include "platform/CodePage.h"
#include "platform/Window.h"
#include "platform/WindowBackend.h"
#include "platform/WindowLog.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

struct platform::InstanceLockTag {
    int lockFd = -1;
    int listenFd = -1;
    std::string socketPath;
    uint32_t wakeMessage = 0;
};

namespace platform {

namespace {

const char* const kChannel = "platform";

std::vector<InstanceLockTag*> g_Locks;
constexpr int kWakePollMs = 100;
unsigned g_AcceptPasses = 0;

// A directory (not a link) of ours that nobody else may enter.
bool IsPrivateFolder(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

// The name as a file name: letters, digits, '-' and '_' stay, every other
// byte of its UTF-8 form becomes %XX, so no name can climb out of the folder
// or hide. Names too long for a socket path become a hash.
std::string FileNameOf(const std::u16string& name)
{
    const std::string utf8 = Utf16ToUtf8(name);
    std::string out;
    for (unsigned char c : utf8) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    if (out.size() > 48) {
        uint64_t hash = 1469598103934665603ull; // FNV-1a
        for (unsigned char c : utf8)
            hash = (hash ^ c) * 1099511628211ull;
        char text[24];
        snprintf(text, sizeof text, "h%016llx", static_cast<unsigned long long>(hash));
        out = text;
    }
    return out;
}

bool SocketAddress(const std::string& path, sockaddr_un& address)
{
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool PeerIsUs(int fd)
{
    ucred cred;
    socklen_t size = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == getuid();
}

// Listens beside the lock; a stale socket of an ended holder is replaced
// (only the lock's holder gets here).
int Listen(const std::string& path)
{
    sockaddr_un address;
    if (!SocketAddress(path, address)) {
        LogLine(kChannel, 3, "instance socket path too long: %s", path.c_str());
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        LogLine(kChannel, 3, "instance socket: %s", strerror(errno));
        return -1;
    }
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
        LogLine(kChannel, 3, "instance socket %s: %s", path.c_str(), strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string GetInstanceFolder()
{
    if (const char* runtime = getenv("XDG_RUNTIME_DIR")) {
        std::string dir = runtime;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        if (!dir.empty() && dir[0] == '/' && IsPrivateFolder(dir))
            return dir;
    }
    const std::string dir = "/tmp/bf-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        LogLine(kChannel, 3, "cannot create %s: %s", dir.c_str(), strerror(errno));
        return std::string();
    }
    if (!IsPrivateFolder(dir)) {
        LogLine(kChannel, 3, "%s is not a private folder of this user", dir.c_str());
        return std::string();
    }
    return dir;
}

InstanceLockHandle CreateInstanceLock(const std::u16string& name, uint32_t wakeMessage, bool& already)
{
    already = false;
    if (name.empty())
        return nullptr;
    const std::string dir = GetInstanceFolder();
    if (dir.empty())
        return nullptr;
    const std::string base = dir + "/" + FileNameOf(name);
    const std::string lockPath = base + ".lock";
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LogLine(kChannel, 3, "cannot open %s: %s", lockPath.c_str(), strerror(errno));
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            already = true;
        else
            LogLine(kChannel, 3, "cannot lock %s: %s", lockPath.c_str(), strerror(errno));
        close(fd);
        return nullptr;
    }
    auto* lock = new InstanceLockTag;
    lock->lockFd = fd;
    lock->socketPath = base + ".sock";
    lock->wakeMessage = wakeMessage;
    lock->listenFd = Listen(lock->socketPath);
    g_Locks.push_back(lock);
    return lock;
}

void CloseInstanceLock(InstanceLockHandle lock)
{
    auto it = std::find(g_Locks.begin(), g_Locks.end(), lock);
    if (it == g_Locks.end())
        return;
    g_Locks.erase(it);
    if (lock->listenFd >= 0) {
        close(lock->listenFd);
        unlink(lock->socketPath.c_str());
    }
    // The lock file stays: removing it could let a new process lock a new
    // file while a late one still locks the old.
    close(lock->lockFd);
    delete lock;
}

bool WakeInstance(const std::u16string& name)
{
    if (name.empty())
        return false;
    const std::string dir = GetInstanceFolder();
    sockaddr_un address;
    if (dir.empty() || !SocketAddress(dir + "/" + FileNameOf(name) + ".sock", address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && PeerIsUs(fd);
    close(fd);
    return ok;
}

namespace detail {

void PollInstanceLocks()
{
    // A wake-up is a person starting the game again: looking every 100 ms
    // is soon enough, and the frames between make no system call (the
    // monotonic clock is read without entering the kernel).
    static std::chrono::steady_clock::time_point next;
    const auto now = std::chrono::steady_clock::now();
    if (g_Locks.empty() || now < next)
        return;
    next = now + std::chrono::milliseconds(kWakePollMs);
    ++g_AcceptPasses;
    for (InstanceLockTag* lock : g_Locks) {
        if (lock->listenFd < 0)
            continue;
        for (;;) {
            const int fd = accept4(lock->listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                break;
            // Nothing is read: a connection of our own user is the request.
            if (PeerIsUs(fd) && lock->wakeMessage != 0)
                PostMessage(GetMainWindow(), lock->wakeMessage, 0, 0);
            close(fd);
        }
    }
}

unsigned InstanceAcceptPasses()
{
    return g_AcceptPasses;
}

} // namespace detail

} // namespace platform
