/*
 * Converts 96-dpi lengths and the message font to another DPI, reading a given DPI of 0 as 96.
 */
#include "fw/Dpi.h"

#include <cmath>

namespace fw {

int ScaleForDpi(double length, UINT dpi) {
    if (dpi == 0) dpi = kDefaultDpi;
    // 5 at 144 dpi is 7.5 and gives 8; -5 gives -8.
    return static_cast<int>(std::lround(length * dpi / kDefaultDpi));
}

float DpiScale(UINT dpi) { return static_cast<float>(dpi ? dpi : kDefaultDpi) / kDefaultDpi; }

UINT DpiOf(HWND hwnd) {
    if (const auto& seam = DpiSeam::Current()) return seam(hwnd);
    const UINT dpi = hwnd ? GetDpiForWindow(hwnd) : 0;
    return dpi ? dpi : kDefaultDpi;
}

bool MessageFontForDpi(UINT dpi, LOGFONTW& font) {
    if (dpi == 0) dpi = kDefaultDpi;
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0, dpi)) {
        font = ncm.lfMessageFont;
        return true;
    }
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) return false;
    const UINT systemDpi = GetDpiForSystem();
    // This font was measured at the system DPI: a height of -12 at 96 becomes -18 for 144. The
    // sign, which marks a character height, survives.
    ncm.lfMessageFont.lfHeight = MulDiv(ncm.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                        static_cast<int>(systemDpi ? systemDpi : kDefaultDpi));
    font = ncm.lfMessageFont;
    return true;
}

}  // namespace fw
