// The agenda's anti-aliased shapes: rounded rectangles and circles whose
// edges are blended into what lies below, drawn without GDI+ (whose path fill
// costs a paint of many entries more than a frame).
#pragma once

#include "fw/Win32.h"

#include <cstdint>

namespace korv {

constexpr COLORREF kNoBorder = static_cast<COLORREF>(-1);

// The radius is held to half the width and height; below 1 the rectangle is
// filled plainly. The border, when given, is a 1-px band inside the edge.
void FillRoundRect(HDC dc, const RECT& r, int radius, COLORREF fill, COLORREF border = kNoBorder);
void FillCircle(HDC dc, int centreX, int centreY, int diameter, COLORREF color);

// A rounded rectangle in pixel units; pixel (x, y) is the square from (x, y)
// to (x + 1, y + 1).
struct RoundShape {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    float radius = 0;
};

// How much of each pixel of the box (width x height pixels from (left, top),
// row after row) the shape covers, 0 to 255: pixels wholly inside or outside
// exactly, those its edge crosses by 8 x 8 samples. Pure.
void RoundShapeCoverage(const RoundShape& shape, int left, int top, int width, int height, uint8_t* out);

}  // namespace korv
