// Keeps the folder pairs of one mirror area in step: watches continuous
// pairs, settles their changes, runs scheduled pairs from their run markers,
// retries errors and failed paths, holds mass deletions until they are
// confirmed or discarded, and tells its owner what happened through a note
// callback. Driven from one thread (the area's); one worker thread runs the
// passes, one watcher thread per watched root reports changes.
#pragma once

#include "mirror/engine/MirrorDiff.h"
#include "mirror/engine/PairStatus.h"
#include "mirror/model/MirrorOptions.h"
#include "mirror/model/MirrorPair.h"

#include <cstddef>
#include <cstdint>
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
    // A confirmation of held deletions that has not been carried out yet
    // lapses: they are held again.
    void Pause();
    void Resume();
    // A full pass for every pair that is neither disabled nor paused; the
    // number of such pairs.
    int SyncAllNow();
    // A full pass of one pair, even a paused one (which is resumed) and even
    // on battery; false for a stopped engine, a bad index or a disabled pair.
    bool SyncPairNow(size_t index);
    void SetPairPaused(size_t index, bool paused);
    // Lets the held deletions of every holding pair run in a full pass at
    // once: those held, or fewer; a pass that would delete more or others, or
    // finds a side empty where the hold was for something else, holds again.
    // The number of such pairs.
    int ConfirmPendingDeletions();
    // Drops held deletions and confirmations not yet carried out; the number
    // of such pairs.
    int DiscardPendingDeletions();
    int GetState() const;
    std::vector<PairStatus> GetPairStatuses() const;
    // Moves on every status change; the run counter after every finished pass.
    int GetChangeCounter() const;
    int GetRunCounter() const;
    // Held deletions are discarded. A difference computation goes on.
    void Stop();

    // What the next pass of every pair would do, computed as a dry run on a
    // thread of its own whatever the engine's state; a running computation is
    // replaced. The engine's pause and stop leave it alone.
    void RequestDiff();
    // Stops a running computation and waits for it; finished pairs keep
    // their results.
    void CancelDiff();
    void GetDiffProgress(bool& running, int32_t& generation, int32_t& donePairs) const;
    MirrorDiffResult GetDiffResult() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace korv
