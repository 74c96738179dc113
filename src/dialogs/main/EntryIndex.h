// The program-entry index: the programs, shortcuts and desktop items the user
// could put into an area, built on one worker thread at a time and published
// as an immutable list that readers share. A build starts at most every 120 s.
#pragma once

#include "dialogs/main/FoundEntry.h"
#include "fw/Seam.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korv {

using EntryList = std::vector<FoundEntry>;

// Lets a test act in Shutdown once it has stopped a running build, before it
// joins the worker.
using EntryIndexStopSeam = fw::Seam<std::function<void()>, struct EntryIndexStopTag>;

class EntryIndex {
public:
    static constexpr uint64_t kRebuildIntervalMs = 120000;
    static constexpr int kMaxDepth = 6;

    EntryIndex();
    // Joins a worker that Shutdown did not take.
    ~EntryIndex();
    EntryIndex(const EntryIndex&) = delete;
    EntryIndex& operator=(const EntryIndex&) = delete;

    // The process-wide index, created on first use; its first build starts
    // with its first reader.
    static EntryIndex& Instance();

    // Starts a build unless one runs or the snapshot is younger than the
    // interval; never waits for a build. The places, their labels and the
    // apps-folder lister are taken here, on the caller's (UI) thread.
    void StartRebuild();
    // The current list; before the first one is published it waits for a
    // running build, and with none running it is a new empty list.
    std::shared_ptr<const EntryList> Snapshot();
    // At exit: stops a build that still runs (it publishes nothing), takes
    // the worker out and joins it outside the lock.
    void Shutdown();

private:
    void Publish(std::shared_ptr<const EntryList> entries);

    std::mutex m_mutex;
    std::condition_variable m_published;
    std::shared_ptr<const EntryList> m_snapshot;
    uint64_t m_buildTick = 0;
    bool m_building = false;
    // Set by Shutdown for the build under way; the next build clears it.
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};

}  // namespace korv
