// The colours an area resolves at the start of each paint: from its look, its
// custom colour or the system's high-contrast colours. Pure.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <string>

namespace korv {

struct AreaPaintColors {
    COLORREF titleLeft = 0;
    COLORREF titleRight = 0;
    COLORREF bodyTop = 0;
    COLORREF bodyBottom = 0;
    COLORREF titleText = 0;
    COLORREF bodyText = 0;
    COLORREF border = 0;
    COLORREF accent = 0;
    COLORREF patternLine = 0;
    int borderWidth = 0;  // device pixels
    int pattern = 0;      // korv::kPattern*
};

// 0xRRGGBB to a GDI colour and back.
COLORREF ColorRefOf(uint32_t rgb);
uint32_t RgbOf(COLORREF color);
// Each channel times percent / 100 (integer), at most 255.
COLORREF ScaleColor(COLORREF color, int percent);

using SystemColorFn = COLORREF (*)(int index);

// High contrast wins over a custom colour; a custom colour (not 0) over the look.
AreaPaintColors ResolveAreaColors(const std::wstring& layoutId, uint32_t customColor, bool highContrast,
                                  SystemColorFn systemColor);

struct BorderState {
    bool dropHover = false;
    bool focused = false;
    int flashStep = 0;
    UINT dpi = 96;
};

// The accent border of a drop target or the focused area, and of a flash step.
void ApplyBorderState(AreaPaintColors& colors, const BorderState& state);

}  // namespace korv
