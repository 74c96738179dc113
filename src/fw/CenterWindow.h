#pragma once

#include "fw/Win32.h"

namespace fw {

// Centres a top-level window over its owner when the owner is visible and not
// minimised, else over the work area of the nearest monitor; kept inside that
// monitor's work area. The size stays.
void CenterWindow(HWND window);

}  // namespace fw
