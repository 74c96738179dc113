#pragma once

#include "fw/Win32.h"

namespace fw {

constexpr UINT kDefaultDpi = 96;

// A length given at 96 dpi, scaled for dpi.
inline int ScaleForDpi(int value, UINT dpi) {
    return MulDiv(value, static_cast<int>(dpi), static_cast<int>(kDefaultDpi));
}

// The window's own DPI; 96 when it cannot be read.
UINT DpiOf(HWND hwnd);

}  // namespace fw
