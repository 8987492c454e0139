/*
 * Answers questions about the operating system by forwarding to the platform layer, converting
 * between its UTF-8 strings and the callers' UTF-16 where needed. No state is kept here between
 * calls.
 */
#include "core/SystemServices.h"

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/System.h"

#include <cstdlib>
#include <unistd.h>

namespace bf {

namespace {

std::string WithoutTrailingSlash(std::string path)
{
    // The size test preserves the root folder: "///" becomes "/" and not an empty path.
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
    return platform::Utf8ToUtf16(platform::GetHomeFolder() + "/.local/share");
}

std::u16string GetUserDocumentsFolder()
{
    return platform::Utf8ToUtf16(platform::GetDocumentsFolder());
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
    // The minor number counts only when the major numbers are equal: 10.0 is at least 6.1,
    // although 0 is less than 1.
    return runningMajor > major || (runningMajor == major && runningMinor >= minor);
}

bool GetCurrentUserPreferredLanguage(char* buffer)
{
    // The 64 passed on is the size that callers must provide; a null buffer gives false.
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
