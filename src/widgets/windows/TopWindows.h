// The enumeration of the top-level windows a user switches between, with
// their titles, small icons and desktops. The Desktop Window Manager's
// cloaked value and the small icon are read through seams (a CloakedSeam or
// WindowIconSeam in scope answers in their place). UI thread.
#pragma once

#include "areahost/DesktopPort.h"
#include "fw/Seam.h"
#include "fw/Win32.h"
#include "widgets/windows/WindowList.h"

#include <functional>
#include <string>
#include <vector>

namespace korv {

using CloakedQuery = std::function<unsigned(HWND window)>;
using CloakedSeam = fw::Seam<CloakedQuery, struct CloakedTag>;

// The DWM cloaked value of the window; 0 when it cannot be read.
unsigned WindowCloakedValue(HWND window);

using WindowIconQuery = std::function<HICON(HWND window)>;
using WindowIconSeam = fw::Seam<WindowIconQuery, struct WindowIconTag>;

// The first of: the window's small icons (asked with a 40-ms limit, never
// waiting on a hung program), its class's small and large icon; or none.
HICON WindowSmallIcon(HWND window);

struct TopWindowEnumeration {
    std::vector<TopWindow>* list = nullptr;
    bool allDesktops = false;
    std::wstring currentId;
    const DesktopPort* desktop = nullptr;  // the desktop of each window in the all-desktops mode
};

// Always TRUE: the enumeration goes on.
BOOL CollectTopLevelWindow(HWND window, TopWindowEnumeration& context);
BOOL CALLBACK EnumTopLevelWindowsProc(HWND window, LPARAM context) noexcept;
// Sorted (SortTopWindows).
std::vector<TopWindow> EnumTopLevelWindows(bool allDesktops, const DesktopPort& desktop);

}  // namespace korv
