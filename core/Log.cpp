/*
 * Formats log lines and sends them to the current sink: a memory buffer until a destination is
 * chosen, then a file or standard error, and nothing once closed. Print and PrintWide check
 * Accepts, build a complete line with its time head outside the lock, and pass it to WriteLine,
 * which picks the sink under m_Mutex. Open, UseStandardError and Close switch the sink under the
 * same mutex, and the first two also move the buffered early lines to the new destination. The
 * UTF-16 formatter at the end does the work of PrintWide and can be used without the log.
 */
#include "core/Log.h"

#include "core/Files.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/WindowLog.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace bf {

namespace {

// Size of the stack buffers, not a limit on a line: PrintV moves to a heap string when the text
// does not fit.
constexpr size_t kLineBuffer = 1024;

void AppendUtf8(std::string& out, const char16_t* text, size_t length)
{
    out += platform::Utf16ToUtf8(text, length);
}

} // namespace

CLog& CLog::GetInstance()
{
    // Never deleted, so code that runs during static destruction can still log.
    static CLog* const instance = new CLog;
    return *instance;
}

CLog::CLog()
{
    m_StartTick.store(Now());
    // The platform layer's lines join the log's.
    platform::SetLogSink([](const char* channel, int level, const char* text) {
        // The text goes in as an argument, not as the format, so percent signs in it are printed
        // as they are.
        CLog::GetInstance().Print(channel, level, "%s", text);
    });
}

uint32_t CLog::Now() const
{
    TickSource source = m_TickSource.load();
    return source ? source() : platform::TickCountMs();
}

// A null source returns to the platform tick count. m_StartTick is not retaken here; the next Open
// takes it from the new source.
void CLog::SetTickSource(TickSource source)
{
    m_TickSource.store(source);
}

void CLog::Open(const char16_t* path)
{
    // The file is opened before the lock is taken: opening reports through
    // the platform layer's lines, which come back here.
    errno = 0;
    FILE* file = OpenFileW(path, "wt");
    const int error = errno ? errno : ENOENT;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_File) {
            fclose(m_File);
            m_File = nullptr;
        }
        m_Open.store(false);
        // Read before the sink changes, because it decides whether the buffered lines belong in
        // the new file.
        const bool early = m_Sink.load() == Sink::Early;
        // Times in the head restart from here. Early lines keep the times they were formatted
        // with, counted from the construction of the log.
        m_StartTick.store(Now());
        m_File = file;
        if (!m_File) {
            SpillEarlyLines();
        } else {
            // The sink is switched while the lock is held, so another thread's line waits in
            // WriteLine and lands after the early lines.
            m_Sink.store(Sink::File);
            m_Open.store(true);
            WriteEarlyLines(early ? m_File : nullptr);
        }
    }
    // These messages are printed after the lock is released, since WriteLine takes the same mutex,
    // which is not recursive.
    if (!file) {
        PrintWide("log", 3, u"cannot open the log %ls (%hs); logging to standard error", path ? path : u"",
                  std::strerror(error));
        return;
    }
    Print("log", 1, "log created");
}

// Matters only while lines are still buffered; an open file or a closed log stays as it is.
void CLog::UseStandardError()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Sink.load() == Sink::Early)
        SpillEarlyLines();
}

// Empties the early buffer in either case; a null destination discards it. The caller holds
// m_Mutex.
void CLog::WriteEarlyLines(FILE* to)
{
    if (to) {
        fwrite(m_Early.data(), 1, m_Early.size(), to);
        if (m_EarlyDropped > 0)
            fprintf(to, "(%zu earlier lines did not fit and were dropped)\n", m_EarlyDropped);
    }
    m_Early.clear();
    m_Early.shrink_to_fit();
    m_EarlyDropped = 0;
}

void CLog::SpillEarlyLines()
{
    // Reads the old sink, so it has to run before the store below; otherwise the early lines would
    // be discarded instead of printed. The caller holds m_Mutex.
    WriteEarlyLines(m_Sink.load() == Sink::Early ? stderr : nullptr);
    m_Sink.store(Sink::StandardError);
    fflush(stderr);
}

void CLog::Close()
{
    // Has to come first: once the sink is Closed, Accepts rejects the line, and with the lock held
    // WriteLine would block on it.
    Print("log", 1, "log destroyed");
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Open.store(false);
    m_Sink.store(Sink::Closed);
    if (m_File) {
        fclose(m_File);
        m_File = nullptr;
    }
}

// True only while a log file is open; logging to standard error reports false.
bool CLog::IsOpen() const
{
    return m_Open.load();
}

void CLog::Flush()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_File)
        fflush(m_File);
    else if (m_Sink.load() == Sink::StandardError)
        fflush(stderr);
}

void CLog::SetQuiet(bool quiet)
{
    m_Quiet.store(quiet);
}

bool CLog::GetQuiet() const
{
    return m_Quiet.load();
}

// 3723004 ms on channel "core" at level 1 gives "[01:02:03:004][core][1]: ". Returns the number of
// characters actually in the buffer, so an overlong channel name yields size - 1 and not the
// longer length snprintf reports.
int CLog::WriteHead(char* out, size_t size, uint32_t elapsedMs, const char* channel, int level)
{
    int n = snprintf(out, size, "[%02i:%02i:%02i:%03i][%s][%i]: ",
                     static_cast<int>(elapsedMs / 3600000u), static_cast<int>(elapsedMs / 60000u % 60u),
                     static_cast<int>(elapsedMs / 1000u % 60u), static_cast<int>(elapsedMs % 1000u),
                     channel ? channel : "", level);
    if (n < 0)
        return 0;
    return static_cast<size_t>(n) < size ? n : static_cast<int>(size ? size - 1 : 0);
}

// Asked before any formatting, so a rejected line costs little. WriteLine looks at the sink again
// under the lock, as the log may be closed in between.
bool CLog::Accepts(int level) const
{
    return m_Sink.load(std::memory_order_acquire) != Sink::Closed && !(level == 0 && m_Quiet.load());
}

void CLog::Print(const char* channel, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintV(channel, level, format, args);
    va_end(args);
}

void CLog::PrintV(const char* channel, int level, const char* format, va_list args)
{
    if (!Accepts(level))
        return;
    char buffer[kLineBuffer];
    // Unsigned subtraction, so the elapsed time stays right when the tick counter wraps past zero.
    int head = WriteHead(buffer, sizeof buffer, Now() - m_StartTick.load(), channel, level);
    // Leave room for the line end.
    size_t room = sizeof buffer - static_cast<size_t>(head) - 1;
    va_list again;
    // The first vsnprintf uses up args; a line that turns out too long is formatted a second time
    // from this copy.
    va_copy(again, args);
    int n = vsnprintf(buffer + head, room, format ? format : "", args);
    if (n < 0) {
        va_end(again);
        return;
    }
    // With a 25-character head, room is 1024 - 25 - 1 = 998, so a text of up to 997 characters
    // stays in the buffer. The line end replaces the terminating zero, which is why the length is
    // passed along.
    if (static_cast<size_t>(n) < room) {
        buffer[head + n] = '\n';
        WriteLine(level, buffer, static_cast<size_t>(head + n + 1));
    } else {
        std::string line(buffer, static_cast<size_t>(head));
        // Counts one character beyond the text: vsnprintf puts its terminating zero there, and the
        // line end then overwrites it.
        line.resize(static_cast<size_t>(head + n + 1));
        vsnprintf(&line[static_cast<size_t>(head)], static_cast<size_t>(n) + 1, format, again);
        line[static_cast<size_t>(head + n)] = '\n';
        WriteLine(level, line.data(), line.size());
    }
    va_end(again);
}

void CLog::PrintWide(const char* channel, int level, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintWideV(channel, level, format, args);
    va_end(args);
}

void CLog::PrintWideV(const char* channel, int level, const char16_t* format, va_list args)
{
    if (!Accepts(level))
        return;
    char head[kLineBuffer];
    int headLength = WriteHead(head, sizeof head, Now() - m_StartTick.load(), channel, level);
    std::string line(head, static_cast<size_t>(headLength));
    line += FormatWidePrintfV(format, args);
    line += '\n';
    WriteLine(level, line.data(), line.size());
}

void CLog::WriteLine(int level, const char* line, size_t length)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    switch (m_Sink.load()) {
    case Sink::File:
        if (!m_File)
            return;
        fwrite(line, 1, length, m_File);
        // Lines of level 3 and above are flushed at once, so they are not left in the stdio buffer
        // if the program dies; lower levels wait for Flush or Close.
        if (level >= 3)
            fflush(m_File);
        return;
    case Sink::Early:
        // A line is kept whole or dropped whole. After a long line was dropped, a shorter one may
        // still fit.
        if (m_Early.size() + length <= kEarlyLimit)
            m_Early.append(line, length);
        else
            ++m_EarlyDropped;
        return;
    case Sink::StandardError:
        fwrite(line, 1, length, stderr);
        if (level >= 3)
            fflush(stderr);
        return;
    case Sink::Closed:
        return;
    }
}

// printf for UTF-16 formats. Each conversion is handed to the narrow
// formatter with its flags, width, precision and length; string and
// character conversions take UTF-16 arguments unless marked 'h'.
std::string FormatWidePrintfV(const char16_t* format, va_list args)
{
    std::string out;
    if (!format)
        return out;
    va_list ap;
    // Arguments are taken from a copy; the caller still ends its own args.
    va_copy(ap, args);
    const char16_t* p = format;
    while (*p) {
        const char16_t* run = p;
        while (*p && *p != u'%')
            ++p;
        AppendUtf8(out, run, static_cast<size_t>(p - run));
        if (!*p)
            break;
        ++p; // '%'
        if (*p == u'%') {
            out += '%';
            ++p;
            continue;
        }
        // Flags.
        std::string spec = "%";
        bool leftAlign = false;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
            if (*p == u'-')
                leftAlign = true;
            spec += static_cast<char>(*p++);
        }
        // Width.
        int width = -1;
        if (*p == u'*') {
            width = va_arg(ap, int);
            // A negative width from an argument means left alignment, as in printf: -8 adds "-8"
            // to the specification.
            if (width < 0) {
                leftAlign = true;
                spec += '-';
                width = -width;
            }
            ++p;
        } else if (*p >= u'0' && *p <= u'9') {
            width = 0;
            while (*p >= u'0' && *p <= u'9')
                width = width * 10 + (*p++ - u'0');
        }
        if (width >= 0)
            spec += std::to_string(width);
        // Precision.
        int precision = -1;
        if (*p == u'.') {
            ++p;
            precision = 0;
            if (*p == u'*') {
                precision = va_arg(ap, int);
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9')
                    precision = precision * 10 + (*p++ - u'0');
            }
            // A negative precision from an argument counts as none given, so it is left out of the
            // specification.
            if (precision >= 0)
                spec += "." + std::to_string(precision);
        }
        // Length.
        std::string length;
        while (*p == u'h' || *p == u'l' || *p == u'L' || *p == u'z' || *p == u'j' || *p == u't')
            length += static_cast<char>(*p++);
        char16_t conversion = *p;
        // The format ends inside a conversion; "done 50%" prints "done 50".
        if (!conversion)
            break;
        ++p;

        char buffer[512];
        // Builds the narrow specification when called, from length and conversion as they are
        // then, so the cases below adjust those first. Results that do not fit the 512-byte buffer
        // are formatted again into a string of the exact size.
        auto format1 = [&](auto value) {
            std::string full = spec + length + static_cast<char>(conversion);
            int n = snprintf(buffer, sizeof buffer, full.c_str(), value);
            if (n < 0)
                return;
            if (static_cast<size_t>(n) < sizeof buffer) {
                out.append(buffer, static_cast<size_t>(n));
            } else {
                std::string big(static_cast<size_t>(n) + 1, '\0');
                snprintf(&big[0], big.size(), full.c_str(), value);
                out.append(big.data(), static_cast<size_t>(n));
            }
        };
        // Fills by UTF-16 units rather than UTF-8 bytes. Three Cyrillic letters take 6 bytes, yet
        // a width of 6 still adds 3 spaces, where snprintf would add none.
        auto pad = [&](const std::string& text, size_t units) {
            size_t fill = width > 0 && static_cast<size_t>(width) > units ? static_cast<size_t>(width) - units : 0;
            if (!leftAlign)
                out.append(fill, ' ');
            out += text;
            if (leftAlign)
                out.append(fill, ' ');
        };

        switch (conversion) {
        case u'd':
        case u'i':
            if (length == "ll" || length == "j")
                format1(va_arg(ap, long long));
            else if (length == "l" || length == "z" || length == "t")
                format1(va_arg(ap, long));
            else
                format1(va_arg(ap, int));
            break;
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            if (length == "ll" || length == "j")
                format1(va_arg(ap, unsigned long long));
            else if (length == "l" || length == "z" || length == "t")
                format1(va_arg(ap, unsigned long));
            else
                format1(va_arg(ap, unsigned int));
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            if (length == "L")
                format1(va_arg(ap, long double));
            else {
                // A float arrives as a double through the variable arguments, so any length other
                // than L is dropped.
                length.clear();
                format1(va_arg(ap, double));
            }
            break;
        case u'p':
            length.clear();
            format1(va_arg(ap, void*));
            break;
        case u'c':
        case u'C':
            if (length == "h") {
                length.clear();
                conversion = u'c';
                format1(va_arg(ap, int));
            } else {
                // A char16_t is promoted to int when passed through the ellipsis, so it is read as
                // one.
                char16_t unit = static_cast<char16_t>(va_arg(ap, int));
                std::string text;
                AppendUtf8(text, &unit, 1);
                pad(text, 1);
            }
            break;
        case u's':
        case u'S':
            if (length == "h") {
                const char* text = va_arg(ap, const char*);
                length.clear();
                // To snprintf, S would mean a wide string, so it becomes s for the narrow
                // argument. Width and precision count bytes on this path.
                conversion = u's';
                format1(text ? text : "(null)");
            } else {
                const char16_t* text = va_arg(ap, const char16_t*);
                if (!text)
                    text = u"(null)";
                size_t units = 0;
                // The precision is tested after the character, but reading stops at whichever
                // comes first, the zero or the limit; the units counted here also set the padding.
                while (text[units] && (precision < 0 || units < static_cast<size_t>(precision)))
                    ++units;
                std::string utf8;
                AppendUtf8(utf8, text, units);
                pad(utf8, units);
            }
            break;
        // The argument is still consumed, so that the conversions after it read their own.
        case u'n':
            // Writing through an argument pointer is never done.
            (void)va_arg(ap, void*);
            break;
        // No argument is consumed, and flags and width are lost: "%5y" prints "y".
        default:
            // An unknown conversion is copied as text.
            AppendUtf8(out, &conversion, 1);
            break;
        }
    }
    va_end(ap);
    return out;
}

std::string FormatWidePrintf(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatWidePrintfV(format, args);
    va_end(args);
    return text;
}

} // namespace bf
