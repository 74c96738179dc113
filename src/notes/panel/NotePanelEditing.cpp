// Opening, loading, change tracking and saving of the panel's open note.
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/WindowText.h"
#include "notes/panel/NoteListAccessibility.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteRecovery.h"
#include "notes/store/NoteSearch.h"
#include "notes/store/NoteTags.h"

#include <richedit.h>

namespace korv {

namespace {

// The editor holds CR for every line end; note text holds LF.
std::wstring ToEditorText(std::wstring text) {
    // One character replaces one, so offsets into the note text are also positions in the editor.
    // SelectFirstSearchHit depends on this.
    for (wchar_t& c : text)
        if (c == L'\n') c = L'\r';
    return text;
}

std::wstring FromEditorText(std::wstring text) {
    // The control uses a vertical tab for a soft line break, so that too becomes a line end.
    for (wchar_t& c : text)
        if (c == L'\r' || c == L'\v') c = L'\n';
    return text;
}

}  // namespace

// Null means that no key is held for the note, so its body cannot be read or encrypted.
std::shared_ptr<NoteCipher> CNotePanel::KeyOf(const std::wstring& id) const {
    const auto it = m_keys.find(id);
    return it == m_keys.end() ? nullptr : it->second;
}

// Two steps: ask for the exact length in characters, then fetch the text as UTF-16, code page
// 1200. The buffer has one character more for the terminator, and cb counts bytes. What was really
// copied decides the final length, which also drops the terminator.
std::wstring CNotePanel::GetEditorText() const {
    if (!m_editor) return {};
    GETTEXTLENGTHEX len{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT n = SendMessageW(m_editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&len), 0);
    if (n <= 0) return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GETTEXTEX get{};
    get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    get.flags = GT_DEFAULT;
    get.codepage = 1200;
    const LRESULT got =
        SendMessageW(m_editor, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max<LRESULT>(0, got)));
    return FromEditorText(std::move(text));
}

// Both ends are 0 when there is no editor.
std::pair<int, int> CNotePanel::GetEditorSelection() const {
    CHARRANGE r{};
    if (m_editor) SendMessageW(m_editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return {r.cpMin, r.cpMax};
}

void CNotePanel::SetEditorSelection(int start, int end) {
    CHARRANGE r{start, end};
    if (m_editor) SendMessageW(m_editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

void CNotePanel::ReplaceEditorRange(int start, int end, const std::wstring& text) {
    SetEditorSelection(start, end);
    const std::wstring t = ToEditorText(text);
    // TRUE lets the user undo the replacement.
    if (m_editor) SendMessageW(m_editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(t.c_str()));
}

// m_suppress keeps the change notices of WM_SETTEXT from marking the note dirty. It is a counter
// and not a flag because LoadEditor already holds it when it calls this. m_editorText is set even
// without an editor window, since saving reads the body from there.
void CNotePanel::SetEditorText(const std::wstring& text) {
    ++m_suppress;
    m_editorText = text;
    // The control ends its text at a NUL: the first edit would drop the rest.
    ReplaceNulCharacters(m_editorText);
    if (m_editor) {
        const std::wstring t = ToEditorText(m_editorText);
        SendMessageW(m_editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
        SendMessageW(m_editor, EM_EMPTYUNDOBUFFER, 0, 0);
        SendMessageW(m_editor, EM_SETMODIFY, FALSE, 0);
        SetEditorSelection(0, 0);
    }
    --m_suppress;
    ApplyBaseFormat();
    // The base format is no step the user could undo.
    if (m_editor) SendMessageW(m_editor, EM_EMPTYUNDOBUFFER, 0, 0);
}

// For the note already open this only moves the focus; a caller that needs it loaded afresh clears
// m_noteOpen first. If the old note can be neither saved nor kept aside, it stays open. m_note is
// filled before LoadEditor, which reads it, and the search hit comes after, since it looks through
// the loaded text.
void CNotePanel::SelectNote(std::wstring id, bool focusEditor) {
    if (!(m_noteOpen && m_note.id == id)) {
        if (!SaveBeforeLeaving()) return;
        std::optional<Note> note = m_store.Get(id);
        if (!note) return;
        // Loading the same note again does not repeat the message about its length.
        if (m_note.id != id) m_tooLongTold = false;
        m_note = *note;
        m_noteOpen = true;
        m_dirty = false;
        m_tooLong = false;
        m_selectedId = id;
        LoadEditor();
        Relayout();
        ScrollToSelection();
        NotifyStateChanged();
        SelectFirstSearchHit();
        const int i = FindRow(id);
        if (Hwnd() && i >= 0) {
            // Accessibility child ids start at 1, as 0 stands for the window itself: row 0 is
            // child 1. The focus event is sent only when the list has the focus.
            NotifyWinEvent(EVENT_OBJECT_SELECTION, Hwnd(), OBJID_CLIENT, i + 1);
            m_acc->RaiseNoteUiaEvent(i);
            if (GetFocus() == Hwnd()) NotifyWinEvent(EVENT_OBJECT_FOCUS, Hwnd(), OBJID_CLIENT, i + 1);
        }
    }
    if (focusEditor) FocusEditor();
}

// Fills the fields from m_note. A locked note is decrypted when a key is held or can be made;
// m_note.body then holds plain text. Otherwise m_shownLocked is set and the body stays encrypted.
void CNotePanel::LoadEditor() {
    ++m_suppress;
    if (m_title) SetWindowTextW(m_title, m_note.title.c_str());
    if (m_tags) SetWindowTextW(m_tags, JoinTags(m_note.tags).c_str());
    m_shownLocked = false;
    if (!m_note.lock.empty()) {
        std::shared_ptr<NoteCipher> key = KeyOf(m_note.id);
        // This kind of lock gets its key from the stored body without a question to the user. The
        // key is kept, since SaveOpenNote needs it to encrypt again.
        if (!key && m_note.lock == L"dpapi") {
            key = NoteCipher::FromStored(m_note.body, L"");
            if (key) m_keys[m_note.id] = key;
        }
        if (!key) {
            m_shownLocked = true;
        } else {
            std::wstring plain;
            if (key->Decrypt(m_note.body, plain) == NoteCipher::kOpened) {
                m_note.body = plain;
            } else {
                // A key that does not open the body is forgotten, so that it is not used again.
                m_keys.erase(m_note.id);
                m_shownLocked = true;
            }
        }
    }
    if (m_shownLocked) {
        SetEditorText(L"");
        // SetEditorText has just emptied this. The encrypted body is put back because SaveOpenNote
        // takes the body from here: changing only the title of a locked note would otherwise store
        // an empty one.
        m_editorText = m_note.body;
    } else {
        SetEditorText(m_note.body);
    }
    --m_suppress;
    FindRecoveryFiles();
}

// While saves succeed, each edit arms the short delay anew. After a failed one the running retry
// timer is left alone, and one is started only if m_saveTimerMs is 0. m_dirtySince keeps the time
// of the first unsaved edit, not the latest.
void CNotePanel::MarkDirty() {
    if (m_suppress > 0 || !m_noteOpen) return;
    if (!m_dirty) m_dirtySince = fw::TickCount();
    m_dirty = true;
    // After a failed save only the retry timer tries again: each try may wait
    // for a file that another program holds open.
    if (!m_saveFailed)
        ArmSaveTimer(kSaveDelayMs);
    else if (m_saveTimerMs == 0)
        ArmSaveTimer(kRetryDelayMs);
}

void CNotePanel::OnTitleChange() { MarkDirty(); }

void CNotePanel::OnTagsChange() { MarkDirty(); }

// A timer that could not be started is noted as 0, so after a failed save the next edit tries to
// start it again.
void CNotePanel::ArmSaveTimer(UINT ms) { m_saveTimerMs = StartTimer(kTimerSave, ms) ? ms : 0; }

// True also when there was nothing to save and when the edits were discarded for the version on
// disk. In the second case another note may be open afterwards, so callers check m_note again
// where it matters.
bool CNotePanel::SaveCurrentNote() { return SaveOpenNote() != SaveOutcome::kFailed; }

// Collects the fields into m_note, encrypts the body in a separate record, keeps the stored state
// as a version and writes the record. Only a written record clears m_dirty and m_saveFailed
// together; on a failure the edits stay in the fields.
CNotePanel::SaveOutcome CNotePanel::SaveOpenNote() {
    // Its conflict question is open: nothing is saved until it is answered.
    if (m_saving) return SaveOutcome::kFailed;
    StopTimer(kTimerSave);
    m_saveTimerMs = 0;
    if (!m_noteOpen || !m_dirty) return SaveOutcome::kNothingToSave;
    if (m_title) m_note.title = fw::WindowText(m_title);
    if (m_tags) m_note.tags = ParseTagsField(fw::WindowText(m_tags));
    m_note.body = m_editorText;
    Note record = m_note;
    bool encrypted = false;
    // A note shown locked is left out: its body is the encrypted text already and would be
    // encrypted twice.
    if (!m_note.lock.empty() && !m_shownLocked) {
        if (const std::shared_ptr<NoteCipher> key = KeyOf(m_note.id)) {
            std::wstring stored;
            if (!key->Encrypt(m_note.body, stored)) {
                // Without an encrypted body nothing is written, so the plain text does not end up
                // in the file.
                m_saveFailed = true;
                if (!m_quiet) Ask(Tr(1348), MB_OK | MB_ICONWARNING);
                InvalidateTopBar();
                return SaveOutcome::kFailed;
            }
            record.body = stored;
            encrypted = true;
        }
    }
    // The version kept is the state about to be replaced, so this has to come before Put. A save
    // that changes only the reminder, say, adds no version.
    if (m_history.Maximum() > 0 && !m_history.Root().empty()) {
        const std::optional<Note> stored = m_store.Get(record.id);
        if (stored && stored->lock == record.lock &&
            (stored->body != record.body || stored->title != record.title || stored->tags != record.tags))
            m_history.Save(*stored, NoteNow(), false);
    }
    int code = m_store.Put(record, false);
    if (code == NoteStore::kChangedOnDisk) {
        // Only an explicit answer acts: a box ended by a quit message, or one
        // never shown, keeps the edits unsaved and the retry armed.
        const NoteMark mark = MarkNote(record.id);
        int answer = 0;
        if (!m_quiet) {
            // The box handles messages while it is open, so a timer or a command could come back
            // in here; the flag turns them away.
            m_saving = true;
            answer = Ask(Tr(1192), MB_ICONQUESTION | MB_YESNO);
            m_saving = false;
        }
        // If the note is no longer as it was when the question came up, the answer does not count.
        // The code is then still kChangedOnDisk and ends in the failure branch.
        if (!StillAsMarked(mark)) answer = 0;
        if (answer == IDYES) {
            // Yes writes over the changed file.
            code = m_store.Put(record, true);
        } else if (answer == IDNO) {
            // No drops the edits and takes the file's state. m_noteOpen is cleared so that
            // SelectNote loads the note again and does not take it as already open. If it has gone
            // from the list, the first visible note is shown.
            m_dirty = false;
            m_store.Load();
            m_noteOpen = false;
            RebuildRows();
            std::wstring show = m_note.id;
            if (FindRow(show) < 0) show = m_list.Visible().empty() ? std::wstring() : m_list.Visible().front().note.id;
            if (!show.empty())
                SelectNote(show, false);
            else
                Relayout();
            return SaveOutcome::kDiscarded;
        }
    }
    if (code != NoteStore::kSaved) {
        // Nothing typed is lost: the fields keep the edits and the save is retried.
        m_saveFailed = true;
        // SaveBeforeLeaving lets the panel leave an unsaved note only for this reason.
        m_tooLong = code == NoteStore::kBodyTooLong;
        ArmSaveTimer(kRetryDelayMs);
        InvalidateTopBar();
        // The top bar says that the save failed; why, and how to go on, once.
        if (m_tooLong && !m_quiet && !std::exchange(m_tooLongTold, true)) Ask(Tr(481), MB_OK | MB_ICONWARNING);
        return SaveOutcome::kFailed;
    }
    const std::wstring plain = m_note.body;
    // The record comes back with what Put filled in, but its body may be encrypted; the plain one
    // is put back because the editor works with it.
    m_note = record;
    if (encrypted) m_note.body = plain;
    m_dirty = false;
    m_saveFailed = false;
    m_tooLong = false;
    RebuildRows();
    InvalidateTopBar();
    return SaveOutcome::kWritten;
}

// Unlike SaveCurrentNote, this also succeeds for a note too long to store, once its edits are in a
// recovery file. Other failures keep the panel on the note, as a retry may still work.
bool CNotePanel::SaveBeforeLeaving() {
    if (SaveCurrentNote()) return true;
    if (!m_tooLong || !m_noteOpen || m_saving) return false;
    std::wstring kept;
    if (!KeepUnsavedEdits(kept)) return false;
    // The edits stay in the editor until the panel leaves the note, and in
    // the recovery file, which shows beside the note while it stays.
    StopTimer(kTimerSave);
    m_saveTimerMs = 0;
    m_dirty = false;
    m_saveFailed = false;
    m_tooLong = false;
    FindRecoveryFiles();
    Relayout();
    return true;
}

// The same text is not written twice in a row. On true, an empty path means that it was kept
// before; on false, the path is the one that could not be written, so look at the result first.
bool CNotePanel::KeepUnsavedEdits(std::wstring& written) {
    const Note note = UnsavedRecord();
    const std::wstring text = NoteRecoveryText(note);
    written.clear();
    if (text == m_keptText) return true;
    const std::wstring path = NextNoteRecoveryPath(m_folder, note.id.empty() ? std::wstring(L"note") : note.id);
    if (!WriteFileAtomic(path, text)) {
        written = path;
        return false;
    }
    m_keptText = text;
    written = path;
    return true;
}

// The present state goes into the history first, so the step back can itself be taken back. The
// fields are set with notices suppressed, which is why m_dirty is set by hand.
void CNotePanel::TakeBackText(const std::wstring& title, const std::vector<std::wstring>& tags,
                              const std::wstring& body) {
    if (const std::optional<Note> present = m_store.Get(m_note.id)) m_history.Save(*present, NoteNow(), true);
    ++m_suppress;
    if (m_title) SetWindowTextW(m_title, title.c_str());
    if (m_tags) SetWindowTextW(m_tags, JoinTags(tags).c_str());
    --m_suppress;
    SetEditorText(body);
    m_dirty = true;
    SaveCurrentNote();
    Relayout();
}

// Builds the record as SaveOpenNote does, without changing the panel.
Note CNotePanel::UnsavedRecord() const {
    Note note = m_note;
    if (m_title) note.title = fw::WindowText(m_title);
    if (m_tags) note.tags = ParseTagsField(fw::WindowText(m_tags));
    note.body = m_editorText;
    if (!note.lock.empty() && !m_shownLocked) {
        std::wstring stored;
        const std::shared_ptr<NoteCipher> key = KeyOf(note.id);
        // Without a key or when encrypting fails, the body is left empty, so a locked note's plain
        // text does not get into the recovery file.
        note.body = key && key->Encrypt(note.body, stored) ? stored : std::wstring();
    }
    return note;
}

void CNotePanel::NewNote() {
    if (!m_storeOpen || !SaveBeforeLeaving()) return;
    if (m_trashView) {
        m_trashView = false;
        Relayout();
        ApplyFilter();
    }
    // An empty note matches neither a search nor a tag, so both are cleared for its row to show.
    if (!m_search.empty() && m_searchField) SetWindowTextW(m_searchField, L"");
    if (!m_tagFilter.empty()) {
        m_tagFilter.clear();
        ApplyFilter();
        Relayout();
        NotifyStateChanged();
    }
    Note note;
    if (m_store.Put(note, false) != NoteStore::kSaved) {
        m_saveFailed = true;
        InvalidateTopBar();
        return;
    }
    RebuildRows();
    // The old note has been dealt with above, so SelectNote has nothing left to save.
    m_noteOpen = false;
    if (!IsTwoPane()) m_listShown = false;
    SelectNote(note.id, true);
}

// Selects the hit nearest the start, whichever term it belongs to: for the terms "rot" and "apfel"
// in "apfel rot" it is 0 to 5. If two start at the same place, the earlier term in m_terms sets
// the length. The positions hold only if NormalizeForSearch keeps the length of the text.
void CNotePanel::SelectFirstSearchHit() {
    if (m_terms.empty() || !m_noteOpen || !m_editor) return;
    const std::wstring folded = NormalizeForSearch(m_editorText);
    size_t best = std::wstring::npos;
    size_t length = 0;
    for (const std::wstring& term : m_terms) {
        if (term.size() > folded.size()) continue;
        const size_t at = folded.find(term);
        if (at != std::wstring::npos && (best == std::wstring::npos || at < best)) {
            best = at;
            length = term.size();
        }
    }
    if (best == std::wstring::npos) return;
    SetEditorSelection(static_cast<int>(best), static_cast<int>(best + length));
    SendMessageW(m_editor, EM_SCROLLCARET, 0, 0);
}

}  // namespace korv
