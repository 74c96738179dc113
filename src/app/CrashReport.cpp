#include "app/CrashReport.h"

#include "app/DesktopHost.h"
#include "app/ProcessValues.h"
#include "core/Log.h"
#include "fw/UniqueHandle.h"

#include <dbghelp.h>

namespace korv {

std::wstring WriteCrashDump(const std::wstring& folder, EXCEPTION_POINTERS* info) {
    const std::wstring path = folder + L"\\crash-" + std::to_wstring(GetTickCount64()) + L".dmp";
    fw::UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    MINIDUMP_EXCEPTION_INFORMATION exception{};
    exception.ThreadId = GetCurrentThreadId();
    exception.ExceptionPointers = info;
    exception.ClientPointers = FALSE;
    // What the dump call itself reports changes nothing: the process ends anyway.
    MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file.Get(), MiniDumpNormal,
                      info ? &exception : nullptr, nullptr, nullptr);
    return path;
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info) noexcept {
    try {
        // A half-transparent icon view or a disabled desktop would outlive us.
        dhost::RestoreDesktopAfterCrash();
        const std::wstring& folder = ProcessDataDir();
        if (!folder.empty()) {
            const std::wstring path = WriteCrashDump(folder, info);
            // The faulting thread may hold the log's lock: never wait for it.
            if (!path.empty()) Log::TryWrite(Log::kError, L"Absturz, Bericht gespeichert: " + path);
        }
    } catch (...) {
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace korv
