#include "support/MoverHelperRun.h"

#include "fw/UniqueHandle.h"
#include "fw/Win32.h"
#include "support/Waits.h"

namespace korvtest {

namespace {

std::wstring HelperPath() {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    return self.substr(0, self.find_last_of(L'\\')) + L"\\korv_mover_helper.exe";
}

}  // namespace

bool RunMoverHelperAndKill(const std::wstring& args) {
    static int counter = 0;
    const std::wstring eventName =
        L"Local\\korvtest-mover-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    fw::UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    if (!ready) return false;
    std::wstring cmd = L"\"" + HelperPath() + L"\" " + args + L" " + eventName;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    fw::UniqueHandle process(pi.hProcess);
    fw::UniqueHandle thread(pi.hThread);
    const HANDLE waits[2] = {ready.Get(), process.Get()};
    const DWORD w = WaitForMultipleObjects(2, waits, FALSE, kWaitLimitMs);
    TerminateProcess(process.Get(), 9);
    return WaitForSingleObject(process.Get(), kWaitLimitMs) == WAIT_OBJECT_0 && w == WAIT_OBJECT_0;
}

}  // namespace korvtest
