// Formatting and colour arithmetic the widget painters share. Pure; safe on
// any thread.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace korv {

// "1023 B", "1.5 KB", "150 KB", up to TB: one decimal below 100 of a unit
// above bytes, with a point whatever the locale.
std::wstring FormatByteSize(double bytes);

// Per channel a × (100 − percent) / 100 + b × percent / 100 in integers:
// 0 gives a, 100 gives b.
COLORREF BlendColor(COLORREF a, COLORREF b, int percent);

}  // namespace korv
