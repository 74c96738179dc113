/*
 * Shows the stored values when the page is created and writes them back in Apply, which the wizard
 * calls before it moves on. The shortcut is parsed before anything is stored, so a refused page
 * leaves the values as they were.
 */
#include "dialogs/main/WizOptions.h"

#include "core/DialogTheme.h"
#include "core/Hotkey.h"
#include "core/Texts.h"
#include "fw/Controls.h"
#include "fw/MessageBoxSeam.h"

namespace korv {

namespace {

constexpr int kHowToId = 1208;

}  // namespace

bool CWizOptions::OnInitDialog() {
    HWND d = Hwnd();
    SetDlgItemTextW(d, kWizAutostartId, Tr(39));
    SetDlgItemTextW(d, 1206, Tr(40));
    SetDlgItemTextW(d, kWizPeekDefaultId, Tr(247));
    SetDlgItemTextW(d, kHowToId, Tr(41));
    SetDlgItemTextW(d, kWizDownloadsId, Tr(42));
    m_peek.Attach(d, kWizPeekId);
    m_peek.SetText(m_values->peekHotkey);
    fw::CheckBox(d, kWizAutostartId).SetChecked(m_values->autostart);
    fw::CheckBox(d, kWizDownloadsId).SetChecked(m_values->downloadsView);
    DialogThemeOptions theme;
    theme.mutedIds = {kHowToId};
    theme.footer = false;
    ApplyDialogTheme(this, theme);
    return false;
}

bool CWizOptions::OnCommand(int id, int code, HWND control) {
    if (id == kWizPeekDefaultId && code == BN_CLICKED) {
        // Changes the field, not the stored value, so the default passes through the same parsing
        // in Apply as typed text.
        SetDlgItemTextW(Hwnd(), kWizPeekId, L"ctrl+alt+space");
        return true;
    }
    return CWizPage::OnCommand(id, code, control);
}

bool CWizOptions::Apply() {
    HWND d = Hwnd();
    Hotkey peek;
    // Win+Space is fine here: the peek then runs through the keyboard hook.
    if (!ParseHotkey(fw::Control(d, kWizPeekId).Text(), peek)) {
        // The page is itself a child window, so the wizard is passed as the box's owner.
        fw::ShowMessageBox(GetParent(d), Tr(44), Tr(0), MB_ICONWARNING);
        if (HWND edit = Item(kWizPeekId)) SetFocus(edit);
        return false;
    }
    // Stores the parsed combination written out anew, not the typed text, so order and case of the
    // input do not matter.
    m_values->peekHotkey = FormatHotkey(peek);
    m_values->autostart = fw::CheckBox(d, kWizAutostartId).IsChecked();
    m_values->downloadsView = fw::CheckBox(d, kWizDownloadsId).IsChecked();
    return true;
}

}  // namespace korv
