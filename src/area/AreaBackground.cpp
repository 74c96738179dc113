/*
 * Paints an area's background in layers straight onto the DC. The body fill covers the whole
 * client rectangle, title strip included, so the title background and the border have to be
 * painted after it. Pattern lines are 1-px filled rectangles on top of the fill.
 */
#include "area/AreaBackground.h"

#include "core/PaintHelpers.h"
#include "core/Looks.h"
#include "fw/Dpi.h"

namespace korv {

void PaintBodyBackground(HDC dc, const RECT& client, const RECT& titleBar, const AreaPaintColors& c, UINT dpi) {
    if (c.pattern == kPatternGradient && c.bodyTop != c.bodyBottom) {
        GradientFillRect(dc, client, c.bodyTop, c.bodyBottom, false);
    } else {
        FillSolid(dc, client, c.bodyTop);
    }
    if (c.pattern != kPatternLines && c.pattern != kPatternGrid) return;
    if (titleBar.top != client.top) return;
    const int step = fw::ScaleForDpi(c.pattern == kPatternLines ? 20 : 18, dpi);
    // A step of 0 would never advance the loops below.
    if (step <= 0) return;
    for (int y = titleBar.bottom + step; y < client.bottom; y += step)
        FillSolid(dc, RECT{client.left, y, client.right, y + 1}, c.patternLine);
    if (c.pattern != kPatternGrid) return;
    // The columns begin at the title bar's lower edge, the first one a step in from the left, so
    // none lies on the client's edge.
    for (int x = client.left + step; x < client.right; x += step)
        FillSolid(dc, RECT{x, titleBar.bottom, x + 1, client.bottom}, c.patternLine);
}

void PaintTitleBackground(HDC dc, const RECT& titleBar, const AreaPaintColors& c) {
    if (c.titleLeft == c.titleRight) {
        FillSolid(dc, titleBar, c.titleLeft);
    } else {
        GradientFillRect(dc, titleBar, c.titleLeft, c.titleRight, true);
    }
}

void PaintBorder(HDC dc, const RECT& client, COLORREF color, int width) {
    for (int i = 0; i < width; ++i) {
        RECT r = client;
        InflateRect(&r, -i, -i);
        FrameSolid(dc, r, color);
    }
}

}  // namespace korv
