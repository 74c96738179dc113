/*
 * Puts the shared countdown controls into a modal dialog of their own; they are filled on opening,
 * and the caller's record is written only on OK.
 */
#include "dialogs/area/CdTimeDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "dialogs/area/CountdownControls.h"

#include <commctrl.h>

namespace korv {

CCdTimeDlg::CCdTimeDlg(AreaCfg& record, HWND owner)
    : fw::Dialog(fw::DialogTemplate::FromResource(kCdTimeDialog)), m_record(record), m_owner(owner) {}

bool CCdTimeDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(272));
    SetDlgItemTextW(Hwnd(), IDOK, Tr(11));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));
    InitCountdownControls(Hwnd(), m_record);
    ApplyDialogTheme(this, DialogThemeOptions{});
    // Set last: filling the fields raises change notifications, and until this is true the shared
    // handlers leave the radios as the record set them.
    m_initialised = true;
    return true;
}

void CCdTimeDlg::OnOK() {
    ReadCountdownControls(Hwnd(), m_record);
    End(IDOK);
}

bool CCdTimeDlg::OnCommand(int id, int code, HWND control) {
    if (OnCountdownCommand(Hwnd(), id, code, m_initialised)) return true;
    return fw::Dialog::OnCommand(id, code, control);
}

INT_PTR CCdTimeDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp && OnCountdownNotify(Hwnd(), *reinterpret_cast<const NMHDR*>(lp), m_initialised))
        return TRUE;
    return fw::Dialog::OnMessage(msg, wp, lp);
}

bool RunCountdownTimeDlg(AreaCfg& record, HWND owner) {
    // The template's date pickers and spin buttons need their window classes registered first, or
    // the dialog cannot be created.
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_DATE_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    CCdTimeDlg dialog(record, owner);
    return dialog.Run() == IDOK;
}

}  // namespace korv
