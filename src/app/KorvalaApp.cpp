#include "app/KorvalaApp.h"

#include "app/CommandLine.h"
#include "app/CrashReport.h"
#include "app/DataDir.h"
#include "app/ProcessValues.h"
#include "app/SingleInstance.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "fw/Fault.h"
#include "fw/MessageBoxSeam.h"

#include <optional>

namespace korv {

namespace {

constexpr DWORD kWaitForOldInstanceMs = 15000;
constexpr DWORD kCallbackFilterEnabled = 0x1;  // PROCESS_CALLBACK_FILTER_ENABLED

// Exceptions inside window callbacks reach the crash filter instead of being
// swallowed by the system, where the system lets us choose.
void StopSwallowingCallbackExceptions() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return;
    using GetPolicy = BOOL(WINAPI*)(LPDWORD);
    using SetPolicy = BOOL(WINAPI*)(DWORD);
    auto get = reinterpret_cast<GetPolicy>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetProcessUserModeExceptionPolicy")));
    auto set = reinterpret_cast<SetPolicy>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessUserModeExceptionPolicy")));
    DWORD flags = 0;
    if (get && set && get(&flags)) set(flags & ~kCallbackFilterEnabled);
}

void WaitForProcess(DWORD pid) {
    if (pid == 0) return;
    fw::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (process) WaitForSingleObject(process.Get(), kWaitForOldInstanceMs);
}

void ShowAlreadyRunning() {
    // Test runs start a second instance with KORV_TEST_MSGBOX_LOG naming a
    // file, since nobody could click the box: its text is appended there and
    // the box counts as confirmed. Honoured for this box only.
    std::optional<std::wstring> logFile = ReadEnvironmentVariable(L"KORV_TEST_MSGBOX_LOG");
    if (logFile && !logFile->empty()) {
        fw::MessageBoxSeam seam([&](HWND, const std::wstring& text, const std::wstring&, UINT) {
            AppendUtf8Line(*logFile, text);
            return IDOK;
        });
        fw::ShowMessageBox(nullptr, Tr(4), Tr(0), MB_ICONINFORMATION);
        return;
    }
    fw::ShowMessageBox(nullptr, Tr(4), Tr(0), MB_ICONINFORMATION);
}

}  // namespace

CKorvalaApp::~CKorvalaApp() = default;

bool CKorvalaApp::InitInstance() {
    if (!fw::App::InitInstance()) return false;

    const std::wstring dataDir = GetDataDir();
    SetProcessDataDir(dataDir);
    EnsureDirectory(dataDir);

    // Exceptions the framework drops at its boundaries reach the log.
    fw::SetFaultSink([](const wchar_t* where) { Log::Write(Log::kError, std::wstring(L"Ausnahme in ") + where); });
    SetUnhandledExceptionFilter(&CrashFilter);
    StopSwallowingCallbackExceptions();

    const CommandLineOptions options = ParseCommandLine(ProcessArguments());
    SetCrashTestArmed(options.crashTest);
    WaitForProcess(options.waitForPid);

    if (!InitOle()) return false;
    if (!ClaimInstance(options.waitForPid)) return false;

    m_mainWnd = std::make_unique<CMainWnd>();
    return m_mainWnd->Start();
}

bool CKorvalaApp::ClaimInstance(DWORD waitedForPid) {
    InstanceClaimOptions claimOptions;
    // A restarted instance must not end because its predecessor is still
    // saving: it keeps trying, quietly, for a while.
    if (waitedForPid != 0) claimOptions.retries = kRestartClaimRetries;
    InstanceClaimResult claim = ClaimSingleInstance(kSingleInstanceMutex, claimOptions);
    if (claim.claim == InstanceClaim::kRunning) {
        ShowAlreadyRunning();
        return false;
    }
    m_mutex = std::move(claim.mutex);
    return true;
}

int CKorvalaApp::ExitInstance() {
    if (m_mainWnd) {
        m_mainWnd->Shutdown();
        m_mainWnd.reset();
    }
    // GDI+ started at its first need ends after the windows that drew with it.
    fw::ShutdownGdiplus();
    m_mutex.Reset();
    return fw::App::ExitInstance();
}

}  // namespace korv
