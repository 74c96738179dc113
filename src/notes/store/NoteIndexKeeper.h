// The notes index kept up to date on a worker of its own, so that no search
// waits for note files: the UI thread names the live notes areas and which of
// them changed, the worker lists their folders, reads the notes that are new
// or changed and stores them, and searches read the index meanwhile. The
// worker runs while there is something to refresh.
#pragma once

#include "notes/store/NoteIndex.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace korv {

class NoteIndexKeeper {
public:
    // Runs on the worker after a refresh of an area was stored.
    using Updated = std::function<void()>;

    explicit NoteIndexKeeper(Updated updated = {}) : m_updated(std::move(updated)) {}
    // Stops the worker and waits for it.
    ~NoteIndexKeeper();
    NoteIndexKeeper(const NoteIndexKeeper&) = delete;
    NoteIndexKeeper& operator=(const NoteIndexKeeper&) = delete;

    // The live notes areas as (area id, folder): the entries of other areas
    // go, and these are refreshed.
    void SetAreas(const std::vector<std::pair<std::wstring, std::wstring>>& areas);
    // The notes of that area changed; nothing for an area not set. Any thread.
    void Refresh(const std::wstring& areaId);
    // Every area's notes may have changed. Any thread.
    void RefreshAll();
    // What the index holds now, ranked as NoteIndex::Search ranks.
    std::vector<NoteSearchHit> Search(const std::wstring& query, size_t maximum) const;
    // Refreshes wait or run.
    bool Busy() const;
    size_t Size() const;
    // Ends a refresh in progress without storing it and waits for the worker.
    void Stop();

private:
    // Under the mutex.
    void StartWorker();
    void Run() noexcept;

    Updated m_updated;
    mutable std::mutex m_mutex;
    NoteIndex m_index;
    std::map<std::wstring, std::wstring> m_areas;
    std::set<std::wstring> m_pending;
    bool m_prune = false;
    bool m_working = false;
    std::atomic<bool> m_stopping{false};
    std::thread m_worker;
};

}  // namespace korv
