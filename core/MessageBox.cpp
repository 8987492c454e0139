/*
 * Records a message in the log and then, unless g_Silent is set, shows it in a box. The plain and
 * formatted entry points all end in ShowMessageBox or ShowMessageBoxW, which do the logging, the
 * silent check and the conversion to UTF-8 for the platform call. The formatting ones first cut
 * their text to fit kFormatCapacity.
 */
#include "core/MessageBox.h"

#include "core/Log.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace bf {

namespace {

// Counts the terminator, so 2047 bytes of narrow text or 2047 UTF-16 units remain.
constexpr size_t kFormatCapacity = 2048;
constexpr const char* kChannel = "message";

std::atomic<bool> g_Silent{false};

// Drops a multi-byte UTF-8 sequence cut short at the end of text, so that a
// cut UTF-8 text stays valid UTF-8.
void TrimCutSequence(char* text, size_t length)
{
    size_t start = length;
    size_t back = 0;
    while (start > 0 && back < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
        --start;
        ++back;
    }
    if (start == 0)
        return;
    unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    size_t need = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
    // With E2 82 AC cut after 82, back is 1 and the lead E2 needs 2, so the text now ends before
    // E2. If the part before the lead is not valid UTF-8, the text is left as it is.
    if (need > back && platform::IsValidUtf8(text, start - 1))
        text[start - 1] = '\0';
}

} // namespace

void ShowMessageBox(const char* caption, const char* text)
{
    caption = caption ? caption : "";
    text = text ? text : "";
    CLog& log = CLog::GetInstance();
    log.Print(kChannel, 1, "caption: %s\nmessage: %s", caption, text);
    // Level 1 lines are not flushed by the log itself; this writes the record out before the box
    // appears.
    log.Flush();
    if (!g_Silent.load())
        platform::ShowMessageBoxOk(platform::AnsiToUtf8(caption, strlen(caption)).c_str(),
                                   platform::AnsiToUtf8(text, strlen(text)).c_str());
}

void ShowMessageBoxW(const char16_t* caption, const char16_t* text)
{
    caption = caption ? caption : u"";
    text = text ? text : u"";
    CLog& log = CLog::GetInstance();
    log.PrintWide(kChannel, 1, u"caption: %ls\nmessage: %ls", caption, text);
    log.Flush();
    if (!g_Silent.load())
        platform::ShowMessageBoxOk(platform::Utf16ToUtf8(std::u16string(caption)).c_str(),
                                   platform::Utf16ToUtf8(std::u16string(text)).c_str());
}

void ShowMessage(const char* text)
{
    ShowMessageBox("Message", text);
}

void ShowMessageW(const char16_t* text)
{
    ShowMessageBoxW(u"Message", text);
}

void ShowMessageFormat(const char* caption, const char* format, ...)
{
    char buffer[kFormatCapacity];
    int n = 0;
    buffer[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        n = vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
    }
    // A negative result means formatting failed, and the box then has an empty text. Otherwise n
    // is the full length before cutting, so 2048 already means one byte was lost.
    if (n < 0)
        buffer[0] = '\0';
    else if (static_cast<size_t>(n) >= sizeof buffer)
        TrimCutSequence(buffer, sizeof buffer - 1);
    ShowMessageBox(caption, buffer);
}

void ShowMessageFormatW(const char16_t* caption, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    // The formatter returns UTF-8; converting back first makes the limit below count UTF-16 units.
    std::u16string text = platform::Utf8ToUtf16(FormatWidePrintfV(format, args));
    va_end(args);
    if (text.size() > kFormatCapacity - 1) {
        size_t keep = kFormatCapacity - 1;
        // Never keep half of a surrogate pair.
        if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
            --keep;
        text.resize(keep);
    }
    ShowMessageBoxW(caption, text.c_str());
}

void SetSilentMessages(bool silent)
{
    g_Silent.store(silent);
}

bool GetSilentMessages()
{
    return g_Silent.load();
}

} // namespace bf
