/*
 * Tries the port's two ways in turn, the index first, then the steps; a way that is not set counts
 * as failed.
 */
#include "widgets/DesktopSwitch.h"

#include "core/Log.h"
#include "core/Texts.h"

namespace korv {

bool SwitchVirtualDesktop(const DesktopPort& port, int index, int steps) {
    if (port.switchToDesktop && port.switchToDesktop(index)) return true;
    if (port.switchDesktopByKeys && port.switchDesktopByKeys(steps)) return true;
    Log::Write(Log::kWarn, Tr(926));
    return false;
}

}  // namespace korv
