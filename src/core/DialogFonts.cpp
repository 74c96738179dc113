/*
 * Turns the font a dialog already uses into three related ones: normal, semibold heading and
 * larger semibold title. CreateDialogFonts reads the base description, falling back to the system
 * message font at the dialog's dpi, lets DialogLogFontsFrom derive the descriptions, and creates
 * the GDI fonts. The derivation needs no window, so a given base and flag give the same result.
 * Null handles come back when no base can be read.
 */
#include "core/DialogFonts.h"

#include "fw/Dpi.h"

#include <cmath>
#include <cwchar>

namespace korv {

namespace {

constexpr wchar_t kVariableTextFace[] = L"Segoe UI Variable Text";
constexpr wchar_t kVariableDisplayFace[] = L"Segoe UI Variable Display";
constexpr LONG kWeightNormal = 400;
constexpr LONG kWeightSemibold = 600;
constexpr double kTitleHeightFactor = 1.4;

void SetFace(LOGFONTW& lf, const wchar_t* face) {
    // wcsncpy leaves no terminator when the name fills the count, so the last slot is zeroed by
    // hand; 31 characters remain usable.
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
}

bool BaseLogFont(HWND dialog, LOGFONTW& out) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (font && GetObjectW(font, sizeof(out), &out) == sizeof(out)) return true;
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0, fw::DpiOf(dialog))) {
        return false;
    }
    out = ncm.lfMessageFont;
    return true;
}

}  // namespace

int CALLBACK EnumFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM flag) noexcept {
    if (flag) *reinterpret_cast<bool*>(flag) = true;
    return 0;
}

bool VariableFacesInstalled() {
    // A static initialised by the lambda keeps the answer, so a family installed later goes unseen
    // until the process restarts.
    static const bool installed = [] {
        bool found = false;
        LOGFONTW lf{};
        lf.lfCharSet = DEFAULT_CHARSET;
        SetFace(lf, kVariableTextFace);
        HDC screen = GetDC(nullptr);
        if (screen) {
            EnumFontFamiliesExW(screen, &lf, EnumFontFound, reinterpret_cast<LPARAM>(&found), 0);
            ReleaseDC(nullptr, screen);
        }
        return found;
    }();
    return installed;
}

DialogLogFonts DialogLogFontsFrom(const LOGFONTW& base, bool variableFaces) {
    DialogLogFonts f;
    f.normal = base;
    if (variableFaces) SetFace(f.normal, kVariableTextFace);
    f.normal.lfWeight = kWeightNormal;
    f.normal.lfQuality = CLEARTYPE_QUALITY;

    f.heading = f.normal;
    f.heading.lfWeight = kWeightSemibold;

    f.title = f.heading;
    SetFace(f.title, variableFaces ? kVariableDisplayFace : base.lfFaceName);
    // The sign survives, so a character height stays a character height: -12 gives -16.8, rounded
    // to -17.
    f.title.lfHeight = static_cast<LONG>(std::lround(base.lfHeight * kTitleHeightFactor));
    return f;
}

DialogFonts CreateDialogFonts(HWND dialog) {
    DialogFonts fonts;
    LOGFONTW base{};
    if (!dialog || !BaseLogFont(dialog, base)) return fonts;
    const DialogLogFonts lf = DialogLogFontsFrom(base, VariableFacesInstalled());
    fonts.normal = CreateFontIndirectW(&lf.normal);
    fonts.heading = CreateFontIndirectW(&lf.heading);
    fonts.title = CreateFontIndirectW(&lf.title);
    return fonts;
}

}  // namespace korv
