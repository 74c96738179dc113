// A sample dialog with one control of each themed kind, shown modeless for
// painting and message tests. Not a product dialog.
#pragma once

#include "fw/Dialog.h"
#include "fw/DialogTestTemplate.h"

#include "core/DialogPalette.h"
#include "core/DialogTheme.h"

#include <commctrl.h>

#include <memory>
#include <string>

namespace korvtest {

// The ids start at 100, clear of IDOK and IDCANCEL, which the same template uses for its buttons.
enum SampleId : int {
    kSampleEdit = 100,
    kSampleList = 101,
    kSampleCheck = 102,
    kSampleChecked = 103,
    kSampleCombo = 104,
    kSampleTab = 105,
    kSampleTrack = 106,
    kSampleLabel = 107,
    kSampleFootnote = 108,
    kSampleRadio = 109,
    kSampleGroup = 110,
    kSampleEtched = 111,
    kSampleSunken = 112,
    kSampleSunkenText = 113,
    kSampleReadOnly = 114,
    kSampleListBox = 115,
};

class SampleDialog : public fw::Dialog {
public:
    // The constructor only takes the template. Theming happens in OnInitDialog during Create, so
    // options and lastColumnWidth must be set between construction and Create.
    explicit SampleDialog(const DLGTEMPLATE* tmpl) : fw::Dialog(fw::DialogTemplate::FromMemory(tmpl)) {}

protected:
    // Fills the controls first and themes them last, so the theme is applied to controls that
    // already have their columns, items and tabs. Tests also use this class with templates that
    // lack most of these controls.
    bool OnInitDialog() override {
        HWND list = Item(kSampleList);
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = 90;
        // The structure wants a writable pointer even though inserting only reads the text, hence
        // the cast; the same structure can then be reused for the next column.
        col.pszText = const_cast<wchar_t*>(L"Name");
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
        col.cx = lastColumnWidth;
        col.pszText = const_cast<wchar_t*>(L"Size");
        SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&col));
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.pszText = const_cast<wchar_t*>(L"first");
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));

        SendDlgItemMessageW(Hwnd(), kSampleCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
        SendDlgItemMessageW(Hwnd(), kSampleCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"two"));
        // Selecting by message sends no CBN_SELCHANGE to the dialog, so the theme sees its first
        // selection change only when a test sends one.
        SendDlgItemMessageW(Hwnd(), kSampleCombo, CB_SETCURSEL, 0, 0);
        SendDlgItemMessageW(Hwnd(), kSampleListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"alpha"));
        SendDlgItemMessageW(Hwnd(), kSampleListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"beta"));

        TCITEMW tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<wchar_t*>(L"General");
        SendDlgItemMessageW(Hwnd(), kSampleTab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&tab));
        tab.pszText = const_cast<wchar_t*>(L"More");
        SendDlgItemMessageW(Hwnd(), kSampleTab, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&tab));
        CheckDlgButton(Hwnd(), kSampleChecked, BST_CHECKED);
        korv::ApplyDialogTheme(this, options);
        return true;
    }

public:
    // Read once, in OnInitDialog; a later change takes effect only when it is passed to
    // ApplyDialogTheme again.
    korv::DialogThemeOptions options;
    int lastColumnWidth = 80;
};

// The template of the sample: inputs at the top, OK and Cancel at the bottom.
inline DialogTemplateBuilder SampleTemplate(DWORD extraStyle = 0) {
    // Positions are in dialog units. OK and Cancel span 170 to 184 of a height of 190, which
    // leaves a gap of 6 below them, less than their height of 14. The footer band therefore begins
    // near 164, and the footnote at 174 lies on it while the other controls stay above.
    DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | extraStyle, 280, 190, L"Sample");
    b.Add(kEditClass, kSampleEdit, L"text", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 10, 10, 110, 14)
        .Add(WC_LISTVIEWW, kSampleList, L"", WS_BORDER | LVS_REPORT | WS_TABSTOP, 10, 30, 150, 60)
        .Add(kButtonClass, kSampleCheck, L"Check", BS_AUTOCHECKBOX | WS_TABSTOP, 170, 10, 90, 12)
        .Add(kButtonClass, kSampleChecked, L"Checked", BS_AUTOCHECKBOX | WS_TABSTOP, 170, 24, 90, 12)
        .Add(kComboBoxClass, kSampleCombo, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 170, 40, 90, 60)
        .Add(WC_TABCONTROLW, kSampleTab, L"", WS_TABSTOP, 10, 96, 150, 16)
        .Add(TRACKBAR_CLASSW, kSampleTrack, L"", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 170, 60, 90, 18)
        .Add(kStaticClass, kSampleLabel, L"Label", SS_LEFT, 10, 118, 80, 10)
        .Add(kButtonClass, kSampleRadio, L"Radio", BS_AUTORADIOBUTTON | WS_TABSTOP, 170, 82, 90, 12)
        .Add(kButtonClass, kSampleGroup, L"Group", BS_GROUPBOX, 170, 96, 100, 40)
        .Add(kStaticClass, kSampleEtched, L"", SS_ETCHEDHORZ, 10, 132, 150, 1)
        .Add(kStaticClass, kSampleSunken, L"", SS_SUNKEN, 10, 136, 150, 1)
        .Add(kStaticClass, kSampleSunkenText, L"sunken", SS_SUNKEN, 10, 140, 60, 10)
        .Add(kEditClass, kSampleReadOnly, L"fixed", WS_BORDER | ES_READONLY, 180, 140, 80, 12)
        .Add(kListBoxClass, kSampleListBox, L"", WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 90, 114,
             70, 30)
        .Add(kStaticClass, kSampleFootnote, L"Note", SS_LEFT, 10, 174, 60, 10)
        .Add(kButtonClass, IDOK, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 150, 170, 55, 14)
        .Add(kButtonClass, IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 215, 170, 55, 14);
    return b;
}

// KORV_THEME for the scope of a test; the palette is rebuilt on entry and exit.
class ScopedThemeVariable {
public:
    // Scopes may be nested: each one saves what it finds and restores that, so the inner one must
    // end first. Brushes taken from the cache before a scope begins or ends are no longer valid
    // after it.
    explicit ScopedThemeVariable(const wchar_t* value) {
        wchar_t buf[64] = {};
        const DWORD n = GetEnvironmentVariableW(L"KORV_THEME", buf, 64);
        // The call returns the length without the terminator when the text fits, or the needed
        // size, at least 64, when it does not. Zero covers a missing variable, and an empty one is
        // treated the same way.
        m_had = n > 0 && n < 64;
        if (m_had) m_old = buf;
        SetEnvironmentVariableW(L"KORV_THEME", value);
        // The reset has to follow the change of the variable; a palette built in between would
        // keep the old mode.
        korv::Theme::ResetPaletteAndBrushes();
    }
    ~ScopedThemeVariable() {
        // A null pointer removes the variable, whereas an empty text would leave it defined.
        SetEnvironmentVariableW(L"KORV_THEME", m_had ? m_old.c_str() : nullptr);
        korv::Theme::ResetPaletteAndBrushes();
    }
    ScopedThemeVariable(const ScopedThemeVariable&) = delete;
    ScopedThemeVariable& operator=(const ScopedThemeVariable&) = delete;

private:
    bool m_had = false;
    std::wstring m_old;
};

// A custom-draw notification from a control, as its parent receives it.
inline NMCUSTOMDRAW CustomDraw(HWND control, HDC dc, const RECT& rc, DWORD stage, UINT state = 0, DWORD_PTR item = 0) {
    NMCUSTOMDRAW cd{};
    cd.hdr.hwndFrom = control;
    cd.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    cd.hdr.code = NM_CUSTOMDRAW;
    cd.hdc = dc;
    cd.rc = rc;
    cd.dwDrawStage = stage;
    cd.uItemState = state;
    cd.dwItemSpec = item;
    return cd;
}

}  // namespace korvtest
