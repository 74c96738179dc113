// The look and the place of the system-information detail popup: its
// colours in the dark and light dialog palettes, its size from its lines,
// its position beside the area inside the work area, and the painting of
// its lines.
#pragma once

#include "fw/Win32.h"
#include "widgets/sysinfo/SysDetailText.h"

#include <vector>

namespace korv {

struct SysDetailPalette {
    COLORREF background = 0;
    COLORREF text = 0;
    COLORREF label = 0;
    COLORREF border = 0;
    COLORREF track = 0;
};

inline constexpr COLORREF kDetailBarNormal = RGB(0, 120, 212);

SysDetailPalette SysDetailPaletteOf(bool dark);
// The bar colour of a value against the thresholds (both strict).
COLORREF DetailBarColor(double value, const SysDetailOptions& options);
// The popup's size for its lines at the DPI.
SIZE SysDetailSize(const std::vector<DetailLine>& lines, UINT dpi);
// Right of the anchor with a gap, or left of it when it would pass the work
// area's right edge; then kept inside the work area.
POINT SysDetailPosition(const RECT& anchor, const RECT& work, SIZE size, UINT dpi);
// The popup's font: the message font at the DPI, bold at weight 600.
HFONT CreateDetailFont(bool bold, UINT dpi);

struct SysDetailLook {
    int metric = 0;
    UINT dpi = 96;
    bool dark = false;
    SysDetailOptions options;
};

// Background, lines and border into the client rectangle.
void PaintSysDetail(HDC dc, const RECT& client, const std::vector<DetailLine>& lines, const SysDetailLook& look);

}  // namespace korv
