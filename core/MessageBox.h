#pragma once
// Message boxes for data errors, warnings and notices. Every box is first
// logged on the channel "message", so a run without boxes still records it.
// Callers use the captions "Error" (missing or broken data files), "Warning"
// (conditions the program survives) and "Message" (plain notices).
//
// While messages are silent, boxes are only logged. A box asked for on any
// thread other than the main one is only logged too.

namespace bf {

// Narrow text is read as UTF-8 when valid, otherwise as Windows-1252.
void ShowMessageBox(const char* caption, const char* text);
void ShowMessageBoxW(const char16_t* caption, const char16_t* text);
// A box with the caption "Message".
void ShowMessage(const char* text);
void ShowMessageW(const char16_t* text);
// Formats the text (at most 2047 characters; longer output is cut) and shows
// it. The wide format follows FormatWidePrintf (core/Log.h).
void ShowMessageFormat(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ShowMessageFormatW(const char16_t* caption, const char16_t* format, ...);

void SetSilentMessages(bool silent);
bool GetSilentMessages();

} // namespace bf
