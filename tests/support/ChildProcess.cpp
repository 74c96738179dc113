/*
 * Runs one helper process at a time and follows it through two handles, its process and a named
 * event. Start ends an earlier child, creates the event and passes its name as the last argument;
 * StartUntilReady then waits on both handles. Kill and a successful WaitForExit drop the process
 * handle.
 */
#include "support/ChildProcess.h"

#include "support/Waits.h"

#include "fw/Win32.h"

namespace korvtest {

namespace {

std::wstring BesideTheTestProgram(const wchar_t* exeName) {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    return self.substr(0, self.find_last_of(L'\\')) + L"\\" + exeName;
}

}  // namespace

bool ChildProcess::Start(const wchar_t* exeName, const std::wstring& args) {
    Kill();
    static int counter = 0;
    // Process id and counter keep names apart between test programs and between starts: the second
    // start in process 812 uses korvtest-child-812-2.
    const std::wstring eventName =
        L"Local\\korvtest-child-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    // Created before the child so that the name exists when it looks; manual reset keeps it set
    // once signalled.
    m_ready.Reset(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    if (!m_ready) return false;
    std::wstring cmd = L"\"" + BesideTheTestProgram(exeName) + L"\" " + args + L" " + eventName;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    m_process.Reset(pi.hProcess);
    CloseHandle(pi.hThread);
    return true;
}

bool ChildProcess::StartUntilReady(const wchar_t* exeName, const std::wstring& args) {
    if (!Start(exeName, args)) return false;
    const HANDLE waits[2] = {m_ready.Get(), m_process.Get()};
    // When both are signalled the lower index wins, so a child that set the event and ended at
    // once still counts as ready.
    return WaitForMultipleObjects(2, waits, FALSE, kWaitLimitMs) == WAIT_OBJECT_0;
}

bool ChildProcess::Kill() {
    if (!m_process) return true;
    TerminateProcess(m_process.Get(), 9);
    const bool gone = WaitForSingleObject(m_process.Get(), kWaitLimitMs) == WAIT_OBJECT_0;
    // Dropped even if the wait ran out, so a later Kill returns true without looking again.
    m_process.Reset();
    return gone;
}

long ChildProcess::WaitForExit(unsigned timeoutMs) {
    // After a timeout the handle is kept, so the caller can wait again or Kill.
    if (!m_process || WaitForSingleObject(m_process.Get(), timeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_process.Get(), &code);
    m_process.Reset();
    return static_cast<long>(code);
}

}  // namespace korvtest
