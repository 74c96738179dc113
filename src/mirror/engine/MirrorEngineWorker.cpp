/*
 * Decides when a folder pair runs and hands due pairs one at a time to Process on a single worker
 * thread. StartWatcher and OnFsEvent feed a pair's runtime entry with dirty paths, errors and
 * rescan flags, and ScheduleFromRunMarker adds due times. RunDuePair reads that entry to start a
 * pass or to tell WorkerLoop how long it may sleep. The runtime entries are shared between threads
 * and belong to the mutex, which is released around disk work. Code that gives the worker
 * something to do also notifies `wake`, since the loop can sleep without a time limit.
 */
#include "mirror/engine/MirrorEngineImpl.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"
#include "mirror/engine/MirrorSchedule.h"
#include "mirror/engine/MirrorSystem.h"
#include "mirror/engine/PairClaims.h"
#include "mirror/engine/PairRoots.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/model/MirrorNames.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/PortablePath.h"

#include <algorithm>
#include <chrono>

namespace korv {

namespace {

constexpr uint64_t kFailedRetryMs = 300000;
constexpr uint64_t kRescanMs = 300000;
constexpr uint64_t kScheduleLookMs = 60000;
constexpr uint64_t kMainsLookMs = 60000;
// Past this many single paths a full look at the trees replaces the list, which also bounds the
// memory a burst of changes can take.
constexpr size_t kMaxChangedPaths = 2000;

// Zero stands for "no time yet". From 0, the candidates 900, 700 and 800 leave 900, then 700, then
// still 700.
void Earliest(uint64_t& wakeTick, uint64_t candidate) {
    if (wakeTick == 0 || candidate < wakeTick) wakeTick = candidate;
}

}  // namespace

// Gives 0 when the pair may run. Takes the mutex itself, so the caller must not hold it; `overlap`
// is filled only when an earlier pair is in the way.
int MirrorEngine::Impl::RootsError(size_t index, const MirrorPair& resolved, bool lookInTrees, std::wstring& overlap) {
    overlap.clear();
    const PairRootsCheck check =
        lookInTrees ? CheckPairTrees(resolved.src, resolved.dst, &control) : CheckPairRoots(resolved.src, resolved.dst);
    if (const int code = PairRootsError(check)) return code;
    uint64_t claimed = 0;
    {
        // Only the claim number is read under the lock; the comparison with the other pairs runs
        // without it.
        std::lock_guard<std::mutex> lock(mutex);
        claimed = claim;
    }
    overlap = EarlierOverlap(claimed, index);
    return overlap.empty() ? 0 : ERROR_BAD_PATHNAME;
}

// Call with the mutex held: it writes the runtime entry. The flag keeps the log to one line per
// pair, however often a retry finds the same overlap.
void MirrorEngine::Impl::SetRootsError(size_t index, int code, const std::wstring& overlap) {
    SetPairError(index, code);
    PairRuntime& rt = runtime[index];
    rt.status.overlapWith = overlap;
    if (overlap.empty() || rt.overlapLogged) return;
    rt.overlapLogged = true;
    Log::Write(Log::kError, L"Spiegel: Paar schreibt in denselben Ordner wie ein anderes, es läuft nicht: " +
                                pairs[index].src + L" -> " + pairs[index].dst + L" (überschneidet sich mit " + overlap +
                                L")");
}

// Also the way out of the error state, as RunDuePair calls it for a retry. It copies what it needs
// under the lock, does the disk work without it, then locks again to publish the result. Call it
// without the mutex.
bool MirrorEngine::Impl::StartWatcher(size_t index) {
    MirrorPair pair;
    MirrorOptions options;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (state == kEngineStopped || index >= pairs.size()) return false;
        pair = pairs[index];
        options = effective[index];
    }
    if (!pair.enabled) {
        std::lock_guard<std::mutex> lock(mutex);
        runtime[index].status.disabled = true;
        runtime[index].status.state = PairState::Idle;
        Changed();
        return false;
    }
    const MirrorPair resolved = ResolvePairPaths(pair);
    const bool twoWay = options.mode == kMirrorModeTwoWay;
    // A first two-way pass makes its target; the target's watcher needs it now.
    const bool makesTarget = twoWay && options.run == kRunContinuous && !MirrorFileInfo(resolved.dst).exists &&
                             IsKnownMissing(PairStateFile(options.stateFolder, pair, L".sync"));
    // Made before any pass could look at the trees, it must not land inside
    // the other root by another name.
    std::wstring overlap;
    // The trees are looked into only when a folder is about to be made; otherwise the roots are
    // enough, because RunDuePair checks the trees before each pass.
    int error = RootsError(index, resolved, makesTarget, overlap);
    FsWatcher::Ptr sourceWatcher;
    FsWatcher::Ptr targetWatcher;
    if (!error && options.run == kRunContinuous) {
        if (makesTarget) EnsureMirrorFolder(resolved.dst);
        auto watch = [this, index](const std::wstring& root, FsWatcher::Ptr& watcher) {
            watcher = FsWatcher::Create();
            // The callback keeps its own copy of the root, since it runs long after this call has
            // returned. OnFsEvent needs it to turn full paths into relative ones for either side.
            return FsWatcher::Start(
                watcher.get(), root, [this, index, root](const FsEvent& e) { OnFsEvent(index, root, e); }, true);
        };
        if (!watch(resolved.src, sourceWatcher)) {
            // A last error of 0 would read as success further down, so a failed start gets a
            // substitute code.
            error = GetLastError() ? static_cast<int>(GetLastError()) : ERROR_ACCESS_DENIED;
        } else if (twoWay && !watch(resolved.dst, targetWatcher)) {
            error = GetLastError() ? static_cast<int>(GetLastError()) : ERROR_PATH_NOT_FOUND;
        }
        if (error) {
            // A two-way pair is watched on both sides or on neither: if the target's watcher
            // fails, the source's is dropped too.
            sourceWatcher.reset();
            targetWatcher.reset();
        }
    }
    FsWatcher::Ptr oldSource;
    FsWatcher::Ptr oldTarget;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The engine may have been stopped during the disk work. The new watchers are then
        // dropped, after the lock is released.
        if (state == kEngineStopped) return false;
        PairRuntime& rt = runtime[index];
        oldSource = std::move(rt.sourceWatcher);
        oldTarget = std::move(rt.targetWatcher);
        rt.sourceWatcher = std::move(sourceWatcher);
        rt.targetWatcher = std::move(targetWatcher);
        rt.watcherError = 0;
        rt.periodicRescan = false;
        rt.status.watcherFailed = false;
        if (error) {
            SetRootsError(index, error, overlap);
        } else {
            rt.status.state = PairState::Idle;
            rt.status.errorCode = 0;
            rt.status.overlapWith.clear();
            // A new watcher reports only what happens from its start on, so earlier changes have
            // to be found by a full look. `forced` skips the settle time.
            rt.dirty.MakeFull();
            rt.forced = true;
            wake.notify_all();
        }
        Changed();
    }
    // The old watchers stop outside the lock: their threads may be waiting for it.
    return !error;
}

// Sets up the first run of a pair that does not follow changes: at once for a run at start,
// otherwise at the time worked out from the last recorded run. Must be called without the mutex,
// which it takes twice so that the marker is read from disk in between.
void MirrorEngine::Impl::ScheduleFromRunMarker(size_t index) {
    MirrorPair pair;
    MirrorOptions options;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (state == kEngineStopped || index >= pairs.size()) return;
        pair = pairs[index];
        options = effective[index];
    }
    if (!pair.enabled) return;
    const bool scheduled = options.run == kRunInterval || options.run == kRunDaily;
    const int64_t now = MirrorNowMs();
    // A marker from the future (the clock was set back, a copied file) counts as now.
    const int64_t last = scheduled ? std::min(ReadRunMarker(options.stateFolder, pair), now) : 0;
    std::lock_guard<std::mutex> lock(mutex);
    if (state == kEngineStopped) return;
    PairRuntime& rt = runtime[index];
    if (options.run == kRunStart) {
        rt.dirty.MakeFull();
        rt.forced = true;
    } else if (scheduled) {
        rt.nextRunMs = NextDueTime(options, last, now);
        rt.status.nextRunMs = static_cast<uint64_t>(rt.nextRunMs);
    }
    Changed();
    wake.notify_all();
}

// Called by the watchers, from threads of their own. It only notes what happened and wakes the
// worker; no copying is done here.
void MirrorEngine::Impl::OnFsEvent(size_t index, const std::wstring& root, const FsEvent& event) {
    std::lock_guard<std::mutex> lock(mutex);
    if (state == kEngineStopped || index >= runtime.size()) return;
    PairRuntime& rt = runtime[index];
    const uint64_t now = MirrorSteadyMs();
    if (event.kind == FsEvent::kError) {
        if (IsWatchUnsupportedError(event.error)) {
            // A place that cannot be watched is not an error of the pair: it falls back to a full
            // look every 300000 ms, that is five minutes.
            rt.periodicRescan = true;
            rt.nextRescanTick = now + kRescanMs;
            rt.status.watcherFailed = true;
        } else {
            rt.watcherError = event.error ? event.error : ERROR_PATH_NOT_FOUND;
            // During a pass the state is Syncing and must not be overwritten, so the error is then
            // only kept in `watcherError`.
            if (rt.status.state == PairState::Idle) SetPairError(index, rt.watcherError);
        }
    } else {
        std::wstring relPath;
        if (event.kind != FsEvent::kOverflow) {
            relPath = RelativePathUnder(root, event.path);
            // Our own partial copies come and go with every copy.
            if (relPath.empty() || effective[index].IsExcluded(relPath) || IsPartialCopyName(FileNameOf(relPath)))
                return;
        }
        // The first tick is set only when the set was empty, the last one at every change.
        // SettleDueTick gets both to work out when a pass is due.
        if (rt.dirty.Empty()) rt.firstChangeTick = now;
        if (event.kind == FsEvent::kOverflow) {
            rt.dirty.MakeFull();
        } else if (!rt.dirty.full) {
            rt.dirty.paths.insert(relPath);
            // The 2001st distinct path turns the list into a full look.
            if (rt.dirty.paths.size() > kMaxChangedPaths) rt.dirty.MakeFull();
        }
        rt.status.dirty = true;
        rt.lastChangeTick = now;
    }
    Changed();
    wake.notify_all();
}

// The body of the worker thread. An exception leaving a noexcept function would end the whole
// process; caught here, it ends only this loop.
void MirrorEngine::Impl::WorkerLoop() noexcept {
    try {
        SetBackgroundMode(true);
        std::unique_lock<std::mutex> lock(mutex);
        while (!quit) {
            if (state != kEngineRunning || runtime.empty()) {
                // Nothing can become due by time in this state, so only a notification ends the
                // wait.
                wake.wait(lock);
                continue;
            }
            uint64_t wakeTick = 0;
            // True means that something was done with the lock released meanwhile, so everything
            // is looked at afresh before any sleep.
            if (RunDuePair(lock, wakeTick)) continue;
            if (quit) break;
            if (wakeTick == 0) {
                wake.wait(lock);
            } else {
                const uint64_t now = MirrorSteadyMs();
                // A wake time already reached means no wait at all, just another round.
                if (wakeTick > now) wake.wait_for(lock, std::chrono::milliseconds(wakeTick - now));
            }
        }
    } catch (...) {
        Log::Write(Log::kError, L"Spiegel: Arbeitsthread mit Ausnahme beendet");
    }
}

// Handles at most one pair per call. It returns true after releasing the lock, false when no pair
// was due, with `wakeTick` as the earliest time worth looking again, or 0 if only a notification
// can change anything. The lock is held on entry and on return.
bool MirrorEngine::Impl::RunDuePair(std::unique_lock<std::mutex>& lock, uint64_t& wakeTick) {
    const uint64_t now = MirrorSteadyMs();
    for (size_t i = 0; i < runtime.size(); ++i) {
        PairRuntime& rt = runtime[i];
        const MirrorOptions& options = effective[i];
        if (rt.status.disabled || rt.status.paused) continue;
        if (rt.status.state == PairState::Error) {
            if (now < rt.errorRetryTick) {
                Earliest(wakeTick, rt.errorRetryTick);
                continue;
            }
            // StartWatcher locks the mutex itself, so holding it here would deadlock. After a
            // success the pair is idle with a full look pending, which a later call picks up.
            lock.unlock();
            StartWatcher(i);
            lock.lock();
            return true;
        }
        if ((options.run == kRunInterval || options.run == kRunDaily) && rt.nextRunMs > 0) {
            const int64_t nowMs = MirrorNowMs();
            if (nowMs < rt.nextRunMs) {
                // The due time follows the wall clock, the sleep the steady one, so a clock change
                // must be noticed on the way. A run due in ten minutes is looked at again after
                // 60000 ms, one due in 20 seconds after 20000 ms.
                Earliest(wakeTick,
                         now + std::min<uint64_t>(static_cast<uint64_t>(rt.nextRunMs - nowMs), kScheduleLookMs));
            } else {
                rt.dirty.MakeFull();
                rt.forced = true;
                // Zero means nothing is scheduled, so one due time starts only one run.
                rt.nextRunMs = 0;
                rt.status.nextRunMs = 0;
                rt.status.dirty = true;
                Changed();
            }
        }
        if (!rt.failedPaths.empty()) {
            if (now < rt.failedRetryTick) {
                Earliest(wakeTick, rt.failedRetryTick);
            } else {
                // A full look covers the failed paths anyway, so they are added only to a list of
                // single paths.
                if (!rt.dirty.full) rt.dirty.paths.insert(rt.failedPaths.begin(), rt.failedPaths.end());
                rt.failedPaths.clear();
            }
        }
        if (rt.periodicRescan) {
            if (now < rt.nextRescanTick) {
                Earliest(wakeTick, rt.nextRescanTick);
            } else {
                rt.dirty.MakeFull();
                rt.forced = true;
                rt.nextRescanTick = now + kRescanMs;
            }
        }
        if (rt.dirty.Empty()) continue;
        const uint64_t due =
            rt.forced ? now : SettleDueTick(rt.firstChangeTick, rt.lastChangeTick, areaOptions.settleMs);
        if (now < due) {
            Earliest(wakeTick, due);
            continue;
        }
        // A run asked for by hand goes ahead on battery. Otherwise the dirty set stays as it is,
        // and the power source is looked at again after a minute.
        if (!rt.runNow && options.notOnBattery && RunsOnBattery()) {
            if (!rt.status.waitingForMains) {
                rt.status.waitingForMains = true;
                Changed();
            }
            Earliest(wakeTick, now + kMainsLookMs);
            continue;
        }
        PassInput input;
        input.index = i;
        input.dirty = std::move(rt.dirty);
        // A moved-from set is not sure to be empty. The fresh one collects the changes that arrive
        // while the pass runs.
        rt.dirty = Dirty{};
        rt.forced = false;
        rt.status.dirty = false;
        rt.status.state = PairState::Syncing;
        rt.status.currentOp.clear();
        SetControlPath(&control, L"");
        Changed();
        input.pair = pairs[i];
        input.options = options;
        input.snapshot = rt.status;
        if (rt.confirmed) {
            // Confirmed deletions are handed over once; clearing both fields keeps the
            // confirmation from applying to deletions held later.
            input.confirmed = std::move(rt.held);
            rt.held = HeldDeletions{};
        }
        rt.confirmed = false;
        rt.runNow = false;
        rt.status.waitingForMains = false;
        // The pass runs without the lock, so OnFsEvent can go on recording changes meanwhile. `rt`
        // and `options` are not used beyond this point.
        lock.unlock();
        input.resolved = ResolvePairPaths(input.pair);
        // Checked before every pass in every run mode: a target inside its
        // source would be copied into itself at each pass, and of two pairs
        // writing into one folder each would take the other's files for
        // changes and deletions.
        std::wstring overlap;
        const int rootError = RootsError(i, input.resolved, true, overlap);
        if (rootError) {
            lock.lock();
            if (state != kEngineStopped) {
                // The dirty set taken above is gone, but nothing is missed: a successful retry
                // through StartWatcher asks for a full look.
                SetRootsError(i, rootError, overlap);
                Changed();
            }
            return true;
        }
        Process(std::move(input));
        lock.lock();
        return true;
    }
    return false;
}

}  // namespace korv
