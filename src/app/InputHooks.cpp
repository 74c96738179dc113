/*
 * Starts a hook thread and, when that fails, logs with the error code whether the thread itself
 * could not be started or the hook could not be installed.
 */
#include "app/InputHooks.h"

#include "core/Log.h"

#include <string>

namespace korv {

bool StartHookThread(fw::HookThread& thread, int hookType, HOOKPROC proc) {
    if (thread.Start(hookType, proc)) return true;
    const fw::HookThread::Failure& failure = thread.StartFailure();
    if (failure.noThread) {
        Log::Write(Log::kError, L"Hook-Thread nicht startbar (Fehler " + std::to_wstring(failure.error) + L")");
    } else {
        Log::Write(Log::kWarn, L"SetWindowsHookEx fehlgeschlagen (Fehler " + std::to_wstring(failure.error) + L")");
    }
    return false;
}

}  // namespace korv
