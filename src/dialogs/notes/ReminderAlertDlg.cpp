/*
 * Shows a due reminder on top of other windows and records the answer in result. Each of the four
 * buttons ends the dialog through its own handler. Opening, tomorrow and done all end with IDOK,
 * so a caller has to read result and not just the return value of Run.
 */
#include "dialogs/notes/ReminderAlertDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

namespace korv {

CReminderAlertDlg::CReminderAlertDlg(std::wstring title, std::wstring due, HWND owner)
    : fw::Dialog(fw::DialogTemplate::FromResource(IDD_REMINDER_ALERT)),
      m_title(std::move(title)),
      m_due(std::move(due)),
      m_owner(owner) {}

bool CReminderAlertDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    SetWindowTextW(Hwnd(), Tr(1251));
    SetDlgItemTextW(Hwnd(), kReminderAlertTextId, fw::FormatText(Tr(1259), {m_title, m_due}).c_str());
    const struct {
        int id;
        int text;
    } buttons[] = {{IDOK, 1260}, {IDCANCEL, 1261}, {kReminderAlertTomorrowId, 1262}, {kReminderAlertDoneId, 1263}};
    for (const auto& b : buttons)
        SetDlgItemTextW(Hwnd(), b.id, Tr(b.text));
    ApplyDialogTheme(this, DialogThemeOptions{});
    // Topmost changes only the stacking order; the two flags keep the position and size, so the
    // zeros are ignored.
    SetWindowPos(Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(Hwnd());
    return true;
}

void CReminderAlertDlg::OnOK() {
    result = kOpen;
    End(IDOK);
}

// Esc and the close box too: the reminder comes back, it is never dropped.
void CReminderAlertDlg::OnCancel() {
    result = kSnooze;
    End(IDCANCEL);
}

void CReminderAlertDlg::OnTomorrow() {
    result = kTomorrow;
    End(IDOK);
}

void CReminderAlertDlg::OnDone() {
    result = kDone;
    End(IDOK);
}

// Only the two buttons with ids of their own are handled here; other commands go to the base
// class.
bool CReminderAlertDlg::OnCommand(int id, int code, HWND control) {
    if (code == BN_CLICKED && id == kReminderAlertTomorrowId) {
        OnTomorrow();
        return true;
    }
    if (code == BN_CLICKED && id == kReminderAlertDoneId) {
        OnDone();
        return true;
    }
    return fw::Dialog::OnCommand(id, code, control);
}

}  // namespace korv
