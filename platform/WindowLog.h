#pragma once
// Where the platform layer's failures are reported.
//
// The layer sits below the log: the program installs a sink that writes to
// its log. Until then, lines go to standard error.
#include <functional>

namespace platform {

// level: 0 verbose, 1 information, 2 warning, 3 error.
using LogSink = std::function<void(const char* channel, int level, const char* text)>;
// An empty sink restores standard error.
void SetLogSink(LogSink sink);
// One line, printf-formatted.
void LogLine(const char* channel, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace platform
