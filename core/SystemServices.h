#pragma once
// Small operating-system services: the user's data location, the processor
// count, the system version, the user's interface language and plain-text
// clipboard access.
#include <string>

namespace bf {

// The folder under which per-user application data lives: $XDG_DATA_HOME
// when it is an absolute path, otherwise ~/.local/share. No trailing '/'.
std::u16string GetUserAppDataFolder();

// The user's documents folder as the desktop names it, created when it
// does not exist yet (platform::GetDocumentsFolder). No trailing '/'.
std::u16string GetUserDocumentsFolder();

// Number of logical processors.
int GetProcessorCount();

// The running system version. This platform reports 10.0.
void GetWindowsVersion(int& major, int& minor);
// True when the running version is at least major.minor.
bool IsWindowsVersionAtLeast(int major, int minor);

// The two-letter ISO 639 name of the user's interface language, copied with
// its terminating zero into buffer (at least 64 characters). False, with the
// buffer untouched, when the language is unknown.
bool GetCurrentUserPreferredLanguage(char* buffer);

// Clipboard text. GetClipboardText clears text first and returns false when
// the clipboard holds no text. Main thread only.
bool GetClipboardText(std::u16string& text);
bool SetClipboardText(const std::u16string& text);

} // namespace bf
