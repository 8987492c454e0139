#pragma once
// Reports of failed assertions, logged on the channel "assert".

namespace bf {

// Logs the failed expression (printf format and arguments, cut to 99
// characters) with its source file and line, and flushes the log.
void AssertFailed(const char* format, const char* file, int line, ...) __attribute__((format(printf, 1, 4)));
// As AssertFailed with wide texts (expression cut to 199 characters), after
// writing the call stack to the developer output. Unless messages are silent
// it then reports the failure on standard error and aborts the process.
void AssertFailedW(const char16_t* format, const char16_t* file, int line, ...);

// Writes the caller's call stack to the developer output (standard error):
// "Backtrace() returned N addresses:" and one line per frame, outermost
// frame numbered 0.
void PrintBacktrace();

} // namespace bf
