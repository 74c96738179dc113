#pragma once

#include "fw/Win32.h"

#include <string>

namespace fw {

// The whole text of a window (or control); empty for none or no window.
std::wstring WindowText(HWND hwnd);

}  // namespace fw
