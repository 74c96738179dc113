// The background of an area below its title bar: flat, gradient, ruled lines
// or grid. Needs a DC but no window, so every look and pattern can be checked.
#pragma once

#include "area/AreaPaintColors.h"

#include "fw/Win32.h"

namespace korv {

// Lines start one step below the title bar; with the title bar at the bottom
// edge none are drawn.
void PaintBodyBackground(HDC dc, const RECT& client, const RECT& titleBar, const AreaPaintColors& c, UINT dpi);
// Flat when both ends are equal, else a horizontal gradient.
void PaintTitleBackground(HDC dc, const RECT& titleBar, const AreaPaintColors& c);
// `width` 1-px frames, each one pixel further inside.
void PaintBorder(HDC dc, const RECT& client, COLORREF color, int width);

}  // namespace korv
