// Pixels and rectangles in the checks of the area tests, without an area:
// colours read from a DIB section, counts of differing pixels, screenshots
// and rectangles as text.
#pragma once

#include "fw/MemoryDc.h"
#include "fw/Win32.h"

#include <cstdint>
#include <string>

namespace areatest {

uint32_t Rgb(COLORREF c);
// The pixel as 0xRRGGBB (alpha dropped).
uint32_t RgbAt(const fw::MemoryDc& dc, int x, int y);
// Pixels in the rectangle that differ from the colour.
int CountDiffering(const fw::MemoryDc& dib, const RECT& r, uint32_t rgb);
// Into build/.../tests/screenshots/<name>.png; false when it could not be written.
bool SaveScreenshot(const fw::MemoryDc& dib, const std::wstring& name);

// "left,top,right,bottom", for messages of failed checks.
std::string Text(const RECT& r);

}  // namespace areatest
