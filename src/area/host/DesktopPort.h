// The area's way to the desktop host. The main window hands the desktop
// host's functions to every area in its host; the area library itself does
// not link the application shell, which owns the area windows.
#pragma once

#include "core/DesktopHelpers.h"
#include "fw/Win32.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace korv {

struct DesktopPort {
    std::function<HWND()> findHost;
    std::function<DesktopAttach(HWND window, HWND host, int alpha)> attach;
    std::function<bool(HWND window, int alpha)> detach;
    std::function<std::vector<RECT>(size_t* primary, std::vector<RECT>* workAreas)> monitors;
    // The current virtual desktop id; empty when unknown.
    std::function<std::wstring()> currentDesktopId;
};
// Missing functions behave as "no desktop host" and "no monitors known".

struct MonitorLayout {
    std::vector<RECT> monitors;
    std::vector<RECT> workAreas;  // in the order of the monitors
    size_t primary = 0;
};
// Through the port; empty when it knows no monitors.
MonitorLayout ReadMonitors(const DesktopPort& port);

}  // namespace korv
