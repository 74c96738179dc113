// GetWindowSubclass, which the toolchain's import library lacks: looked up in
// the loaded common controls by name, else by its ordinal.
#pragma once

#include "fw/Win32.h"

#include <commctrl.h>

namespace fw {

// Whether the window carries this subclass; its reference data in `data`.
bool FindWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* data);

}  // namespace fw
