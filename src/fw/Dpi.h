#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>

namespace fw {

constexpr UINT kDefaultDpi = 96;

// A length given at 96 dpi, scaled for dpi (96 when 0) and rounded half away
// from zero. Whole and fractional lengths alike.
int ScaleForDpi(double length, UINT dpi);

// dpi / 96 (1 when 0): the factor by which painters multiply their 96-dpi
// lengths.
float DpiScale(UINT dpi);

// The window's own DPI; 96 when it cannot be read. A DpiSeam in scope answers
// instead, so tests can lay out and paint at another DPI than the display's.
UINT DpiOf(HWND hwnd);
using DpiSeam = Seam<std::function<UINT(HWND)>, struct DpiTag>;

// The system message font at the DPI: the system's own for that DPI, else its
// font for the system DPI scaled; false when neither can be read.
bool MessageFontForDpi(UINT dpi, LOGFONTW& font);

}  // namespace fw
