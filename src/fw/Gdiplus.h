// GDI+ for the few places that need it (background images, tinted icons,
// PNG files). Include this header instead of <gdiplus.h>.
#pragma once

#include "fw/Win32.h"

#include <objidl.h>
#include <gdiplus.h>

#include <string>

namespace fw {

// GDI+ for the rest of the process, started at its first need, once: a start
// that shows no area drawing with it loads no GDI+. False when it cannot start.
bool EnsureGdiplus();
// At the end of the program, after every window that drew with it; nothing
// when it never started.
void ShutdownGdiplus();

// GdiplusStartup for the scope; shuts down only after a successful start.
class GdiplusScope {
public:
    GdiplusScope();
    ~GdiplusScope();
    GdiplusScope(const GdiplusScope&) = delete;
    GdiplusScope& operator=(const GdiplusScope&) = delete;

    bool Ok() const { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;
};

// Writes a GDI bitmap as a PNG file; false when GDI+ is not running, there is
// no PNG encoder or writing fails.
bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path);

}  // namespace fw
