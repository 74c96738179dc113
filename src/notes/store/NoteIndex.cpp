/*
 * Holds the notes of several areas in memory for lookup and ranked search. A refresh passes one
 * NoteIndexRefresh through three steps: Plan picks the files whose time differs from the index,
 * ReadNotes turns them into entries without touching the index, and Apply stores these and drops
 * the area's entries whose keys are not in `seen`. That set thus decides what survives, and each
 * step has to add the keys it wants kept.
 */
#include "notes/store/NoteIndex.h"

#include "core/FileUtil.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteFrontMatter.h"

#include <algorithm>
#include <unordered_set>

namespace korv {

void NoteIndex::IndexFolder(const std::wstring& areaId, const std::wstring& folder) {
    NoteIndexRefresh refresh = Plan(areaId, ListNoteFiles(areaId, folder));
    ReadNotes(refresh);
    Apply(std::move(refresh));
}

NoteIndexRefresh NoteIndex::Plan(const std::wstring& areaId, std::vector<ListedNoteFile> files) const {
    NoteIndexRefresh refresh;
    refresh.areaId = areaId;
    for (ListedNoteFile& f : files) {
        const auto it = m_entries.find(f.key);
        // Any difference in time counts, not just a later one, so a file replaced by an older copy
        // is read again.
        if (it != m_entries.end() && it->second.fileTime == f.fileTime) {
            refresh.seen.insert(std::move(f.key));
            continue;
        }
        // `known` and `toRead` grow together, since ReadNotes uses the same position in both.
        refresh.known.push_back(it != m_entries.end());
        refresh.toRead.push_back(std::move(f));
    }
    return refresh;
}

void NoteIndex::ReadNotes(NoteIndexRefresh& refresh, const std::atomic<bool>* stop) {
    for (size_t i = 0; i < refresh.toRead.size(); ++i) {
        // Files not reached are missing from `seen`, so applying a refresh that was stopped would
        // drop their existing entries.
        if (stop && stop->load()) return;
        ListedNoteFile& f = refresh.toRead[i];
        std::wstring text;
        if (!ReadNoteFile(f.path, text)) {
            // What the index holds stays until the file is gone.
            if (refresh.known[i]) refresh.seen.insert(f.key);
            continue;
        }
        Note note = NoteFrontMatter::Read(text, f.noteId, 0);
        // The key stays out of `seen`, so Apply also removes the entry of a note that has been
        // deleted since.
        if (note.deleted > 0) continue;
        NoteIndexEntry entry;
        entry.areaId = refresh.areaId;
        entry.noteId = f.noteId;
        entry.path = f.path;
        entry.title = NoteDisplayTitle(note, 60);
        entry.doc = BuildNoteSearchDoc(note);
        // The body is moved away only after the title and the search form were built from the
        // note. A locked note leaves the text empty.
        if (note.lock.empty()) entry.text = std::move(note.body);
        entry.fileTime = f.fileTime;
        entry.modified = note.modified;
        refresh.seen.insert(f.key);
        // The key is moved last, after its copy went into `seen`; otherwise Apply would erase the
        // new entry again.
        refresh.read.emplace_back(std::move(f.key), std::move(entry));
    }
}

void NoteIndex::Apply(NoteIndexRefresh refresh) {
    for (auto& [key, entry] : refresh.read)
        m_entries[key] = std::move(entry);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Entries of other areas stay, as `seen` says nothing about them.
        if (it->second.areaId == refresh.areaId && !refresh.seen.count(it->first)) {
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void NoteIndex::Prune(const std::set<std::wstring>& areaIds) {
    std::erase_if(m_entries, [&](const auto& item) { return !areaIds.count(item.second.areaId); });
}

const NoteIndexEntry* NoteIndex::Find(const std::wstring& areaId, const std::wstring& noteId) const {
    const auto it = m_entries.find(NoteKey(areaId, noteId));
    return it == m_entries.end() ? nullptr : &it->second;
}

std::vector<NoteSearchHit> NoteIndex::Search(const std::wstring& query, size_t maximum) const {
    std::vector<NoteSearchHit> hits;
    const std::vector<std::wstring> terms = SplitSearchTerms(query);
    // A query without terms finds nothing rather than everything.
    if (terms.empty()) return hits;
    // Ranked and cut by pointer; hits are built only for the entries kept.
    struct Ranked {
        int rank;
        const NoteIndexEntry* entry;
    };
    std::vector<Ranked> ranked;
    for (const auto& [key, entry] : m_entries) {
        const int rank = MatchSearchDoc(entry.doc, terms);
        if (rank >= 0) ranked.push_back({rank, &entry});
    }
    // A lower rank comes first, then the later change. The id settles ties, because partial_sort
    // does not keep the order of equal elements.
    const auto before = [](const Ranked& x, const Ranked& y) {
        if (x.rank != y.rank) return x.rank < y.rank;
        if (x.entry->modified != y.entry->modified) return x.entry->modified > y.entry->modified;
        return x.entry->noteId < y.entry->noteId;
    };
    const size_t kept = std::min(maximum, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<ptrdiff_t>(kept), ranked.end(), before);
    hits.reserve(kept);
    for (size_t i = 0; i < kept; ++i) {
        const NoteIndexEntry& e = *ranked[i].entry;
        NoteSearchHit hit;
        hit.areaId = e.areaId;
        hit.noteId = e.noteId;
        hit.title = e.title;
        // The body's search form is the text's: the note is not locked when it has text.
        hit.snippet = SearchSnippet(e.text, e.doc.body, terms, kSnippetLength);
        hit.path = e.path;
        hit.rank = ranked[i].rank;
        hit.modified = e.modified;
        hits.push_back(std::move(hit));
    }
    return hits;
}

}  // namespace korv
