// Values of the whole process, written once on the UI thread at start-up
// before any other thread exists, then only read (the crash filter reads them
// on whichever thread faulted).
#pragma once

#include "fw/Win32.h"

#include <string>

namespace korv {

void SetProcessDataDir(const std::wstring& dir);
const std::wstring& ProcessDataDir();

// Set by "--crash-test": only then does the crash-test message crash.
void SetCrashTestArmed(bool armed);
bool CrashTestArmed();

// The message the shell broadcasts when Explorer (and with it the
// notification area) has restarted; registered at static initialisation.
UINT TaskbarCreatedMessage();

}  // namespace korv
