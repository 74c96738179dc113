/*
 * Centres a window by working out its position in screen coordinates, then moves it without
 * resizing, reordering or activating it.
 */
#include "fw/CenterWindow.h"

#include <algorithm>

namespace fw {

void CenterWindow(HWND window) {
    RECT self{};
    if (!window || !GetWindowRect(window, &self)) return;
    const HWND owner = GetWindow(window, GW_OWNER);
    const bool overOwner = owner && IsWindowVisible(owner) && !IsIconic(owner);
    RECT around{};
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (!GetMonitorInfoW(MonitorFromWindow(overOwner ? owner : window, MONITOR_DEFAULTTONEAREST), &mi)) return;
    if (!overOwner || !GetWindowRect(owner, &around)) around = mi.rcWork;
    const int w = self.right - self.left;
    const int h = self.bottom - self.top;
    int x = around.left + (around.right - around.left - w) / 2;
    int y = around.top + (around.bottom - around.top - h) / 2;
    // The left edge is applied last and wins. In a work area from 0 to 1000, x = 700 at width 400
    // becomes 600; at width 1200, -200 becomes 0.
    x = std::max<int>(mi.rcWork.left, std::min<int>(x, mi.rcWork.right - w));
    y = std::max<int>(mi.rcWork.top, std::min<int>(y, mi.rcWork.bottom - h));
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace fw
