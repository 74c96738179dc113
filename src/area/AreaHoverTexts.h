// The hover texts of an area: the regions rebuilt after every paint (title
// bar, its buttons and the widget buttons), the 600 ms rest of the cursor and
// the hint popup beside it.
#pragma once

#include "area/HoverTexts.h"
#include "fw/Win32.h"

#include <climits>
#include <vector>

class CAreaWnd;

class AreaHoverTexts {
public:
    explicit AreaHoverTexts(CAreaWnd& area) : m_area(area) {}
    AreaHoverTexts(const AreaHoverTexts&) = delete;
    AreaHoverTexts& operator=(const AreaHoverTexts&) = delete;

    void Update();
    // The cursor moved: the hint goes, and the rest starts anew (timer 90).
    void RestartDelay();
    // The rest is over: the hint of the region under the cursor, if any.
    void ShowAtCursor();
    void Hide();
    const std::vector<korv::HoverTextRegion>& Regions() const { return m_regions; }
    HWND Popup() const { return m_popup; }

private:
    CAreaWnd& m_area;
    HWND m_popup = nullptr;
    std::vector<korv::HoverTextRegion> m_regions;
    POINT m_lastCursor{LONG_MIN, LONG_MIN};
};
