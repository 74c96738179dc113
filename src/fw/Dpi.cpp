#include "fw/Dpi.h"

namespace fw {

UINT DpiOf(HWND hwnd) {
    const UINT dpi = hwnd ? GetDpiForWindow(hwnd) : 0;
    return dpi ? dpi : kDefaultDpi;
}

}  // namespace fw
