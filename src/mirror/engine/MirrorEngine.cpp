/*
 * Steers the engine from outside: calls set flags in the per-pair runtime under the mutex, move
 * the change counter and wake the worker, which carries the work out. The pairs, their effective
 * options and their runtime are three vectors sharing one index, filled together while the engine
 * is stopped. Starting resets the runtime, claims the enabled pairs, sets up watchers or schedules
 * and creates the worker last; stopping raises the flags under the lock, then joins outside it.
 * Because the lock is dropped between these steps, each later step checks again whether a stop
 * came in between.
 */
#include "mirror/engine/MirrorEngine.h"

#include "mirror/engine/MirrorEngineImpl.h"
#include "mirror/engine/MirrorSchedule.h"
#include "mirror/engine/PairClaims.h"

#include <utility>

namespace korv {

// Reads the pair and its effective options at the same index, so both vectors must be filled
// before it is called.
PairStatus MirrorEngine::Impl::FreshStatus(size_t index) const {
    PairStatus s;
    s.disabled = !pairs[index].enabled;
    s.mode = effective[index].mode;
    s.run = effective[index].run;
    return s;
}

void MirrorEngine::Impl::SetPairError(size_t index, int code) {
    PairRuntime& rt = runtime[index];
    rt.status.state = PairState::Error;
    rt.status.errorPath.clear();
    rt.status.errorCode = code;
    rt.status.overlapWith.clear();
    rt.errorRetryTick = MirrorSteadyMs() + 30000;
    // Single changed paths are given up for a full rescan, so the retry does not depend on what
    // was noticed before or during the error.
    rt.dirty.MakeFull();
}

MirrorEngine::MirrorEngine() : m_impl(std::make_unique<Impl>()) {}

MirrorEngine::~MirrorEngine() {
    // Stop leaves the difference computation running, so it is ended separately; its thread works
    // on the Impl that is about to be destroyed.
    CancelDiff();
    Stop();
}

void MirrorEngine::SetModel(std::vector<MirrorPair> pairs, MirrorOptions options) {
    Impl& m = *m_impl;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.state != kEngineStopped) return;
    m.pairs = std::move(pairs);
    m.areaOptions = std::move(options);
    m.effective.clear();
    for (const MirrorPair& p : m.pairs)
        m.effective.push_back(EffectivePairOptions(m.areaOptions, p));
    m.runtime.clear();
    m.runtime.resize(m.pairs.size());
    for (size_t i = 0; i < m.pairs.size(); ++i)
        m.runtime[i].status = m.FreshStatus(i);
    m.Changed();
}

void MirrorEngine::SetNoteCallback(NoteCallback callback) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->noteCallback = std::move(callback);
}

bool MirrorEngine::Start() {
    Impl& m = *m_impl;
    // The old worker is moved out under the lock but joined without it, because the worker takes
    // the same mutex on its way to the end.
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (m.state != kEngineStopped) return true;
        if (m.pairs.empty()) return false;
        // A Stop from the note callback could not wait for its own thread.
        if (m.worker.joinable()) {
            // A thread cannot join itself, so a Start from the note callback right after a Stop
            // there is refused.
            if (m.worker.get_id() == std::this_thread::get_id()) return false;
            finished = std::move(m.worker);
        }
    }
    if (finished.joinable()) finished.join();
    size_t count = 0;
    std::vector<MirrorPair> pairs;
    std::vector<MirrorOptions> effective;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        // The lock was released for the join, so another call may have started the engine
        // meanwhile.
        if (m.state != kEngineStopped) return true;
        m.control.stop = false;
        m.control.pause = false;
        m.quit = false;
        for (size_t i = 0; i < m.runtime.size(); ++i) {
            // Only the model survives a restart. The fresh runtime has no holds, errors or loaded
            // two-way state, and the forced flag with it asks for a first pass.
            m.runtime[i] = PairRuntime{};
            m.runtime[i].status = m.FreshStatus(i);
            m.runtime[i].forced = true;
        }
        m.state = kEngineRunning;
        m.Changed();
        count = m.pairs.size();
        pairs = m.pairs;
        effective = m.effective;
    }
    // Claimed before the first pass can start: a pair of this engine that
    // overlaps one of an engine started earlier waits for it.
    ClaimedPairs claimed;
    for (size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].enabled) claimed.emplace_back(i, PairReachOf(pairs[i], effective[i]));
    const uint64_t claim = ClaimPairs(std::move(claimed));
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        // If a stop came while claiming, the new claim is given back at once. Otherwise it is
        // stored, and the one it replaces is released.
        ReleaseClaim(m.state == kEngineStopped ? claim : std::exchange(m.claim, claim));
    }
    for (size_t i = 0; i < count; ++i) {
        int run = kRunContinuous;
        {
            std::lock_guard<std::mutex> lock(m.mutex);
            // Tested anew for each pair, since a stop can come between two watcher starts, which
            // run without the lock.
            if (m.state == kEngineStopped || i >= m.effective.size()) return true;
            run = m.effective[i].run;
        }
        if (run == kRunContinuous) {
            m.StartWatcher(i);
        } else {
            m.ScheduleFromRunMarker(i);
        }
    }
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.state == kEngineStopped || m.worker.joinable()) return true;
    m.background = true;
    // Created under the lock, so a concurrent Stop finds either no worker or one whose handle and
    // id are both set.
    m.worker = std::thread([&m] { m.WorkerLoop(); });
    m.workerId = m.worker.get_id();
    return true;
}

void MirrorEngine::Pause() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->state != kEngineRunning) return;
    m_impl->state = kEnginePaused;
    // The state keeps new passes from starting, while this flag reaches into the pass already
    // running.
    m_impl->control.pause = true;
    // A confirmation given before the pause no longer stands: whatever
    // happens meanwhile, the deletions are held again until confirmed anew.
    for (PairRuntime& rt : m_impl->runtime) {
        if (!rt.confirmed) continue;
        // The record in rt.held stays, so the same deletions can be shown and confirmed again with
        // their old reason.
        rt.confirmed = false;
        rt.status.deletionsHeld = true;
        rt.status.holdReason = rt.held.reason;
    }
    m_impl->Changed();
}

void MirrorEngine::Resume() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->state != kEnginePaused) return;
    m_impl->state = kEngineRunning;
    m_impl->control.pause = false;
    m_impl->Changed();
    // Without this the worker would sleep on until its next wake time.
    m_impl->wake.notify_all();
}

namespace {

// A full pass now for a pair in the engine's runtime. Under the lock.
void RunNow(MirrorEngine::Impl& m, size_t index) {
    PairRuntime& rt = m.runtime[index];
    rt.runNow = true;
    // For a pair in error only the retry time is moved to now; SetPairError has already marked
    // everything for a full rescan.
    if (rt.status.state == PairState::Error) {
        rt.errorRetryTick = MirrorSteadyMs();
        return;
    }
    rt.dirty.MakeFull();
    rt.forced = true;
    rt.status.dirty = true;
    rt.nextRunMs = 0;
    rt.status.nextRunMs = 0;
}

}  // namespace

int MirrorEngine::SyncAllNow() {
    Impl& m = *m_impl;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.state == kEngineStopped) return 0;
    int count = 0;
    for (size_t i = 0; i < m.runtime.size(); ++i) {
        const PairStatus& s = m.runtime[i].status;
        // Paused pairs are passed over here, whereas SyncPairNow lifts the pause of the pair it is
        // asked for.
        if (s.disabled || s.paused) continue;
        RunNow(m, i);
        ++count;
    }
    if (count) {
        m.Changed();
        m.wake.notify_all();
    }
    return count;
}

bool MirrorEngine::SyncPairNow(size_t index) {
    Impl& m = *m_impl;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.state == kEngineStopped || index >= m.runtime.size() || m.runtime[index].status.disabled) return false;
    m.runtime[index].status.paused = false;
    RunNow(m, index);
    m.Changed();
    m.wake.notify_all();
    return true;
}

void MirrorEngine::SetPairPaused(size_t index, bool paused) {
    Impl& m = *m_impl;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (index >= m.runtime.size() || m.runtime[index].status.paused == paused) return;
    m.runtime[index].status.paused = paused;
    m.Changed();
    m.wake.notify_all();
}

int MirrorEngine::ConfirmPendingDeletions() {
    Impl& m = *m_impl;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.state == kEngineStopped) return 0;
    int count = 0;
    for (PairRuntime& rt : m.runtime) {
        if (!rt.status.deletionsHeld) continue;
        rt.status.deletionsHeld = false;
        rt.status.holdReason = HoldReason::None;
        // The hold turns into a confirmation while rt.held is kept, because it records which
        // deletions the confirmation covers. With two holding pairs among five, two are changed
        // and 2 is returned.
        rt.confirmed = true;
        rt.dirty.MakeFull();
        rt.forced = true;
        ++count;
    }
    if (count) {
        m.Changed();
        m.wake.notify_all();
    }
    return count;
}

int MirrorEngine::DiscardPendingDeletions() {
    Impl& m = *m_impl;
    std::lock_guard<std::mutex> lock(m.mutex);
    int count = 0;
    for (PairRuntime& rt : m.runtime) {
        // A confirmation not yet carried out is discarded with the hold.
        if (!rt.status.deletionsHeld && !rt.confirmed) continue;
        rt.confirmed = false;
        // The dirty set is left alone and the worker is not woken: discarding starts no pass.
        // Unlike confirming, it also works on a stopped engine.
        rt.held = HeldDeletions{};
        rt.status.deletionsHeld = false;
        rt.status.holdReason = HoldReason::None;
        rt.status.heldCount = 0;
        ++count;
    }
    if (count) m.Changed();
    return count;
}

int MirrorEngine::GetState() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->state;
}

std::vector<PairStatus> MirrorEngine::GetPairStatuses() const {
    Impl& m = *m_impl;
    std::lock_guard<std::mutex> lock(m.mutex);
    std::vector<PairStatus> out;
    out.reserve(m.runtime.size());
    for (const PairRuntime& rt : m.runtime) {
        out.push_back(rt.status);
        // The control block has one path for the whole engine, so it is given only to a pair that
        // is in a pass.
        if (rt.status.state == PairState::Syncing || rt.status.state == PairState::Applying)
            out.back().currentItem = ControlPath(m.control);
    }
    return out;
}

int MirrorEngine::GetChangeCounter() const { return m_impl->changeCounter.load(); }

int MirrorEngine::GetRunCounter() const { return m_impl->runCounter.load(); }

void MirrorEngine::Stop() {
    Impl& m = *m_impl;
    std::vector<FsWatcher::Ptr> watchers;
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        // A stopped engine may still own a worker that stopped itself from the callback; a later
        // Stop from another thread goes on and joins it.
        if (m.state == kEngineStopped && !m.worker.joinable()) return;
        m.state = kEngineStopped;
        m.quit = true;
        m.control.stop = true;
        // A pass waiting in a pause has to move on to notice the stop, or the join below would
        // hang.
        m.control.pause = false;
        for (PairRuntime& rt : m.runtime) {
            // Watchers are only moved out here and destroyed after the lock is released, as they
            // must not be stopped under the engine mutex.
            if (rt.sourceWatcher) watchers.push_back(std::move(rt.sourceWatcher));
            if (rt.targetWatcher) watchers.push_back(std::move(rt.targetWatcher));
        }
        // Called by the worker itself (from the note callback), the thread
        // ends on its own; the next Start waits for it.
        if (m.worker.joinable() && m.worker.get_id() != std::this_thread::get_id()) worker = std::move(m.worker);
        m.wake.notify_all();
    }
    watchers.clear();
    if (worker.joinable()) worker.join();
    std::lock_guard<std::mutex> lock(m.mutex);
    // No pass of this engine writes any more.
    ReleaseClaim(std::exchange(m.claim, 0));
    for (PairRuntime& rt : m.runtime) {
        rt.status.state = PairState::Idle;
        rt.status.currentOp.clear();
        rt.status.dirty = false;
        rt.status.deletionsHeld = false;
        rt.status.holdReason = HoldReason::None;
        rt.status.heldCount = 0;
    }
    m.Changed();
}

}  // namespace korv
