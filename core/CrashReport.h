#pragma once
// Crash reports: on a fatal signal or an uncaught exception a text file
// "crashdump-<year>-<month>-<day>-<hour>-<minute>.dmp" (local time) is written
// into the crash folder, naming the exception and holding the call stack;
// then the process ends with the signal.
//
// The application gives its user data folder through SetCrashDumpFolder once
// it exists; a crash before that writes no file.
#include "platform/Crash.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace bf {

// Installs the handler; the program entry calls it first.
void InstallCrashHandler();
// The folder that receives crash files (the user data folder).
void SetCrashDumpFolder(const char16_t* folder);

// Runs on the crashing thread in signal context: writes the crash file when
// the folder is set. Returns 0; the process then ends.
int CrashFilter(const platform::CrashInfo& info);
// Writes the report of info into fileName (replacing it); false when the
// file cannot be created or written.
bool WriteMiniDump(const char* fileName, const platform::CrashInfo& info);

// The report's exception code for a signal and its si_code; 0 for signals
// without one.
uint32_t ExceptionCodeForSignal(int signal, int code);
// The name of an exception code, or null for codes without one.
const char* ExceptionName(uint32_t code);
// "<folder>/crashdump-%i-%02i-%02i-%02i-%02i.dmp" without allocating; false
// when it does not fit.
bool FormatCrashDumpName(char* out, size_t size, const char* folder, const platform::CivilTime& time);

// The framework's version text.
std::u16string GetFrameworkVersion();

} // namespace bf
