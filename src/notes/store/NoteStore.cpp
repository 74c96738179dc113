/*
 * Holds one area's notes in memory by id and writes each change through to the note's own .md
 * file. Load fills the map, and Get and List answer from it without reading the disk. Put, Trash
 * and Restore all end in Save, which cleans the note, compares the file's last write time with the
 * remembered one, stores versions where text would be lost, writes the file and only then replaces
 * the map entry. Save and NewId run under the lock their caller took.
 */
#include "notes/store/NoteStore.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "notes/store/NoteFrontMatter.h"
#include "notes/store/NoteHistory.h"

#include <algorithm>
#include <utility>

namespace korv {

bool NoteStore::Open(const std::wstring& folder) {
    {
        std::lock_guard lock(m_mutex);
        m_folder = WithoutTrailingSeparators(folder);
        if (!EnsureDirectory(m_folder) || !PathExists(m_folder)) return false;
    }
    // Load takes the mutex itself and std::mutex must not be locked twice by one thread, hence the
    // block above that releases it first.
    return Load();
}

bool NoteStore::Load() {
    std::lock_guard lock(m_mutex);
    std::vector<ListedFile> files;
    if (!ListFiles(m_folder, files)) return false;
    // Cleared only after the folder was listed, so a failed listing keeps the notes already held.
    m_notes.clear();
    for (const ListedFile& f : files) {
        const std::wstring id = NoteIdOfFileName(f.name);
        if (id.empty()) continue;
        NoteFileContent content;
        // A note file that cannot be read gets no entry; an unforced Save under its id then finds
        // a file it does not know and returns kChangedOnDisk.
        if (!ReadNoteFile(f.path, content)) continue;
        Entry entry;
        entry.note = NoteFrontMatter::Read(content.text, id, NoteTimeFromFileTime(f.modified), &entry.cut);
        // The time that came with the text, not the one from the listing, is what Save and Delete
        // compare with the disk.
        entry.fileTime = content.fileTime;
        entry.legacyBytes = std::move(content.legacyBytes);
        m_notes[id] = std::move(entry);
    }
    return true;
}

std::optional<Note> NoteStore::Get(const std::wstring& id) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_notes.find(id);
    if (it == m_notes.end()) return std::nullopt;
    return it->second.note;
}

std::vector<Note> NoteStore::List(bool trash) const {
    std::lock_guard lock(m_mutex);
    // Sorted by pointer, so that each note is copied once.
    std::vector<const Note*> sorted;
    sorted.reserve(m_notes.size());
    for (const auto& [id, entry] : m_notes)
        if ((entry.note.deleted > 0) == trash) sorted.push_back(&entry.note);
    std::sort(sorted.begin(), sorted.end(), [](const Note* a, const Note* b) { return NoteOrder(*a, *b); });
    std::vector<Note> out;
    out.reserve(sorted.size());
    for (const Note* n : sorted)
        out.push_back(*n);
    return out;
}

std::wstring NoteStore::PathOf(const std::wstring& id) const { return m_folder + L"\\" + id + L".md"; }

std::wstring NoteStore::NewId() const {
    for (;;) {
        std::wstring id = DrawNoteId();
        if (m_notes.count(id)) continue;
        uint64_t ignored = 0;
        // A file can exist without an entry, such as one Load skipped or one created since, and a
        // new note must not take its name.
        if (NoteFileTime(PathOf(id), ignored)) continue;
        return id;
    }
}

int NoteStore::Save(Note& note, bool force, bool stamp) {
    // All work is done on a copy, so the caller's note stays as it was unless the save succeeds.
    Note copy = note;
    if (copy.id.empty()) {
        copy.id = NewId();
    } else if (!IsValidNoteId(copy.id)) {
        return kInvalidId;
    }

    copy.title = CleanNoteLine(copy.title);
    copy.body = NormalizeNewlines(copy.body);
    copy.tags = CleanNoteTags(copy.tags);
    copy.color = CleanNoteColor(copy.color);
    copy.desktop = CleanNoteLine(copy.desktop);
    if (copy.remind < 0) copy.remind = 0;
    if (copy.lock != L"dpapi" && copy.lock != L"pw") copy.lock.clear();
    // Runs after the negative time was set to 0: a repeat survives only with a reminder time, so
    // "daily" with remind 0 is cleared.
    if (copy.remind == 0 || (copy.repeat != L"daily" && copy.repeat != L"weekly")) copy.repeat.clear();

    const auto it = m_notes.find(copy.id);
    // A body the reader cut would overwrite the file's whole text with its first part.
    if (copy.body.size() > kNoteBodyMax || (it != m_notes.end() && it->second.cut)) return kBodyTooLong;

    const std::wstring path = PathOf(copy.id);
    uint64_t diskTime = 0;
    const bool present = NoteFileTime(path, diskTime);
    // A file without an entry counts as changed too. A file that has vanished does not, and is
    // written anew.
    const bool changedOnDisk = present && (it == m_notes.end() || it->second.fileTime != diskTime);
    if (!force && changedOnDisk) return kChangedOnDisk;

    const int64_t now = NoteNow();
    // Kept as versions, as they stand, before the file is written: what an
    // editor wrote that a UTF-8 save would not give back (the first save
    // writes the file as UTF-8), and the text another program saved that a
    // forced save overwrites.
    NoteHistory versions;
    versions.Configure(VersionsFolderOf(m_folder), 0, 0);
    if (it != m_notes.end() && it->second.legacyBytes) {
        if (!versions.SaveBytes(copy, now, *it->second.legacyBytes)) return kWriteFailed;
        // Dropped once a version holds them, so they are stored a single time even if the write
        // below fails.
        it->second.legacyBytes.reset();
    }
    // Only a forced save gets here. If the other program's text cannot be read or stored, the save
    // stops before the file is touched.
    if (changedOnDisk) {
        std::string theirs;
        if (!ReadFileBytes(path, theirs) || !versions.SaveBytes(copy, now, theirs)) return kWriteFailed;
    }
    // Trash and Restore pass false, so moving a note to the trash and back keeps its modified
    // time.
    if (stamp) {
        copy.modified = now;
        if (copy.created == 0) copy.created = now;
    } else if (copy.created == 0) {
        copy.created = copy.modified != 0 ? copy.modified : now;
    }

    if (!WriteFileAtomic(path, NoteFrontMatter::Write(copy))) return kWriteFailed;

    Entry entry;
    entry.note = copy;
    // A time of 0 will not match the file's real one, so the next unforced save or delete reports
    // a change instead of going ahead.
    if (!NoteFileTime(path, entry.fileTime)) entry.fileTime = 0;
    m_notes[copy.id] = std::move(entry);
    // Hands the new id, the cleaned fields and the times back to the caller.
    note = std::move(copy);
    return kSaved;
}

int NoteStore::Put(Note& note, bool force) {
    std::lock_guard lock(m_mutex);
    return Save(note, force, true);
}

int NoteStore::Trash(const std::wstring& id, int64_t time) {
    std::lock_guard lock(m_mutex);
    const auto it = m_notes.find(id);
    if (it == m_notes.end()) return kNoSuchNote;
    Note copy = it->second.note;
    copy.deleted = time > 0 ? time : NoteNow();
    // Unforced, so a note whose file was changed by another program is not moved and
    // kChangedOnDisk comes back.
    return Save(copy, false, false);
}

int NoteStore::Restore(const std::wstring& id) {
    std::lock_guard lock(m_mutex);
    const auto it = m_notes.find(id);
    if (it == m_notes.end()) return kNoSuchNote;
    Note copy = it->second.note;
    copy.deleted = 0;
    return Save(copy, false, false);
}

int NoteStore::Delete(const std::wstring& id, bool force) {
    std::lock_guard lock(m_mutex);
    const auto it = m_notes.find(id);
    if (it == m_notes.end()) return kDeleteNoSuchNote;
    const std::wstring path = PathOf(id);
    uint64_t diskTime = 0;
    if (!force && NoteFileTime(path, diskTime) && diskTime != it->second.fileTime) return kDeleteChangedOnDisk;
    // A file that is already gone counts as deleted, so its entry is removed as well.
    if (!DeleteFileW(path.c_str()) && PathExists(path)) return kDeleteFailed;
    m_notes.erase(it);
    return kDeleted;
}

int NoteStore::PurgeTrash(int64_t now, int64_t maxAge, std::vector<std::wstring>* ids) {
    // The ids are collected first because Delete locks the mutex itself and erases from the map
    // being walked here. The age must exceed maxAge: with 100, a note deleted at 900 stays at 1000
    // and is due at 1001.
    std::vector<std::wstring> due;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, entry] : m_notes)
            if (entry.note.deleted > 0 && now - entry.note.deleted > maxAge) due.push_back(id);
    }
    int count = 0;
    for (const std::wstring& id : due) {
        // Notes that could not be deleted, such as those changed on disk, stay and are neither
        // counted nor listed.
        if (Delete(id, false) != kDeleted) continue;
        ++count;
        if (ids) ids->push_back(id);
    }
    return count;
}

}  // namespace korv
