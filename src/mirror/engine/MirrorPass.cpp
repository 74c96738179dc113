// One synchronisation pass of one pair on the worker thread.
#include "mirror/engine/MirrorEngineImpl.h"

#include "mirror/engine/FolderIdentity.h"
#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorFileOps.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorGuard.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"
#include "mirror/engine/MirrorSchedule.h"
#include "mirror/engine/MirrorSystem.h"
#include "mirror/engine/MirrorVersions.h"
#include "mirror/engine/OneWaySync.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/engine/TwoWaySync.h"

#include "core/FileUtil.h"
#include "core/Log.h"

namespace korv {

namespace {

constexpr size_t kMaxDeferredDeletions = 200000;
constexpr size_t kMaxFailedPaths = 200;
constexpr size_t kRootCheckEvery = 50;
constexpr uint64_t kPruneEveryMs = 3600000;
constexpr uint64_t kErrorNoteEveryMs = 600000;

// The working state of one pass.
class Pass {
public:
    Pass(MirrorEngine::Impl& engine, MirrorEngine::Impl::PassInput& input)
        : m_engine(engine),
          m_in(input),
          m_options(input.options),
          m_twoWay(input.options.mode == kMirrorModeTwoWay),
          m_src(input.resolved.src),
          m_dst(input.resolved.dst) {}

    void Run();

private:
    PairRuntime& Rt() { return m_engine.runtime[m_in.index]; }
    // The status while the pass runs: the totals of the passes before plus
    // this one's. Under the lock.
    void PublishTotals();
    bool ApplyOp(MirrorOp& op);
    // An op not carried out because the disk is no longer as planned: an
    // error of the pass, and its path tried again.
    void RecordFailure(MirrorOp& op, uint32_t code);
    bool CopyStillAsPlanned(MirrorOp& op);
    bool Sink(MirrorOp& op);
    // How far the two-way state is of the folders walked now; a state of
    // other folders makes the pass a full one.
    void WeighState();
    bool Walk();
    bool RunDeletions();
    // What copies cut short left behind, found by a full walk on the sides
    // this pair writes into.
    void RemoveLeftoverPartials();
    void SaveState(bool merge);
    void Prune();
    // The error of a root at fault: 161 for roots found nested on the way,
    // 267 for the target, 3 for the source.
    int RootErrorCode() const;
    void LogRun(bool failedRoot);
    void FinishStatus(bool failedRoot, MirrorNote& note, MirrorEngine::NoteCallback& callback);

    MirrorEngine::Impl& m_engine;
    MirrorEngine::Impl::PassInput& m_in;
    const MirrorOptions& m_options;
    const bool m_twoWay;
    const std::wstring& m_src;
    const std::wstring& m_dst;
    MirrorRunStats m_stats;
    int64_t m_startMs = 0;
    std::vector<MirrorOp> m_deferred;
    uint64_t m_affected = 0;
    uint64_t m_deferredFiles = 0;  // of the deletions kept
    bool m_capReached = false;
    bool m_confirmedRun = false;  // the user's confirmation let the deletions run
    HeldDeletions m_held;
    MirrorScanCounters m_seen;
    std::wstring m_side;
    std::vector<SyncStateUpdate> m_records;
    std::set<std::wstring> m_failed;
    bool m_ok = false;
    HoldReason m_hold = HoldReason::None;
    TwoWayBasis m_basis = TwoWayBasis::Recorded;
    SyncRoots m_roots;  // the identities of the roots as the pass began
};

void Pass::PublishTotals() {
    PairStatus& s = Rt().status;
    const PairStatus& base = m_in.snapshot;
    s.copied = base.copied + m_stats.copied;
    s.deleted = base.deleted + m_stats.deleted;
    s.errors = base.errors + m_stats.errors;
    s.skipped = base.skipped + m_stats.skipped;
    s.bytes = base.bytes + m_stats.bytes;
    if (!m_stats.firstErrorPath.empty()) {
        s.errorPath = m_stats.firstErrorPath;
        s.errorCode = static_cast<int32_t>(m_stats.firstErrorCode);
    }
    m_engine.Changed();
}

bool Pass::ApplyOp(MirrorOp& op) {
    {
        std::lock_guard<std::mutex> lock(m_engine.mutex);
        Rt().status.state = PairState::Applying;
        if (!op.isFolder) Rt().status.currentOp = op.relPath;
    }
    const int errorsBefore = m_stats.errors;
    const int deletedBefore = m_stats.deleted;
    const bool goOn = ExecuteMirrorOp(m_src, m_dst, op, m_options, &m_engine.control, m_stats);
    if (m_stats.errors > errorsBefore && m_failed.size() < kMaxFailedPaths) m_failed.insert(op.relPath);
    // A deletion carried out leaves the two-way state too: a pass over changed
    // paths would otherwise keep the entry, and delete the file again when it
    // comes back with the same size and time.
    if (m_twoWay && op.kind == MirrorOpKind::Delete) {
        const std::wstring key = ToLower(op.relPath);
        if (m_stats.deleted > deletedBefore && m_stats.errors == errorsBefore) {
            m_records.push_back({key, true, {}});
        } else if (const auto at = Rt().state.find(key);
                   at != Rt().state.end() &&
                   MirrorFileInfo(JoinMirrorPath(op.toSource ? m_src : m_dst, op.relPath)).exists) {
            // Not deleted yet (a locked file, a folder that kept an entry): it
            // stays in the state as it was, so that the next pass deletes it
            // again instead of taking it for new and copying it back.
            m_records.push_back({key, false, at->second});
        }
    }
    std::lock_guard<std::mutex> lock(m_engine.mutex);
    PublishTotals();
    return goOn;
}

void Pass::RecordFailure(MirrorOp& op, uint32_t code) {
    RecordMirrorError(op, m_stats, code);
    if (m_failed.size() < kMaxFailedPaths) m_failed.insert(op.relPath);
    std::lock_guard<std::mutex> lock(m_engine.mutex);
    PublishTotals();
}

bool Pass::CopyStillAsPlanned(MirrorOp& op) {
    uint32_t code = 0;
    bool replacedChanged = false;
    if (EntryStillAsPlanned(m_src, m_dst, op, code, &replacedChanged)) return true;
    // A file edited on the receiving side meanwhile: a two-way walk settles
    // both versions as a conflict; anywhere else the edit stays, and the path
    // is counted and tried again.
    if (m_twoWay && replacedChanged && !op.conflict) {
        const MirrorEntry now = MirrorFileInfo(JoinMirrorPath(op.toSource ? m_src : m_dst, op.relPath));
        if (now.exists && !now.isFolder) {
            op.destinationChanged = true;
            op.recordInState = false;
            return false;
        }
    }
    RecordFailure(op, code);
    return false;
}

bool Pass::Sink(MirrorOp& op) {
    if (op.kind == MirrorOpKind::Delete && m_options.deleteExtra) {
        m_affected += op.fileCount;
        if (m_deferred.size() >= kMaxDeferredDeletions) {
            m_capReached = true;
        } else {
            m_deferred.push_back(op);
            m_deferredFiles += op.fileCount;
        }
        return !m_engine.control.stop;
    }
    // A folder's listing is used while the files before it copy, minutes
    // maybe: what a copy replaces or copies is looked at again right before.
    if (IsFileCopy(op) && !CopyStillAsPlanned(op)) return !m_engine.control.stop;
    return ApplyOp(op);
}

void Pass::WeighState() {
    PairRuntime& rt = Rt();
    m_roots = {IdentityOf(m_src), IdentityOf(m_dst)};
    m_basis = TwoWayBasisOf(rt.state, rt.stateRoots, m_roots.source, m_roots.target);
    if (m_basis == TwoWayBasis::Replaced) {
        // The state says nothing of these folders: every path is decided anew.
        m_in.dirty.MakeFull();
        if (!rt.replacedLogged)
            Log::Write(Log::kWarn,
                       L"Spiegel: Ordner ist nicht mehr der zuletzt abgeglichene, Abgleich wie beim ersten "
                       L"Mal (nichts wird gelöscht): " +
                           m_src + L" <-> " + m_dst);
        rt.replacedLogged = true;
    } else if (m_basis == TwoWayBasis::Unconfirmed && !rt.unconfirmedLogged) {
        rt.unconfirmedLogged = true;
        Log::Write(Log::kInfo, L"Spiegel: Ordner des letzten Abgleichs nicht bestätigt, es wird nichts gelöscht: " +
                                   m_src + L" <-> " + m_dst);
    }
}

void Pass::RemoveLeftoverPartials() {
    auto remove = [](const std::wstring& root, const std::vector<std::wstring>& relPaths) {
        for (const std::wstring& relPath : relPaths) {
            const std::wstring path = JoinMirrorPath(root, relPath);
            RemovePartialCopy(path);
            if (!MirrorFileInfo(path).exists) Log::Write(Log::kInfo, L"Spiegel: Teilkopie entfernt: " + path);
        }
    };
    remove(m_dst, m_seen.targetPartials);
    // A one-way pair never writes into its source: what lies there is another's.
    if (m_twoWay) remove(m_src, m_seen.sourcePartials);
}

bool Pass::Walk() {
    const MirrorOpSink sink = [this](MirrorOp& op) { return Sink(op); };
    MirrorControl* control = &m_engine.control;
    if (m_in.dirty.full) {
        if (m_twoWay)
            return TwoWaySync(m_src, m_dst, L"", m_options, Rt().state, control, sink, &m_side, &m_seen, &m_records,
                              m_basis);
        return OneWaySync(m_src, m_dst, L"", m_options, control, sink, &m_side, &m_seen);
    }
    const std::vector<std::wstring> paths(m_in.dirty.paths.begin(), m_in.dirty.paths.end());
    if (m_twoWay)
        return TwoWaySyncPaths(m_src, m_dst, paths, m_options, Rt().state, control, sink, &m_side, &m_records, m_basis);
    return OneWaySyncPaths(m_src, m_dst, paths, m_options, control, sink, &m_side);
}

bool Pass::RunDeletions() {
    for (size_t i = 0; i < m_deferred.size(); ++i) {
        if (i % kRootCheckEvery == 0) {
            if (!FolderReachable(m_src)) {
                m_side = L"src";
                return false;
            }
            if (m_twoWay && !FolderReachable(m_dst)) {
                m_side = L"dst";
                return false;
            }
        }
        MirrorOp& op = m_deferred[i];
        // The walk may have been long: an entry changed since is not deleted.
        uint32_t code = 0;
        if (!EntryStillAsPlanned(m_src, m_dst, op, code)) {
            RecordFailure(op, code);
            continue;
        }
        if (!ApplyOp(op)) return false;
    }
    return true;
}

void Pass::SaveState(bool merge) {
    PairRuntime& rt = Rt();
    if (merge) {
        MergeSyncState(rt.state, m_records, m_in.dirty.full);
        // The folders now, which a first pass may have made; a root that is
        // another folder than at the start of the pass is left unknown.
        SyncRoots now{IdentityOf(m_src), IdentityOf(m_dst)};
        if (m_roots.source && now.source && !(*m_roots.source == *now.source)) now.source.reset();
        if (m_roots.target && now.target && !(*m_roots.target == *now.target)) now.target.reset();
        rt.stateRoots = now;
        rt.replacedLogged = false;
    }
    if (!merge && !rt.stateUnsaved) return;
    const std::wstring path = PairStateFile(m_options.stateFolder, m_in.pair, L".sync");
    if (WriteSyncState(path, rt.state, rt.stateRoots)) {
        rt.stateUnsaved = false;
        return;
    }
    // The map in memory stays the truth; the file is written again after the next pass.
    rt.stateUnsaved = true;
    Log::Write(Log::kError,
               L"Spiegel: Zustand nicht gespeichert: " + path + L" (Fehler " + std::to_wstring(GetLastError()) + L")");
}

void Pass::Prune() {
    PairRuntime& rt = Rt();
    const uint64_t now = MirrorSteadyMs();
    if (rt.prunedOnce && now - rt.lastPruneTick < kPruneEveryMs) return;
    rt.prunedOnce = true;
    rt.lastPruneTick = now;
    PruneVersionsFolder(m_dst, m_options, &m_engine.control);
    if (m_twoWay) PruneVersionsFolder(m_src, m_options, &m_engine.control);
}

int Pass::RootErrorCode() const {
    if (m_side == kNestedSide) return ERROR_BAD_PATHNAME;
    return m_side == L"dst" ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND;
}

void Pass::LogRun(bool failedRoot) {
    const int changes = m_stats.copied + m_stats.deleted + m_stats.errors + m_stats.renamed + m_stats.versioned;
    const bool held = m_hold != HoldReason::None;
    const bool scheduledFull = m_in.dirty.full && m_options.run != kRunContinuous;
    if (!(changes > 0 || held || failedRoot || (m_ok && (!m_in.snapshot.hasRun || scheduledFull)))) return;
    MirrorRunRecord r;
    r.startMs = m_startMs;
    r.endMs = MirrorNowMs();
    r.mode = m_options.mode;
    r.fullRescan = m_in.dirty.full;
    r.failed = !m_ok;
    r.held = held;
    r.copied = m_stats.copied;
    r.deleted = m_stats.deleted;
    r.skipped = m_stats.skipped;
    r.errors = m_stats.errors;
    r.renamed = m_stats.renamed;
    r.versioned = m_stats.versioned;
    r.retries = m_stats.retries;
    r.bytes = m_stats.bytes;
    r.heldCount = held ? m_affected : 0;
    r.errorList = m_stats.errorList;
    if (failedRoot && r.errorList.empty()) r.errorList.emplace_back(RootErrorCode(), L"");
    if (!AppendRunLog(m_options.stateFolder, m_in.pair, r, kRunLogKeep))
        Log::Write(Log::kWarn, L"Spiegel: Laufprotokoll nicht geschrieben: " +
                                   PairStateFile(m_options.stateFolder, m_in.pair, L".log"));
}

void Pass::FinishStatus(bool failedRoot, MirrorNote& note, MirrorEngine::NoteCallback& callback) {
    std::lock_guard<std::mutex> lock(m_engine.mutex);
    PairRuntime& rt = Rt();
    PairStatus& s = rt.status;
    s.currentOp.clear();
    m_engine.Changed();
    if (m_engine.state == kEngineStopped) {
        s.state = PairState::Idle;
        return;
    }
    if (rt.watcherError) {
        m_engine.SetPairError(m_in.index, rt.watcherError);
        return;
    }
    if (m_hold != HoldReason::None) {
        // A confirmation given while this pass ran was for the hold shown
        // then: the pass it starts is weighed against that, not this one.
        if (!rt.confirmed) {
            if (!s.deletionsHeld) {
                note.deletionsHeld = true;
                note.heldCount = m_affected;
            }
            s.deletionsHeld = true;
            s.holdReason = m_hold;
            s.heldCount = m_affected;
            rt.held = std::move(m_held);
        }
    } else if (m_ok && m_in.dirty.full) {
        // Nothing is held any more, so nothing is left to confirm.
        s.deletionsHeld = false;
        s.holdReason = HoldReason::None;
        s.heldCount = 0;
        rt.held = HeldDeletions{};
        rt.confirmed = false;
    }
    if (m_confirmedRun && m_capReached) {
        // The rest of what was confirmed follows in the next pass, no more.
        HeldDeletions rest;
        rest.reason = m_in.confirmed->reason;
        rest.files = m_in.confirmed->files > m_deferredFiles ? m_in.confirmed->files - m_deferredFiles : 0;
        rt.held = std::move(rest);
        rt.confirmed = true;
        rt.dirty.MakeFull();
        rt.forced = true;
    }
    if (failedRoot) {
        m_engine.SetPairError(m_in.index, RootErrorCode());
        return;
    }
    s.state = PairState::Idle;
    const uint64_t tick = MirrorSteadyMs();
    if (m_ok) {
        if (!s.hasRun) note.firstRunDone = true;
        s.hasRun = true;
        const int64_t now = MirrorNowMs();
        s.lastRunEndMs = static_cast<uint64_t>(now);
        if (m_stats.errors == 0) {
            s.errorPath.clear();
            s.errorCode = 0;
        }
        if (m_in.dirty.full && (m_options.run == kRunInterval || m_options.run == kRunDaily)) {
            rt.nextRunMs = NextDueTime(m_options, now, now);
            s.nextRunMs = static_cast<uint64_t>(rt.nextRunMs);
        }
    }
    if (m_stats.errors > 0 && (!rt.errorNoteSent || tick - rt.lastErrorNoteTick > kErrorNoteEveryMs)) {
        rt.errorNoteSent = true;
        rt.lastErrorNoteTick = tick;
        note.errorCount = m_stats.errors;
        note.lastError = static_cast<int32_t>(m_stats.firstErrorCode);
        note.errorPath = m_stats.firstErrorPath;
    }
    if (!m_failed.empty() && !rt.dirty.full) {
        rt.failedPaths.insert(m_failed.begin(), m_failed.end());
        rt.failedRetryTick = tick + 300000;
    } else if (m_in.dirty.full && m_ok && m_stats.errors == 0) {
        rt.failedPaths.clear();
    }
    ++m_engine.runCounter;
    callback = m_engine.noteCallback;
}

void Pass::Run() {
    const bool wantBackground = m_options.speed != kSpeedFull;
    if (wantBackground != m_engine.background) {
        SetBackgroundMode(wantBackground);
        m_engine.background = wantBackground;
    }
    m_startMs = MirrorNowMs();
    PairRuntime& rt = Rt();
    if (m_twoWay && !rt.stateLoaded) {
        ReadSyncState(PairStateFile(m_options.stateFolder, m_in.pair, L".sync"), rt.state, &rt.stateRoots);
        rt.stateLoaded = true;
    }
    if (m_twoWay) WeighState();
    m_ok = Walk();
    if (m_in.dirty.full && !m_engine.control.stop) RemoveLeftoverPartials();
    if (m_ok && (m_affected > 0 || m_capReached)) {
        DeletionPlan plan;
        plan.files = m_affected;
        plan.capReached = m_capReached;
        plan.fullRescan = m_in.dirty.full;
        plan.seen = m_seen;
        plan.twoWay = m_twoWay;
        // A confirmation lets through what was held when it was given, not
        // what came since: more, or other, deletions are weighed anew.
        m_confirmedRun = m_in.confirmed && ConfirmationCovers(*m_in.confirmed, plan, m_deferred);
        if (!m_confirmedRun) m_hold = DecideDeletionHold(plan, m_options);
        if (m_hold == HoldReason::None) {
            m_ok = RunDeletions();
        } else {
            m_held = HeldFrom(m_hold, plan, m_deferred);
        }
    }
    const bool failedRoot = !m_ok && !m_side.empty() && !m_engine.control.stop;
    // With held deletions the state stays, so that the next pass sees them again.
    if (m_twoWay) SaveState(m_ok && m_hold == HoldReason::None);
    if (m_ok && m_in.dirty.full && (m_options.deleteMode == kDeleteVersions || m_twoWay) &&
        (m_options.keepDays > 0 || m_options.keepCount > 0)) {
        Prune();
    }
    if (m_ok && m_in.dirty.full && (m_options.run == kRunInterval || m_options.run == kRunDaily))
        WriteRunMarker(m_options.stateFolder, m_in.pair, MirrorNowMs());
    LogRun(failedRoot);
    MirrorNote note;
    note.pairIndex = m_in.index;
    MirrorEngine::NoteCallback callback;
    FinishStatus(failedRoot, note, callback);
    if (!callback || !(note.firstRunDone || note.errorCount || note.deletionsHeld)) return;
    try {
        callback(note);
    } catch (...) {
        // The owner's trouble never reaches the worker.
    }
}

}  // namespace

void MirrorEngine::Impl::Process(PassInput input) {
    Pass pass(*this, input);
    pass.Run();
}

}  // namespace korv
