// Tells that a note's reminder is due and asks what to do with it.
#pragma once

#include "fw/Dialog.h"
#include "res/Resource.h"

#include <string>

namespace korv {

constexpr int kReminderAlertTextId = 2320;
constexpr int kReminderAlertTomorrowId = 2321;
constexpr int kReminderAlertDoneId = 2322;

class CReminderAlertDlg : public fw::Dialog {
public:
    // What the caller does with the reminder.
    enum Outcome { kOpen = 0, kSnooze = 1, kTomorrow = 2, kDone = 3 };

    CReminderAlertDlg(std::wstring title, std::wstring due, HWND owner);

    INT_PTR Run() { return DoModal(m_owner); }

    int result = kSnooze;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void OnTomorrow();
    void OnDone();

    std::wstring m_title;
    std::wstring m_due;
    HWND m_owner;
};

}  // namespace korv
