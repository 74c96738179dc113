/*
 * Works out where an area may be grabbed, moved, sized and opened, using only the numbers passed
 * in and touching no window or stored state. Dragging and sizing go through SnapToGrid, and sizing
 * then enforces a minimum. Rolling uses a pair of functions: the direction ExpandedRect reports
 * has to be handed back to CollapsedRect for the title bar to return to its place. NearestWorkArea
 * supplies the bounds ExpandedRect needs.
 */
#include "area/AreaSizing.h"

#include "fw/Dpi.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace korv {

namespace {

int S(int px, UINT dpi) { return fw::ScaleForDpi(px, dpi); }

bool IsLeftEdge(int edge) { return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT; }
bool IsRightEdge(int edge) { return edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT; }
bool IsTopEdge(int edge) { return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT; }
bool IsBottomEdge(int edge) { return edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT; }

// Computed in 64 bits so that the product of two large sides can't overflow. Rectangles that
// merely touch share an area of 0.
int64_t Overlap(const RECT& a, const RECT& b) {
    const int64_t w = std::min<int64_t>(a.right, b.right) - std::max<int64_t>(a.left, b.left);
    const int64_t h = std::min<int64_t>(a.bottom, b.bottom) - std::max<int64_t>(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Distance between two spans on one axis, 0 when they meet or overlap. For the span 0 to 1920, a
// window from 2000 to 2300 gives 80.
int64_t Gap(int64_t lo, int64_t hi, int64_t v0, int64_t v1) {
    if (v1 < lo) return lo - v1;
    if (v0 > hi) return v0 - hi;
    return 0;
}

}  // namespace

LRESULT HitTestArea(const HitFrame& f, POINT p) {
    const int b = S(kResizeBorder, f.dpi);
    const int e = S(28, f.dpi);
    const bool left = p.x < b;
    const bool right = p.x >= f.client.cx - b;
    if (f.collapsed) {
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
    } else {
        // Corners are tested before edges, since a point in a corner also satisfies both edge
        // tests.
        const bool top = p.y < b;
        const bool bottom = p.y >= f.client.cy - b;
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    // The button strip is measured from the right: at 96 dpi, a client width of 400 with 5 buttons
    // leaves x below 400 - 28 * 5 = 260 for dragging. The buttons report HTCLIENT so that their
    // clicks arrive as ordinary client messages.
    if (PtInRect(&f.titleBar, p)) return p.x < f.client.cx - e * f.titleButtons ? HTCAPTION : HTCLIENT;
    return HTCLIENT;
}

int SnapToGrid(int v, int g) {
    if (g <= 0) return v;
    // Adding half a step before cutting off the remainder does the rounding. With g 10, 14 becomes
    // 19 and then 10, while 15 becomes 20.
    const int shifted = v + g / 2;
    return shifted - shifted % g;
}

RECT SnapMovingRect(const RECT& proposed, int grid) {
    if (grid <= 0) return proposed;
    const int left = SnapToGrid(proposed.left, grid);
    const int top = SnapToGrid(proposed.top, grid);
    return RECT{left, top, left + (proposed.right - proposed.left), top + (proposed.bottom - proposed.top)};
}

RECT ApplySizingRules(const RECT& proposed, int edge, int grid, int minWidth, int minHeight) {
    RECT r = proposed;
    if (grid > 0) {
        if (IsLeftEdge(edge)) r.left = SnapToGrid(r.left, grid);
        if (IsRightEdge(edge)) r.right = SnapToGrid(r.right, grid);
        if (IsTopEdge(edge)) r.top = SnapToGrid(r.top, grid);
        if (IsBottomEdge(edge)) r.bottom = SnapToGrid(r.bottom, grid);
    }
    // Runs after the snapping, which can itself make the window too small, so the minimum wins
    // over the grid. Dragging the left edge to 187 with grid 20, right edge 290 and minimum 120
    // snaps it to 180, then moves it to 170.
    if (r.right - r.left < minWidth) {
        if (IsLeftEdge(edge)) {
            r.left = r.right - minWidth;
        } else {
            r.right = r.left + minWidth;
        }
    }
    if (r.bottom - r.top < minHeight) {
        if (IsTopEdge(edge)) {
            r.top = r.bottom - minHeight;
        } else {
            r.bottom = r.top + minHeight;
        }
    }
    return r;
}

int MinContentHeight(const std::wstring& kind, int scaledCellHeight, int tabCount, UINT dpi) {
    if (kind == L"mirror" || kind == L"agenda") return S(160, dpi);
    if (kind == L"countdown") return S(175, dpi);
    if (kind == L"stopwatch") return S(110, dpi);
    // At 96 dpi, a cell of 80 with two tabs needs 8 + 80 + 24 = 112. A single tab adds nothing.
    if (kind == L"items") return S(8, dpi) + scaledCellHeight + (tabCount >= 2 ? S(24, dpi) : 0);
    return S(48, dpi);
}

RECT CollapsedRect(const RECT& window, bool expandedUpward, int titleHeight) {
    const int top = expandedUpward ? window.bottom - titleHeight : window.top;
    return RECT{window.left, top, window.right, top + titleHeight};
}

// A title bar from 900 to 930 opening to 300 would end at 1200. With a work area from 0 to 1040 it
// opens upward instead, from 630 to 930. If there is no room above either, it opens downward past
// the bottom.
ExpandedPlacement ExpandedRect(const RECT& window, int expandedHeight, const RECT* work) {
    ExpandedPlacement out;
    int top = window.top;
    if (work && window.top + expandedHeight > work->bottom) {
        const int t = window.bottom - expandedHeight;
        if (t >= work->top) {
            top = t;
            out.upward = true;
        }
    }
    out.rect = RECT{window.left, top, window.right, top + expandedHeight};
    return out;
}

// The two lists are matched by index, hence the size check. On false, *work is left untouched.
bool NearestWorkArea(const RECT& r, const std::vector<RECT>& monitors, const std::vector<RECT>& workAreas, RECT* work) {
    if (monitors.empty() || monitors.size() != workAreas.size()) return false;
    size_t best = 0;
    int64_t bestOverlap = 0;
    int64_t bestGap = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < monitors.size(); ++i) {
        const RECT& m = monitors[i];
        const int64_t overlap = Overlap(r, m);
        const int64_t gap = Gap(m.left, m.right, r.left, r.right) + Gap(m.top, m.bottom, r.top, r.bottom);
        // Distance counts only until some monitor overlaps r. On a tie the earlier monitor stays.
        if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && gap < bestGap)) {
            best = i;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    *work = workAreas[best];
    return true;
}

}  // namespace korv
