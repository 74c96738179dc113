// The report of an unhandled exception: the desktop put back, a minidump
// "crash-" + tick count + ".dmp" in the data folder and one log line. Runs on
// whichever thread faulted, so it takes no lock that the faulting thread may
// hold.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace korv {

// The unhandled-exception filter; always EXCEPTION_EXECUTE_HANDLER. The dump
// goes into ProcessDataDir() when that is set.
LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info) noexcept;

// Writes the dump of this process into the folder; the dump's path, or empty
// when the file could not be created.
std::wstring WriteCrashDump(const std::wstring& folder, EXCEPTION_POINTERS* info);

}  // namespace korv
