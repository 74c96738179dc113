#pragma once

#include "fw/Win32.h"

namespace fw {

// Makes a window of this thread topmost and gives it the foreground, also
// while a window of another program has it (a dialog that opens over the
// program the user works in).
void BringToFrontTopmost(HWND window);

}  // namespace fw
