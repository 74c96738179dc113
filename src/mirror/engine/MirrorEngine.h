// Keeps the folder pairs of one mirror area in step: watches continuous
// pairs, settles their changes, runs scheduled pairs from their run markers,
// retries errors and failed paths, holds mass deletions until they are
// confirmed or discarded, and tells its owner what happened through a note
// callback. Driven from one thread (the area's); one worker thread runs the
// passes, one watcher thread per watched root reports changes.
#pragma once

#include "mirror/engine/MirrorOptions.h"
#include "mirror/engine/MirrorPair.h"
#include "mirror/engine/PairStatus.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace korv {

constexpr int kEngineStopped = 0;
constexpr int kEngineRunning = 1;
constexpr int kEnginePaused = 2;

class MirrorEngine {
public:
    using NoteCallback = std::function<void(const MirrorNote& note)>;

    MirrorEngine();
    ~MirrorEngine();
    MirrorEngine(const MirrorEngine&) = delete;
    MirrorEngine& operator=(const MirrorEngine&) = delete;

    // Only while stopped; otherwise the arguments are dropped.
    void SetModel(std::vector<MirrorPair> pairs, MirrorOptions options);
    // Called on the worker thread, without the engine's lock: it may call the
    // engine (Stop included).
    void SetNoteCallback(NoteCallback callback);
    // False when there are no pairs.
    bool Start();
    void Pause();
    void Resume();
    // A full pass for every pair that is neither disabled nor paused; the
    // number of such pairs.
    int SyncAllNow();
    // A full pass of one pair, even a paused one (which is resumed) and even
    // on battery; false for a stopped engine, a bad index or a disabled pair.
    bool SyncPairNow(size_t index);
    void SetPairPaused(size_t index, bool paused);
    int ConfirmPendingDeletions();
    int DiscardPendingDeletions();
    int GetState() const;
    std::vector<PairStatus> GetPairStatuses() const;
    // Moves on every status change; the run counter after every finished pass.
    int GetChangeCounter() const;
    int GetRunCounter() const;
    // Held deletions are discarded.
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace korv
