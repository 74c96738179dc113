// Helpers for the program's tests: environment variables for a scope, the
// messages of a log file, the autostart value kept as it was, and the built
// Korvala.exe as a child process driven through its hidden window.
#pragma once

#include "fw/UniqueHandle.h"
#include "fw/Win32.h"
#include "support/Waits.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// Sets (or, with unset, removes) a variable of this process; puts the old
// state back at the end of the scope.
class EnvScope {
public:
    EnvScope(const wchar_t* name, const std::wstring& value, bool unset = false);
    ~EnvScope();
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    std::wstring m_name;
    std::wstring m_old;
    bool m_hadOld = false;
};

struct LogLine {
    std::wstring level;
    std::wstring msg;
};

// The lines of an app.log in order; empty when it cannot be read.
std::vector<LogLine> ReadLog(const std::wstring& path);
bool LogHas(const std::vector<LogLine>& lines, const std::wstring& msg);
bool LogHasPrefix(const std::vector<LogLine>& lines, const std::wstring& prefix);
int LogCount(const std::vector<LogLine>& lines, const std::wstring& msg);

// Keeps HKCU "...\Run" value "Korvala" as it was before the test.
class AutostartValueGuard {
public:
    AutostartValueGuard();
    ~AutostartValueGuard();
    AutostartValueGuard(const AutostartValueGuard&) = delete;
    AutostartValueGuard& operator=(const AutostartValueGuard&) = delete;

private:
    bool m_had = false;
    std::wstring m_value;
};
// The current autostart value; empty when there is none.
std::wstring ReadAutostartValue();

// The built program under the Wine path of the build folder.
std::wstring KorvalaExePath();

// The hidden main window of a process, or null.
HWND FindMainWindowOf(DWORD pid);
// A main window of a process other than `pid` and this one, or null.
HWND FindMainWindowNotOf(DWORD pid);

class KorvalaProcess {
public:
    KorvalaProcess() = default;
    // Ends the process when it still runs.
    ~KorvalaProcess();
    KorvalaProcess(const KorvalaProcess&) = delete;
    KorvalaProcess& operator=(const KorvalaProcess&) = delete;

    // Starts Korvala.exe with KORV_DATA_DIR = dataDir, the arguments and the
    // extra environment variables.
    bool Start(const std::wstring& dataDir, const std::wstring& arguments = L"",
               const std::vector<std::pair<std::wstring, std::wstring>>& env = {});
    // Polls for the process's hidden window until it appears or the time is up;
    // without it the test's failure says whether the program ended (with its
    // exit code) and what its log holds.
    HWND WaitForMainWindow(DWORD timeoutMs = korvtest::kWaitLimitMs);
    bool WaitForExit(DWORD timeoutMs = korvtest::kWaitLimitMs);
    bool Running() const;
    DWORD ExitCode() const;
    DWORD Pid() const { return m_pid; }

private:
    fw::UniqueHandle m_process;
    DWORD m_pid = 0;
    std::wstring m_dataDir;
};

// A window class of this process that only does what DefWindowProc does, for
// stand-ins of other programs' windows; registering it again is harmless.
void RegisterStandInClass(const wchar_t* name);

// A click on the action of the toast shown now, as the user would make it;
// false when no toast is shown.
bool ClickToastAction();

using korvtest::WaitUntil;

}  // namespace apptest
