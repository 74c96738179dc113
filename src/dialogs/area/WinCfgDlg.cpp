/*
 * Offers the choice between two buttons that together stand for the single flag winAllDesktops.
 * OnInitDialog checks the button that matches the flag, and Apply reads only the all-desktops one,
 * since the other is its opposite.
 */
#include "dialogs/area/WinCfgDlg.h"

#include "core/DialogTheme.h"
#include "dialogs/area/PageFields.h"

namespace korv {

CWinCfgDlg::CWinCfgDlg(AreaCfg& record)
    : CAreaPage(fw::DialogTemplate::FromResource(kWinPageDialog)), m_record(record) {}

bool CWinCfgDlg::OnInitDialog() {
    CAreaPage::OnInitDialog();
    SetItemText(Hwnd(), kWinThisDesktopId, 931);
    SetItemText(Hwnd(), kWinAllDesktopsId, 932);
    SetItemText(Hwnd(), kWinNoteId, 933);
    SetBoxChecked(Hwnd(), m_record.winAllDesktops ? kWinAllDesktopsId : kWinThisDesktopId, true);
    DialogThemeOptions theme;
    theme.mutedIds = {kWinNoteId};
    theme.footer = false;
    ApplyDialogTheme(this, theme);
    return true;
}

bool CWinCfgDlg::Apply() {
    m_record.winAllDesktops = IsBoxChecked(Hwnd(), kWinAllDesktopsId);
    return true;
}

ContentPage CreateWindowsPage(AreaCfg& record) { return MakeContentPage<CWinCfgDlg>(record); }

}  // namespace korv
