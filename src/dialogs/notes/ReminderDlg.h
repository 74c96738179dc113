// Sets, changes or removes the reminder of a note. The caller stores it.
#pragma once

#include "fw/Dialog.h"
#include "res/Resource.h"

#include <cstdint>
#include <string>

namespace korv {

constexpr int kReminderDateLabelId = 2310;
constexpr int kReminderDateId = 2311;
constexpr int kReminderTimeLabelId = 2312;
constexpr int kReminderTimeId = 2313;
constexpr int kReminderRepeatLabelId = 2314;
constexpr int kReminderRepeatId = 2315;
constexpr int kReminderRemoveId = 2316;

// The reminder the dialog proposes: the given time, else the next full hour.
int64_t ReminderStartTime(int64_t time, int64_t now);

class CReminderDlg : public fw::Dialog {
public:
    // A time of 0 or less: the note has no reminder.
    CReminderDlg(int64_t time, std::wstring repeat, HWND owner);

    INT_PTR Run() { return DoModal(m_owner); }

    // Results, after IDOK.
    int64_t time = 0;
    std::wstring repeat;
    bool removed = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void OnRemove();

    int64_t m_given;
    std::wstring m_givenRepeat;
    HWND m_owner;
};

}  // namespace korv
