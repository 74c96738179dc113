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
    // The virtual desktops: the list in the shell's order with the current
    // id, the current id alone, the desktop of a window (empty when unknown),
    // a switch through the shell's service to a position and one by
    // Ctrl+Win+arrow presses (signed steps).
    std::function<bool(std::vector<VDesktop>& list, std::wstring& currentId)> listDesktops;
    std::function<std::wstring()> currentDesktopId;
    std::function<std::wstring(HWND window)> windowDesktopId;
    std::function<bool(int index)> switchToDesktop;
    std::function<bool(int steps)> switchDesktopByKeys;
};
// Missing functions behave as "no desktop host", "no monitors known", "no
// desktops known" and "the switch failed".

struct MonitorLayout {
    std::vector<RECT> monitors;
    std::vector<RECT> workAreas;  // in the order of the monitors
    size_t primary = 0;
};
// Through the port; empty when it knows no monitors.
MonitorLayout ReadMonitors(const DesktopPort& port);

}  // namespace korv
