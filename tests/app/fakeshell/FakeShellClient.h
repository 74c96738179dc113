// Starts the stand-in desktop shell (korv_fakeshell.exe) for one test and
// ends it again; also the path and start of its crash-client mode.
#pragma once

#include "app/fakeshell/FakeShellProtocol.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"
#include "support/HostPath.h"
#include "support/Waits.h"

#include <atomic>
#include <string>
#include <vector>

namespace fakeshell {

constexpr DWORD kStartWaitMs = korvtest::kWaitLimitMs;
constexpr UINT kAskTimeoutMs = korvtest::kWaitLimitMs;

inline std::wstring ExecutablePath() {
    return korvtest::HostPathUnderWine(KORV_BUILD_DIR) + L"\\tests\\korv_fakeshell.exe";
}

// The process id separates test programs that run at the same time, the counter separates calls
// within one. The first call for "ready" in process 420 gives "Local\KorvFakeShell-ready-420-1".
inline std::wstring UniqueEventName(const wchar_t* what) {
    static std::atomic<int> counter{0};
    return std::wstring(L"Local\\KorvFakeShell-") + what + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter);
}

inline fw::UniqueHandle StartProcess(const std::vector<std::wstring>& args, DWORD* pid = nullptr) {
    // The arguments are quoted but not escaped, so they must contain no quote and not end in a
    // backslash.
    std::wstring command = L"\"" + ExecutablePath() + L"\"";
    for (const std::wstring& a : args)
        command += L" \"" + a + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // The command line is passed as a writable buffer because CreateProcessW may change it in
    // place. An empty handle means the start failed, and GetLastError tells why.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return fw::UniqueHandle();
    CloseHandle(pi.hThread);
    if (pid) *pid = pi.dwProcessId;
    return fw::UniqueHandle(pi.hProcess);
}

// Waits until the event is set; false when the process ended first or the
// time ran out.
inline bool WaitReady(HANDLE ready, HANDLE process) {
    HANDLE both[2] = {ready, process};
    // When both are signalled the lower index wins, so a process that reported ready and then
    // ended still counts as ready.
    return WaitForMultipleObjects(2, both, FALSE, kStartWaitMs) == WAIT_OBJECT_0;
}

// The windows of a process among the children of a window.
inline std::vector<HWND> ChildrenOfProcess(HWND parent, DWORD pid) {
    std::vector<HWND> found;
    // Walks the direct children from the top of the window order down; windows nested deeper are
    // not found.
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid) found.push_back(w);
    }
    return found;
}

// Owns one shell process. The constructor does not throw for a failed start: it leaves m_control
// null and a reason in m_failure, so a test has to check Ok() first.
class FakeShell {
public:
    explicit FakeShell(std::vector<std::wstring> options = {}) {
        const std::wstring name = UniqueEventName(L"ready");
        // Must exist before the process starts, because the shell only opens it by name. It is
        // manual-reset, so the signal stays set.
        fw::UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
        if (!ready) {
            m_failure = "no ready event, error " + std::to_string(GetLastError());
            return;
        }
        options.insert(options.begin(), {kReadyOption, name});
        m_process = StartProcess(options, &m_pid);
        if (!m_process) {
            m_failure = "CreateProcess failed, error " + std::to_string(GetLastError());
            return;
        }
        if (!WaitReady(ready.Get(), m_process.Get())) {
            DWORD code = 0;
            // Tells a shell that is still starting from one that gave up; in the second case the
            // number is the code RunShell returned.
            GetExitCodeProcess(m_process.Get(), &code);
            m_failure = code == STILL_ACTIVE ? "not ready in time" : "ended with code " + std::to_string(code);
            return;
        }
        // Can be searched for without waiting, since the shell creates this window before it
        // signals.
        m_control = FindControl();
        if (!m_control) m_failure = "no control window";
    }

    ~FakeShell() { Close(); }
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    bool Ok() const { return m_control != nullptr; }
    // Why the shell is not there, for the failure message.
    const std::string& Failure() const { return m_failure; }
    DWORD Pid() const { return m_pid; }
    HANDLE Process() const { return m_process.Get(); }

    // The command's answer, or -2 when the shell did not answer.
    LRESULT Ask(UINT command) const {
        DWORD_PTR answer = 0;
        // Gives up early on a hung shell instead of blocking the test. The -2 differs from the -1
        // the shell itself answers for a missing alpha.
        if (!SendMessageTimeoutW(m_control, command, 0, 0, SMTO_ABORTIFHUNG, kAskTimeoutMs, &answer)) return -2;
        return static_cast<LRESULT>(answer);
    }

    // Ends the shell and waits for it; true when it ended by itself.
    bool Close() {
        // Nothing to end: never started or already closed. This lets the destructor follow an
        // explicit Close.
        if (!m_process) return true;
        bool clean = false;
        if (m_control) {
            PostMessageW(m_control, WM_CLOSE, 0, 0);
            clean = WaitForSingleObject(m_process.Get(), kStartWaitMs) == WAIT_OBJECT_0;
        }
        // Reached without a control window to ask, or when the shell did not end in time. The
        // second wait makes sure its windows are gone before the next test starts one.
        if (!clean) {
            TerminateProcess(m_process.Get(), 1);
            WaitForSingleObject(m_process.Get(), kStartWaitMs);
        }
        m_process.Reset();
        m_control = nullptr;
        return clean;
    }

private:
    HWND FindControl() const {
        // Other shells may run at the same time with the same window class, so the process id
        // decides which window is ours.
        for (HWND w = FindWindowExW(nullptr, nullptr, kControlClass, nullptr); w;
             w = FindWindowExW(nullptr, w, kControlClass, nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == m_pid) return w;
        }
        return nullptr;
    }

    fw::UniqueHandle m_process;
    DWORD m_pid = 0;
    HWND m_control = nullptr;
    std::string m_failure;
};

}  // namespace fakeshell
