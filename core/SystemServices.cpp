#include "core/SystemServices.h"

#include "platform/System.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace bf {

namespace {

// UTF-8 to UTF-16; invalid bytes become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        uint32_t c = 0xFFFD;
        size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 1) {
            c = b;
        } else if (n && i + n <= text.size()) {
            uint32_t v = b & (0x7F >> n);
            size_t k = 1;
            for (; k < n && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80; ++k)
                v = (v << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            if (k == n && v >= kMin[n] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF))
                c = v;
            else
                n = k > 1 ? k : 1;
        } else {
            n = 1;
        }
        i += n;
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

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
        return Utf8ToUtf16(WithoutTrailingSlash(data));
    return Utf8ToUtf16(WithoutTrailingSlash(HomeFolder()) + "/.local/share");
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
    text = Utf8ToUtf16(utf8);
    return true;
}

bool SetClipboardText(const std::u16string& text)
{
    return platform::SetClipboardText(Utf16ToUtf8(text));
}

} // namespace bf
