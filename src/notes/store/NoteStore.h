// The notes of one notes area: one file per note in the area's folder, read
// once and kept in step with every save. A file another program changed since
// the store last read or wrote it is neither overwritten nor deleted unforced.
#pragma once

#include "notes/store/Note.h"
#include "notes/store/NoteFiles.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace korv {

class NoteStore {
public:
    // Results of Put, Trash, Restore and Save.
    enum SaveResult {
        kSaved = 0,
        kChangedOnDisk = 1,
        kBodyTooLong = 2,
        kWriteFailed = 3,
        kNoSuchNote = 4,
        kInvalidId = 5,
    };
    // Results of Delete.
    enum DeleteResult {
        kDeleted = 0,
        kDeleteChangedOnDisk = 1,
        kDeleteFailed = 3,
        kDeleteNoSuchNote = 4,
    };

    NoteStore() = default;
    NoteStore(const NoteStore&) = delete;
    NoteStore& operator=(const NoteStore&) = delete;

    bool Open(const std::wstring& folder);
    bool Load();
    std::optional<Note> Get(const std::wstring& id) const;
    std::vector<Note> List(bool trash) const;
    int Put(Note& note, bool force);
    // time <= 0 means now.
    int Trash(const std::wstring& id, int64_t time);
    int Restore(const std::wstring& id);
    int Delete(const std::wstring& id, bool force);
    int PurgeTrash(int64_t now, int64_t maxAge, std::vector<std::wstring>* ids = nullptr);
    std::wstring PathOf(const std::wstring& id) const;
    const std::wstring& Folder() const { return m_folder; }

    // The mutex is held by the caller.
    std::wstring NewId() const;
    int Save(Note& note, bool force, bool stamp);

private:
    struct Entry {
        Note note;
        uint64_t fileTime = 0;  // last write, right after the store read or wrote the file
        // The reader cut the body: a save would lose the file's tail.
        bool cut = false;
        // The file was not plain UTF-8: its bytes, until a version holds them.
        std::optional<std::string> legacyBytes;
    };

    mutable std::mutex m_mutex;
    std::wstring m_folder;
    std::unordered_map<std::wstring, Entry> m_notes;
};

}  // namespace korv
