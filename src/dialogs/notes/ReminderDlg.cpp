/*
 * Lets the user pick a date, a time of day and a repeat for a reminder, or remove the one there
 * is. Times come in and go out as seconds and are turned into local time for the two pickers and
 * back in OnOK. Both OK and Remove end with IDOK, so removed has to be looked at before time and
 * repeat.
 */
#include "dialogs/notes/ReminderDlg.h"

#include "core/DialogTheme.h"
#include "core/LocalZone.h"
#include "core/Texts.h"
#include "fw/Controls.h"
#include "notes/store/Note.h"

namespace korv {

// A now of 7250 gives (2 + 1) * 3600 = 10800. A now of exactly 7200 gives 10800 too, so the
// proposal is later than now even on the full hour.
int64_t ReminderStartTime(int64_t time, int64_t now) { return time > 0 ? time : (now / 3600 + 1) * 3600; }

CReminderDlg::CReminderDlg(int64_t time, std::wstring repeat, HWND owner)
    : fw::Dialog(fw::DialogTemplate::FromResource(IDD_REMINDER)),
      m_given(time),
      m_givenRepeat(std::move(repeat)),
      m_owner(owner) {}

bool CReminderDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    SetWindowTextW(Hwnd(), Tr(1251));
    const struct {
        int id;
        int text;
    } texts[] = {{kReminderDateLabelId, 1252},
                 {kReminderTimeLabelId, 1253},
                 {kReminderRepeatLabelId, 1254},
                 {kReminderRemoveId, 1258},
                 {IDOK, 11},
                 {IDCANCEL, 12}};
    for (const auto& t : texts)
        SetDlgItemTextW(Hwnd(), t.id, Tr(t.text));
    SYSTEMTIME local{};
    if (LocalTimeOfSeconds(ReminderStartTime(m_given, NoteNow()), local)) {
        local.wSecond = 0;
        local.wMilliseconds = 0;
        fw::DateTimePicker(Hwnd(), kReminderDateId).SetTime(local);
        fw::DateTimePicker(Hwnd(), kReminderTimeId).SetTime(local);
    }
    fw::DateTimePicker(Hwnd(), kReminderTimeId).SetFormat(L"HH:mm");
    const fw::ComboBox repeats(Hwnd(), kReminderRepeatId);
    for (int text : {1255, 1256, 1257})
        repeats.Add(Tr(text));
    // The entry numbers are shared with OnOK: 0 is no repeat, 1 daily, 2 weekly. A repeat text
    // other than these two shows as entry 0, so a change of order must be made in both places.
    repeats.Select(m_givenRepeat == L"daily" ? 1 : m_givenRepeat == L"weekly" ? 2 : 0);
    fw::Control(Hwnd(), kReminderRemoveId).Enable(m_given > 0);
    ApplyDialogTheme(this, DialogThemeOptions{});
    return true;
}

void CReminderDlg::OnOK() {
    const std::optional<SYSTEMTIME> date = fw::DateTimePicker(Hwnd(), kReminderDateId).Time();
    const std::optional<SYSTEMTIME> clock = fw::DateTimePicker(Hwnd(), kReminderTimeId).Time();
    if (!date || !clock) return;
    // The day comes from one picker and the hour and minute from the other: 3 May in the first and
    // 09:30 in the second give 3 May, 09:30:00.
    SYSTEMTIME local = *date;
    local.wHour = clock->wHour;
    local.wMinute = clock->wMinute;
    local.wSecond = 0;
    local.wMilliseconds = 0;
    int64_t seconds = 0;
    // A local time that can't be converted leaves the dialog open with the results untouched.
    if (!SecondsOfLocalTime(local, seconds)) return;
    const int entry = fw::ComboBox(Hwnd(), kReminderRepeatId).Selected();
    time = seconds;
    repeat = entry == 1 ? L"daily" : entry == 2 ? L"weekly" : L"";
    removed = false;
    End(IDOK);
}

void CReminderDlg::OnRemove() {
    removed = true;
    time = 0;
    repeat.clear();
    End(IDOK);
}

bool CReminderDlg::OnCommand(int id, int code, HWND control) {
    if (id == kReminderRemoveId && code == BN_CLICKED) {
        OnRemove();
        return true;
    }
    return fw::Dialog::OnCommand(id, code, control);
}

}  // namespace korv
