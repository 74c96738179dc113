// The search form of every note of every notes area, kept across searches so
// that a refresh reads only the note files whose last write changed.
#pragma once

#include "notes/store/NoteFiles.h"
#include "notes/store/NoteSearch.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace korv {

struct NoteIndexEntry {
    std::wstring areaId;
    std::wstring noteId;
    std::wstring path;
    std::wstring title;  // NoteDisplayTitle with 60
    std::wstring text;   // the body as stored, empty when locked: the preview's source
    NoteSearchDoc doc;
    uint64_t fileTime = 0;
    int64_t modified = 0;
};

struct NoteSearchHit {
    std::wstring areaId;
    std::wstring noteId;
    std::wstring title;
    std::wstring snippet;
    std::wstring path;
    int rank = 0;
    int64_t modified = 0;
};

// IndexFolder in three steps, so that the index can be searched while the
// files are read: Plan (reads the index: which of the listed files are new or
// changed), ReadNotes (no index: reads and parses those) and Apply (writes
// the index). Nothing else may change the index between Plan and Apply.
struct NoteIndexRefresh {
    std::wstring areaId;
    std::vector<ListedNoteFile> toRead;
    // Whether each file to read has an entry already.
    std::vector<bool> known;
    std::unordered_set<std::wstring> seen;
    std::vector<std::pair<std::wstring, NoteIndexEntry>> read;
};

class NoteIndex {
public:
    static constexpr size_t kSnippetLength = 110;

    void IndexFolder(const std::wstring& areaId, const std::wstring& folder);
    NoteIndexRefresh Plan(const std::wstring& areaId, std::vector<ListedNoteFile> files) const;
    // Stops early (and the refresh must not be applied) once `stop` is set.
    static void ReadNotes(NoteIndexRefresh& refresh, const std::atomic<bool>* stop = nullptr);
    void Apply(NoteIndexRefresh refresh);
    void Prune(const std::set<std::wstring>& areaIds);
    // Rank, then newest, then note id; snippets only for the hits kept.
    std::vector<NoteSearchHit> Search(const std::wstring& query, size_t maximum) const;

    size_t Size() const { return m_entries.size(); }
    const NoteIndexEntry* Find(const std::wstring& areaId, const std::wstring& noteId) const;

private:
    std::unordered_map<std::wstring, NoteIndexEntry> m_entries;
};

}  // namespace korv
