/*
 * Keeps one DesktopPort for the program, built empty on first use; SetDesktopPort replaces its
 * contents, so a reference from GetDesktopPort shows the new functions too.
 */
#include "area/host/DesktopPort.h"

#include <utility>

namespace korv {

namespace {

DesktopPort& Current() {
    static DesktopPort port;
    return port;
}

}  // namespace

void SetDesktopPort(DesktopPort port) { Current() = std::move(port); }

const DesktopPort& GetDesktopPort() { return Current(); }

MonitorLayout ReadMonitors() {
    MonitorLayout layout;
    if (const DesktopPort& port = Current(); port.monitors)
        layout.monitors = port.monitors(&layout.primary, &layout.workAreas);
    return layout;
}

}  // namespace korv
