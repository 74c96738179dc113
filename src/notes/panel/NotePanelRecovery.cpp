// The files an earlier end left the open note's unsaved edits in: named in
// the top bar beside the note, put back into it, opened or deleted from its
// button.
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "dialogs/notes/SecretText.h"
#include "fw/FormatText.h"
#include "fw/PopupMenu.h"
#include "notes/store/NoteRecovery.h"

namespace korv {

namespace {

enum RecoveryMenuCommand : UINT { kRmOpen = 1, kRmDelete = 2, kRmRestore = 3 };

}  // namespace

void CNotePanel::FindRecoveryFiles() {
    m_recoveryFiles.clear();
    if (m_noteOpen && !m_note.id.empty()) m_recoveryFiles = NoteRecoveryFiles(m_folder, m_note.id);
}

void CNotePanel::RunRecoveryButton() {
    const int i = IndexOfButton(kButtonRecovery);
    if (!m_noteOpen || m_recoveryFiles.empty() || i < 0) return;
    const std::wstring path = m_recoveryFiles.front();
    POINT corner{m_buttons[static_cast<size_t>(i)].rect.left, m_buttons[static_cast<size_t>(i)].rect.bottom};
    ClientToScreen(Hwnd(), &corner);
    fw::PopupMenu menu;
    menu.AddItem(kRmRestore, Tr(482));
    menu.AddItem(kRmOpen, Tr(1260));
    menu.AddItem(kRmDelete, Tr(1173));
    switch (TrackMenu(menu, corner)) {
        case kRmRestore:
            RestoreKeptText(path);
            break;
        case kRmOpen:
            ShellOpen({Hwnd(), L"open", path});
            break;
        case kRmDelete:
            if (!ConfirmWarning(fw::FormatText(Tr(1374), {path}))) break;
            if (!DeleteFileW(path.c_str()) && !IsKnownMissing(path)) break;
            FindRecoveryFiles();
            Relayout();
            break;
        default:
            break;
    }
}

void CNotePanel::RestoreKeptText(const std::wstring& path) {
    if (!m_noteOpen) return;
    const std::wstring id = m_note.id;
    std::wstring text;
    Note kept;
    if (!ReadUtf8File(path, text) || !ParseNoteRecoveryText(text, kept)) {
        Inform(fw::FormatText(Tr(483), {path}), MB_ICONWARNING);
        return;
    }
    std::wstring body = kept.body;
    if (!m_note.lock.empty() && !kept.body.empty()) {
        // A locked note's edits were kept encrypted with its key: the key the
        // panel holds opens them, else the password they were locked with.
        std::shared_ptr<NoteCipher> key = KeyOf(id);
        if (!key || key->Decrypt(kept.body, body) != NoteCipher::kOpened) {
            key = KeyForStoredText(id, kept.body, NoteCipher::StoredKind(kept.body) == NoteCipher::kPassword);
            if (!key || key->Decrypt(kept.body, body) != NoteCipher::kOpened) return;
            // The same key opens the note itself when it still has that password.
            if (m_shownLocked) {
                std::wstring plain;
                if (const std::optional<Note> stored = m_store.Get(id);
                    stored && key->Decrypt(stored->body, plain) == NoteCipher::kOpened) {
                    m_keys[id] = key;
                    LoadEditor();
                    Relayout();
                }
                WipeString(plain);
            }
        }
    }
    if (m_shownLocked) UnlockWithPassword(id);
    if (!(m_noteOpen && m_note.id == id) || m_shownLocked) return;
    const NoteMark mark = MarkNote(id);
    if (!ConfirmWarning(Tr(480)) || !StillAsMarked(mark)) return;
    TakeBackText(kept.title, kept.tags, body);
}

}  // namespace korv
