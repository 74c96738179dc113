/*
 * Builds the dialog's rows at run time and reads them back on OK. OnInitDialog sets the fixed
 * texts, lets AddRows and PlaceButtons work downwards from one running y, sizes the window to what
 * they used, and only then centres it, as centring needs the final size. The two halves meet
 * through the control ids: row i is created with kSnippetVarInputFirstId + i and OnOK looks it up
 * by the same sum, so m_variables must keep its order and length while the dialog is open.
 */
#include "snippets/SnippetVarsDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "fw/CenterWindow.h"
#include "fw/Foreground.h"
#include "fw/WindowText.h"
#include "snippets/SnippetInsertion.h"

#include <utility>

namespace korv {

namespace {

// Layout in dialog units unless named "Px".
constexpr int kMarginX = 10;
constexpr int kMarginY = 8;
constexpr int kContentWidth = 230;
constexpr int kHintHeight = 20;
constexpr int kLabelHeight = 11;
constexpr int kEditHeight = 14;
constexpr int kMultiLineHeight = 44;
constexpr int kDropDownHeight = 90;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 15;
constexpr int kRowGapPx = 4;
constexpr int kButtonGapPx = 6;

// Dialog units to pixels of this dialog.
struct DialogUnits {
    // Must be a real dialog window that already exists: MapDialogRect scales by that dialog's
    // font, so the same units give other pixels under another font.
    HWND dialog;
    int X(int du) const { return Map(du, 0).left; }
    int Y(int du) const { return Map(0, du).top; }
    RECT Map(int x, int y) const {
        RECT r{x, y, x, y};
        MapDialogRect(dialog, &r);
        return r;
    }
};

// Edit controls break lines with CR LF; dropping the CR leaves the line feeds that askedValues
// expects.
std::wstring WithoutCr(std::wstring text) {
    std::erase(text, L'\r');
    return text;
}

HWND AddControl(HWND dialog, const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, int id, int x,
                int y, int w, int h) {
    // For a child window the menu parameter carries the control id; the step through INT_PTR
    // widens it to pointer size.
    HWND control = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // A control made by hand starts with the system font, unlike those from the template, so it is
    // given the dialog's own.
    if (control) SendMessageW(control, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
    return control;
}

}  // namespace

CSnippetVarsDlg::CSnippetVarsDlg(std::vector<SnippetVariable> variables, HWND owner)
    : fw::Dialog(fw::DialogTemplate::FromResource(kSnippetVarsDialog)),
      m_variables(std::move(variables)),
      m_owner(owner) {}

bool CSnippetVarsDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(349));
    SetDlgItemTextW(Hwnd(), kSnippetVarsHintId, Tr(350));
    SetDlgItemTextW(Hwnd(), IDOK, Tr(11));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));
    const DialogUnits du{Hwnd()};
    // From here y is in pixels. The rows start below the hint; AddRows leaves y under the last row
    // and PlaceButtons leaves it at the top edge of the buttons, so the calls must stay in this
    // order.
    int y = du.Y(kHintHeight) + du.Y(kMarginY) + kRowGapPx;
    AddRows(y);
    PlaceButtons(y);

    // This is the client area: the button height and a bottom margin are added to y, since y still
    // stands at the buttons' top. AdjustWindowRectEx then adds caption and borders, moving left
    // and top below zero, which is why width and height are taken as differences.
    RECT frame{0, 0, du.X(kContentWidth) + 2 * du.X(kMarginX), y + du.Y(kButtonHeight) + du.Y(kMarginY)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(Hwnd(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(Hwnd(), GWL_EXSTYLE)));
    SetWindowPos(Hwnd(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    fw::CenterWindow(Hwnd());

    DialogThemeOptions theme;
    theme.mutedIds = {kSnippetVarsHintId};
    theme.footer = true;
    ApplyDialogTheme(this, theme);
    fw::BringToFrontTopmost(Hwnd());
    if (HWND first = Item(kSnippetVarInputFirstId)) SetFocus(first);
    return false;  // the focus is set
}

void CSnippetVarsDlg::AddRows(int& y) {
    const DialogUnits du{Hwnd()};
    const int x = du.X(kMarginX);
    const int w = du.X(kContentWidth);
    for (size_t i = 0; i < m_variables.size(); ++i) {
        const SnippetVariable& v = m_variables[i];
        // The index is the only link back to the variable, and OnOK relies on it.
        const int id = kSnippetVarInputFirstId + static_cast<int>(i);
        // Labels take no id: numbered ones would meet the inputs' numbers from the 101st row on.
        const int labelHeight = du.Y(kLabelHeight);
        AddControl(Hwnd(), L"STATIC", v.name, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, -1, x, y, w, labelHeight);
        y += labelHeight;
        if (v.choices.empty()) {
            DWORD style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
            int h = du.Y(kEditHeight);
            if (v.multiLine) {
                // ES_WANTRETURN makes Enter start a new line here instead of pressing the default
                // button. ES_AUTOHSCROLL stays set, so long lines scroll sideways and do not wrap.
                style |= ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN;
                h = du.Y(kMultiLineHeight);
            }
            // A multi-line edit field breaks a line only at CR LF, so the default's line breaks
            // are converted; OnOK removes the CRs again.
            AddControl(Hwnd(), L"EDIT", ConvertToCrLf(v.defaultValue), style, 0, id, x, y, w, h);
            y += h;
        } else {
            HWND box = AddControl(Hwnd(), L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, id, x, y, w,
                                  du.Y(kDropDownHeight));
            // The list is not sorted, so the index c is also the position in the box. With the
            // choices Herr and Frau and the default Frau, c = 1 is selected; a default that
            // matches no choice leaves the first one selected.
            int selected = 0;
            for (size_t c = 0; c < v.choices.size(); ++c) {
                SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v.choices[c].c_str()));
                if (v.choices[c] == v.defaultValue) selected = static_cast<int>(c);
            }
            SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
            // A drop-down's creation height includes its opened list. The closed box is about as
            // high as an edit field, so y moves on by that and the list later opens over the rows
            // below.
            y += du.Y(kEditHeight);
        }
        y += kRowGapPx;
    }
}

void CSnippetVarsDlg::PlaceButtons(int& y) {
    const DialogUnits du{Hwnd()};
    const int bw = du.X(kButtonWidth);
    const int bh = du.Y(kButtonHeight);
    y += bh / 2;
    // Buttons are set from the right edge: with right = 400 and bw = 100, OK spans 194 to 294 and
    // Cancel 300 to 400, 6 pixels apart.
    const int right = du.X(kMarginX) + du.X(kContentWidth);
    // Last in the z-order, so that the tab order runs through the rows first.
    SetWindowPos(Item(IDOK), HWND_BOTTOM, right - 2 * bw - kButtonGapPx, y, bw, bh, SWP_NOACTIVATE);
    // Sent to the bottom after OK, so Cancel comes behind it in the tab order.
    SetWindowPos(Item(IDCANCEL), HWND_BOTTOM, right - bw, y, bw, bh, SWP_NOACTIVATE);
}

void CSnippetVarsDlg::OnOK() {
    for (size_t i = 0; i < m_variables.size(); ++i) {
        HWND input = Item(kSnippetVarInputFirstId + static_cast<int>(i));
        // An input that could not be created gives no answer at all, rather than an empty one.
        if (!input) continue;
        // Names are stored under their key, so a later variable with an equal key would overwrite
        // the earlier answer.
        m_answers[SnippetVariableKey(m_variables[i].name)] = WithoutCr(fw::WindowText(input));
    }
    End(IDOK);
}

}  // namespace korv
