// Asks for a note's password: a new one typed twice to lock a note, or the
// existing one to open it. The password is wiped when the dialog goes, and
// the edit controls are emptied before it closes.
#pragma once

#include "dialogs/notes/SecretText.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

namespace korv {

constexpr int kNotePasswordIntroId = 2340;
constexpr int kNotePasswordLabelId = 2341;
constexpr int kNotePasswordId = 2342;
constexpr int kNotePasswordRepeatLabelId = 2343;
constexpr int kNotePasswordRepeatId = 2344;
constexpr int kNotePasswordWarningId = 2345;
constexpr size_t kNotePasswordMinLength = 4;

class CNotePasswordDlg : public fw::Dialog {
public:
    enum Mode { kEnter = 0, kSet = 1 };

    CNotePasswordDlg(int mode, HWND owner);
    ~CNotePasswordDlg() override;

    INT_PTR Run() { return DoModal(m_owner); }

    // The accepted password; the caller wipes it once the key is made.
    SecretText password;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    void ClearFields();

    int m_mode;
    HWND m_owner;
};

}  // namespace korv
