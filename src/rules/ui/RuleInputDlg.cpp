/*
 * Fills the dialog from m_input and edits that record directly: adding or removing a folder
 * changes its folder list, and RefreshList then rebuilds the list view from it. The checkbox works
 * differently, as its state stays in the control and reaches m_input only in OnOK. Changes to the
 * list, the selection or the checkbox end in OnDesktop, which brings the hint and the Remove
 * button up to date.
 */
#include "rules/ui/RuleInputDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "fw/CommonDialogs.h"

namespace korv {

std::wstring RuleInputHint(bool desktopTicked, size_t folderCount) {
    return !desktopTicked && folderCount == 0 ? std::wstring(Tr(1140)) : std::wstring();
}

RuleInput AddWatchedFolder(const RuleInput& input, const std::wstring& folder) {
    RuleInput copy = input;
    copy.folders.push_back(folder);
    NormaliseRuleInput(copy);
    return copy;
}

CRuleInputDlg::CRuleInputDlg(const RuleUiEnv& env, const RuleInput& input)
    : fw::Dialog(fw::DialogTemplate::FromResource(kRuleInputDialog)), m_env(env), m_input(input) {}

bool CRuleInputDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(1104));
    SetDlgItemTextW(Hwnd(), kRuleInputIntroId, Tr(1105));
    SetDlgItemTextW(Hwnd(), kRuleInputDesktopId, Tr(1106));
    SetDlgItemTextW(Hwnd(), kRuleInputAddId, Tr(1107));
    SetDlgItemTextW(Hwnd(), kRuleInputRemoveId, Tr(1108));
    SetDlgItemTextW(Hwnd(), IDOK, Tr(11));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));
    fw::CheckBox(Hwnd(), kRuleInputDesktopId).SetChecked(m_input.desktop);

    m_list.Attach(Hwnd(), kRuleInputListId);
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
    RECT client{};
    GetClientRect(m_list.Hwnd(), &client);
    // Room for the vertical scroll bar is left out from the start, so its later appearance doesn't
    // force sideways scrolling: a 300 pixel client with a 17 pixel bar gives a 283 pixel column.
    m_list.AddColumn(L"", client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
    RefreshList();

    DialogThemeOptions theme;
    theme.mutedIds = {kRuleInputIntroId, kRuleInputHintId};
    theme.accentButtonIds = {IDOK};
    ApplyDialogTheme(this, theme);
    return true;
}

void CRuleInputDlg::RefreshList() {
    m_list.Clear();
    for (const std::wstring& folder : m_input.folders)
        m_list.AddItem(folder);
    if (m_list.Count() > 0) m_list.Select(m_list.Count() - 1);
    // Called directly because an empty list selects no row, yet the hint and the Remove button
    // still have to follow.
    OnDesktop();
}

void CRuleInputDlg::OnDesktop() {
    // Read from the control, since m_input.desktop keeps its opening value until OK.
    const bool desktop = fw::CheckBox(Hwnd(), kRuleInputDesktopId).IsChecked();
    SetDlgItemTextW(Hwnd(), kRuleInputHintId, RuleInputHint(desktop, m_input.folders.size()).c_str());
    EnableWindow(Item(kRuleInputRemoveId), m_list.Selected() >= 0 ? TRUE : FALSE);
}

void CRuleInputDlg::OnAdd() {
    const std::optional<std::wstring> folder = fw::ShowFolderDialog(Hwnd(), L"", L"");
    if (!folder) return;
    m_input.folders = AddWatchedFolder(m_input, *folder).folders;
    RefreshList();
}

void CRuleInputDlg::OnRemove() {
    const int selected = m_list.Selected();
    // Selected() is negative without a selection, and erasing outside the vector would be
    // undefined. The row number serves as the folder index, so the list must keep the order of
    // m_input.folders.
    if (selected < 0 || selected >= static_cast<int>(m_input.folders.size())) return;
    m_input.folders.erase(m_input.folders.begin() + selected);
    RefreshList();
}

void CRuleInputDlg::OnOK() {
    m_input.desktop = fw::CheckBox(Hwnd(), kRuleInputDesktopId).IsChecked();
    NormaliseRuleInput(m_input);
    m_env.config->ruleInput.desktop = m_input.desktop;
    m_env.config->ruleInput.folders = m_input.folders;
    // The callback is optional and runs after the configuration has the new values, so that these
    // are what it saves.
    if (m_env.save) m_env.save();
    End(IDOK);
}

bool CRuleInputDlg::OnCommand(int id, int code, HWND control) {
    if (code == BN_CLICKED) {
        switch (id) {
            case kRuleInputAddId:
                OnAdd();
                return true;
            case kRuleInputRemoveId:
                OnRemove();
                return true;
            case kRuleInputDesktopId:
                OnDesktop();
                return true;
            default:
                break;
        }
    }
    return fw::Dialog::OnCommand(id, code, control);
}

INT_PTR CRuleInputDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp) {
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        // RefreshList's own selecting can also arrive here; OnDesktop only recomputes from the
        // current state, so repeated calls do no harm.
        if (header->idFrom == kRuleInputListId && header->code == LVN_ITEMCHANGED) {
            SetResult(0);
            OnDesktop();
            return TRUE;
        }
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

}  // namespace korv
