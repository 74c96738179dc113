/*
 * Keeps the fixed rows and the notes of the search up to date in the background and reports to the
 * dialog through m_queue. RebuildRows leaves a snapshot for a single worker thread, which posts
 * the finished rows; the folder watcher passes changes to m_notes, whose callback posts a notice.
 * m_rowsMutex guards the snapshot and the worker's flags, while the posted calls set m_rows and
 * read m_dialog without it.
 */
#include "app/SearchSources.h"

#include "core/Log.h"
#include "dialogs/main/SearchDlg.h"

#include <algorithm>
#include <system_error>

namespace korv {

SearchSources::SearchSources()
    : m_notes([this] {
          m_queue.Post([this] {
              if (m_dialog) m_dialog->MoreResultsChanged();
          });
      }) {}

SearchSources::~SearchSources() { Stop(); }

bool SearchSources::EnsureQueue() { return m_queue.Hwnd() || m_queue.Start(); }

void SearchSources::KeepNotes(const std::wstring& notesFolder,
                              const std::vector<std::pair<std::wstring, std::wstring>>& areas) {
    if (areas.empty() && !m_keepsNotes) return;
    if (!EnsureQueue()) return;
    // One watcher over the whole notes folder: a change names its area.
    if (areas.empty() || notesFolder != m_notesFolder) m_notesWatcher.reset();
    m_notesFolder = notesFolder;
    if (!areas.empty() && !m_notesWatcher) {
        m_notesWatcher = FsWatcher::Create();
        // The callback carries its own copy of the folder, so it does not read m_notesFolder,
        // which a later call may change.
        if (!m_notesWatcher ||
            !FsWatcher::Start(
                m_notesWatcher.get(), notesFolder,
                [this, folder = notesFolder](const FsEvent& event) { OnNotesChanged(folder, event); }, true)) {
            Log::Write(Log::kWarn, L"Notizsuche: Notizordner nicht überwacht: " + notesFolder);
            m_notesWatcher.reset();
        }
    }
    m_keepsNotes = !areas.empty();
    m_notes.SetAreas(areas);
}

void SearchSources::OnNotesChanged(const std::wstring& folder, const FsEvent& event) {
    // Only the keeper is touched here: it takes its own lock.
    if (event.kind == FsEvent::kOverflow || event.kind == FsEvent::kError) {
        m_notes.RefreshAll();
        return;
    }
    const std::wstring prefix = folder + L"\\";
    if (event.path.size() <= prefix.size() || event.path.compare(0, prefix.size(), prefix) != 0) return;
    const std::wstring rest = event.path.substr(prefix.size());
    // The first part below the folder names the area: with folder "C:\Notes", the path
    // "C:\Notes\a1\x.txt" refreshes "a1". Without a further backslash the whole rest is taken.
    m_notes.Refresh(rest.substr(0, rest.find(L'\\')));
}

void SearchSources::RebuildRows(SearchSnapshot snapshot) {
    if (!EnsureQueue()) return;
    std::lock_guard<std::mutex> lock(m_rowsMutex);
    // Replaces a snapshot still waiting, so an outdated one is not built first.
    m_nextSnapshot = std::move(snapshot);
    m_snapshotWaiting = true;
    if (m_building || m_stopping) return;
    // The worker clears m_building under this lock as its last step, so the join is short and
    // cannot deadlock. It is needed because assigning to a joinable std::thread ends the program.
    if (m_rowsWorker.joinable()) m_rowsWorker.join();
    try {
        m_rowsWorker = std::thread(&SearchSources::BuildRows, this);
        m_building = true;
    } catch (const std::system_error&) {
        Log::Write(Log::kError, L"Suche: Thread nicht gestartet");
    }
}

void SearchSources::BuildRows() noexcept {
    for (;;) {
        SearchSnapshot snapshot;
        {
            std::lock_guard<std::mutex> lock(m_rowsMutex);
            // Check and flag change share one lock, so RebuildRows either leaves the snapshot to a
            // worker that will still look, or starts a new one.
            if (!m_snapshotWaiting || m_stopping) {
                m_building = false;
                return;
            }
            snapshot = std::move(m_nextSnapshot);
            m_snapshotWaiting = false;
        }
        try {
            std::shared_ptr<const SearchRowSet> rows = MakeSearchRowSet(BuildSearchRows(snapshot));
            m_queue.Post([this, rows] {
                m_rows = rows;
                if (m_dialog) m_dialog->JoinRows(rows);
            });
        } catch (...) {
            Log::Write(Log::kError, L"Suche: Zeilen nicht erstellt");
        }
    }
}

std::vector<NoteSearchHit> SearchSources::SearchNotes(const std::wstring& query, size_t maximum) const {
    return m_notes.Search(query, maximum);
}

bool SearchSources::Busy() const {
    {
        std::lock_guard<std::mutex> lock(m_rowsMutex);
        if (m_building || m_snapshotWaiting) return true;
    }
    return m_notes.Busy() || m_queue.Pending() > 0;
}

void SearchSources::Stop() {
    m_notesWatcher.reset();
    m_notes.Stop();
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m_rowsMutex);
        m_stopping = true;
        // Moved out and joined without the lock, because the worker needs the lock to see
        // m_stopping and return.
        worker = std::move(m_rowsWorker);
    }
    if (worker.joinable()) worker.join();
    // Stopped only after the worker, which posts to it.
    m_queue.Stop();
    m_dialog = nullptr;
}

}  // namespace korv
