/*
 * Decides dark or light, derives an accent and its shades, and keeps the resulting colours and the
 * solid brushes for the whole process. ReadThemeInputs gathers system values, and
 * BuildDialogPalette computes from those alone, asking DecideDarkTheme first because the accent
 * depends on its answer. Palette builds lazily into the shared PaletteStore, which also holds the
 * brush cache. ResetPaletteAndBrushes drops both, so brush handles handed out earlier are dead
 * afterwards and must be fetched again.
 */
#include "core/DialogPalette.h"

#include "core/FileUtil.h"
#include "core/Looks.h"

#include <dwmapi.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <utility>

namespace korv {

namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAccentKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Accent";
constexpr DWORD kAccentPaletteBytes = 32;
// KORV_THEME is read into 16 characters: a longer value never decides.
constexpr size_t kThemeVariableBuffer = 16;
// Painters fade through colours; each cached brush is a GDI object of the
// process, so the cache keeps only the most recently used.
constexpr size_t kCachedBrushes = 128;

// Both texts must end together: "darker" against "dark" stops at i = 4 with b finished but a not,
// and fails.
bool EqualsIgnoringCase(const std::wstring& a, const wchar_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return i == a.size() && b[i] == 0;
}

// Entries are four bytes, red first, the fourth unused: entry 4 reads bytes 16 to 18. The caller
// tests the length first, as SourceAccentColor does.
COLORREF AccentEntry(const std::vector<uint8_t>& bytes, int entry) {
    const size_t at = static_cast<size_t>(entry) * 4;
    return RGB(bytes[at], bytes[at + 1], bytes[at + 2]);
}

struct PaletteStore {
    DialogPalette palette;
    // While false, palette holds default or outdated colours and the next Palette call refills it.
    bool built = false;
    // Least recently used first.
    std::vector<std::pair<COLORREF, HBRUSH>> brushes;
};

// UI thread only, like every dialog.
PaletteStore& Store() {
    static PaletteStore store;
    return store;
}

}  // namespace

ThemeInputs ReadThemeInputs() {
    ThemeInputs in;

    in.themeVariable = ReadEnvironmentVariable(L"KORV_THEME");

    DWORD light = 0;
    DWORD size = sizeof(light);
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light,
                     &size) == ERROR_SUCCESS) {
        in.appsUseLightTheme = light;
    }

    std::vector<uint8_t> accent(kAccentPaletteBytes);
    DWORD accentSize = kAccentPaletteBytes;
    // A longer value fails with ERROR_MORE_DATA and is not used.
    if (RegGetValueW(HKEY_CURRENT_USER, kAccentKey, L"AccentPalette", RRF_RT_REG_BINARY, nullptr, accent.data(),
                     &accentSize) == ERROR_SUCCESS) {
        // A shorter value keeps its true length, which lets SourceAccentColor reject it instead of
        // reading the zero padding as colours.
        accent.resize(std::min<DWORD>(accentSize, kAccentPaletteBytes));
        in.accentPalette = std::move(accent);
    }

    DWORD colorization = 0;
    BOOL opaque = FALSE;
    if (SUCCEEDED(DwmGetColorizationColor(&colorization, &opaque))) in.colorization = colorization;
    return in;
}

// The variable wins over Windows: "DARK" gives dark even when apps are set to light. A value that
// is unset, unknown or 16 characters and longer falls through to the registry setting, where a
// missing one means light.
bool DecideDarkTheme(const ThemeInputs& in) {
    if (in.themeVariable) {
        const std::wstring& v = *in.themeVariable;
        if (!v.empty() && v.size() < kThemeVariableBuffer) {
            if (EqualsIgnoringCase(v, L"dark")) return true;
            if (EqualsIgnoringCase(v, L"light")) return false;
        }
    }
    return in.appsUseLightTheme && *in.appsUseLightTheme == 0;
}

COLORREF SourceAccentColor(const ThemeInputs& in, bool dark) {
    if (in.accentPalette && in.accentPalette->size() >= kAccentPaletteBytes) {
        return AccentEntry(*in.accentPalette, dark ? 1 : 4);
    }
    if (in.colorization) {
        // The mask drops the alpha byte. The colour then moves 45 % towards white for dark or 20 %
        // towards black for light: a channel of 200 becomes 225 or 160.
        const COLORREF c = RgbToColorRef(*in.colorization & 0xFFFFFF);
        return dark ? LerpColor(c, RGB(255, 255, 255), 0.45) : LerpColor(c, RGB(0, 0, 0), 0.2);
    }
    return dark ? RgbToColorRef(0x4CC2FF) : RgbToColorRef(0x005FB8);
}

void BuildDialogPalette(const ThemeInputs& in, DialogPalette& p) {
    const bool dark = DecideDarkTheme(in);
    auto pick = [dark](uint32_t darkRgb, uint32_t lightRgb) { return RgbToColorRef(dark ? darkRgb : lightRgb); };

    p.dark = dark;
    p.dialogBg = pick(0x2B2B2B, 0xF9F9F9);
    p.footerBg = pick(0x202020, 0xF3F3F3);
    p.footerLine = pick(0x1D1D1D, 0xE5E5E5);
    p.text = pick(0xFFFFFF, 0x1A1A1A);
    p.mutedText = pick(0xCECECE, 0x5D5D5D);
    p.disabledText = pick(0x7D7D7D, 0xA0A0A0);
    p.buttonBg = pick(0x373737, 0xFEFEFE);
    p.buttonHotBg = pick(0x3D3D3D, 0xF6F6F6);
    p.buttonPressedBg = pick(0x323232, 0xF0F0F0);
    p.buttonDisabledBg = pick(0x313131, 0xF5F5F5);
    p.border = pick(0x424242, 0xE5E5E5);
    p.buttonBottomBorder = pick(0x393939, 0xC8C8C8);
    p.inputBg = pick(0x363636, 0xFEFEFE);
    p.inputFocusBg = pick(0x1F1F1F, 0xFFFFFF);
    p.strongBorder = pick(0x9A9A9A, 0x868686);
    p.checkBg = pick(0x272727, 0xF3F3F3);
    p.accentDisabled = pick(0x4F4F4F, 0xC5C5C5);
    p.textOnAccentDisabled = pick(0x9F9F9F, 0xFFFFFF);
    p.thumbBg = pick(0x454545, 0xFFFFFF);

    const COLORREF source = SourceAccentColor(in, dark);
    const uint32_t sourceRgb = ColorRefToRgb(source);
    // Contrast is measured on 0xRRGGBB values, hence the conversion above; a tie goes to white.
    const bool white = ContrastRatio(0xFFFFFF, sourceRgb) >= ContrastRatio(0x000000, sourceRgb);
    p.textOnAccent = white ? RGB(255, 255, 255) : RGB(0, 0, 0);
    p.accent = source;
    p.accentHot = LerpColor(p.accent, p.dialogBg, 0.1);
    p.accentPressed = LerpColor(p.accent, p.dialogBg, 0.2);
    // Needs inputBg and text set above. In dark mode a channel goes from 54 a tenth of the way to
    // 255, giving 74.
    p.selectionBg = LerpColor(p.inputBg, p.text, dark ? 0.1 : 0.06);
}

namespace Theme {

const DialogPalette& Palette() {
    PaletteStore& s = Store();
    if (!s.built) {
        LoadPalette(s.palette);
        // Set after loading, so an exception leaves the palette unbuilt and the next call tries
        // again.
        s.built = true;
    }
    return s.palette;
}

void LoadPalette(DialogPalette& out) { BuildDialogPalette(ReadThemeInputs(), out); }

void ResetPaletteAndBrushes() {
    PaletteStore& s = Store();
    s.built = false;
    for (auto& entry : s.brushes) {
        if (entry.second) DeleteObject(entry.second);
    }
    s.brushes.clear();
}

}  // namespace Theme

bool IsDarkTheme() { return Theme::Palette().dark; }

HBRUSH SolidBrushCached(COLORREF color) {
    PaletteStore& s = Store();
    auto& brushes = s.brushes;
    const auto found =
        std::find_if(brushes.begin(), brushes.end(), [color](const auto& entry) { return entry.first == color; });
    if (found != brushes.end()) {
        // Moves the hit to the back, the most recently used end: A B C becomes B C A when A is
        // asked for.
        std::rotate(found, found + 1, brushes.end());
        return brushes.back().second;
    }
    if (brushes.size() >= kCachedBrushes) {
        if (brushes.front().second) DeleteObject(brushes.front().second);
        brushes.erase(brushes.begin());
    }
    // A brush that cannot be created is remembered as none all the same.
    HBRUSH brush = CreateSolidBrush(color);
    brushes.emplace_back(color, brush);
    return brush;
}

COLORREF LerpColor(COLORREF a, COLORREF b, double t) {
    auto mix = [t](int x, int y) {
        // The difference is a signed int, so fading downwards works; the clamp matters for t
        // outside 0 to 1.
        const long v = std::lround((y - x) * t + x);
        return static_cast<BYTE>(std::clamp<long>(v, 0, 255));
    };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

}  // namespace korv
