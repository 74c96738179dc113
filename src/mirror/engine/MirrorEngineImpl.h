// The inside of korv::MirrorEngine: its lock, its per-pair runtime and the
// steps of the worker and of a pass. The engine mutex guards everything but
// the control block's path (its own mutex, taken inside the engine mutex),
// the counters (atomic) and what only the worker touches while it runs (the
// two-way state maps and the pruning times). Passes, watcher starts and stops
// and the note callback run without the engine mutex.
#pragma once

#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorEngine.h"
#include "mirror/engine/MirrorGuard.h"
#include "mirror/engine/SyncState.h"

#include "core/FsWatcher.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace korv {

// The changes of a pair waiting for a pass.
struct Dirty {
    bool full = false;
    std::set<std::wstring> paths;

    bool Empty() const { return !full && paths.empty(); }
    void MakeFull() {
        full = true;
        paths.clear();
    }
};

struct PairRuntime {
    PairStatus status;
    Dirty dirty;
    // The deletions the last pass held, and whether the user confirmed them;
    // a confirmation covers those alone.
    HeldDeletions held;
    bool confirmed = false;
    bool forced = false;
    bool runNow = false;
    uint64_t errorRetryTick = 0;
    std::set<std::wstring> failedPaths;
    uint64_t failedRetryTick = 0;
    FsWatcher::Ptr sourceWatcher;
    FsWatcher::Ptr targetWatcher;
    int watcherError = 0;  // a lasting error the watcher reported
    bool overlapLogged = false;
    bool periodicRescan = false;
    uint64_t nextRescanTick = 0;
    int64_t nextRunMs = 0;
    bool errorNoteSent = false;
    uint64_t lastErrorNoteTick = 0;
    uint64_t firstChangeTick = 0;
    uint64_t lastChangeTick = 0;
    // The worker's own while it runs:
    SyncStateMap state;
    SyncRoots stateRoots;  // the folders the state was recorded for
    bool stateLoaded = false;
    bool replacedLogged = false;     // a root other than the state's was logged
    bool unconfirmedLogged = false;  // a state of unknown folders was logged
    bool stateUnsaved = false;       // the last write of the state file failed
    bool prunedOnce = false;
    uint64_t lastPruneTick = 0;
};

struct MirrorEngine::Impl {
    // The input of one pass, copied under the lock.
    struct PassInput {
        size_t index = 0;
        MirrorPair pair;      // as configured: names the pair's files
        MirrorPair resolved;  // its roots walked
        MirrorOptions options;
        Dirty dirty;
        PairStatus snapshot;
        std::optional<HeldDeletions> confirmed;  // the deletions the user let run
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::vector<MirrorPair> pairs;
    MirrorOptions areaOptions;
    std::vector<MirrorOptions> effective;
    std::vector<PairRuntime> runtime;
    int state = kEngineStopped;
    NoteCallback noteCallback;
    MirrorControl control;
    std::thread worker;
    std::thread::id workerId;
    uint64_t claim = 0;  // of the pairs while running (PairClaims)
    bool quit = false;
    bool background = false;  // the worker runs in background mode
    std::atomic<int> changeCounter{0};
    std::atomic<int> runCounter{0};

    // The difference computation: its own lock (never held with the engine
    // mutex), control block and thread, working on copies of the model.
    mutable std::mutex diffMutex;
    MirrorControl diffControl;
    std::thread diffThread;
    bool diffRunning = false;
    int32_t diffGeneration = 0;
    std::vector<MirrorPairDiff> diffResults;

    PairStatus FreshStatus(size_t index) const;
    void Changed() { ++changeCounter; }
    // The pair cannot run: retried after 30 s with a full rescan. Under the lock.
    void SetPairError(size_t index, int code);

    void WorkerLoop() noexcept;
    // Runs the first due pair (or its error retry); false when none was due.
    // Under the lock, which it releases while a pass or a retry runs.
    bool RunDuePair(std::unique_lock<std::mutex>& lock, uint64_t& wakeTick);
    bool StartWatcher(size_t index);
    // The error that keeps a pair from running: its roots (CheckPairTrees,
    // or CheckPairRoots alone when not `lookInTrees`), else 161 with the
    // label of an earlier pair it would write over in *overlap. 0 when it
    // may run. Without the lock.
    int RootsError(size_t index, const MirrorPair& resolved, bool lookInTrees, std::wstring& overlap);
    // SetPairError with the pair it overlaps, logged once. Under the lock.
    void SetRootsError(size_t index, int code, const std::wstring& overlap);
    void ScheduleFromRunMarker(size_t index);
    void OnFsEvent(size_t index, const std::wstring& root, const FsEvent& event);
    void Process(PassInput input);
    void DiffLoop(std::vector<MirrorPair> pairs, std::vector<MirrorOptions> options) noexcept;
};

}  // namespace korv
