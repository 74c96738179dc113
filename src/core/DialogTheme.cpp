/*
 * Gives a dialog the palette's look by subclassing it and taking over its colour, background and
 * custom-draw messages. ApplyDialogTheme attaches a ThemedDialogState as the subclass data and
 * stores the options there; ApplyThemeToWindow then makes fonts, themes the title bar and passes
 * the direct children to ThemeChildControls. From then on ThemedDialogSubclassProc answers
 * messages from that state and the shared palette. A theme change goes through ReloadTheme, which
 * clears the palette before reapplying it. The state and its fonts live until WM_NCDESTROY.
 */
#include "core/DialogTheme.h"

#include "fw/Fault.h"

#include "core/DialogFonts.h"
#include "core/DialogPalette.h"
#include "core/DialogTitleBar.h"
#include "core/ThemedControls.h"
#include "core/ThemedPaint.h"
#include "fw/Dialog.h"
#include "fw/Dpi.h"
#include "fw/SubclassLookup.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <uxtheme.h>

#include <algorithm>
#include <memory>
#include <string>

namespace korv {

namespace {

constexpr int kFooterButtonIds[] = {IDOK, IDCANCEL, 12323, 12324, 12325};
constexpr int kClassNameChars = 64;

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

void DeleteFont(HFONT font) {
    if (font) DeleteObject(font);
}

bool IsEditClass(HWND control) { return HasClassName(control, L"Edit"); }

LRESULT InputColors(HDC dc, HWND control) {
    const DialogPalette& p = Theme::Palette();
    // The colour behind the characters and the returned brush must match, or the text would sit in
    // boxes of another shade.
    const COLORREF bg = IsEditClass(control) && GetFocus() == control ? p.inputFocusBg : p.inputBg;
    SetTextColor(dc, IsWindowEnabled(control) ? p.text : p.disabledText);
    SetBkColor(dc, bg);
    return reinterpret_cast<LRESULT>(SolidBrushCached(bg));
}

LRESULT StaticColors(HDC dc, HWND control, const ThemedDialogState& state) {
    const DialogPalette& p = Theme::Palette();
    const COLORREF bg = ThemedCtlBackground(control);
    COLORREF text = p.text;
    // Disabled wins over muted, so a muted label that is switched off still looks disabled.
    if (!IsWindowEnabled(control)) {
        text = p.disabledText;
    } else if (Contains(state.mutedIds, GetDlgCtrlID(control))) {
        text = p.mutedText;
    }
    SetTextColor(dc, text);
    SetBkColor(dc, bg);
    return reinterpret_cast<LRESULT>(SolidBrushCached(bg));
}

// Custom draw of a button: only the prepaint stage, by button type.
LRESULT ButtonCustomDraw(const NMCUSTOMDRAW& cd) {
    if (cd.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
    // The type is a number in the low style bits, not a set of flags, so it is masked and compared
    // whole. Group boxes and owner-drawn buttons reach the default branch.
    switch (GetWindowLongW(cd.hdr.hwndFrom, GWL_STYLE) & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return PaintPushButton(cd);
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return PaintCheckOrRadio(cd, true);
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return PaintCheckOrRadio(cd, false);
        default:
            return CDRF_DODEFAULT;
    }
}

bool HiddenStatic(HWND child) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    const LONG type = style & SS_TYPEMASK;
    if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) return true;
    // A sunken static counts as a divider when it has no text and is at most 4 pixels thick either
    // way: 300 by 2 is hidden, 300 by 20 stays. The limit does not scale with the dpi.
    if (!(style & SS_SUNKEN) || GetWindowTextLengthW(child) > 0) return false;
    RECT rc{};
    GetWindowRect(child, &rc);
    return rc.bottom - rc.top <= 4 || rc.right - rc.left <= 4;
}

}  // namespace

bool HasClassName(HWND window, const wchar_t* className) {
    wchar_t name[kClassNameChars] = {};
    if (!window || !GetClassNameW(window, name, kClassNameChars)) return false;
    return lstrcmpiW(name, className) == 0;
}

bool HighContrastOn() {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof(hc);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

// Null means the window is not themed. The pointer stays owned by the subclass and dies with the
// window.
ThemedDialogState* ThemedDialogData(HWND window) {
    DWORD_PTR data = 0;
    if (!window || !fw::FindWindowSubclass(window, ThemedDialogSubclassProc, kThemedDialogSubclassId, &data))
        return nullptr;
    return reinterpret_cast<ThemedDialogState*>(data);
}

void ApplyDialogTheme(fw::Dialog* dialog, const DialogThemeOptions& options) {
    if (!dialog) return;
    ApplyDialogTheme(dialog->Hwnd(), options);
}

// May be called again on the same dialog: the existing state is reused and its options are
// replaced.
void ApplyDialogTheme(HWND dialog, const DialogThemeOptions& options) {
    if (!dialog || !IsWindow(dialog)) return;
    // High contrast keeps the system look completely.
    if (HighContrastOn()) return;
    ThemedDialogState* state = ThemedDialogData(dialog);
    if (!state) {
        auto fresh = std::make_unique<ThemedDialogState>();
        if (!SetWindowSubclass(dialog, ThemedDialogSubclassProc, kThemedDialogSubclassId,
                               reinterpret_cast<DWORD_PTR>(fresh.get()))) {
            return;
        }
        // Ownership passes to the window here, once the subclass is in place; if attaching fails,
        // the unique_ptr frees the state on return.
        state = fresh.release();
    }
    state->titleIds = options.titleIds;
    state->headingIds = options.headingIds;
    state->mutedIds = options.mutedIds;
    state->accentButtonIds = options.accentButtonIds;
    if (state->accentButtonIds.empty()) state->accentButtonIds.push_back(IDOK);
    state->footer = options.footer;
    ApplyThemeToWindow(dialog);
}

// Starts from the dialog's own font, which is not replaced here, so repeated calls do not enlarge
// the title further.
void ApplyThemeToWindow(HWND window) {
    ThemedDialogState* state = ThemedDialogData(window);
    if (!state) return;
    const HFONT oldNormal = state->normalFont;
    const HFONT oldHeading = state->headingFont;
    const HFONT oldTitle = state->titleFont;
    const DialogFonts fonts = CreateDialogFonts(window);
    state->normalFont = fonts.normal;
    state->headingFont = fonts.heading;
    state->titleFont = fonts.title;

    const LONG style = GetWindowLongW(window, GWL_STYLE);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; a plain bit test would also accept a
    // window with just a border.
    if ((style & WS_CAPTION) == WS_CAPTION && !(style & WS_CHILD))
        SetTitleBarAttributes(window, Theme::Palette(), &DwmSetWindowAttribute);

    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ThemeChildControls(window, *state, child);

    // The children hold the new fonts by now.
    DeleteFont(oldNormal);
    DeleteFont(oldHeading);
    DeleteFont(oldTitle);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void ThemeChildControls(HWND dialog, ThemedDialogState& state, HWND child) {
    if (HasClassName(child, L"#32770")) return;  // themed by its own ApplyDialogTheme
    if (HasClassName(child, WC_TABCONTROLW)) {
        DWORD_PTR data = 0;
        // Looked up first because attaching again would overwrite the data pointer and lose the
        // HoverState already in use.
        if (!fw::FindWindowSubclass(child, ThemedTabSubclassProc, kThemedTabSubclassId, &data)) {
            auto* hover = new HoverState();
            if (!SetWindowSubclass(child, ThemedTabSubclassProc, kThemedTabSubclassId,
                                   reinterpret_cast<DWORD_PTR>(hover))) {
                delete hover;
            }
        }
        SetWindowLongW(child, GWL_STYLE, GetWindowLongW(child, GWL_STYLE) | WS_CLIPSIBLINGS);
        const UINT dpi = fw::DpiOf(child);
        SendMessageW(child, TCM_SETPADDING, 0, MAKELPARAM(fw::ScaleForDpi(12, dpi), fw::ScaleForDpi(6, dpi)));
    }

    const int id = GetDlgCtrlID(child);
    HFONT font = Contains(state.titleIds, id)     ? state.titleFont
                 : Contains(state.headingIds, id) ? state.headingFont
                                                  : state.normalFont;
    // Comes before the class branches since the list box row height below uses FontTextHeight of
    // this child. FALSE skips the redraw; ApplyThemeToWindow redraws the whole dialog at the end.
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    const bool dark = Theme::Palette().dark;
    if (HasClassName(child, L"Edit") || HasClassName(child, L"ListBox")) {
        // A null name brings back the default theme, which undoes the dark one after a switch to
        // light.
        SetWindowTheme(child, dark ? L"DarkMode_Explorer" : nullptr, nullptr);
        // Fixed owner-drawn rows keep the height they were given, so it is set again for the new
        // font and dpi.
        if (HasClassName(child, L"ListBox") && (GetWindowLongW(child, GWL_STYLE) & LBS_OWNERDRAWFIXED))
            SendMessageW(child, LB_SETITEMHEIGHT, 0, fw::ScaleForDpi(14, fw::DpiOf(child)) + FontTextHeight(child));
        ThemeBorderedControl(child);
    } else if (HasClassName(child, WC_LISTVIEWW)) {
        ThemeListView(child, dark);
    } else if (HasClassName(child, L"ComboBox")) {
        ThemeComboBox(dialog, child, dark);
    } else if (HasClassName(child, L"Static")) {
        if (HiddenStatic(child)) ShowWindow(child, SW_HIDE);
    } else if (HasClassName(child, L"Button")) {
        if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) SetWindowTheme(child, L"", L"");
    }
}

// The reset comes first, or the windows would be themed with the old colours again.
// EnumChildWindows also visits nested windows, which reaches the inner dialogs that
// ThemeChildControls skips.
void ReloadTheme(HWND dialog) {
    Theme::ResetPaletteAndBrushes();
    ApplyThemeToWindow(dialog);
    EnumChildWindows(dialog, ReapplyThemeCallback, 0);
}

// An exception must not travel through the system's enumeration, so it is reported here. TRUE is
// returned even then, and the remaining windows still get their turn.
BOOL CALLBACK ReapplyThemeCallback(HWND window, LPARAM) noexcept {
    try {
        if (ThemedDialogData(window)) ApplyThemeToWindow(window);
    } catch (...) {
        fw::ReportFault(L"ReapplyThemeCallback");
    }
    return TRUE;
}

// The footer starts as far above the buttons as they end above the client bottom. With a client
// height of 300 and buttons from 260 to 285 the gap is 15 and the footer starts at 245. Buttons
// from 200 to 225 leave a gap of 75, more than their height of 25, so they do not count as a
// bottom row and there is no footer.
int FooterTop(HWND dialog) {
    const ThemedDialogState* state = ThemedDialogData(dialog);
    if (!state || !state->footer) return kNoFooter;
    bool any = false;
    LONG smallestTop = 0;
    LONG largestBottom = 0;
    for (int id : kFooterButtonIds) {
        HWND button = GetDlgItem(dialog, id);
        // Tests the style bit rather than IsWindowVisible, which would say no while the dialog
        // itself is still hidden.
        if (!button || !(GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT rc{};
        GetWindowRect(button, &rc);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
        smallestTop = any ? std::min(smallestTop, rc.top) : rc.top;
        largestBottom = any ? std::max(largestBottom, rc.bottom) : rc.bottom;
        any = true;
    }
    if (!any) return kNoFooter;
    RECT client{};
    GetClientRect(dialog, &client);
    const LONG gap = client.bottom - largestBottom;
    if (gap >= 0 && largestBottom - smallestTop >= gap) return smallestTop - gap;
    return kNoFooter;
}

void PaintDialogBackground(HWND dialog, HDC dc) {
    const DialogPalette& p = Theme::Palette();
    RECT client{};
    GetClientRect(dialog, &client);
    const int footer = FooterTop(dialog);
    if (footer >= client.bottom) {
        FillSolid(dc, client, p.dialogBg);
        return;
    }
    FillSolid(dc, RECT{client.left, client.top, client.right, footer}, p.dialogBg);
    FillSolid(dc, RECT{client.left, footer, client.right, client.bottom}, p.footerBg);
    const int line = std::max(1, fw::ScaleForDpi(1, fw::DpiOf(dialog)));
    FillSolid(dc, RECT{client.left, footer, client.right, footer + line}, p.footerLine);
}

// Picks by the control's top edge with the same FooterTop that paints the background, so the
// control blends in; a top exactly on the boundary is footer.
COLORREF ThemedCtlBackground(HWND control) {
    const DialogPalette& p = Theme::Palette();
    HWND parent = GetParent(control);
    if (!parent) return p.dialogBg;
    RECT rc{};
    GetWindowRect(control, &rc);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc.top >= FooterTop(parent) ? p.footerBg : p.dialogBg;
}

// Cases that return keep the message from the dialog's own procedure; those that break go on to
// DefSubclassProc at the end. After an exception the message goes there as well, since nothing may
// be thrown out of a window procedure.
LRESULT CALLBACK ThemedDialogSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                          DWORD_PTR data) noexcept {
    auto* state = reinterpret_cast<ThemedDialogState*>(data);
    try {
        switch (msg) {
            case WM_ERASEBKGND:
                PaintDialogBackground(hwnd, reinterpret_cast<HDC>(wp));
                return 1;
            case WM_PRINTCLIENT:
                if (lp & PRF_ERASEBKGND) PaintDialogBackground(hwnd, reinterpret_cast<HDC>(wp));
                break;
            case WM_CTLCOLORDLG:
                return reinterpret_cast<LRESULT>(SolidBrushCached(Theme::Palette().dialogBg));
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
                return InputColors(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN: {
                HWND control = reinterpret_cast<HWND>(lp);
                // A read-only or disabled edit asks as a static: it keeps the input colours.
                if (msg == WM_CTLCOLORSTATIC && IsEditClass(control))
                    return InputColors(reinterpret_cast<HDC>(wp), control);
                if (state) return StaticColors(reinterpret_cast<HDC>(wp), control, *state);
                break;
            }
            case WM_NOTIFY: {
                const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
                if (!hdr || hdr->code != NM_CUSTOMDRAW) break;
                // The code NM_CUSTOMDRAW makes the larger structure valid to read; the list view's
                // has further fields, so that cast waits until the class is known.
                const auto& cd = *reinterpret_cast<const NMCUSTOMDRAW*>(lp);
                if (HasClassName(hdr->hwndFrom, L"Button")) return ButtonCustomDraw(cd);
                if (HasClassName(hdr->hwndFrom, TRACKBAR_CLASSW)) return PaintTrackbar(cd);
                if (HasClassName(hdr->hwndFrom, WC_LISTVIEWW))
                    return PaintListViewBackground(*reinterpret_cast<const NMLVCUSTOMDRAW*>(lp));
                break;
            }
            case WM_DRAWITEM: {
                const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
                if (item && item->CtlType == ODT_LISTBOX && HasClassName(item->hwndItem, L"ListBox")) {
                    PaintListBoxItem(*item);
                    return TRUE;
                }
                break;
            }
            case WM_COMMAND:
                if (lp && HasClassName(reinterpret_cast<HWND>(lp), L"ComboBox"))
                    InvalidateRect(reinterpret_cast<HWND>(lp), nullptr, FALSE);
                break;
            case WM_HSCROLL:
                if (lp && HasClassName(reinterpret_cast<HWND>(lp), TRACKBAR_CLASSW)) {
                    // Default handling runs first, so the dialog has reacted to the move before
                    // the whole slider is repainted.
                    const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
                    InvalidateRect(reinterpret_cast<HWND>(lp), nullptr, TRUE);
                    return r;
                }
                break;
            case WM_SETTINGCHANGE:
                if (lp && lstrcmpiW(reinterpret_cast<const wchar_t*>(lp), L"ImmersiveColorSet") == 0) ReloadTheme(hwnd);
                break;
            case WM_DWMCOLORIZATIONCOLORCHANGED:
                ReloadTheme(hwnd);
                break;
            case WM_DPICHANGED:
            case WM_DPICHANGED_AFTERPARENT: {
                // The theme fonts are derived from the dialog's font, so default handling gets to
                // adjust that font to the new dpi first.
                const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
                ApplyThemeToWindow(hwnd);
                return r;
            }
            case WM_NCDESTROY:
                // This is the last message a window gets, sent after its children are gone, so no
                // child control still uses these fonts. The DefSubclassProc call below does not
                // need the state.
                RemoveWindowSubclass(hwnd, ThemedDialogSubclassProc, id);
                if (state) {
                    DeleteFont(state->normalFont);
                    DeleteFont(state->headingFont);
                    DeleteFont(state->titleFont);
                    delete state;
                }
                break;
            default:
                break;
        }
    } catch (...) {
        fw::ReportFault(L"ThemedDialogSubclassProc");
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace korv
