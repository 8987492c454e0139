#pragma once
// The run's text log: one file, every line stamped with the time since the
// log was opened, a channel name and a level.
//
// Levels: 0 verbose, 1 information, 2 warning, 3 error. Lines of level 3 and
// above are flushed to disk at once.
//
// The log is always somewhere: lines logged before the first Open are kept
// in memory (up to kEarlyLimit bytes) and written once the file opens; when
// the file cannot be opened, they and every later line go to standard error
// instead. After Close, lines are dropped.
//
// Any thread may log: each line is formatted into one buffer and written with
// one call under the log's lock, so lines of different threads never mix.
#include <cstdarg>
#include <cstdint>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace bf {

class CLog {
public:
    // Milliseconds from an arbitrary fixed point, wrapping at 2^32.
    using TickSource = uint32_t (*)();

    // The one log of the process, created on first use and never destroyed.
    static CLog& GetInstance();

    // Bytes of early lines kept before the first Open.
    static constexpr size_t kEarlyLimit = 256 * 1024;

    // Starts the clock of the line heads, replaces the file at path, writes
    // the lines kept so far and logs "log created". When the file cannot be
    // opened the log says why and writes to standard error from then on.
    void Open(const char16_t* path);
    // Sends the lines kept so far, and every later one, to standard error
    // (a run that ends before it opens its log); nothing once a file is open.
    void UseStandardError();
    // Logs "log destroyed" and closes the file.
    void Close();
    // A file is open.
    bool IsOpen() const;

    // One line: head "[hh:mm:ss:mmm][channel][level]: ", the formatted text,
    // a line end.
    void Print(const char* channel, int level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void PrintV(const char* channel, int level, const char* format, va_list args);
    // The same with a UTF-16 format (printf conventions; %ls takes UTF-16
    // text); the line is written as UTF-8.
    void PrintWide(const char* channel, int level, const char16_t* format, ...);
    void PrintWideV(const char* channel, int level, const char16_t* format, va_list args);

    // Writes buffered lines to the file when it is open.
    void Flush();

    // While quiet, level-0 lines are dropped. Clear from creation.
    void SetQuiet(bool quiet);
    bool GetQuiet() const;

    // Replaces the clock of the line heads (tests); null restores the system
    // tick counter. Open takes its start time from the clock in use.
    void SetTickSource(TickSource source);

    // Writes the line head for the given elapsed milliseconds into out
    // (NUL-terminated, cut to size); returns its length.
    static int WriteHead(char* out, size_t size, uint32_t elapsedMs, const char* channel, int level);

    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

private:
    CLog();
    ~CLog() = delete;

    // Whether a line of this level would be written now.
    bool Accepts(int level) const;
    // Writes one finished line (head included) under the lock.
    void WriteLine(int level, const char* line, size_t length);
    uint32_t Now() const;

    // Where lines go: kept in memory, a file, standard error, nowhere.
    enum class Sink { Early, File, StandardError, Closed };
    // Writes the lines kept before the log opened (and a count of those
    // dropped) to the file given, none when null, and forgets them; m_Mutex
    // held.
    void WriteEarlyLines(FILE* to);
    // Switches an early log to standard error; m_Mutex held.
    void SpillEarlyLines();

    mutable std::mutex m_Mutex;
    FILE* m_File = nullptr;                // guarded by m_Mutex
    std::string m_Early;                   // guarded by m_Mutex
    size_t m_EarlyDropped = 0;             // guarded by m_Mutex
    std::atomic<Sink> m_Sink{Sink::Early};
    std::atomic<bool> m_Open{false};       // m_File is set; read without the lock
    std::atomic<bool> m_Quiet{false};
    std::atomic<uint32_t> m_StartTick{0};
    std::atomic<TickSource> m_TickSource{nullptr};
};

// printf with a UTF-16 format; the result is UTF-8. "%s", "%ls" and "%S"
// take UTF-16 text, "%hs" narrow text; "%c" takes a UTF-16 unit. Every other
// conversion follows the C library's printf; "%n" writes nothing.
std::string FormatWidePrintf(const char16_t* format, ...);
std::string FormatWidePrintfV(const char16_t* format, va_list args);

} // namespace bf
