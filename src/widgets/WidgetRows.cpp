/*
 * Keeps a list's scroll state and the row rectangles of the last paint, which the hit tests read.
 * A paint calls Layout first, which fixes the offset, then Place for its rows; mouse handling
 * passes the row found by a hit test to Mouse. Since a hit test returns the position in the
 * recorded list, rows must be placed from 0 upwards without gaps for it to equal the row index.
 */
#include "widgets/WidgetRows.h"

#include "core/PaintHelpers.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

constexpr int kWheelNotch = 120;
constexpr COLORREF kThumb = RGB(120, 130, 150);

}  // namespace

int WidgetRows::Layout(const RECT& list, int count, int rowHeight, int gutter) {
    m_rects.clear();
    // Ten rows of 30 over a list 200 high overflow by 100, so an offset of 140 left from a longer
    // list drops to 100. A list that fits has maximum 0 and returns to the top.
    const int overflow = rowHeight * count - static_cast<int>(list.bottom - list.top);
    maximum = std::max(0, overflow);
    offset = std::clamp(offset, 0, maximum);
    return overflow > 0 ? list.right - gutter : list.right;
}

RECT WidgetRows::Place(const RECT& list, int right, int i, int rowHeight) {
    const RECT r{list.left, list.top + rowHeight * i - offset, right, list.top + rowHeight * (i + 1) - offset};
    m_rects.push_back(r);
    return r;
}

void WidgetRows::Clear(bool empty) {
    m_rects.clear();
    // A list that still has rows keeps its scroll position for the next Layout.
    if (!empty) return;
    maximum = 0;
    offset = 0;
}

int WidgetRows::HitTest(POINT client) const {
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (PtInRect(&m_rects[i], client)) return static_cast<int>(i);
    return -1;
}

int WidgetRows::HitTestIn(const RECT& body, bool visible, POINT client) const {
    if (!visible || !PtInRect(&body, client)) return -1;
    return HitTest(client);
}

WidgetRows::MouseResult WidgetRows::Mouse(UINT msg, int row) {
    MouseResult result;
    switch (msg) {
        case WM_LBUTTONDOWN:
        // Windows sends this instead of a second press, so a double click's second release counts
        // as a click too.
        case WM_LBUTTONDBLCLK:
            pressed = row;
            result.taken = row >= 0;
            break;
        case WM_LBUTTONUP: {
            // Any release ends the press, so pressing row 2 and releasing over row 3 clicks
            // nothing.
            const int wasPressed = std::exchange(pressed, -1);
            if (row >= 0 && row == wasPressed) {
                result.clicked = row;
                result.taken = true;
            }
            break;
        }
        case WM_MOUSEMOVE:
            result.hoverChanged = std::exchange(hovered, row) != row;
            break;
        default:
            break;
    }
    return result;
}

bool WidgetRows::Leave() { return std::exchange(hovered, -1) != -1; }

void WidgetRows::DrawSeparator(HDC dc, const RECT& row, int inset, COLORREF color) {
    FillSolid(dc, RECT{row.left + inset, row.bottom - 1, row.right - inset, row.bottom}, color);
}

bool WidgetRows::Wheel(int delta, int rowHeight) {
    const int before = offset;
    // Turning away from the user is positive and scrolls up; a delta of -240 with rows of 30 adds
    // 60 to the offset.
    offset = std::clamp(offset - delta / kWheelNotch * rowHeight, 0, maximum);
    // The rows move under a resting mouse, so the old index may name another row.
    hovered = -1;
    return offset != before;
}

void WidgetRows::DrawThumb(HDC dc, const RECT& list, int contentHeight, int minThumb, int inset5, int inset1) const {
    const int height = list.bottom - list.top;
    // Both divisors below are above zero from here on.
    if (maximum < 1 || height <= 0 || contentHeight <= 0) return;
    const int thumb = std::max(minThumb, height * height / contentHeight);
    // With height 200, content 300 and maximum 100 the thumb is 133 high; at offset 100 it starts
    // 67 down and ends at the list's bottom.
    const int top = list.top + (height - thumb) * offset / maximum;
    FillSolid(dc, RECT{list.right - inset5, top, list.right - inset1, top + thumb}, kThumb);
}

}  // namespace korv
