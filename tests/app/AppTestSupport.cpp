/*
 * Helpers that let the tests control state shared by the whole process or profile and drive a
 * second copy of the program. The scope objects read the old state when they are built and write
 * it back when they are destroyed, so they have to outlive the code under test. A child process
 * gets its data folder through an environment block merged from this process's variables, is found
 * again by window title and process id, and is judged by its exit code and the JSON lines of its
 * log.
 */
#include "AppTestSupport.h"

#include "app/Autostart.h"
#include "app/MainWnd.h"
#include "core/FileUtil.h"
#include "core/PopupScreen.h"
#include "core/Popups.h"
#include "fw/Dpi.h"
#include "core/Json.h"
#include "fw/OleScope.h"
#include "support/HostPath.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace apptest {

namespace {

// OLE on the test thread, as the program's UI thread has it: the area
// windows of the main window register their drop targets.
class OleEnvironment : public ::testing::Environment {
public:
    // The scope is made here and not in a constructor, so OLE starts when the test run begins;
    // TearDown ends it on the same thread.
    void SetUp() override { m_scope = std::make_unique<fw::OleScope>(); }
    void TearDown() override { m_scope.reset(); }

private:
    std::unique_ptr<fw::OleScope> m_scope;
};

// googletest owns and deletes the environment. The variable exists so that the registration runs
// during static initialization, before the tests start.
[[maybe_unused]] ::testing::Environment* const g_ole = ::testing::AddGlobalTestEnvironment(new OleEnvironment);

struct FindState {
    DWORD pid;
    bool same;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match, TRUE goes on to the next top-level
// window. Hidden windows are enumerated too, which the hidden main window depends on.
BOOL CALLBACK FindProc(HWND hwnd, LPARAM lp) {
    auto* state = reinterpret_cast<FindState*>(lp);
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    if (std::wstring(title) != korv::kMainWindowTitle) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // With `same` unset, this process is excluded as well as `pid`, because a main window started
    // inside the test carries the same title.
    const bool match = state->same ? pid == state->pid : pid != state->pid && pid != GetCurrentProcessId();
    if (match) {
        state->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindMainWindow(DWORD pid, bool same) {
    FindState state{pid, same, nullptr};
    // EnumWindows also returns FALSE when the callback stops it, so the answer is taken from the
    // state and not from the return value.
    EnumWindows(&FindProc, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

// The current environment with some variables replaced, as a block for
// CreateProcessW.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::wstring, std::wstring>>& overrides) {
    // Keys are lower-cased names, since Windows ignores case in them: an override "PATH" replaces
    // an inherited "Path" and does not add a second entry.
    std::map<std::wstring, std::wstring> vars;
    std::vector<std::wstring> order;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        // The block is a run of null-terminated strings ended by an empty one; each step jumps
        // over the string and its terminator.
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
            std::wstring entry = p;
            // The search starts at 1 because Windows keeps per-drive folders in entries such as
            // "=C:=C:\dir", whose name "=C:" itself begins with an equals sign.
            const size_t eq = entry.find(L'=', 1);
            if (eq == std::wstring::npos) continue;
            const std::wstring key = entry.substr(0, eq);
            const std::wstring upper = korv::ToLower(key);
            if (!vars.count(upper)) order.push_back(upper);
            vars[upper] = entry;
        }
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : overrides) {
        const std::wstring key = korv::ToLower(name);
        if (!vars.count(key)) order.push_back(key);
        vars[key] = name + L"=" + value;
    }
    // CreateProcessW expects the block sorted by name without regard to case.
    std::sort(order.begin(), order.end());
    std::wstring out;
    for (const std::wstring& key : order) {
        out += vars[key];
        out.push_back(L'\0');
    }
    // Each entry already has its terminator; this extra null marks the end of the block, as in
    // "A=1\0B=2\0\0".
    out.push_back(L'\0');
    return out;
}

}  // namespace

EnvScope::EnvScope(const wchar_t* name, const std::wstring& value, bool unset) : m_name(name) {
    // The size query counts the terminator, the second call does not: for "abc" `need` is 4 and
    // `n` is 3. A variable that exists but is empty needs 1, so it still counts as set and is
    // restored as empty, not removed.
    const DWORD need = GetEnvironmentVariableW(name, nullptr, 0);
    if (need > 0) {
        m_old.resize(need);
        const DWORD n = GetEnvironmentVariableW(name, m_old.data(), need);
        m_old.resize(n);
        m_hadOld = true;
    }
    SetEnvironmentVariableW(name, unset ? nullptr : value.c_str());
}

// A null value deletes the variable, which restores the state of one that did not exist before.
EnvScope::~EnvScope() { SetEnvironmentVariableW(m_name.c_str(), m_hadOld ? m_old.c_str() : nullptr); }

std::vector<LogLine> ReadLog(const std::wstring& path) {
    std::vector<LogLine> lines;
    std::wstring text;
    if (!korv::ReadUtf8File(path, text)) return lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        // A last line without a newline runs to the end of the text; `start` then lies past the
        // end and the loop stops.
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        korv::JsonValue v;
        // Blank lines and lines that are not valid JSON are skipped, so the result can hold fewer
        // entries than the file has lines.
        if (line.empty() || !korv::JsonParse(line, v)) continue;
        lines.push_back(LogLine{v.GetString(L"lvl", L""), v.GetString(L"msg", L"")});
    }
    return lines;
}

bool LogHas(const std::vector<LogLine>& lines, const std::wstring& msg) { return LogCount(lines, msg) > 0; }

bool LogHasPrefix(const std::vector<LogLine>& lines, const std::wstring& prefix) {
    // rfind from position 0 can match only at the start, so this tests for a prefix without
    // searching the whole message.
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.msg.rfind(prefix, 0) == 0; });
}

int LogCount(const std::vector<LogLine>& lines, const std::wstring& msg) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.msg == msg; }));
}

std::wstring ReadAutostartValue() {
    wchar_t buffer[2048] = {};
    // The size is in bytes, not characters. RegGetValueW makes sure that a string it returns is
    // terminated.
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, korv::kRunKey, korv::kAutostartValueName, RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS)
        return {};
    return buffer;
}

AutostartValueGuard::AutostartValueGuard() {
    m_value = ReadAutostartValue();
    m_had = !m_value.empty();
}

AutostartValueGuard::~AutostartValueGuard() {
    if (m_had) {
        // The registry wants bytes including the terminator: a value of 10 characters is written
        // as 22 bytes.
        RegSetKeyValueW(HKEY_CURRENT_USER, korv::kRunKey, korv::kAutostartValueName, REG_SZ, m_value.c_str(),
                        static_cast<DWORD>((m_value.size() + 1) * sizeof(wchar_t)));
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, korv::kRunKey, korv::kAutostartValueName);
    }
}

std::wstring KorvalaExePath() { return korvtest::HostPathUnderWine(std::string(KORV_BUILD_DIR) + "/Korvala.exe"); }

HWND FindMainWindowOf(DWORD pid) { return FindMainWindow(pid, true); }

HWND FindMainWindowNotOf(DWORD pid) { return FindMainWindow(pid, false); }

void RegisterStandInClass(const wchar_t* name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    // A second registration under the same name fails and leaves the first class in place, so the
    // result is not checked.
    RegisterClassExW(&wc);
}

// The click lands 18 units from the right edge: the margin of 6 plus half the smallest width of
// 24, so it hits even the narrowest action. SendMessageW returns once the toast has handled it.
bool ClickToastAction() {
    HWND toast = korv::ToastWindow();
    if (!toast) return false;
    RECT client{};
    GetClientRect(toast, &client);
    // The action ends 6 units before the right edge and is at least 24 wide.
    const int x = client.right - fw::ScaleForDpi(18, korv::PopupSystemDpi());
    SendMessageW(toast, WM_LBUTTONUP, 0, MAKELPARAM(x, client.bottom / 2));
    return true;
}

KorvalaProcess::~KorvalaProcess() {
    if (Running()) {
        TerminateProcess(m_process.Get(), 1);
        // Termination is asynchronous; without the wait the caller could go on while the process
        // still holds files in its data folder.
        WaitForSingleObject(m_process.Get(), korvtest::kWaitLimitMs);
    }
}

bool KorvalaProcess::Start(const std::wstring& dataDir, const std::wstring& arguments,
                           const std::vector<std::pair<std::wstring, std::wstring>>& env) {
    std::vector<std::pair<std::wstring, std::wstring>> vars = env;
    // Added last because later overrides win in EnvironmentBlock: `dataDir` beats a KORV_DATA_DIR
    // in `env`.
    vars.emplace_back(L"KORV_DATA_DIR", dataDir);
    std::wstring block = EnvironmentBlock(vars);
    // The quotes keep a path with spaces in one piece. CreateProcessW may write to the command
    // line, so it has to be a modifiable string.
    std::wstring commandLine = L"\"" + KorvalaExePath() + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, block.data(),
                        nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    // The open handle also keeps Windows from giving the process id to another process, so
    // searches by `m_pid` stay correct after the program ends.
    m_process.Reset(pi.hProcess);
    m_pid = pi.dwProcessId;
    m_dataDir = dataDir;
    return true;
}

HWND KorvalaProcess::WaitForMainWindow(DWORD timeoutMs) {
    HWND found = nullptr;
    // The wait also ends when the process does, so a crash at startup is reported at once and not
    // after the full timeout.
    WaitUntil([&] { return (found = FindMainWindowOf(m_pid)) != nullptr || !Running(); }, timeoutMs);
    if (found) return found;
    std::wstring log;
    for (const LogLine& line : ReadLog(m_dataDir + L"\\app.log"))
        log += L"\n  " + line.level + L" " + line.msg;
    char ended[48] = "still runs";
    if (!Running()) snprintf(ended, sizeof ended, "ended with exit code 0x%08lX", ExitCode());
    // This failure does not end the test; the caller has to check for null.
    ADD_FAILURE() << "no main window: the program " << ended << "; its log:" << korv::WideToUtf8(log);
    return nullptr;
}

bool KorvalaProcess::WaitForExit(DWORD timeoutMs) {
    return m_process && WaitForSingleObject(m_process.Get(), timeoutMs) == WAIT_OBJECT_0;
}

bool KorvalaProcess::Running() const { return m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT; }

// Gives STILL_ACTIVE while the process runs and also when none was started, so the code means
// something only after WaitForExit has succeeded.
DWORD KorvalaProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (m_process) GetExitCodeProcess(m_process.Get(), &code);
    return code;
}

}  // namespace apptest
