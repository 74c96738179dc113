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
               MirrorScanCounters* counters, std::vector<SyncStateUpdate>* records)
        : MirrorWalkBase(sourceRoot, targetRoot, options, control, sink, counters),
          m_previous(previous),
          m_records(records) {}

    bool RootsUsable() {
        // Only a real first pass may make the target: a dry run never does.
        const bool mayCreate = m_previous.empty() && m_records;
        return FoldersReachable(m_sourceRoot, m_targetRoot, mayCreate, &m_side);
    }

    bool WalkRoots() {
        m_s = MirrorFileInfo(m_sourceRoot);
        m_t = MirrorFileInfo(m_targetRoot);
        return FolderWalk(L"", true, true);
    }

    bool DecidePath(const std::wstring& relPath) {
        MirrorEntry s;
        MirrorEntry t;
        if (!LookUpPath(relPath, s, t, nullptr)) return true;
        return Decide(relPath, s, t);
    }

private:
    const SyncStateEntry* Previous(const std::wstring& relPath) const {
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

    bool FolderWalk(const std::wstring& relPath, bool sourceExists, bool targetExists) {
        SetControlPath(m_control, relPath);
        const MirrorEntry s = m_s;
        const MirrorEntry t = m_t;
        MirrorListing sources;
        MirrorListing targets;
        if (sourceExists && !ListFolder(m_sourceRoot, relPath, sources)) return !m_aborted;
        m_s = s;
        m_t = t;
        if (targetExists && !ListFolder(m_targetRoot, relPath, targets)) return !m_aborted;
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

    // A copy from the side of `e`; `e` is recorded once the copy was made.
    bool CopyOp(const std::wstring& relPath, const MirrorEntry& e, bool toSource, MirrorOpKind kind, bool settles) {
        MirrorOp op = MakeOp(kind, relPath, false, e.size);
        op.toSource = toSource;
        op.keepOldVersion = settles;
        op.conflict = settles;
        if (!Send(op)) return false;
        if (op.recordInState) Record(relPath, e);
        return true;
    }

    // `e` is gone from the other side: deleted on its own side too, unless
    // the other root itself is gone.
    bool DeleteOp(const std::wstring& relPath, const MirrorEntry& e, bool inSource) {
        if (!RootIsFolder(inSource ? m_targetRoot : m_sourceRoot)) {
            m_side = inSource ? L"dst" : L"src";
            m_aborted = true;
            return false;
        }
        MirrorOp op = MakeOp(MirrorOpKind::Delete, relPath, e.isFolder, e.isFolder ? 0 : e.size);
        op.toSource = inSource;
        op.onlyIfEmpty = e.isFolder;
        return Send(op);
    }

    bool OneSide(const std::wstring& relPath, const MirrorEntry& e, bool inSource, const SyncStateEntry* p) {
        if (!e.isFolder) {
            if (Changed(p, e)) return CopyOp(relPath, e, !inSource, MirrorOpKind::New, false);
            return DeleteOp(relPath, e, inSource);
        }
        if (!p || !p->isFolder) {
            MirrorOp op = MakeOp(MirrorOpKind::New, relPath, true, 0);
            op.toSource = !inSource;
            if (!Send(op)) return false;
            if (op.recordInState) Record(relPath, e);
            return FolderWalk(relPath, inSource, !inSource);
        }
        // The folder was there at the last pass: its unchanged children go,
        // changed and new ones are copied back, and it goes when empty then.
        if (!FolderWalk(relPath, inSource, !inSource)) return false;
        m_s = inSource ? e : MirrorEntry{};
        m_t = inSource ? MirrorEntry{} : e;
        return DeleteOp(relPath, e, inSource);
    }

    bool Conflict(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t) {
        if (m_options.conflict == kConflictNewer && m_options.TimesDiffer(s.writeTime, t.writeTime) &&
            t.writeTime >= s.writeTime) {
            return CopyOp(relPath, t, true, MirrorOpKind::Changed, true);
        }
        if (m_options.conflict == kConflictBoth) {
            // The target's version is kept beside the source's first; without
            // that copy the source must not overwrite it.
            MirrorOp copy = MakeOp(MirrorOpKind::New, relPath, false, t.size);
            copy.toSource = true;
            copy.conflict = true;
            copy.conflictName = MakeConflictCopyName(m_sourceRoot, relPath);
            if (!Send(copy)) return false;
            if (!copy.recordInState) return true;
        }
        return CopyOp(relPath, s, false, MirrorOpKind::Changed, true);
    }

    bool Decide(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t) {
        if (!Poll()) return false;
        if (SkipAndCount(relPath, s, t)) return true;
        m_s = s;
        m_t = t;
        if (HasIssue(s) || HasIssue(t)) return SendNew(MirrorOpKind::Unsyncable, relPath, s.isFolder || t.isFolder, 0);
        if (!s.exists && !t.exists) {
            RecordRemoved(relPath);
            return true;
        }
        if ((s.exists && s.isReparse) || (t.exists && t.isReparse)) return true;
        const SyncStateEntry* p = Previous(relPath);
        if (!t.exists) return OneSide(relPath, s, true, p);
        if (!s.exists) return OneSide(relPath, t, false, p);
        if (s.isFolder != t.isFolder) return SendNew(MirrorOpKind::KindClash, relPath, s.isFolder, 0);
        if (s.isFolder) {
            Record(relPath, s);
            return FolderWalk(relPath, true, true);
        }
        if (s.size == t.size && !m_options.TimesDiffer(s.writeTime, t.writeTime)) {
            Record(relPath, s);
            return true;
        }
        const bool sourceChanged = Changed(p, s);
        const bool targetChanged = Changed(p, t);
        if (sourceChanged && !targetChanged) return CopyOp(relPath, s, false, MirrorOpKind::Changed, false);
        if (targetChanged && !sourceChanged) return CopyOp(relPath, t, true, MirrorOpKind::Changed, false);
        return Conflict(relPath, s, t);
    }

    const SyncStateMap& m_previous;
    std::vector<SyncStateUpdate>* m_records;
};

}  // namespace

bool TwoWaySync(const std::wstring& sourceRoot, const std::wstring& targetRoot, const std::wstring& subPath,
                const MirrorOptions& options, const SyncStateMap& previous, MirrorControl* control,
                const MirrorOpSink& sink, std::wstring* side, MirrorScanCounters* counters,
                std::vector<SyncStateUpdate>* records) {
    TwoWayWalk walk(sourceRoot, targetRoot, options, previous, control, sink, counters, records);
    return RunWalk(walk, subPath, side);
}

bool TwoWaySyncPaths(const std::wstring& sourceRoot, const std::wstring& targetRoot,
                     const std::vector<std::wstring>& relPaths, const MirrorOptions& options,
                     const SyncStateMap& previous, MirrorControl* control, const MirrorOpSink& sink, std::wstring* side,
                     std::vector<SyncStateUpdate>* records) {
    TwoWayWalk walk(sourceRoot, targetRoot, options, previous, control, sink, nullptr, records);
    return RunWalkOverPaths(walk, relPaths, side);
}

}  // namespace korv
