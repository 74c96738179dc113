/*
 * Reports battery power and switches the calling thread's background mode, asking a function set
 * in the seam first and Windows only when there is none.
 */
#include "mirror/engine/MirrorSystem.h"

#include "fw/Win32.h"

namespace korv {

bool RunsOnBattery() {
    const auto& seamed = MirrorPowerSeam::Current();
    if (seamed) return seamed();
    SYSTEM_POWER_STATUS status{};
    // Status 0 is offline; an unknown state (255) or a failed call counts as not on battery.
    return GetSystemPowerStatus(&status) && status.ACLineStatus == 0;
}

void SetBackgroundMode(bool background) {
    const auto& seamed = MirrorThreadModeSeam::Current();
    if (seamed) {
        seamed(background);
        return;
    }
    if (background) {
        SetThreadPriority(GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN);
    } else {
        SetThreadPriority(GetCurrentThread(), THREAD_MODE_BACKGROUND_END);
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    }
}

}  // namespace korv
