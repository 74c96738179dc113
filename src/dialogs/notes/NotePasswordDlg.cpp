/*
 * Asks for a password, with a repeat field when one is being set. OnOK reads the field into
 * password, which stays filled after IDOK and is wiped on a refusal, on cancel and in the
 * destructor. The edit controls hold their own copy of the text, so they are cleared separately.
 */
#include "dialogs/notes/NotePasswordDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "fw/MessageBoxSeam.h"

namespace korv {

CNotePasswordDlg::CNotePasswordDlg(int mode, HWND owner)
    : fw::Dialog(fw::DialogTemplate::FromResource(IDD_NOTE_PASSWORD)), m_mode(mode), m_owner(owner) {}

CNotePasswordDlg::~CNotePasswordDlg() {
    // Done here because, once the base destructor runs, a call to OnDestroy would no longer reach
    // this class's override.
    Destroy();
    password.Wipe();
}

bool CNotePasswordDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    const bool set = m_mode == kSet;
    SetWindowTextW(Hwnd(), Tr(set ? 1351 : 1352));
    const struct {
        int id;
        int text;
    } texts[] = {{kNotePasswordIntroId, set ? 1353 : 1354},
                 {kNotePasswordLabelId, 1355},
                 {kNotePasswordRepeatLabelId, 1356},
                 {kNotePasswordWarningId, 1357},
                 {IDOK, 11},
                 {IDCANCEL, 12}};
    for (const auto& t : texts)
        SetDlgItemTextW(Hwnd(), t.id, Tr(t.text));
    if (!set)
        for (int id : {kNotePasswordRepeatLabelId, kNotePasswordRepeatId, kNotePasswordWarningId})
            ShowWindow(Item(id), SW_HIDE);
    DialogThemeOptions theme;
    theme.mutedIds = {kNotePasswordWarningId};
    ApplyDialogTheme(this, theme);
    SetFocus(Item(kNotePasswordId));
    return false;
}

void CNotePasswordDlg::OnOK() {
    password.ReadWindow(Item(kNotePasswordId));
    if (m_mode == kSet) {
        SecretText repeat;
        repeat.ReadWindow(Item(kNotePasswordRepeatId));
        // Length comes first: an entry that is both too short and different from the repeat gets
        // the length message.
        const int refusal = password.Size() < kNotePasswordMinLength ? 1359
                            : password.Text() != repeat.Text()       ? 1358
                                                                     : 0;
        if (refusal != 0) {
            // Wiped before the box opens, so the password is not kept while the box waits. The
            // fields stay filled for correction.
            password.Wipe();
            fw::ShowMessageBox(Hwnd(), Tr(refusal), Tr(1351), MB_OK | MB_ICONWARNING);
            return;
        }
    } else if (password.Empty()) {
        // An empty entry is ignored without a message and the dialog stays open.
        return;
    }
    ClearFields();
    End(IDOK);
}

void CNotePasswordDlg::OnCancel() {
    password.Wipe();
    ClearFields();
    End(IDCANCEL);
}

// However the dialog goes, the fields give up what was typed.
void CNotePasswordDlg::OnDestroy() {
    ClearFields();
    fw::Dialog::OnDestroy();
}

void CNotePasswordDlg::ClearFields() {
    // Both fields are cleared in either mode, even when the repeat field is hidden.
    for (int id : {kNotePasswordId, kNotePasswordRepeatId})
        ClearSecretEdit(Item(id));
}

}  // namespace korv
