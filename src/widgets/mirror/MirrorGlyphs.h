// The mirror widget's palette and its two small drawings: the status glyph of
// a severity and the turning spinner of a busy pair.
#pragma once

#include "fw/Win32.h"

#include <cstdint>

namespace korv {

struct MirrorPalette {
    COLORREF text = 0;
    COLORREF background = 0;
    COLORREF neutral = 0;
    COLORREF ok = 0;
    COLORREF attention = 0;
    COLORREF error = 0;
    COLORREF accent = 0;
    COLORREF spinnerRing = 0;
    COLORREF barTrack = 0;
    COLORREF barCopied = 0;
    COLORREF barFailed = 0;
    COLORREF graphBackground = 0;
    COLORREF graphFill = 0;  // not drawn in high contrast
    COLORREF scrollThumb = 0;

    COLORREF Severity(int severity) const;
};

// In high contrast every colour but the scroll thumb becomes the text or the background colour.
MirrorPalette MirrorPaletteOf(COLORREF text, COLORREF background, bool highContrast);

void DrawMirrorStatusGlyph(HDC dc, const RECT& square, int severity, const MirrorPalette& palette, bool highContrast);
// The arc moves on by 45 degrees clockwise every 500 ms of the tick count.
void DrawMirrorSpinner(HDC dc, const RECT& square, COLORREF ring, COLORREF arc, uint64_t tick);

}  // namespace korv
