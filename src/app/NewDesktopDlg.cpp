/*
 * Runs the dialog that pairs a desktop with a new or an existing configuration. OnInitDialog fills
 * the fields from the constructor's values, OnCommand keeps the list in step with the two radio
 * buttons, and OnOK copies the controls back into the members that the caller reads after Run.
 * Positions in the list serve as indexes into m_profiles, so both must keep the same order and the
 * vector must not change while the dialog is open.
 */
#include "app/NewDesktopDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/Controls.h"

#include <utility>

namespace korv {

CNewDesktopDlg::CNewDesktopDlg(HWND parent, std::wstring name, std::wstring chosenId,
                               const std::vector<Profile>* profiles)
    : fw::Dialog(fw::DialogTemplate::FromResource(kNewDesktopDialog)),
      m_parent(parent),
      m_name(std::move(name)),
      m_chosenId(std::move(chosenId)),
      m_profiles(profiles) {}

bool CNewDesktopDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(935));
    SetDlgItemTextW(Hwnd(), kNewDesktopLabelId, Tr(936));
    SetDlgItemTextW(Hwnd(), kNewDesktopCreateId, Tr(937));
    SetDlgItemTextW(Hwnd(), kNewDesktopExistingId, Tr(938));
    SetDlgItemTextW(Hwnd(), IDOK, Tr(11));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));
    const fw::EditBox edit(Hwnd(), kNewDesktopNameId);
    edit.SetLimit(kNewDesktopNameMaxChars);
    edit.SetText(m_name);

    const fw::ComboBox list(Hwnd(), kNewDesktopListId);
    // The first entry is selected when m_chosenId matches no profile.
    int preselect = 0;
    if (m_profiles) {
        for (const Profile& p : *m_profiles) {
            const int index = list.Add(p.name);
            if (index >= 0 && p.id == m_chosenId) preselect = index;
        }
    }
    if (list.Count() > 0) list.Select(preselect);
    fw::RadioButton(Hwnd(), kNewDesktopCreateId).SetChecked(m_createNew);
    fw::RadioButton(Hwnd(), kNewDesktopExistingId).SetChecked(!m_createNew);
    EnableList();
    ApplyDialogTheme(this, DialogThemeOptions{});
    edit.Focus();
    edit.SelectAll();
    return false;  // the focus is set
}

bool CNewDesktopDlg::OnCommand(int id, int code, HWND control) {
    if ((id == kNewDesktopCreateId || id == kNewDesktopExistingId) && code == BN_CLICKED) {
        m_createNew = fw::RadioButton(Hwnd(), kNewDesktopCreateId).IsChecked();
        EnableList();
        return true;
    }
    return fw::Dialog::OnCommand(id, code, control);
}

void CNewDesktopDlg::EnableList() const {
    // A null or empty m_profiles leaves the list disabled even when an existing configuration is
    // asked for.
    const bool any = m_profiles && !m_profiles->empty();
    fw::ComboBox(Hwnd(), kNewDesktopListId).Enable(!m_createNew && any);
}

void CNewDesktopDlg::OnOK() {
    const fw::EditBox edit(Hwnd(), kNewDesktopNameId);
    const std::wstring name = TrimSpaces(edit.Text());
    if (name.empty()) {
        edit.Focus();
        return;
    }
    m_name = name;
    m_createNew = fw::RadioButton(Hwnd(), kNewDesktopCreateId).IsChecked();
    const int selected = fw::ComboBox(Hwnd(), kNewDesktopListId).Selected();
    // The id is taken over even when a new configuration is wanted, so CreateNew must be asked
    // before ChosenId is used. With no selection the id passed in stays.
    if (m_profiles && selected >= 0 && static_cast<size_t>(selected) < m_profiles->size())
        m_chosenId = (*m_profiles)[static_cast<size_t>(selected)].id;
    End(IDOK);
}

}  // namespace korv
