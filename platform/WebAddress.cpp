/*
 * Checks that an address is plain http or https, then starts xdg-open with it or, under the
 * headless layer, appends it to a list that can be read back and cleared. The mutex guards only
 * that list.
 */
#include "platform/WebAddress.h"

#include <mutex>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <thread>

#include "platform/WindowHeadless.h"

extern char** environ;

namespace platform {

namespace {

std::mutex g_Mutex;
std::vector<std::string> g_Opened;

bool HasPrefix(const std::string& text, const char* prefix)
{
    const size_t length = std::char_traits<char>::length(prefix);
    return text.size() > length && strncasecmp(text.c_str(), prefix, length) == 0;
}

} // namespace

bool IsOpenableWebAddress(const std::string& address)
{
    if (!HasPrefix(address, "http://") && !HasPrefix(address, "https://"))
        return false;
    // The bytes are taken as unsigned: as a signed char, a UTF-8 byte such as 0xC3 would be
    // negative and fail the test below.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

bool OpenWebAddress(const std::string& address)
{
    if (!IsOpenableWebAddress(address))
        return false;
    if (headless::IsEnabled()) {
        std::lock_guard<std::mutex> lock(g_Mutex);
        g_Opened.push_back(address);
        return true;
    }
    // argv needs writable character pointers, hence the local copies.
    std::string program = "xdg-open", argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener ends once the browser has the address; it is reaped aside
    // so that the game never waits for it.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

std::vector<std::string> GetOpenedWebAddresses()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    return g_Opened;
}

void ClearOpenedWebAddresses()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Opened.clear();
}

} // namespace platform
