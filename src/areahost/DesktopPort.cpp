/*
 * Asks the port's monitors function for the layout, or returns it empty.
 */
#include "areahost/DesktopPort.h"

namespace korv {

MonitorLayout ReadMonitors(const DesktopPort& port) {
    MonitorLayout layout;
    if (port.monitors) layout.monitors = port.monitors(&layout.primary, &layout.workAreas);
    return layout;
}

}  // namespace korv
