// The search form of every note of every notes area, kept across searches so
// that a refresh reads only the note files whose last write changed.
#pragma once

#include "notes/store/NoteSearch.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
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

class NoteIndex {
public:
    static constexpr size_t kSnippetLength = 110;

    void IndexFolder(const std::wstring& areaId, const std::wstring& folder);
    void Prune(const std::set<std::wstring>& areaIds);
    // Rank, then newest, then note id; snippets only for the hits kept.
    std::vector<NoteSearchHit> Search(const std::wstring& query, size_t maximum) const;

    size_t Size() const { return m_entries.size(); }
    const NoteIndexEntry* Find(const std::wstring& areaId, const std::wstring& noteId) const;

private:
    std::unordered_map<std::wstring, NoteIndexEntry> m_entries;
};

}  // namespace korv
