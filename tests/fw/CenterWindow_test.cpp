// Centring a top-level window: over a visible owner, else over the work area,
// and never outside the work area.
#include "fw/CenterWindow.h"

#include <gtest/gtest.h>

namespace {

HWND Popup(HWND owner, int x, int y, int w, int h, bool visible) {
    return CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, w, h, owner,
                           nullptr, nullptr, nullptr);
}

RECT WorkArea(HWND w) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
    return mi.rcWork;
}

RECT RectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

TEST(CenterWindow, OverTheOwnerOrTheWorkAreaAndInsideIt) {
    HWND owner = Popup(nullptr, 200, 150, 400, 300, true);
    HWND child = Popup(owner, 0, 0, 100, 60, false);
    fw::CenterWindow(child);
    RECT r = RectOf(child);
    EXPECT_EQ(r.left, 200 + (400 - 100) / 2);
    EXPECT_EQ(r.top, 150 + (300 - 60) / 2);
    EXPECT_EQ(r.right - r.left, 100);

    // An owner near the corner: the window stays inside the work area.
    const RECT work = WorkArea(owner);
    SetWindowPos(owner, nullptr, work.left - 350, work.top - 250, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    fw::CenterWindow(child);
    r = RectOf(child);
    EXPECT_EQ(r.left, work.left);
    EXPECT_EQ(r.top, work.top);

    // A hidden owner: the middle of the work area.
    ShowWindow(owner, SW_HIDE);
    fw::CenterWindow(child);
    r = RectOf(child);
    EXPECT_EQ(r.left, work.left + (work.right - work.left - 100) / 2);
    EXPECT_EQ(r.top, work.top + (work.bottom - work.top - 60) / 2);
    DestroyWindow(child);
    DestroyWindow(owner);
}

}  // namespace
