// Pixels and rectangles in the checks of the painting tests: colours read
// from a DIB section, counts of differing pixels and rectangles as text.
#pragma once

#include "fw/MemoryDc.h"
#include "fw/Win32.h"

#include <cstdint>
#include <string>

namespace korvtest {

uint32_t Rgb(COLORREF c);
// The pixel as 0xRRGGBB (alpha dropped).
uint32_t RgbAt(const fw::MemoryDc& dc, int x, int y);
// Pixels in the rectangle that differ from the colour.
int CountDiffering(const fw::MemoryDc& dib, const RECT& r, uint32_t rgb);
// The smallest rectangle holding every pixel of the buffer that differs from
// the colour; empty when there is none.
RECT InkBounds(const fw::MemoryDc& dib, uint32_t background);

// "left,top,right,bottom", for messages of failed checks.
std::string Text(const RECT& r);

}  // namespace korvtest
