// What the toast and the hint need to know about the screen: the system DPI
// and the work areas of the monitors. A PopupScreenSeam in scope replaces any
// of them, so that placement and scaling can be checked for monitors and DPI
// values the test machine does not have. UI thread only.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>

namespace korv {

// The fixed dark look of both popups (0xRRGGBB).
constexpr COLORREF kPopupBackground = RGB(0x20, 0x24, 0x2C);
constexpr COLORREF kPopupText = RGB(0xF0, 0xF2, 0xF6);
constexpr COLORREF kToastFrame = RGB(0x46, 0x50, 0x62);
constexpr COLORREF kPopupAccent = RGB(0x78, 0xBE, 0xFF);  // hint frame, toast action and its underline

UINT PopupSystemDpi();
// The work area of the primary monitor (the one holding the point 0,0).
RECT PopupPrimaryWorkArea();
// The work area of the monitor nearest to a screen point.
RECT PopupWorkAreaNear(POINT pt);

struct PopupScreenSources {
    std::function<UINT()> systemDpi;
    std::function<RECT()> primaryWorkArea;
    std::function<RECT(POINT)> workAreaNear;
};

class PopupScreenSeam : public fw::Seam<PopupScreenSources, struct PopupScreenTag> {
public:
    using Sources = PopupScreenSources;

    // An empty source keeps what was in place. Seams nest.
    explicit PopupScreenSeam(Sources sources)
        : Seam(std::move(sources), &Sources::systemDpi, &Sources::primaryWorkArea, &Sources::workAreaNear) {}
};

}  // namespace korv
