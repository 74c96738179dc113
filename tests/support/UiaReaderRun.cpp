/*
 * Runs the reader program against a window of this process and collects the key=value lines it
 * writes. Two named events set the order: the reader signals ready, the test does its part, and
 * the go event lets the reader finish. The waits dispatch messages, because a window of this
 * thread can answer another process only while its messages are handled. The output is meant to be
 * read after the reader has ended.
 */
#include "support/UiaReaderRun.h"

#include "support/TempDir.h"
#include "support/Waits.h"

namespace korvtest {

namespace {

std::wstring ReaderPath() {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    return self.substr(0, self.find_last_of(L'\\')) + L"\\korv_uia_reader.exe";
}

// Waits for the handle while dispatching this thread's messages.
bool Pump(HANDLE h) {
    const ULONGLONG deadline = GetTickCount64() + kWaitLimitMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Asked without waiting after each round of messages, so a handle that is already
        // signalled succeeds even at the deadline.
        if (WaitForSingleObject(h, 0) == WAIT_OBJECT_0) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        // The full remaining time can be used here: the handle itself ends the wait, as does new
        // input.
        MsgWaitForMultipleObjectsEx(1, &h, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

}  // namespace

UiaReaderRun::UiaReaderRun(HWND window, const std::wstring& output, const std::wstring& walkArgs) : m_output(output) {
    static int counter = 0;
    // Process id and counter keep the event names of parallel test programs and of several runs in
    // one program apart.
    const std::wstring base =
        L"Local\\korvtest-uia-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    // Both events are manual-reset: once set they stay set, so it does not matter whether the
    // other side is waiting yet.
    m_ready.Reset(CreateEventW(nullptr, TRUE, FALSE, (base + L"-ready").c_str()));
    m_go.Reset(CreateEventW(nullptr, TRUE, FALSE, (base + L"-go").c_str()));
    std::wstring cmd = L"\"" + ReaderPath() + L"\" " + std::to_wstring(reinterpret_cast<uintptr_t>(window)) + L" \"" +
                       output + L"\" " + base + L"-ready " + base + L"-go" + (walkArgs.empty() ? L"" : L" " + walkArgs);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write to the command line, hence the modifiable string. On failure
    // m_process stays empty, which the destructor checks.
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    m_process.Reset(pi.hProcess);
    CloseHandle(pi.hThread);
}

UiaReaderRun::~UiaReaderRun() {
    // A reader still waiting for go is released first, so that it can end by itself; it is
    // terminated only after the time limit.
    if (m_go) SetEvent(m_go.Get());
    if (m_process && !Pump(m_process.Get())) TerminateProcess(m_process.Get(), 9);
}

bool UiaReaderRun::WaitReady() { return Pump(m_ready.Get()); }

bool UiaReaderRun::Finish() {
    SetEvent(m_go.Get());
    // True once the reader has exited, whatever its exit code.
    return Pump(m_process.Get());
}

std::multimap<std::string, std::string> UiaReaderRun::Lines() const {
    std::multimap<std::string, std::string> lines;
    const std::string text = ReadBytes(m_output);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t eq = line.find('=');
        // Splits at the first equals sign, so "name=a=b" gives the value "a=b". Lines without one
        // are skipped; repeated keys are all kept.
        if (eq != std::string::npos) lines.emplace(line.substr(0, eq), line.substr(eq + 1));
        start = end + 1;
    }
    return lines;
}

std::string ReaderValue(const std::multimap<std::string, std::string>& lines, const std::string& key) {
    auto it = lines.find(key);
    // The marker tells a key that was not written from one with an empty value.
    return it == lines.end() ? std::string("(missing)") : it->second;
}

}  // namespace korvtest
