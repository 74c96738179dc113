// A scrolled list of rows of one height as the desktops and windows widgets
// draw it: the rectangles each paint records, the hovered and pressed rows,
// the scroll offset kept within its maximum, the hit test and the thumb.
// Lengths come scaled by the caller.
#pragma once

#include "fw/Win32.h"

#include <vector>

namespace korv {

class WidgetRows {
public:
    // Forgets the rectangles and sets the maximum for `count` rows over the
    // list; the offset is kept within it. The right edge the rows may use
    // (the gutter kept free when they overflow).
    int Layout(const RECT& list, int count, int rowHeight, int gutter);
    // Records and returns the rectangle of row i.
    RECT Place(const RECT& list, int right, int i, int rowHeight);
    // Forgets the rectangles; for an empty list also the offset and maximum.
    void Clear(bool empty);

    // The first recorded rectangle holding the point, or -1; always -1 while
    // the body hides or outside it.
    int HitTest(POINT client) const;
    int HitTestIn(const RECT& body, bool visible, POINT client) const;

    // A press, release or move with the row under the mouse (-1: none). A
    // release over the row that was pressed is a click; a press on a row is
    // taken from the area.
    struct MouseResult {
        bool taken = false;
        int clicked = -1;
        bool hoverChanged = false;
    };
    MouseResult Mouse(UINT msg, int row);
    // The mouse left: true when a row was hovered.
    bool Leave();
    // The separator along a row's bottom, `inset` inside both edges.
    static void DrawSeparator(HDC dc, const RECT& row, int inset, COLORREF color);
    // One notch moves by a row; the hovered row goes. False when nothing moved.
    bool Wheel(int delta, int rowHeight);
    // max(minThumb, height² / content) from 5 to 1 px inside the right edge;
    // nothing without a maximum.
    void DrawThumb(HDC dc, const RECT& list, int contentHeight, int minThumb, int inset5, int inset1) const;

    const std::vector<RECT>& Rects() const { return m_rects; }
    int hovered = -1;
    int pressed = -1;
    int offset = 0;
    int maximum = 0;

private:
    std::vector<RECT> m_rects;
};

}  // namespace korv
