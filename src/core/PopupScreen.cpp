/*
 * Answers each question about DPI or work areas from the current seam's source when one is set,
 * otherwise from Windows.
 */
#include "core/PopupScreen.h"

#include <utility>

namespace korv {

namespace {

RECT WorkAreaOf(HMONITOR monitor) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    // Without a monitor, or when the query fails, SPI_GETWORKAREA below still gives the primary
    // monitor's work area.
    if (monitor && GetMonitorInfoW(monitor, &mi)) return mi.rcWork;
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

}  // namespace

UINT PopupSystemDpi() {
    if (PopupScreenSeam::Current().systemDpi) return PopupScreenSeam::Current().systemDpi();
    const UINT dpi = GetDpiForSystem();
    // Scaling by a DPI of 0 would shrink every length to nothing.
    return dpi ? dpi : 96;
}

RECT PopupPrimaryWorkArea() {
    if (PopupScreenSeam::Current().primaryWorkArea) return PopupScreenSeam::Current().primaryWorkArea();
    return WorkAreaOf(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

RECT PopupWorkAreaNear(POINT pt) {
    if (PopupScreenSeam::Current().workAreaNear) return PopupScreenSeam::Current().workAreaNear(pt);
    return WorkAreaOf(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST));
}

}  // namespace korv
