// Commands on whole notes and on the list's view: trash, delete, empty the
// trash, the trash view, sort, desktop binding, duplicate, move to another
// area, reminder, editor font and opening links.
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "dialogs/notes/ReminderDlg.h"
#include "fw/CommonDialogs.h"
#include "fw/Dpi.h"
#include "fw/FormatText.h"

#include <commdlg.h>
#include <richedit.h>

#include <algorithm>
#include <cmath>

namespace korv {

namespace {

// Fresh ids drawn for a moved note whose id the other area holds already;
// without one the other area gives it its own.
constexpr int kFreshIdTries = 8;

// The history calls take a Note, but after a delete or a purge only the id is at hand, so a record
// with nothing else filled in is handed over.
Note NoteWithId(const std::wstring& id) {
    Note n;
    n.id = id;
    return n;
}

}  // namespace

// No is the default button, so Enter pressed in haste removes nothing. An answer other than Yes, a
// closed box included, counts as No.
bool CNotePanel::ConfirmWarning(const std::wstring& text) {
    return Ask(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void CNotePanel::Inform(const std::wstring& text, UINT icon) { Ask(text, MB_OK | icon); }

// Call it after RebuildRows, with the row index from before the removal. When the removed note was
// open, the row now at its place is selected: with 5 rows and index 1 gone that is the new row 1,
// with index 4 gone the index is cut to 3, the last one. An index of -1 becomes 0. m_noteOpen is
// cleared first, since SelectNote saves the open note before it leaves it and would write the
// removed one back.
void CNotePanel::LeaveAfterRemoval(bool wasOpen, int oldIndex) {
    if (!wasOpen) {
        Relayout();
        return;
    }
    m_noteOpen = false;
    m_selectedId.clear();
    const auto& rows = m_list.Visible();
    if (!rows.empty()) {
        const int i = std::min(static_cast<int>(rows.size()) - 1, std::max(oldIndex, 0));
        const std::wstring id = rows[static_cast<size_t>(i)].note.id;
        SelectNote(id, false);
    } else {
        Relayout();
        NotifyStateChanged();
    }
}

// The id comes by value: a caller's reference to m_selectedId would be emptied by
// LeaveAfterRemoval before the callback gets it. The title is read up front for the same callback,
// because the row is gone by then.
void CNotePanel::TrashNote(std::wstring id) {
    const int index = FindRow(id);
    if (index < 0) return;
    const std::wstring title = m_list.Visible()[static_cast<size_t>(index)].displayTitle;
    const bool wasOpen = m_noteOpen && m_note.id == id;
    // The open note's edits go into the trash with it, so that taking it back
    // brings them too; when they cannot be saved nothing is trashed.
    if (!SaveBeforeLeaving()) return;
    if (m_store.Trash(id, 0) != NoteStore::kSaved) return;
    RebuildRows();
    // The save above may have ended in a conflict answered with No, which reloads the store and
    // can leave another note open. That one must stay open, so whether this note is still the open
    // one is tested again.
    LeaveAfterRemoval(wasOpen && m_noteOpen && m_note.id == id, index);
    if (callbacks.OnNoteTrashed) callbacks.OnNoteTrashed(id, title);
}

// The mark is taken before the question and checked after it, since the store or the panel can
// change while the box is up. Only a confirmed delete takes the versions along. When the file has
// changed on disk, the note and its versions stay and the list is loaded again to show the present
// state.
void CNotePanel::DeleteForever(std::wstring id) {
    const int index = FindRow(id);
    if (index < 0) return;
    const std::wstring title = m_list.Visible()[static_cast<size_t>(index)].displayTitle;
    const NoteMark mark = MarkNote(id);
    if (!ConfirmWarning(fw::FormatText(Tr(1240), {title})) || !StillAsMarked(mark)) return;
    const int result = m_store.Delete(id, false);
    if (result == NoteStore::kDeleteChangedOnDisk) {
        m_store.Load();
        RebuildRows();
        return;
    }
    if (result != NoteStore::kDeleted) return;
    m_history.DeleteAll(NoteWithId(id));
    m_selectedTrash.clear();
    RebuildRows();
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CNotePanel::EmptyTrash() {
    // This is a copy, so the number in the question and the notes deleted after it are the same
    // set, whatever happens to the list meanwhile. A note that cannot be deleted keeps its
    // versions, and the loop goes on with the rest.
    const std::vector<NoteListRow> trash = m_list.TrashRows();
    if (trash.empty()) return;
    if (!ConfirmWarning(fw::FormatText(Tr(1241), {static_cast<int>(trash.size())}))) return;
    for (const NoteListRow& row : trash)
        if (m_store.Delete(row.note.id, false) == NoteStore::kDeleted) m_history.DeleteAll(row.note);
    m_selectedTrash.clear();
    RebuildRows();
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, FALSE);
}

// Nothing changes when the open note cannot be saved. Notes past their time are purged on the way
// into the trash, before it is shown, and only when m_trashDays is above 0.
void CNotePanel::SetTrashView(bool show) {
    if (show == m_trashView || !m_storeOpen || !SaveCurrentNote()) return;
    if (show && m_trashDays > 0) {
        std::vector<std::wstring> purged;
        // The cast comes before the multiplication: from 24,856 days on, the seconds no longer fit
        // a 32-bit int.
        m_store.PurgeTrash(NoteNow(), static_cast<int64_t>(m_trashDays) * 86400, &purged);
        for (const std::wstring& gone : purged)
            m_history.DeleteAll(NoteWithId(gone));
        RebuildRows();
    }
    m_trashView = show;
    m_selectedTrash.clear();
    m_scroll = 0;
    // With a single pane, going back from the trash leads to the list and not straight into the
    // note still open behind it.
    if (!show && m_noteOpen && !IsTwoPane()) m_listShown = true;
    Relayout();
    ApplyFilter();
    NotifyStateChanged();
}

void CNotePanel::SetSort(const std::wstring& key) {
    if (key == m_sort) return;
    m_sort = key;
    RebuildRows();
    // The selected note can land in another row under the new order, so the list scrolls after it.
    ScrollToSelection();
    NotifyStateChanged();
}

// A bound note is set free whichever desktop it is bound to, so a second call is needed to bind it
// to the current one. With no desktop known and none stored there is nothing to change, and the
// lambda returns false.
void CNotePanel::ToggleDesktopPin(std::wstring id) {
    if (currentDesktopId) m_desktop = currentDesktopId();
    UpdateStoredNote(id, [this](Note& n) {
        if (n.desktop.empty() && m_desktop.empty()) return false;
        n.desktop = n.desktop.empty() ? m_desktop : std::wstring();
        return true;
    });
}

// The stored record is copied, which is why the open note is saved first. A locked note is thus
// copied with its body still encrypted, and m_keys has no key under the new id.
void CNotePanel::DuplicateNote(std::wstring id) {
    if (!SaveCurrentNote()) return;
    const std::optional<Note> source = m_store.Get(id);
    if (!source) return;
    Note copy = *source;
    copy.id.clear();
    copy.pinned = false;
    copy.created = 0;
    copy.modified = 0;
    copy.deleted = 0;
    copy.title = fw::FormatText(Tr(1177), {NoteDisplayTitle(*source, 60)});
    if (m_store.Put(copy, false) != NoteStore::kSaved) return;
    RebuildRows();
    // Put has filled in the id that was cleared above; without it the copy could not be selected.
    SelectNote(copy.id, false);
}

// The note is added to the target before it is deleted here, so a failure in between leaves two
// copies and not none. In the target pair, first is the folder name and second the name to show,
// which may be empty.
void CNotePanel::MoveNoteToOtherArea(std::wstring id, AreaPair target) {
    if (!callbacks.AddNoteToArea || !SaveCurrentNote()) return;
    const std::optional<Note> note = m_store.Get(id);
    if (!note) return;
    // The versions follow the note into the other area's folder beside this
    // one, under the id it has there: an id a note there holds already is
    // replaced first, so that the area keeps the one it is given.
    const std::wstring targetFolder = ParentDirOf(m_store.Folder()) + L"\\" + target.first;
    Note moving = *note;
    // The tries 0 to 7 each draw a new id while a file of that name exists. If the eighth is taken
    // too, the id becomes empty, which ends the loop and leaves the choice to the other area.
    for (int tries = 0; !moving.id.empty() && PathExists(targetFolder + L"\\" + moving.id + L".md"); ++tries)
        moving.id = tries < kFreshIdTries ? DrawNoteId() : std::wstring();
    if (!callbacks.AddNoteToArea(target.first, moving)) return;
    const bool wasOpen = m_noteOpen && m_note.id == id;
    const int index = FindRow(id);
    // A note the delete leaves here would live in both areas; the copy stays
    // in the target and this area keeps its note unchanged.
    if (m_store.Delete(id, false) != NoteStore::kDeleted) {
        Inform(fw::FormatText(Tr(1370), {target.second.empty() ? target.first : target.second}), MB_ICONWARNING);
        return;
    }
    // With an empty id it is not known here under which name the other area keeps the note, so the
    // versions are not moved.
    if (!moving.id.empty()) m_history.MoveAll(NoteWithId(id), VersionsFolderOf(targetFolder), moving.id);
    // No late save may write the moved note back into this area.
    if (wasOpen) {
        m_dirty = false;
        StopTimer(kTimerSave);
    }
    RebuildRows();
    LeaveAfterRemoval(wasOpen, index);
}

// No value means the dialog was cancelled, which is not the same as an answer with remove set. A
// set reminderDialog takes the place of the real dialog.
std::optional<CNotePanel::ReminderAnswer> CNotePanel::RunReminderDialog(HWND parent, int64_t remind,
                                                                        const std::wstring& repeat) {
    return Modal([&]() -> std::optional<ReminderAnswer> {
        if (reminderDialog) return reminderDialog(parent, remind, repeat);
        CReminderDlg dialog(remind, repeat, parent);
        if (dialog.Run() != IDOK) return std::nullopt;
        return ReminderAnswer{dialog.time, dialog.repeat, dialog.removed};
    });
}

void CNotePanel::EditReminder() {
    // Saved first, so that what the dialog returns to is the stored state.
    if (!m_noteOpen || !SaveCurrentNote()) return;
    const NoteMark mark = MarkNote(m_note.id);
    const std::optional<ReminderAnswer> answer = RunReminderDialog(Hwnd(), m_note.remind, m_note.repeat);
    if (!answer || !StillAsMarked(mark)) return;
    if (answer->remove) {
        m_note.remind = 0;
        m_note.repeat.clear();
    } else {
        m_note.remind = answer->remind;
        m_note.repeat = answer->repeat;
    }
    // Set by hand, because no field was edited and SaveOpenNote writes nothing for a note that is
    // not dirty. If the save fails, m_note keeps the answer for the next try.
    m_dirty = true;
    if (!SaveCurrentNote()) return;
    Relayout();
    FocusEditor();
}

void CNotePanel::ChooseEditorFont() {
    const int dpi = Hwnd() ? fw::DpiOf(Hwnd()) : 96;
    LOGFONTW lf = m_areaLog;
    // Cut to 31 characters and copied into a zeroed array, so that the terminator stays in place.
    const std::wstring face = m_baseFace.substr(0, LF_FACESIZE - 1);
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = FALSE;
    const int size = m_fontPt >= 1 ? m_fontPt : static_cast<int>(std::lround(m_baseTwips / 20.0));
    lf.lfHeight = -MulDiv(size, dpi, 72);
    const std::optional<LOGFONTW> chosen =
        Modal([&] { return fw::ShowFontDialog(Hwnd(), lf, CF_TTONLY | CF_NOSTYLESEL); });
    if (!chosen) return;
    m_fontFace = chosen->lfFaceName;
    const int pt = MulDiv(std::abs(chosen->lfHeight), 72, dpi);
    m_fontPt = std::clamp(pt, 6, 72);
    RefreshAppearance();
}

// Web and mail targets go to the shell as they stand. The other kinds are files: the target is
// resolved to a path, which has to exist before it is opened.
void CNotePanel::OpenLink(const LinkTarget& link) {
    if (link.kind == LinkTarget::kNotOpenable) {
        Inform(Tr(1200), MB_ICONINFORMATION);
        return;
    }
    if (link.kind == LinkTarget::kWeb || link.kind == LinkTarget::kMail) {
        ShellOpen({Hwnd(), L"open", link.target});
        return;
    }
    const std::wstring resolved = ResolveLinkTarget(link.target);
    if (resolved.empty() || !PathExists(resolved)) {
        Inform(fw::FormatText(Tr(1198), {link.target}), MB_ICONINFORMATION);
        return;
    }
    // The resolved path is tested and shown, not the link's text, because that path is what the
    // shell will open.
    if (IsRunnableFileType(resolved) && !ConfirmWarning(fw::FormatText(Tr(1199), {resolved}))) return;
    ShellOpen({Hwnd(), L"open", resolved});
}

}  // namespace korv
