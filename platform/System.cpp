#include "platform/System.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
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

namespace {

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates an absolute folder and its missing parents exactly as spelled.
bool MakeFolders(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    return IsFolder(path);
}

// The value of the XDG_DOCUMENTS_DIR line of a user-dirs file: a quoted
// text, absolute or starting with "$HOME/", with backslash escapes. Empty
// when the file or the line is missing or the value is neither.
std::string DocumentsFromUserDirs(const std::string& file, const std::string& home)
{
    FILE* in = std::fopen(file.c_str(), "r");
    if (!in)
        return {};
    std::string result;
    char line[4096];
    while (std::fgets(line, sizeof line, in)) {
        const char* p = line;
        while (*p == ' ' || *p == '\t')
            ++p;
        static const char kKey[] = "XDG_DOCUMENTS_DIR";
        if (std::strncmp(p, kKey, sizeof kKey - 1) != 0)
            continue;
        p += sizeof kKey - 1;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p++ != '=')
            continue;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p++ != '"')
            continue;
        std::string value;
        bool closed = false;
        for (; *p && *p != '\n'; ++p) {
            if (*p == '\\' && p[1] && p[1] != '\n') {
                value += *++p;
            } else if (*p == '"') {
                closed = true;
                break;
            } else {
                value += *p;
            }
        }
        if (!closed)
            continue;
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0)
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;
        result = value;  // the last line of the key wins, as in a shell
    }
    std::fclose(in);
    return result;
}

} // namespace

std::string GetHomeFolder()
{
    if (const char* home = getenv("HOME"); home && *home)
        return WithoutTrailingSlash(home);
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir && *found->pw_dir)
        return WithoutTrailingSlash(found->pw_dir);
    return ".";
}

std::string GetDocumentsFolder()
{
    const std::string home = GetHomeFolder();
    std::string folder;
    if (const char* documents = getenv("XDG_DOCUMENTS_DIR"); documents && documents[0] == '/') {
        folder = documents;
    } else {
        const char* config = getenv("XDG_CONFIG_HOME");
        const std::string configFolder =
            config && config[0] == '/' ? WithoutTrailingSlash(config) : home + "/.config";
        folder = DocumentsFromUserDirs(configFolder + "/user-dirs.dirs", home);
        if (folder.empty())
            folder = home + "/Documents";
    }
    folder = WithoutTrailingSlash(folder);
    if (folder == home || folder == "/")
        return home;
    // A folder that cannot be made is still the one named: writing into it
    // fails and says so, rather than filling some other folder.
    if (!IsFolder(folder))
        MakeFolders(folder);
    return folder;
}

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
