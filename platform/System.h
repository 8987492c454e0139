#pragma once
// Small operating-system services: processor count, system version, the
// user's interface language, the main thread, and the clipboard.
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Number of logical processors online (at least 1).
int GetProcessorCount();

// The system version reported to callers. There is one modern platform here,
// so this reports 10.0 and version-gated callers take their newest path.
void GetSystemVersion(int& major, int& minor);

// The two-letter (ISO 639) code of the user's interface language, from the
// first non-empty one of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and
// LANG. Writes the lowercase code with its terminating zero into out and
// returns true; returns false and leaves out untouched when no variable is
// set, the locale is "C" or "POSIX", the code is not two or three letters, or
// it does not fit.
bool GetUserLanguage(char* out, size_t size);

// The user's home folder: $HOME, else the password database's entry, else
// ".".
std::string GetHomeFolder();

// The user's documents folder as the desktop names it, without a trailing
// '/': $XDG_DOCUMENTS_DIR when it is an absolute path; else the
// XDG_DOCUMENTS_DIR line of the user-dirs file ($XDG_CONFIG_HOME, else
// ~/.config, then "/user-dirs.dirs"), "$HOME" at its start standing for the
// home folder; else ~/Documents. A folder named so that does not exist yet
// is created (when that fails the name is still returned, so that writing
// into it fails). The home folder when the name is the home folder itself
// (the desktop's way of switching the folder off).
std::string GetDocumentsFolder();

// True on the thread that ran the program's static initialisation.
bool IsMainThread();

// Clipboard of plain text (UTF-8). Until the window layer installs its form
// the headless clipboard holds the text in memory.
struct ClipboardHandler {
    // Reads the clipboard text; false when the clipboard holds no text.
    std::function<bool(std::string& text)> getText;
    // Replaces the clipboard content with the text; false on failure.
    std::function<bool(const std::string& text)> setText;
};
// Installs the clipboard of the window layer; an empty handler restores the
// headless clipboard.
void SetClipboardHandler(ClipboardHandler handler);
bool GetClipboardText(std::string& text);
bool SetClipboardText(const std::string& text);
// Headless clipboard: drops its text, as when another program put non-text
// data on the clipboard.
void ClearHeadlessClipboard();

} // namespace platform
