// The agenda's anti-aliased shapes, drawn with GDI+ (plain GDI where GDI+ is
// not running).
#pragma once

#include "fw/Win32.h"

namespace korv {

constexpr COLORREF kNoBorder = static_cast<COLORREF>(-1);

// The radius is held to half the width and height; below 1 the rectangle is
// filled plainly. The border, when given, is a 1-px pen inside the edge.
void FillRoundRect(HDC dc, const RECT& r, int radius, COLORREF fill, COLORREF border = kNoBorder);
void FillCircle(HDC dc, int centreX, int centreY, int diameter, COLORREF color);

}  // namespace korv
