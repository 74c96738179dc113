// Earlier states of the notes of one notes area, as complete note files named
// by their time in "Verlauf\<note id>\" of the area folder.
#pragma once

#include "notes/store/Note.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct NoteVersion {
    int64_t timestamp = 0;  // seconds since 1970, from the file name
    std::wstring path;
    uint64_t size = 0;
    int64_t written = 0;  // seconds since 1970 of the file's last write
};

// The versions folder of a notes area's folder.
std::wstring VersionsFolderOf(const std::wstring& areaFolder);

class NoteHistory {
public:
    static constexpr int kMaxVersions = 500;
    static constexpr int kMaxIntervalMinutes = 1440;
    // The kept versions of one note never pass this together, the newest aside.
    static constexpr uint64_t kMaxBytes = 4194304;

    void Configure(const std::wstring& root, int maximum, int intervalMinutes);
    std::wstring FolderOf(const Note& note) const;
    // Newest first.
    std::vector<NoteVersion> List(const Note& note) const;
    bool Save(const Note& note, int64_t now, bool force);
    // A note file's bytes as they stand, as the newest version: neither the
    // interval, nor a comparison, nor the maximum applies, nothing is pruned.
    bool SaveBytes(const Note& note, int64_t now, const std::string& bytes);
    bool Restore(const Note& note, int64_t timestamp, Note& out) const;
    void Prune(const Note& note);
    // Every version folder of the area, also of notes that are gone and with
    // the history off (a maximum of 0 keeps nothing).
    void PruneAll();
    void DeleteAll(const Note& note);
    // The note's versions go to the versions folder `root` of another area,
    // under the id the note has there; a file of that name already there
    // keeps its place, and the version stays here.
    void MoveAll(const Note& note, const std::wstring& root, const std::wstring& id);

    const std::wstring& Root() const { return m_root; }
    int Maximum() const { return m_maximum; }
    int IntervalSeconds() const { return m_interval; }

private:
    bool Usable(const Note& note) const;
    // The path of a new version stored at `now`, after the newest; empty when
    // no later name is left.
    std::wstring NextVersionPath(const Note& note, const std::vector<NoteVersion>& versions, int64_t now) const;

    std::wstring m_root;
    int m_maximum = 0;
    int m_interval = 0;
};

}  // namespace korv
