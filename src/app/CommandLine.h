// The program's command line: "--wait-for" followed by a process id and
// "--crash-test", compared exactly; every other argument is ignored.
#pragma once

#include "fw/Win32.h"

#include <string>
#include <vector>

namespace korv {

struct CommandLineOptions {
    DWORD waitForPid = 0;  // 0: do not wait
    bool crashTest = false;
};

// args[0] is the program and is skipped.
CommandLineOptions ParseCommandLine(const std::vector<std::wstring>& args);
// The process's own command line, split as the system splits it.
std::vector<std::wstring> ProcessArguments();

// The number at the start of a text as the C library's wide ascii-to-integer
// conversion reads it: leading blanks and a sign allowed, reading stops at
// the first non-digit, 0 without digits. Saturates instead of overflowing.
long long LeadingInteger(const std::wstring& text);

}  // namespace korv
