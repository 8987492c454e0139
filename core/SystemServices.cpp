#include "core/SystemServices.h"

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/System.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace bf {

namespace {

std::string HomeFolder()
{
    if (const char* home = getenv("HOME"); home && *home)
        return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return ".";
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::u16string GetUserAppDataFolder()
{
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    if (const char* data = getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return platform::Utf8ToUtf16(WithoutTrailingSlash(data));
    return platform::Utf8ToUtf16(WithoutTrailingSlash(HomeFolder()) + "/.local/share");
}

std::u16string GetUserDocumentsFolder()
{
    if (const char* documents = getenv("XDG_DOCUMENTS_DIR"); documents && documents[0] == '/')
        return platform::Utf8ToUtf16(WithoutTrailingSlash(documents));
    const std::string home = WithoutTrailingSlash(HomeFolder());
    platform::FileStat stat;
    if (platform::StatPath(home + "/Documents", stat) && stat.m_IsDirectory)
        return platform::Utf8ToUtf16(home + "/Documents");
    return platform::Utf8ToUtf16(home);
}

int GetProcessorCount()
{
    return platform::GetProcessorCount();
}

void GetWindowsVersion(int& major, int& minor)
{
    platform::GetSystemVersion(major, minor);
}

bool IsWindowsVersionAtLeast(int major, int minor)
{
    int runningMajor = 0;
    int runningMinor = 0;
    GetWindowsVersion(runningMajor, runningMinor);
    return runningMajor > major || (runningMajor == major && runningMinor >= minor);
}

bool GetCurrentUserPreferredLanguage(char* buffer)
{
    return buffer && platform::GetUserLanguage(buffer, 64);
}

bool GetClipboardText(std::u16string& text)
{
    text.clear();
    std::string utf8;
    if (!platform::GetClipboardText(utf8))
        return false;
    text = platform::Utf8ToUtf16(utf8);
    return true;
}

bool SetClipboardText(const std::u16string& text)
{
    return platform::SetClipboardText(platform::Utf16ToUtf8(text));
}

} // namespace bf
