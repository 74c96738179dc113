/*
 * Plans the ops that bring a target tree in line with its source. The roots are checked first;
 * then a full walk starts in FolderWalk and a single path in DecidePath, and both lead to Decide,
 * which settles one entry. Decide goes back into FolderWalk for source folders and hands entries
 * found only in the target to TargetOnly. Ops leave in the order they must run: a new folder
 * before its contents, a case rename before the entry under it, and the contents of a filtered
 * folder before the folder itself.
 */
#include "mirror/engine/OneWaySync.h"

#include "mirror/engine/MirrorDelete.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorHash.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"

#include "core/FileUtil.h"
#include "core/PortablePath.h"

namespace korv {

namespace {

constexpr uint64_t kFolderCountLimit = 1000000;

std::wstring LastComponent(const std::wstring& relPath) {
    const size_t sep = relPath.rfind(L'\\');
    return sep == std::wstring::npos ? relPath : relPath.substr(sep + 1);
}

// In the walking methods false unwinds the whole recursion, while true means go on with the next
// entry, also when this one was left alone or reported as Unsyncable.
class OneWayWalk : public MirrorWalkBase {
public:
    using MirrorWalkBase::MirrorWalkBase;

    // The checks at the start of a walk; false with the side at fault.
    bool RootsUsable(bool wholeTree) {
        if (!FolderReachable(m_sourceRoot)) return Refuse(L"src");
        const MirrorEntry t = MirrorFileInfo(m_targetRoot);
        // A target root that does not exist yet is accepted, and the walk then plans everything as
        // new. A failed lookup is refused, since it does not show that the root is missing.
        if (!IsFullFolderPath(m_targetRoot) || t.failed || (t.exists && !t.isFolder)) return Refuse(L"dst");
        return RootsApart(wholeTree);
    }

    bool WalkRoots() {
        const MirrorEntry t = MirrorFileInfo(m_targetRoot);
        // The roots skip Decide, so neither the filters nor a New op apply to them.
        return FolderWalk(L"", MirrorFileInfo(m_sourceRoot), t, t.exists);
    }

    bool DecidePath(const std::wstring& relPath) {
        MirrorEntry s;
        MirrorEntry t;
        std::wstring targetSpelling;
        // True covers both a path to be left alone and an aborted walk; Finish tells them apart by
        // m_aborted.
        if (!LookUpPath(relPath, s, t, &targetSpelling)) return true;
        if (s.exists && t.exists && !targetSpelling.empty() && !HasIssue(s) && !HasIssue(t)) {
            // Only the last component is compared with the spelling on the target, so a parent
            // folder that differs in letter case gets no rename here.
            const std::wstring name = LastComponent(relPath);
            const size_t sep = relPath.rfind(L'\\');
            const std::wstring targetPath =
                sep == std::wstring::npos ? targetSpelling : relPath.substr(0, sep + 1) + targetSpelling;
            if (!CaseRename(relPath, targetPath, name, targetSpelling, s, t)) return false;
        }
        return Decide(relPath, s, t);
    }

private:
    bool Refuse(const wchar_t* which) {
        m_side = which;
        return false;
    }

    bool FolderWalk(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t, bool targetExists) {
        SetControlPath(m_control, relPath);
        MirrorListing sources;
        MirrorListing targets;
        // A side that cannot be listed ends this folder before any comparison. Taken as empty, an
        // unreadable source would turn the target's entries into deletions, and an unreadable
        // target would turn the source's into new copies.
        if (!ListFolder(m_sourceRoot, relPath, sources, s, t)) return !m_aborted;
        if (targetExists && !ListFolder(m_targetRoot, relPath, targets, s, t)) return !m_aborted;
        // The first pass decides every source entry with its target match, if there is one; the
        // second takes the target entries left without a source key. Each child is thus decided
        // once.
        for (const auto& [key, named] : sources) {
            const auto match = targets.find(key);
            const MirrorEntry missing;
            const MirrorEntry& tChild = match == targets.end() ? missing : match->second.second;
            const std::wstring childPath = JoinMirrorPath(relPath, named.first);
            if (match != targets.end() && match->second.first != named.first &&
                !CaseRename(childPath, JoinMirrorPath(relPath, match->second.first), named.first, match->second.first,
                            named.second, tChild)) {
                return false;
            }
            if (!Decide(childPath, named.second, tChild)) return false;
        }
        for (const auto& [key, named] : targets) {
            if (sources.count(key)) continue;
            if (!Decide(JoinMirrorPath(relPath, named.first), MirrorEntry{}, named.second)) return false;
        }
        return true;
    }

    // A name whose letter case differs between the sides is renamed on the
    // target, not copied again.
    bool CaseRename(const std::wstring& relPath, const std::wstring& targetPath, const std::wstring& sourceName,
                    const std::wstring& targetName, const MirrorEntry& s, const MirrorEntry& t) {
        if (sourceName == targetName || ToLower(sourceName) != ToLower(targetName)) return true;
        // Such pairs get no rename but still return true, because the caller goes on to Decide,
        // which skips them or reports them.
        if (!s.exists || !t.exists || s.isReparse || s.isFolder != t.isFolder || HasIssue(s) || HasIssue(t) ||
            m_options.SkipEntry(relPath, s, t)) {
            return true;
        }
        MirrorOp op = MakeOp(MirrorOpKind::Rename, relPath, s.isFolder, s.size, s, t);
        // relPath holds the name wanted and secondPath the one the target has now, for instance
        // "Docs\Report.txt" and "Docs\report.txt".
        op.secondPath = targetPath;
        return Send(op);
    }

    // Tells TargetOnly whether a folder may be deleted whole or could hold entries that the
    // options protect.
    bool FiltersActive() const {
        const MirrorOptions& o = m_options;
        return !o.excludes.empty() || !o.includes.empty() || o.minSizeBytes || o.maxSizeBytes || o.olderDays ||
               o.newerDays || o.skipHidden || o.skipSystem;
    }

    bool Decide(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t) {
        if (!Poll()) return false;
        // Comes before the issue check, so an entry excluded by the options is not reported as
        // Unsyncable.
        if (SkipAndCount(relPath, s, t)) return true;
        auto send = [&](MirrorOpKind kind, bool isFolder, uint64_t size) {
            return SendNew(kind, relPath, isFolder, size, s, t);
        };
        if (HasIssue(s) || HasIssue(t)) return send(MirrorOpKind::Unsyncable, s.isFolder || t.isFolder, 0);
        if (!AliasFree(relPath, s, t)) return false;
        if (!s.exists) return TargetOnly(relPath, t);
        // Source links are not mirrored. A target entry of the same name stays as well, since its
        // key is among the sources and the second pass of FolderWalk leaves it out.
        if (s.isReparse) return true;
        if (s.isFolder) {
            if (!t.exists) {
                // Sent before the descent, so the sink gets the folder ahead of the entries that
                // go into it.
                if (!send(MirrorOpKind::New, true, 0)) return false;
                return FolderWalk(relPath, s, t, false);
            }
            if (!t.isFolder) return send(MirrorOpKind::KindClash, true, 0);
            // Walked, a link in the target would take copies and deletions
            // outside the target root.
            if (t.isReparse) return send(MirrorOpKind::Unsyncable, true, 0);
            return FolderWalk(relPath, s, t, true);
        }
        if (!t.exists) return send(MirrorOpKind::New, false, s.size);
        if (t.isFolder) return send(MirrorOpKind::KindClash, false, s.size);
        // The contents are hashed only when size and time raise no difference; without compareHash
        // such a pair counts as equal and gives no op.
        if (s.size != t.size || m_options.TimesDiffer(s.writeTime, t.writeTime))
            return send(MirrorOpKind::Changed, false, s.size);
        if (!m_options.compareHash) return true;
        return CompareContents(relPath, s, t);
    }

    bool CompareContents(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t) {
        std::wstring a;
        std::wstring b;
        const bool hashed = FileSha256(JoinMirrorPath(m_sourceRoot, relPath), a, m_control) &&
                            FileSha256(JoinMirrorPath(m_targetRoot, relPath), b, m_control);
        // Asked before the hash result is used, so that a file whose hashing was cut short by a
        // stop is not reported as Unsyncable.
        if (StopRequested(m_control)) {
            m_aborted = true;
            return false;
        }
        // Contents that cannot be compared are not taken as equal.
        if (!hashed) return SendNew(MirrorOpKind::Unsyncable, relPath, false, 0, s, t);
        if (a != b) return SendNew(MirrorOpKind::Changed, relPath, false, s.size, s, t);
        return true;
    }

    bool TargetOnly(const std::wstring& relPath, const MirrorEntry& t) {
        if (!t.exists) return true;
        // A source that vanished must never look like mass deletions.
        if (!RootIsFolder(m_sourceRoot)) {
            m_side = L"src";
            m_aborted = true;
            return false;
        }
        const MirrorEntry none;
        const bool plainFolder = t.isFolder && !t.isReparse;
        if (plainFolder && m_options.deleteExtra && FiltersActive()) {
            // Filtered and excluded entries below survive: decided one by one.
            MirrorListing children;
            if (!ListFolder(m_targetRoot, relPath, children, none, t)) return !m_aborted;
            // Each child passes through Decide with an empty source entry and so comes back here
            // if it is a folder, down to the lowest level.
            for (const auto& [key, named] : children) {
                if (!Decide(JoinMirrorPath(relPath, named.first), none, named.second)) return false;
            }
            MirrorOp op = MakeOp(MirrorOpKind::Delete, relPath, true, 0, none, t);
            // With "old\a.txt" and a filtered "old\b.bak", the ops are a deletion of a.txt and
            // then this one for "old", which must leave the folder in place because b.bak is still
            // in it.
            op.onlyIfEmpty = true;
            return Send(op);
        }
        // Links to folders also end up here and become a single op, without their contents being
        // listed or counted.
        MirrorOp op = MakeOp(MirrorOpKind::Delete, relPath, t.isFolder, t.size, none, t);
        if (plainFolder && m_options.deleteExtra) {
            const uint64_t below = CountFilesBelow(JoinMirrorPath(m_targetRoot, relPath), kFolderCountLimit);
            op.fileCount += below;
            // Decide has counted only the folder itself. With 5 files below, target grows by 1
            // there and by 5 here; in the filtered case above, the children count themselves.
            if (m_counters) m_counters->target += below;
        }
        return Send(op);
    }
};

}  // namespace

bool OneWaySync(const std::wstring& sourceRoot, const std::wstring& targetRoot, const std::wstring& subPath,
                const MirrorOptions& options, MirrorControl* control, const MirrorOpSink& sink, std::wstring* side,
                MirrorScanCounters* counters) {
    OneWayWalk walk(sourceRoot, targetRoot, options, control, sink, counters);
    return RunWalk(walk, subPath, side);
}

bool OneWaySyncPaths(const std::wstring& sourceRoot, const std::wstring& targetRoot,
                     const std::vector<std::wstring>& relPaths, const MirrorOptions& options, MirrorControl* control,
                     const MirrorOpSink& sink, std::wstring* side) {
    // With null counters, neither the entries seen nor the partial copies are recorded.
    OneWayWalk walk(sourceRoot, targetRoot, options, control, sink, nullptr);
    return RunWalkOverPaths(walk, relPaths, side);
}

}  // namespace korv
