/*
 * Turns an area's look into GDI colours in two steps. ResolveAreaColors picks the base set, then
 * ApplyBorderState changes only the border for hover, focus and flashing, using the accent already
 * resolved. System colours come in through a function pointer, so the code reads no system state
 * itself.
 */
#include "area/AreaPaintColors.h"

#include "core/Looks.h"
#include "fw/Dpi.h"

#include <algorithm>

namespace korv {

// COLORREF keeps red in the low byte, so the order is swapped: 0xFF8000 becomes 0x0080FF.
COLORREF ColorRefOf(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

uint32_t RgbOf(COLORREF color) {
    return (static_cast<uint32_t>(GetRValue(color)) << 16) | (static_cast<uint32_t>(GetGValue(color)) << 8) |
           GetBValue(color);
}

// At 140 percent a channel of 200 would be 280 and is held at 255; at 45 percent it becomes 90.
COLORREF ScaleColor(COLORREF color, int percent) {
    auto channel = [percent](int v) { return static_cast<BYTE>(std::min(255, v * percent / 100)); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

AreaPaintColors ResolveAreaColors(const std::wstring& layoutId, uint32_t customColor, bool highContrast,
                                  SystemColorFn systemColor) {
    AreaPaintColors c;
    const Layout& look = highContrast ? LayoutOrDefault(L"contrast") : LayoutOrDefault(layoutId);
    c.titleLeft = ColorRefOf(look.titleBg);
    c.titleRight = ColorRefOf(look.titleBgEnd);
    c.bodyTop = ColorRefOf(look.bodyBg);
    c.bodyBottom = ColorRefOf(look.bodyBgEnd);
    c.titleText = ColorRefOf(look.titleText);
    c.bodyText = ColorRefOf(look.itemText);
    c.border = ColorRefOf(look.border);
    c.accent = ColorRefOf(look.accent);
    c.patternLine = ColorRefOf(look.patternLine);
    c.borderWidth = look.borderWidth;
    c.pattern = look.pattern;
    if (highContrast) {
        c.titleLeft = c.titleRight = systemColor(COLOR_ACTIVECAPTION);
        c.titleText = systemColor(COLOR_CAPTIONTEXT);
        c.bodyTop = c.bodyBottom = systemColor(COLOR_WINDOW);
        c.bodyText = systemColor(COLOR_WINDOWTEXT);
        c.accent = systemColor(COLOR_HOTLIGHT);
        c.border = systemColor(COLOR_WINDOWTEXT);
        c.borderWidth = std::max(c.borderWidth, 2);
        // Returns before the custom colour is looked at, so that colour cannot override the
        // system's.
        return c;
    }
    // Zero means no custom colour, so pure black cannot be chosen as one.
    if (customColor == 0) return c;
    const AreaColors derived = DeriveAreaColors(customColor);
    const COLORREF k = ColorRefOf(customColor);
    c.titleLeft = c.titleRight = k;
    c.bodyTop = c.bodyBottom = ScaleColor(k, 45);
    c.titleText = ColorRefOf(derived.textOnBase);
    c.bodyText = ColorRefOf(derived.textOnDark);
    c.accent = RGB(120, 190, 255);
    c.border = ScaleColor(k, 140);
    c.borderWidth = 1;
    c.pattern = kPatternPlain;
    return c;
}

void ApplyBorderState(AreaPaintColors& colors, const BorderState& state) {
    if (state.dropHover || state.focused) {
        colors.border = colors.accent;
        colors.borderWidth = std::max(colors.borderWidth, 2);
    }
    // Only even steps above zero light up, so a counter running through successive values makes
    // the border blink.
    if (state.flashStep > 0 && state.flashStep % 2 == 0) {
        colors.border = colors.accent;
        colors.borderWidth = std::max(colors.borderWidth, fw::ScaleForDpi(4, state.dpi));
    }
}

}  // namespace korv
