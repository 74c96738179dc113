/*
 * Hands the palette to the window frame through the caller's setter, one attribute per call; a
 * null window or setter changes nothing.
 */
#include "core/DialogTitleBar.h"

namespace korv {

void SetTitleBarAttributes(HWND window, const DialogPalette& palette, DwmAttributeSetter set) {
    if (!window || !set) return;
    const BOOL dark = palette.dark ? TRUE : FALSE;
    if (FAILED(set(window, kDwmUseImmersiveDarkMode, &dark, sizeof(dark))))
        set(window, kDwmUseImmersiveDarkModeBefore20H1, &dark, sizeof(dark));
    // Results from here on are ignored, so a refused attribute does not keep the next from being
    // set.
    const DWORD corner = kDwmCornerRound;
    set(window, kDwmWindowCornerPreference, &corner, sizeof(corner));
    const COLORREF caption = palette.dialogBg;
    set(window, kDwmCaptionColor, &caption, sizeof(caption));
    const COLORREF text = palette.text;
    set(window, kDwmTextColor, &text, sizeof(text));
}

}  // namespace korv
