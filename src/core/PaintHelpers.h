// Small GDI drawing steps shared by the painters of the areas and their widgets.
#pragma once

#include "fw/MemoryDc.h"
#include "fw/Win32.h"

#include <cstdint>
#include <string_view>

namespace korv {

// Nothing for an empty rectangle; left to right when horizontal, else top down.
void GradientFillRect(HDC dc, const RECT& r, COLORREF a, COLORREF b, bool horizontal);
void FillSolid(HDC dc, const RECT& r, COLORREF color);
// A 1-px frame just inside the rectangle.
void FrameSolid(HDC dc, const RECT& r, COLORREF color);
void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color, int width = 1);
// DrawTextW with the colour for the call; `r` may be changed by DT_CALCRECT.
void DrawTextIn(HDC dc, std::wstring_view text, RECT& r, UINT format, COLORREF color);
// Every pixel of the buffer set to 0xRRGGBB, after the GDI drawing so far.
void FillBuffer(fw::MemoryDc& buffer, uint32_t rgb);
// Per channel; each value at most 255.
COLORREF AddToChannels(COLORREF c, int dr, int dg, int db);
COLORREF MulChannels(COLORREF c, int num, int den);
COLORREF AverageColor(COLORREF a, COLORREF b);
// Per channel (a × (100 − percent) + b × percent) / 100 in integers: 0 gives
// a, 100 gives b.
COLORREF BlendColor(COLORREF a, COLORREF b, int percent);

}  // namespace korv
