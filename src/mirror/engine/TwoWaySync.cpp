#include "mirror/engine/TwoWaySync.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"
#include "mirror/engine/MirrorVersions.h"

#include "core/FileUtil.h"

namespace korv {

namespace {

class TwoWayWalk : public MirrorWalkBase {
public:
    TwoWayWalk(const std::wstring& sourceRoot, const std::wstring& targetRoot, const MirrorOptions& options,
               const SyncStateMap& previous, MirrorControl* control, const MirrorOpSink& sink,
               MirrorScanCounters* counters, std::vector<SyncStateUpdate>* records, TwoWayBasis basis)
        : MirrorWalkBase(sourceRoot, targetRoot, options, control, sink, counters),
          m_previous(previous),
          m_records(records),
          m_basis(basis) {}

    bool RootsUsable(bool wholeTree) {
        // Only a real first pass may make the target: a dry run never does.
        // Whether it may is asked only of a target that is not inside the
        // source by another name.
        const bool mayCreate = m_previous.empty() && m_records;
        if (!FolderReachable(m_sourceRoot)) {
            m_side = L"src";
            return false;
        }
        return RootsApart(wholeTree) && FoldersReachable(m_sourceRoot, m_targetRoot, mayCreate, &m_side);
    }

    bool WalkRoots() { return FolderWalk(L"", MirrorFileInfo(m_sourceRoot), MirrorFileInfo(m_targetRoot), true, true); }

    bool DecidePath(const std::wstring& relPath) {
        MirrorEntry s;
        MirrorEntry t;
        if (!LookUpPath(relPath, s, t, nullptr)) return true;
        return Decide(relPath, s, t);
    }

private:
    const SyncStateEntry* Previous(const std::wstring& relPath) const {
        if (m_basis == TwoWayBasis::Replaced) return nullptr;
        const auto at = m_previous.find(ToLower(relPath));
        return at == m_previous.end() ? nullptr : &at->second;
    }

    void Record(const std::wstring& relPath, const MirrorEntry& e) {
        if (!m_records) return;
        m_records->push_back({ToLower(relPath), false, {e.isFolder, e.isFolder ? 0 : e.size, e.writeTime}});
    }

    void RecordRemoved(const std::wstring& relPath) {
        if (m_records) m_records->push_back({ToLower(relPath), true, {}});
    }

    bool Changed(const SyncStateEntry* p, const MirrorEntry& e) const {
        return !p || p->isFolder || p->size != e.size || m_options.TimesDiffer(p->writeTime, e.writeTime);
    }

    // An older file than the one recorded in its place: restored from an old
    // copy, say, which must not replace what the other side holds unseen.
    bool WentBack(const SyncStateEntry* p, const MirrorEntry& e) const {
        return p && !p->isFolder && e.writeTime < p->writeTime && m_options.TimesDiffer(p->writeTime, e.writeTime);
    }

    // `s` and `t` are the folder's own entries, which an op for an unlistable
    // folder carries.
    bool FolderWalk(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t, bool sourceExists,
                    bool targetExists) {
        SetControlPath(m_control, relPath);
        MirrorListing sources;
        MirrorListing targets;
        if (sourceExists && !ListFolder(m_sourceRoot, relPath, sources, s, t)) return !m_aborted;
        if (targetExists && !ListFolder(m_targetRoot, relPath, targets, s, t)) return !m_aborted;
        for (const auto& [key, named] : sources) {
            const auto match = targets.find(key);
            const MirrorEntry missing;
            if (!Decide(JoinMirrorPath(relPath, named.first), named.second,
                        match == targets.end() ? missing : match->second.second)) {
                return false;
            }
        }
        for (const auto& [key, named] : targets) {
            if (sources.count(key)) continue;
            if (!Decide(JoinMirrorPath(relPath, named.first), MirrorEntry{}, named.second)) return false;
        }
        return true;
    }

    // A copy of the file of one side (`fromSource` tells which) over or
    // beside the other; the copied entry is recorded once the copy was made.
    // A file that changed on the receiving side since the walk saw it is no
    // longer overwritten as planned: both versions are settled as a conflict.
    bool CopyOp(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t, bool fromSource,
                MirrorOpKind kind, bool settles) {
        const MirrorEntry& e = fromSource ? s : t;
        MirrorOp op = MakeOp(kind, relPath, false, e.size, s, t);
        op.toSource = !fromSource;
        op.keepOldVersion = settles;
        op.conflict = settles;
        if (!Send(op)) return false;
        if (op.destinationChanged && !op.conflict) return SettleChangedMeanwhile(relPath);
        if (op.recordInState) Record(relPath, e);
        return true;
    }

    bool SettleChangedMeanwhile(const std::wstring& relPath) {
        const MirrorEntry s = MirrorFileInfo(JoinMirrorPath(m_sourceRoot, relPath));
        const MirrorEntry t = MirrorFileInfo(JoinMirrorPath(m_targetRoot, relPath));
        // Anything but two files is left to the next pass, which sees the path
        // unrecorded.
        if (!s.exists || !t.exists || s.isFolder || t.isFolder || s.isReparse || t.isReparse) return true;
        if (s.size == t.size && !m_options.TimesDiffer(s.writeTime, t.writeTime)) {
            Record(relPath, s);
            return true;
        }
        return Conflict(relPath, s, t);
    }

    // `e` is gone from the other side: deleted on its own side too, unless
    // the other root itself is gone.
    bool DeleteOp(const std::wstring& relPath, const MirrorEntry& e, bool inSource) {
        if (!RootIsFolder(inSource ? m_targetRoot : m_sourceRoot)) {
            m_side = inSource ? L"dst" : L"src";
            m_aborted = true;
            return false;
        }
        const MirrorEntry none;
        MirrorOp op = MakeOp(MirrorOpKind::Delete, relPath, e.isFolder, e.isFolder ? 0 : e.size, inSource ? e : none,
                             inSource ? none : e);
        op.toSource = inSource;
        op.onlyIfEmpty = e.isFolder;
        return Send(op);
    }

    bool OneSide(const std::wstring& relPath, const MirrorEntry& e, bool inSource, const SyncStateEntry* p) {
        // Whether the other side lost the entry or never had it, only a state
        // of these very folders tells: unconfirmed, it is copied back.
        if (m_basis != TwoWayBasis::Recorded) p = nullptr;
        const MirrorEntry none;
        const MirrorEntry& s = inSource ? e : none;
        const MirrorEntry& t = inSource ? none : e;
        if (!e.isFolder) {
            if (Changed(p, e)) return CopyOp(relPath, s, t, inSource, MirrorOpKind::New, false);
            return DeleteOp(relPath, e, inSource);
        }
        if (!p || !p->isFolder) {
            MirrorOp op = MakeOp(MirrorOpKind::New, relPath, true, 0, s, t);
            op.toSource = !inSource;
            if (!Send(op)) return false;
            if (op.recordInState) Record(relPath, e);
            return FolderWalk(relPath, s, t, inSource, !inSource);
        }
        // The folder was there at the last pass: its unchanged children go,
        // changed and new ones are copied back, and it goes when empty then.
        if (!FolderWalk(relPath, s, t, inSource, !inSource)) return false;
        return DeleteOp(relPath, e, inSource);
    }

    // The loser's version is first kept as a conflict copy beside the
    // winner's file, which the next pass carries over; without that copy the
    // winner must not overwrite it.
    bool KeepBothThenCopy(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t, bool targetWins) {
        MirrorOp copy = MakeOp(MirrorOpKind::New, relPath, false, targetWins ? s.size : t.size, s, t);
        copy.toSource = !targetWins;
        copy.conflict = true;
        copy.conflictName = MakeConflictCopyName(targetWins ? m_targetRoot : m_sourceRoot, relPath);
        if (!Send(copy)) return false;
        if (!copy.recordInState) return true;
        return CopyOp(relPath, s, t, !targetWins, MirrorOpKind::Changed, true);
    }

    bool TargetIsNewer(const MirrorEntry& s, const MirrorEntry& t) const {
        return m_options.TimesDiffer(s.writeTime, t.writeTime) && t.writeTime >= s.writeTime;
    }

    // Both versions kept: the newer file wins, the source where the times do
    // not differ.
    bool KeepBoth(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t) {
        return KeepBothThenCopy(relPath, s, t, TargetIsNewer(s, t));
    }

    bool Conflict(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t) {
        if (m_basis == TwoWayBasis::Replaced) return KeepBoth(relPath, s, t);
        if (m_options.conflict == kConflictNewer && TargetIsNewer(s, t))
            return CopyOp(relPath, s, t, false, MirrorOpKind::Changed, true);
        // The target's version is kept beside the source's first.
        if (m_options.conflict == kConflictBoth) return KeepBothThenCopy(relPath, s, t, false);
        return CopyOp(relPath, s, t, true, MirrorOpKind::Changed, true);
    }

    bool Decide(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t) {
        if (!Poll()) return false;
        if (SkipAndCount(relPath, s, t)) return true;
        if (HasIssue(s) || HasIssue(t))
            return SendNew(MirrorOpKind::Unsyncable, relPath, s.isFolder || t.isFolder, 0, s, t);
        if (!AliasFree(relPath, s, t)) return false;
        if (!s.exists && !t.exists) {
            RecordRemoved(relPath);
            return true;
        }
        if ((s.exists && s.isReparse) || (t.exists && t.isReparse)) return true;
        const SyncStateEntry* p = Previous(relPath);
        if (!t.exists) return OneSide(relPath, s, true, p);
        if (!s.exists) return OneSide(relPath, t, false, p);
        if (s.isFolder != t.isFolder) return SendNew(MirrorOpKind::KindClash, relPath, s.isFolder, 0, s, t);
        if (s.isFolder) {
            Record(relPath, s);
            return FolderWalk(relPath, s, t, true, true);
        }
        if (s.size == t.size && !m_options.TimesDiffer(s.writeTime, t.writeTime)) {
            Record(relPath, s);
            return true;
        }
        if (WentBack(p, s) || WentBack(p, t)) return KeepBoth(relPath, s, t);
        const bool sourceChanged = Changed(p, s);
        const bool targetChanged = Changed(p, t);
        if (sourceChanged && !targetChanged) return CopyOp(relPath, s, t, true, MirrorOpKind::Changed, false);
        if (targetChanged && !sourceChanged) return CopyOp(relPath, s, t, false, MirrorOpKind::Changed, false);
        return Conflict(relPath, s, t);
    }

    const SyncStateMap& m_previous;
    std::vector<SyncStateUpdate>* m_records;
    const TwoWayBasis m_basis;
};

}  // namespace

TwoWayBasis TwoWayBasisOf(const SyncStateMap& state, const SyncRoots& recorded,
                          const std::optional<FolderIdentity>& source, const std::optional<FolderIdentity>& target) {
    if (state.empty()) return TwoWayBasis::Recorded;
    const bool sourceOther = recorded.source && source && !(*recorded.source == *source);
    const bool targetOther = recorded.target && target && !(*recorded.target == *target);
    if (sourceOther || targetOther) return TwoWayBasis::Replaced;
    if (!recorded.source || !recorded.target || !source || !target) return TwoWayBasis::Unconfirmed;
    return TwoWayBasis::Recorded;
}

bool TwoWaySync(const std::wstring& sourceRoot, const std::wstring& targetRoot, const std::wstring& subPath,
                const MirrorOptions& options, const SyncStateMap& previous, MirrorControl* control,
                const MirrorOpSink& sink, std::wstring* side, MirrorScanCounters* counters,
                std::vector<SyncStateUpdate>* records, TwoWayBasis basis) {
    TwoWayWalk walk(sourceRoot, targetRoot, options, previous, control, sink, counters, records, basis);
    return RunWalk(walk, subPath, side);
}

bool TwoWaySyncPaths(const std::wstring& sourceRoot, const std::wstring& targetRoot,
                     const std::vector<std::wstring>& relPaths, const MirrorOptions& options,
                     const SyncStateMap& previous, MirrorControl* control, const MirrorOpSink& sink, std::wstring* side,
                     std::vector<SyncStateUpdate>* records, TwoWayBasis basis) {
    TwoWayWalk walk(sourceRoot, targetRoot, options, previous, control, sink, nullptr, records, basis);
    return RunWalkOverPaths(walk, relPaths, side);
}

}  // namespace korv
