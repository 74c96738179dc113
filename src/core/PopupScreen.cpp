#include "core/PopupScreen.h"

#include <utility>

namespace korv {

namespace {

PopupScreenSeam::Sources& Current() {
    static PopupScreenSeam::Sources sources;
    return sources;
}

RECT WorkAreaOf(HMONITOR monitor) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (monitor && GetMonitorInfoW(monitor, &mi)) return mi.rcWork;
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

}  // namespace

UINT PopupSystemDpi() {
    if (Current().systemDpi) return Current().systemDpi();
    const UINT dpi = GetDpiForSystem();
    return dpi ? dpi : 96;
}

RECT PopupPrimaryWorkArea() {
    if (Current().primaryWorkArea) return Current().primaryWorkArea();
    return WorkAreaOf(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

RECT PopupWorkAreaNear(POINT pt) {
    if (Current().workAreaNear) return Current().workAreaNear(pt);
    return WorkAreaOf(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST));
}

PopupScreenSeam::PopupScreenSeam(Sources sources) : m_previous(Current()) {
    Sources& cur = Current();
    if (sources.systemDpi) cur.systemDpi = std::move(sources.systemDpi);
    if (sources.primaryWorkArea) cur.primaryWorkArea = std::move(sources.primaryWorkArea);
    if (sources.workAreaNear) cur.workAreaNear = std::move(sources.workAreaNear);
}

PopupScreenSeam::~PopupScreenSeam() { Current() = std::move(m_previous); }

}  // namespace korv
