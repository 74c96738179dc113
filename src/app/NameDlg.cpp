/*
 * Fills the name dialog with translated texts and the starting name, then accepts only a name with
 * something left after trimming.
 */
#include "app/NameDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/Controls.h"

#include <utility>

namespace korv {

CNameDlg::CNameDlg(HWND parent, std::wstring caption, std::wstring name)
    : fw::Dialog(fw::DialogTemplate::FromResource(kNameDialog)),
      m_parent(parent),
      m_caption(std::move(caption)),
      m_name(std::move(name)) {}

bool CNameDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), m_caption.c_str());
    SetDlgItemTextW(Hwnd(), kNameLabelId, Tr(287));
    SetDlgItemTextW(Hwnd(), IDOK, Tr(11));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));
    const fw::EditBox edit(Hwnd(), kNameEditId);
    edit.SetLimit(kNameMaxChars);
    edit.SetText(m_name);
    ApplyDialogTheme(this, DialogThemeOptions{});
    edit.Focus();
    // Selected whole, so typing replaces the suggested name.
    edit.SelectAll();
    return false;  // the focus is set
}

void CNameDlg::OnOK() {
    const std::wstring name = TrimSpaces(fw::EditBox(Hwnd(), kNameEditId).Text());
    // A blank entry leaves the dialog open and m_name unchanged; "  Work " ends it with "Work".
    if (name.empty()) return;
    m_name = name;
    End(IDOK);
}

}  // namespace korv
