#include "fw/Dpi.h"

#include <cmath>

namespace fw {

int ScaleForDpi(double length, UINT dpi) {
    if (dpi == 0) dpi = kDefaultDpi;
    return static_cast<int>(std::lround(length * dpi / kDefaultDpi));
}

float DpiScale(UINT dpi) { return static_cast<float>(dpi ? dpi : kDefaultDpi) / kDefaultDpi; }

UINT DpiOf(HWND hwnd) {
    if (const auto& seam = DpiSeam::Current()) return seam(hwnd);
    const UINT dpi = hwnd ? GetDpiForWindow(hwnd) : 0;
    return dpi ? dpi : kDefaultDpi;
}

}  // namespace fw
