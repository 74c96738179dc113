/*
 * Lets a worker and the threads that steer it share a control block: the flags are atomics, while
 * the path is copied in and out under the mutex.
 */
#include "mirror/engine/MirrorControl.h"

#include "fw/Win32.h"

namespace korv {

namespace {

constexpr unsigned kPausePollMs = 100;

}  // namespace

void SetControlPath(MirrorControl* control, const std::wstring& path) {
    if (!control) return;
    std::lock_guard<std::mutex> lock(control->mutex);
    control->currentPath = path;
}

std::wstring ControlPath(MirrorControl& control) {
    std::lock_guard<std::mutex> lock(control.mutex);
    return control.currentPath;
}

bool WaitWhilePaused(MirrorControl* control) {
    if (!control) return true;
    while (control->pause.load() && !control->stop.load())
        MirrorSleep(kPausePollMs);
    // Read again after the loop, because a stop also ends the wait while `pause` is still set.
    return !control->stop.load();
}

bool StopRequested(const MirrorControl* control) { return control && control->stop.load(); }

void MirrorSleep(unsigned ms) {
    const auto& sleep = MirrorSleepSeam::Current();
    if (sleep) {
        sleep(ms);
    } else {
        Sleep(ms);
    }
}

}  // namespace korv
