#include "platform/System.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace platform {

int GetProcessorCount()
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

void GetSystemVersion(int& major, int& minor)
{
    major = 10;
    minor = 0;
}

namespace {

// The language part of a locale name such as "pt_BR.UTF-8@euro": the letters
// before the territory, code set or modifier.
bool LanguageOfLocale(const char* locale, char* out, size_t size)
{
    size_t len = strcspn(locale, "_.@");
    std::string lang(locale, len);
    if (lang == "C" || lang == "POSIX")
        return false;
    if (len < 2 || len > 3 || len + 1 > size)
        return false;
    char code[4] = {};
    for (size_t i = 0; i < len; ++i) {
        char c = lang[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z')
            return false;
        code[i] = c;
    }
    memcpy(out, code, len + 1);
    return true;
}

} // namespace

bool GetUserLanguage(char* out, size_t size)
{
    // LANGUAGE is a colon-separated list of preferences; the first counts.
    if (const char* list = getenv("LANGUAGE")) {
        list += strspn(list, ":");
        if (*list) {
            std::string first(list, strcspn(list, ":"));
            return LanguageOfLocale(first.c_str(), out, size);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value)
            return LanguageOfLocale(value, out, size);
    }
    return false;
}

namespace {
// Static initialisation runs on the main thread, before any other starts.
const std::thread::id g_MainThread = std::this_thread::get_id();
} // namespace

bool IsMainThread()
{
    return std::this_thread::get_id() == g_MainThread;
}

namespace {

std::mutex g_ClipboardMutex;
ClipboardHandler g_Clipboard;
bool g_HeadlessHasText = false;
std::string g_HeadlessText;

} // namespace

void SetClipboardHandler(ClipboardHandler handler)
{
    std::lock_guard<std::mutex> lock(g_ClipboardMutex);
    g_Clipboard = std::move(handler);
}

bool GetClipboardText(std::string& text)
{
    std::unique_lock<std::mutex> lock(g_ClipboardMutex);
    if (g_Clipboard.getText) {
        auto get = g_Clipboard.getText;
        lock.unlock();
        return get(text);
    }
    if (!g_HeadlessHasText)
        return false;
    text = g_HeadlessText;
    return true;
}

bool SetClipboardText(const std::string& text)
{
    std::unique_lock<std::mutex> lock(g_ClipboardMutex);
    if (g_Clipboard.setText) {
        auto set = g_Clipboard.setText;
        lock.unlock();
        return set(text);
    }
    g_HeadlessText = text;
    g_HeadlessHasText = true;
    return true;
}

void ClearHeadlessClipboard()
{
    std::lock_guard<std::mutex> lock(g_ClipboardMutex);
    g_HeadlessText.clear();
    g_HeadlessHasText = false;
}

} // namespace platform
