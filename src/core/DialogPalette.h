// The colours of themed dialogs: dark or light after the Windows app mode, plus
// one accent from the user's Windows accent. Built once per process and kept
// until the theme is reloaded.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv {

// Colour references (0x00BBGGRR), as GDI takes them.
struct DialogPalette {
    bool dark = false;
    COLORREF dialogBg = 0;
    COLORREF footerBg = 0;
    COLORREF footerLine = 0;
    COLORREF text = 0;
    COLORREF mutedText = 0;
    COLORREF disabledText = 0;
    COLORREF buttonBg = 0;
    COLORREF buttonHotBg = 0;
    COLORREF buttonPressedBg = 0;
    COLORREF buttonDisabledBg = 0;
    COLORREF border = 0;
    COLORREF buttonBottomBorder = 0;
    COLORREF inputBg = 0;
    COLORREF inputFocusBg = 0;
    COLORREF strongBorder = 0;
    COLORREF checkBg = 0;
    COLORREF accent = 0;
    COLORREF accentHot = 0;
    COLORREF accentPressed = 0;
    COLORREF textOnAccent = 0;
    COLORREF accentDisabled = 0;
    COLORREF textOnAccentDisabled = 0;
    COLORREF selectionBg = 0;
    COLORREF thumbBg = 0;
};

// What the palette is decided from. ReadThemeInputs gathers it from the
// environment, the registry and the desktop window manager; tests fill it by
// hand.
struct ThemeInputs {
    std::optional<std::wstring> themeVariable;          // KORV_THEME; none when unset
    std::optional<uint32_t> appsUseLightTheme;          // none when the value cannot be read
    std::optional<std::vector<uint8_t>> accentPalette;  // the bytes read; none when the read failed
    std::optional<uint32_t> colorization;               // 0xAARRGGBB; none when the call failed
};

constexpr COLORREF RgbToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
constexpr uint32_t ColorRefToRgb(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

ThemeInputs ReadThemeInputs();
bool DecideDarkTheme(const ThemeInputs& in);
// The accent before any derivation, as a colour reference.
COLORREF SourceAccentColor(const ThemeInputs& in, bool dark);
void BuildDialogPalette(const ThemeInputs& in, DialogPalette& out);

namespace Theme {
// The process-wide palette, built on the first call after start or a reload.
const DialogPalette& Palette();
// Reads the system each time and fills every field.
void LoadPalette(DialogPalette& out);
// Marks the palette not built and deletes every cached brush (part of a theme
// reload).
void ResetPaletteAndBrushes();
}  // namespace Theme

bool IsDarkTheme();

// The cached brush of exactly this colour; owned by the cache, never deleted
// by the caller, and used at once: the cache holds a bounded number of
// brushes and deletes the least recently used when it needs room.
HBRUSH SolidBrushCached(COLORREF color);

// Per channel (b - a) * t + a, rounded half away from zero; t 0 gives a, 1 gives b.
COLORREF LerpColor(COLORREF a, COLORREF b, double t);

}  // namespace korv
