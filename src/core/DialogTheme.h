// Themed dialogs: a dialog that calls ApplyDialogTheme at the end of its
// initialisation paints its background, footer band, title bar, fonts and
// controls in the dialog palette. Everything works by subclassing; the dialog
// classes themselves stay as they are.
#pragma once

#include "fw/Win32.h"

#include <climits>
#include <vector>

namespace fw {
class Dialog;
}

namespace korv {

// Subclass ids; the low 16 bits of the first are 1.
constexpr UINT_PTR kThemedDialogSubclassId = 0x4B560001;
constexpr UINT_PTR kThemedBorderSubclassId = kThemedDialogSubclassId + 1;
constexpr UINT_PTR kThemedComboSubclassId = kThemedDialogSubclassId + 2;
constexpr UINT_PTR kThemedTabSubclassId = kThemedDialogSubclassId + 3;

// FooterTop when there is no band.
constexpr int kNoFooter = INT_MAX;

// What a dialog asks of the theming.
struct DialogThemeOptions {
    std::vector<int> titleIds;
    std::vector<int> headingIds;
    std::vector<int> mutedIds;         // static texts and group boxes in the muted colour
    std::vector<int> accentButtonIds;  // empty: IDOK
    bool footer = true;                // band behind the bottom buttons
};

// The reference data of a themed dialog's subclass.
struct ThemedDialogState {
    std::vector<int> titleIds;
    std::vector<int> headingIds;
    std::vector<int> mutedIds;
    std::vector<int> accentButtonIds;
    bool footer = true;
    HFONT normalFont = nullptr;
    HFONT headingFont = nullptr;
    HFONT titleFont = nullptr;
};

// Nothing for a missing dialog or in high-contrast mode; may be called again
// to change the options.
void ApplyDialogTheme(fw::Dialog* dialog, const DialogThemeOptions& options);
void ApplyDialogTheme(HWND dialog, const DialogThemeOptions& options);

// New fonts, title-bar attributes, every direct child themed, redraw.
// Nothing for a window that is not a themed dialog.
void ApplyThemeToWindow(HWND window);
void ThemeChildControls(HWND dialog, ThemedDialogState& state, HWND child);

// Rebuilds palette and brushes and re-themes the dialog and every themed
// dialog inside it.
void ReloadTheme(HWND dialog);
BOOL CALLBACK ReapplyThemeCallback(HWND window, LPARAM) noexcept;

// The state of a themed dialog, or null for any other window.
ThemedDialogState* ThemedDialogData(HWND window);

// Top of the footer band in client pixels, or kNoFooter.
int FooterTop(HWND dialog);
void PaintDialogBackground(HWND dialog, HDC dc);
// footerBg for a control whose top is inside its parent's footer band, else dialogBg.
COLORREF ThemedCtlBackground(HWND control);

LRESULT CALLBACK ThemedDialogSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                          DWORD_PTR data) noexcept;

// Case-insensitive class-name check.
bool HasClassName(HWND window, const wchar_t* className);

// Whether Windows runs in high-contrast mode (themed dialogs step aside then).
bool HighContrastOn();

}  // namespace korv
