/*
 * Requests only put area ids into a pending set; a worker thread takes them one at a time, lists
 * the folder, plans, reads the files and stores the result. One mutex guards the index, the areas
 * and the flags, and it is free while files are listed and read, so a search can get in between.
 * The thread ends when nothing is pending, and a later request starts another.
 */
#include "notes/store/NoteIndexKeeper.h"

#include "core/Log.h"
#include "notes/store/NoteFiles.h"

#include <system_error>

namespace korv {

NoteIndexKeeper::~NoteIndexKeeper() { Stop(); }

void NoteIndexKeeper::SetAreas(const std::vector<std::pair<std::wstring, std::wstring>>& areas) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_areas.clear();
    for (const auto& [id, folder] : areas) {
        m_areas[id] = folder;
        m_pending.insert(id);
    }
    m_prune = true;
    StartWorker();
}

void NoteIndexKeeper::Refresh(const std::wstring& areaId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_areas.count(areaId)) return;
    m_pending.insert(areaId);
    StartWorker();
}

void NoteIndexKeeper::RefreshAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [id, folder] : m_areas)
        m_pending.insert(id);
    StartWorker();
}

std::vector<NoteSearchHit> NoteIndexKeeper::Search(const std::wstring& query, size_t maximum) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_index.Search(query, maximum);
}

bool NoteIndexKeeper::Busy() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_working || !m_pending.empty() || m_prune;
}

size_t NoteIndexKeeper::Size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_index.Size();
}

void NoteIndexKeeper::Stop() {
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_pending.clear();
        // Taken out under the mutex but joined without it, because Run needs the mutex to reach
        // its exit.
        worker = std::move(m_worker);
    }
    if (worker.joinable()) worker.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_working = false;
    // Cleared only after the join, so the worker cannot miss the request to stop; later requests
    // can start a new one.
    m_stopping = false;
}

void NoteIndexKeeper::StartWorker() {
    if (m_working || m_stopping) return;
    // A worker that found nothing more to do has ended or is ending.
    if (m_worker.joinable()) m_worker.join();
    // If the thread does not start, m_working stays false and the ids stay pending, so the next
    // request tries again.
    try {
        m_worker = std::thread(&NoteIndexKeeper::Run, this);
        m_working = true;
    } catch (const std::system_error&) {
        Log::Write(Log::kError, L"Notizsuche: Thread nicht gestartet");
    }
}

void NoteIndexKeeper::Run() noexcept {
    try {
        for (;;) {
            std::wstring areaId;
            std::wstring folder;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Pruned here rather than in SetAreas, so that the worker alone changes the index
                // and nothing alters it between Plan and Apply.
                if (m_prune) {
                    std::set<std::wstring> live;
                    for (const auto& [id, f] : m_areas)
                        live.insert(id);
                    m_index.Prune(live);
                    m_prune = false;
                }
                // Decided under the same lock that clears m_working: a request is either seen here
                // or finds m_working false and starts a thread.
                if (m_stopping || m_pending.empty()) {
                    m_working = false;
                    return;
                }
                areaId = *m_pending.begin();
                // Removed before the files are read, so a change reported meanwhile queues the
                // area again.
                m_pending.erase(m_pending.begin());
                folder = m_areas[areaId];
            }
            std::vector<ListedNoteFile> files = ListNoteFiles(areaId, folder);
            NoteIndexRefresh refresh;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                refresh = m_index.Plan(areaId, std::move(files));
            }
            // The slow part, with the index free for searches.
            NoteIndex::ReadNotes(refresh, &m_stopping);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // An area taken out meanwhile is pruned on the next round.
                if (m_stopping || !m_areas.count(areaId)) continue;
                m_index.Apply(std::move(refresh));
            }
            // Called with the mutex released, so the callback may search.
            if (m_updated) m_updated();
        }
    } catch (...) {
        Log::Write(Log::kError, L"Notizsuche: Index nicht aktualisiert");
        std::lock_guard<std::mutex> lock(m_mutex);
        m_working = false;
    }
}

}  // namespace korv
