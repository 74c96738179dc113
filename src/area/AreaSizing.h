// The rules by which an area is moved, sized and rolled: the non-client hit
// test of a window without a system frame, grid snapping, minimum sizes per
// kind and the rectangles of rolling up and opening again. Pure: lengths at
// 96 dpi, scaled with the DPI given.
#pragma once

#include "fw/Win32.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kResizeBorder = 6;
constexpr int kMinAreaWidth = 120;
// Docked areas are found within this distance of each other's edges.
constexpr int kDockTolerance = 16;

inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }

struct HitFrame {
    SIZE client{};
    bool collapsed = false;
    RECT titleBar{};
    int titleButtons = 5;
    UINT dpi = 96;
};

// HTLEFT ... HTBOTTOMRIGHT at the edges, HTCAPTION on the title bar outside
// its button strip, HTCLIENT elsewhere. A collapsed area offers only its left
// and right edges: it can be widened, never made taller.
LRESULT HitTestArea(const HitFrame& f, POINT client);

// v rounded to the nearest multiple of g (halves away from zero, the remainder
// truncated toward zero); g <= 0 leaves v alone.
int SnapToGrid(int v, int g);

// While dragging: left and top snapped, the size kept.
RECT SnapMovingRect(const RECT& proposed, int grid);
// While sizing from `edge` (WMSZ_*): the moving edges snapped, then the
// minimum size kept by moving those same edges.
RECT ApplySizingRules(const RECT& proposed, int edge, int grid, int minWidth, int minHeight);

// The content minimum of a kind at 96 dpi, without the title bar. For
// "items" the cell height is already scaled and is added as it is.
int MinContentHeight(const std::wstring& kind, int scaledCellHeight, int tabCount, UINT dpi);

// The window rolled up to its title bar: at the bottom edge when it had
// opened upward, else at the top.
RECT CollapsedRect(const RECT& window, bool expandedUpward, int titleHeight);

struct ExpandedPlacement {
    RECT rect{};
    bool upward = false;
};
// The window opened to `expandedHeight`: downward, unless it would end below
// the work area and opening upward keeps its top on the work area. `work` is
// null when the work area is unknown.
ExpandedPlacement ExpandedRect(const RECT& window, int expandedHeight, const RECT* work);

// The work area of the monitor that overlaps r most, else of the monitor
// nearest to it; false when there are no monitors with work areas.
bool NearestWorkArea(const RECT& r, const std::vector<RECT>& monitors, const std::vector<RECT>& workAreas, RECT* work);

}  // namespace korv
