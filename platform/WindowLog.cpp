/*
 * Formats log lines and passes them to the installed sink, or to standard error without one.
 */
#include "platform/WindowLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex g_SinkMutex;
LogSink g_Sink;
} // namespace

void SetLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(g_SinkMutex);
    g_Sink = std::move(sink);
}

void LogLine(const char* channel, int level, const char* format, ...)
{
    // Longer lines are cut to 1023 characters.
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::unique_lock<std::mutex> lock(g_SinkMutex);
    if (g_Sink) {
        // Calling a copy after unlocking lets the sink itself call LogLine or SetLogSink without
        // deadlock.
        LogSink sink = g_Sink;
        lock.unlock();
        sink(channel, level, text);
        return;
    }
    fprintf(stderr, "[%s][%d]: %s\n", channel, level, text);
}

} // namespace platform
