// Drawing the rows of a system-information body: one history graph of a
// sample ring, and one row (history behind label, value and bar) that is
// drawn only when it fits in the body.
#pragma once

#include "fw/Win32.h"
#include "widgets/sysinfo/SysInfoRows.h"

namespace korv {

// Newest sample on the right edge, 60 samples across the width; nothing for
// fewer than 2 samples, a maximum of 0 or less or a rectangle under 4 px.
// The line is `lineWidth` px wide.
void DrawRingGraph(HDC dc, const RECT& r, const SampleRing& ring, double maximum, COLORREF color, bool fill,
                   int lineWidth);

// What every row of one paint shares; `y` is the top of the next row.
struct SparklineContext {
    HDC dc = nullptr;
    RECT body{};
    UINT dpi = 96;
    int style = 0;  // 0 bars and history, 1 bars, 2 history, 3 numbers
    COLORREF text = 0;
    COLORREF background = 0;
    int y = 0;
};

// Draws the row when it fits above the body's bottom (with 4 px to spare)
// and moves `y` down by a row; a row that does not fit leaves `y` alone.
void DrawSparkline(SparklineContext& c, const SysInfoRow& row);

// The height of one row at the DPI.
int SysInfoRowHeight(UINT dpi);

}  // namespace korv
