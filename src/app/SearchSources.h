// What the search shows besides its own dialog, made ready off the UI thread
// so that the dialog opens at once: the fixed rows of all configurations and
// the desktop folders, built on a worker from a snapshot of the
// configuration, and the notes of the live notes areas in an index kept warm
// on a worker while their files change. An open dialog is handed what comes
// later. UI thread, except where said.
#pragma once

#include "app/SearchRows.h"
#include "core/FsWatcher.h"
#include "dialogs/main/SearchResults.h"
#include "fw/UiTaskQueue.h"
#include "notes/store/NoteIndexKeeper.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace korv {

class CSearchDlg;

class SearchSources {
public:
    SearchSources();
    ~SearchSources();
    SearchSources(const SearchSources&) = delete;
    SearchSources& operator=(const SearchSources&) = delete;

    // The live notes areas (id, folder) under the notes folder: their notes
    // are read in the background from now on and again whenever their files
    // change. No areas: nothing is read and nothing watched.
    void KeepNotes(const std::wstring& notesFolder, const std::vector<std::pair<std::wstring, std::wstring>>& areas);
    // A new build of the rows; the last ones stay until it is done.
    void RebuildRows(SearchSnapshot snapshot);
    // The rows of the last build, or null before the first.
    const std::shared_ptr<const SearchRowSet>& Rows() const { return m_rows; }
    std::vector<NoteSearchHit> SearchNotes(const std::wstring& query, size_t maximum) const;
    // The dialog that rows and notes join while it is shown; null when none is.
    void Attach(CSearchDlg* dialog) { m_dialog = dialog; }
    // Rows are built, notes are read, or what they gave has not been handed over.
    bool Busy() const;
    // At the end: the workers stop, and what they would hand over is dropped.
    void Stop();

private:
    bool EnsureQueue();
    void BuildRows() noexcept;
    // On the notes watcher's thread.
    void OnNotesChanged(const std::wstring& folder, const FsEvent& event);

    fw::UiTaskQueue m_queue;
    NoteIndexKeeper m_notes;
    std::shared_ptr<const SearchRowSet> m_rows;
    CSearchDlg* m_dialog = nullptr;

    mutable std::mutex m_rowsMutex;
    SearchSnapshot m_nextSnapshot;
    bool m_snapshotWaiting = false;
    bool m_building = false;
    bool m_stopping = false;
    std::thread m_rowsWorker;

    std::wstring m_notesFolder;
    bool m_keepsNotes = false;
    FsWatcher::Ptr m_notesWatcher;
};

}  // namespace korv
