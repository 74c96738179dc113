// The three fonts of a themed dialog, derived from the dialog's own font so
// that sizes follow its template and its dpi.
#pragma once

#include "fw/Win32.h"

namespace korv {

struct DialogFonts {
    HFONT normal = nullptr;
    HFONT heading = nullptr;
    HFONT title = nullptr;
};

struct DialogLogFonts {
    LOGFONTW normal{};
    LOGFONTW heading{};
    LOGFONTW title{};
};

// The font descriptions made from a base; `variableFaces` says whether the
// "Segoe UI Variable" families are installed.
DialogLogFonts DialogLogFontsFrom(const LOGFONTW& base, bool variableFaces);

// Whether "Segoe UI Variable Text" is installed; asked once per process.
bool VariableFacesInstalled();

// New fonts from the dialog's font (or the message font for its dpi); the
// caller owns and deletes them.
DialogFonts CreateDialogFonts(HWND dialog);

// Font enumeration callback: sets the bool that lParam points to and stops.
int CALLBACK EnumFontFound(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM flag) noexcept;

}  // namespace korv
