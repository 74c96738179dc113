// Locking and unlocking notes, the relock of password notes when the user is
// away, and what needs a note's plain text while it is locked.
#include "notes/panel/NotePanel.h"

#include "core/Texts.h"
#include "dialogs/notes/NotePasswordDlg.h"
#include "dialogs/notes/SecretText.h"
#include "fw/ClockSeam.h"
#include "fw/InputDesktop.h"

namespace korv {

namespace {

constexpr wchar_t kLockWindowsAccount[] = L"dpapi";
constexpr wchar_t kLockPassword[] = L"pw";

// Whether the key opens the stored text; the plain text of the trial is
// wiped whatever the result.
int TrialDecrypt(const NoteCipher& key, const std::wstring& stored) {
    std::wstring plain;
    const int result = key.Decrypt(stored, plain);
    WipeString(plain);
    return result;
}

}  // namespace

void CNotePanel::ShowLockMessage(int text) {
    Ask(Tr(text), MB_OK | (text == 1350 ? MB_ICONINFORMATION : MB_ICONWARNING));
}

// Saved first even when the note is open already: reloading the fields of a
// note shown locked would drop a title or tags typed but not yet saved.
bool CNotePanel::MakeOpenNote(const std::wstring& id) {
    if (!SaveCurrentNote()) return false;
    if (!(m_noteOpen && m_note.id == id)) SelectNote(id, false);
    return m_noteOpen && m_note.id == id;
}

bool CNotePanel::HasPasswordKey() const {
    for (const auto& [id, key] : m_keys)
        if (key && key->Mode() == NoteCipher::kPassword) return true;
    return false;
}

void CNotePanel::LockNote(const std::wstring& id, bool withPassword) {
    if (!MakeOpenNote(id) || !m_note.lock.empty()) return;
    std::shared_ptr<NoteCipher> key;
    if (withPassword) {
        const NoteMark mark = MarkNote(id);
        CNotePasswordDlg dialog(CNotePasswordDlg::kSet, Hwnd());
        const INT_PTR answer = Modal([&] { return dialog.Run(); });
        if (answer != IDOK || !StillAsMarked(mark)) {
            dialog.password.Wipe();
            return;
        }
        key = NoteCipher::FromPassword(dialog.password.Text());
        dialog.password.Wipe();
    } else {
        key = NoteCipher::ForWindowsAccount();
    }
    if (!key) {
        ShowLockMessage(1348);
        return;
    }
    m_note.lock = withPassword ? kLockPassword : kLockWindowsAccount;
    m_keys[id] = key;
    m_dirty = true;
    const SaveOutcome saved = SaveOpenNote();
    if (saved != SaveOutcome::kWritten) {
        // Only a save that wrote the locked note locks it: otherwise (a failed
        // save, or the other program's text loaded in answer to the conflict)
        // the note stays plain and keeps its versions.
        if (KeyOf(id) == key) m_keys.erase(id);
        if (saved == SaveOutcome::kFailed && m_noteOpen && m_note.id == id) m_note.lock.clear();
        Inform(Tr(479), MB_ICONWARNING);
        return;
    }
    // Earlier versions hold the plain text.
    m_history.DeleteAll(m_note);
    if (!withPassword) return;
    m_keys.erase(id);
    if (const std::optional<Note> stored = m_store.Get(id)) m_note = *stored;
    m_dirty = false;
    LoadEditor();
    Relayout();
}

std::shared_ptr<NoteCipher> CNotePanel::KeyForStoredText(const std::wstring& id, const std::wstring& stored,
                                                         bool password) {
    std::shared_ptr<NoteCipher> key;
    if (password) {
        const NoteMark mark = MarkNote(id);
        CNotePasswordDlg dialog(CNotePasswordDlg::kEnter, Hwnd());
        const INT_PTR answer = Modal([&] { return dialog.Run(); });
        if (answer != IDOK || !StillAsMarked(mark)) {
            dialog.password.Wipe();
            return nullptr;
        }
        key = NoteCipher::FromStored(stored, dialog.password.Text());
        dialog.password.Wipe();
    } else {
        key = NoteCipher::FromStored(stored, L"");
    }
    if (!key) {
        ShowLockMessage(1347);
        return nullptr;
    }
    const int result = TrialDecrypt(*key, stored);
    if (result != NoteCipher::kOpened) {
        ShowLockMessage(result == NoteCipher::kWrongPassword ? 1346 : 1347);
        return nullptr;
    }
    return key;
}

void CNotePanel::UnlockWithPassword(const std::wstring& id) {
    if (!MakeOpenNote(id) || m_note.lock.empty() || KeyOf(id)) return;
    const std::shared_ptr<NoteCipher> key = KeyForStoredText(id, m_note.body, m_note.lock == kLockPassword);
    if (!key) return;
    m_keys[id] = key;
    LoadEditor();
    Relayout();
    FocusEditor();
}

void CNotePanel::RemoveLock(const std::wstring& id) {
    if (!MakeOpenNote(id) || m_note.lock.empty()) return;
    if (!KeyOf(id)) UnlockWithPassword(id);
    if (!KeyOf(id)) return;
    const NoteMark mark = MarkNote(id);
    if (Ask(Tr(1349), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES || !StillAsMarked(mark)) return;
    // Versions saved while the note was locked keep their cipher texts.
    m_note.lock.clear();
    m_keys.erase(id);
    m_dirty = true;
    SaveCurrentNote();
    Relayout();
}

void CNotePanel::RelockPasswordNotes() {
    if (!SaveCurrentNote()) return;
    bool openClosed = false;
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        if (it->second && it->second->Mode() == NoteCipher::kPassword) {
            openClosed = openClosed || (m_noteOpen && it->first == m_note.id);
            it = m_keys.erase(it);
        } else {
            ++it;
        }
    }
    if (!openClosed) return;
    if (const std::optional<Note> stored = m_store.Get(m_note.id)) m_note = *stored;
    m_dirty = false;
    LoadEditor();
    Relayout();
}

void CNotePanel::CheckAutoLock() {
    if (!HasPasswordKey()) return;
    // A locked workstation closes password notes whatever the minutes say.
    if (fw::InputDesktopIsSecure()) {
        RelockPasswordNotes();
        return;
    }
    if (m_autoLockMinutes <= 0) return;
    const std::optional<uint32_t> lastInput = fw::LastInputTick();
    if (!lastInput) return;
    // Unsigned 32-bit like the system's tick count, which wraps after 49 days.
    const uint32_t idle = static_cast<uint32_t>(fw::TickCount()) - *lastInput;
    if (idle < static_cast<uint32_t>(m_autoLockMinutes) * 60000u) return;
    RelockPasswordNotes();
}

bool CNotePanel::RequireUnlocked(const std::wstring& id, Note& out) {
    if (!SaveCurrentNote()) return false;
    const std::optional<Note> stored = m_store.Get(id);
    if (!stored) return false;
    out = *stored;
    if (out.lock.empty()) return true;
    // The plain text is the editor's, whatever the open record holds.
    if (m_noteOpen && m_note.id == id && !m_shownLocked && KeyOf(id)) {
        out.body = m_editorText;
        out.lock.clear();
        return true;
    }
    ShowLockMessage(1350);
    return false;
}

bool CNotePanel::ReadVersionText(const std::wstring& id, int64_t time, std::wstring& text) const {
    Note note;
    note.id = id;
    Note version;
    if (!m_history.Restore(note, time, version)) return false;
    text = version.body;
    if (version.lock.empty()) return true;
    const std::shared_ptr<NoteCipher> key = KeyOf(id);
    if (!key) return false;
    std::wstring plain;
    if (key->Decrypt(version.body, plain) != NoteCipher::kOpened) return false;
    text = std::move(plain);
    return true;
}

}  // namespace korv
