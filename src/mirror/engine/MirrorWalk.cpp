/*
 * Gives a walk its tests of roots, folders and single paths, and carries its ops to the sink. A
 * stop from the control block, a stop from the sink and a folder that turns out to be an alias all
 * set m_aborted, and the false they return travels up to the walker. RootsApart has to run before
 * single paths are decided, because it fills the watch that AliasFree consults. LookUpPath then
 * rebuilds for one path what a walk from the root would have learned on its way down.
 */
#include "mirror/engine/MirrorWalk.h"

#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"
#include "mirror/model/MirrorNames.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <set>

namespace korv {

namespace {

// The name as spelled on disk, and whether another name of the folder
// differs from it only in letter case (a case-sensitive folder). A pattern
// with a wildcard in it makes the system compare the folder's names, where a
// plain name may be looked up as it is spelled.
bool FindSpelling(const std::wstring& path, std::wstring& spelling, bool& clash) {
    const size_t sep = path.rfind(L'\\');
    if (sep == std::wstring::npos || sep + 1 >= path.size()) return false;
    const std::wstring lowered = ToLower(path.substr(sep + 1));
    std::wstring pattern = path;
    // Only the last character becomes the wildcard, so "Report" is searched as "Repor?". That also
    // finds "Reporx", which the lowered comparison below drops.
    pattern.back() = L'?';
    WIN32_FIND_DATAW fd{};
    fw::UniqueFindHandle find(
        FindFirstFileExW(LongPathForm(pattern).c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0));
    if (!find) return false;
    int matches = 0;
    do {
        if (ToLower(fd.cFileName) != lowered) continue;
        if (matches++ == 0) spelling = fd.cFileName;
    } while (FindNextFileW(find.Get(), &fd));
    // On a clash the spelling is merely that of the first match found, so it does not identify the
    // file meant.
    clash = matches > 1;
    return matches > 0;
}

}  // namespace

std::vector<std::wstring> PathsToDecide(const std::vector<std::wstring>& relPaths) {
    // All keys are gathered before any path is judged, so the order of the list does not matter:
    // "A\B" followed by "a" still leaves only "a".
    std::set<std::wstring> listed;
    for (const std::wstring& p : relPaths)
        if (!p.empty()) listed.insert(ToLower(p));
    std::vector<std::wstring> out;
    std::set<std::wstring> taken;
    for (const std::wstring& p : relPaths) {
        if (p.empty()) continue;
        const std::wstring key = ToLower(p);
        bool below = false;
        // Tests each parent of the path, shortest first: for "a\b\c" these are "a" and "a\b". The
        // path itself is not tested, or it would exclude itself.
        for (size_t sep = key.find(L'\\'); sep != std::wstring::npos && !below; sep = key.find(L'\\', sep + 1))
            below = listed.count(key.substr(0, sep)) > 0;
        // Of paths equal but for letter case, the first spelling is kept.
        if (!below && taken.insert(key).second) out.push_back(p);
    }
    return out;
}

MirrorWalkBase::MirrorWalkBase(const std::wstring& sourceRoot, const std::wstring& targetRoot,
                               const MirrorOptions& options, MirrorControl* control, const MirrorOpSink& sink,
                               MirrorScanCounters* counters)
    : m_sourceRoot(sourceRoot),
      m_targetRoot(targetRoot),
      m_options(options),
      m_control(control),
      m_sink(sink),
      m_counters(counters) {}

bool MirrorWalkBase::Poll() {
    if (WaitWhilePaused(m_control)) return true;
    m_aborted = true;
    return false;
}

bool MirrorWalkBase::SkipAndCount(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t) {
    // Partial copies are noted before the options are asked, so a filter that skips them does not
    // hide them from the counters. Folders and links with such a name are not noted.
    if (m_counters && IsPartialCopyName(FileNameOf(relPath))) {
        auto isFile = [](const MirrorEntry& e) { return e.exists && !e.isFolder && !e.isReparse; };
        if (isFile(s)) m_counters->sourcePartials.push_back(relPath);
        if (isFile(t)) m_counters->targetPartials.push_back(relPath);
    }
    if (m_options.SkipEntry(relPath, s, t)) return true;
    if (m_counters) {
        if (s.exists) ++m_counters->source;
        if (t.exists) ++m_counters->target;
    }
    return false;
}

MirrorOp MirrorWalkBase::MakeOp(MirrorOpKind kind, const std::wstring& relPath, bool isFolder, uint64_t size,
                                const MirrorEntry& s, const MirrorEntry& t) {
    MirrorOp op;
    op.kind = kind;
    op.relPath = relPath;
    op.isFolder = isFolder;
    op.size = size;
    op.hasSource = s.exists;
    op.sourceSize = s.size;
    op.sourceTime = s.writeTime;
    op.hasTarget = t.exists;
    op.targetSize = t.size;
    op.targetTime = t.writeTime;
    return op;
}

bool MirrorWalkBase::Send(MirrorOp& op) {
    if (m_sink(op)) return true;
    m_aborted = true;
    return false;
}

bool MirrorWalkBase::SendNew(MirrorOpKind kind, const std::wstring& relPath, bool isFolder, uint64_t size,
                             const MirrorEntry& s, const MirrorEntry& t) {
    MirrorOp op = MakeOp(kind, relPath, isFolder, size, s, t);
    return Send(op);
}

bool MirrorWalkBase::ListFolder(const std::wstring& root, const std::wstring& relPath, MirrorListing& listing,
                                const MirrorEntry& s, const MirrorEntry& t) {
    if (ScanMirrorFolder(JoinMirrorPath(root, relPath), listing)) return true;
    // The result of the send can be ignored: if the sink says stop, m_aborted is set, and callers
    // read that to tell a stop from a folder that merely could not be listed.
    SendNew(MirrorOpKind::Unsyncable, relPath, true, 0, s, t);
    return false;
}

bool MirrorWalkBase::RootIsFolder(const std::wstring& root) const {
    const MirrorEntry e = MirrorFileInfo(root);
    return e.exists && e.isFolder;
}

bool MirrorWalkBase::RootsApart(bool wholeTree) {
    const PairRootsCheck check =
        wholeTree ? CheckPairTrees(m_sourceRoot, m_targetRoot, m_control) : CheckPairRoots(m_sourceRoot, m_targetRoot);
    // Only these two results refuse the pair; any other lets the walk go on.
    if (check == PairRootsCheck::Nested || check == PairRootsCheck::TargetIsLink) {
        m_side = L"dst";
        return false;
    }
    if (!wholeTree) m_watch = WatchForAliases(m_sourceRoot, m_targetRoot);
    return true;
}

bool MirrorWalkBase::AliasFree(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t) {
    if (!m_watch.active || relPath.empty()) return true;
    auto isFolder = [](const MirrorEntry& e) { return e.exists && e.isFolder && !e.isReparse; };
    // The sides are compared crosswise: a source folder with what lies above the target root, a
    // target folder with what lies above the source root. Links are left out.
    const bool alias = (isFolder(s) && IsAliasOf(JoinMirrorPath(m_sourceRoot, relPath), m_watch.aboveTarget)) ||
                       (isFolder(t) && IsAliasOf(JoinMirrorPath(m_targetRoot, relPath), m_watch.aboveSource));
    if (!alias) return true;
    m_side = kNestedSide;
    m_aborted = true;
    return false;
}

bool MirrorWalkBase::LookUpPath(const std::wstring& relPath, MirrorEntry& s, MirrorEntry& t,
                                std::wstring* targetSpelling) {
    bool aliased = false;
    bool targetLinked = false;
    // Goes through the components from the root down. For "a\b\c.txt" the folders "a" and "a\b"
    // are looked up here, and the last component only has its name checked.
    for (size_t start = 0; start <= relPath.size();) {
        size_t end = relPath.find(L'\\', start);
        if (end == std::wstring::npos) end = relPath.size();
        if (IsWin32AliasName(relPath.substr(start, end - start))) aliased = true;
        if (end < relPath.size()) {
            // A folder on the way that is a link: the walk would not go there.
            const std::wstring folder = relPath.substr(0, end);
            const MirrorEntry sourceFolder = MirrorFileInfo(JoinMirrorPath(m_sourceRoot, folder));
            const MirrorEntry targetFolder = MirrorFileInfo(JoinMirrorPath(m_targetRoot, folder));
            // A source link ends the lookup at once, but a target link is only remembered, as a
            // source link further down must still win.
            if (sourceFolder.isReparse) return false;
            if (targetFolder.isReparse) targetLinked = true;
            // Below a target link the target entry is replaced by an empty one, so only the source
            // folder is compared from there on. False here also means that the walk is aborted,
            // unlike the false for a source link.
            if (!AliasFree(folder, sourceFolder, targetLinked ? MirrorEntry{} : targetFolder)) return false;
        }
        start = end + 1;
    }
    s = MirrorEntry{};
    t = MirrorEntry{};
    if (aliased) {
        // Looked up, such a name would reach a device or another file.
        s.nameIssue = MirrorNameIssue::Win32Alias;
        return true;
    }
    s = MirrorFileInfo(JoinMirrorPath(m_sourceRoot, relPath));
    t = MirrorFileInfo(JoinMirrorPath(m_targetRoot, relPath));
    if (targetLinked) {
        // Marked as failed, the target entry counts as an issue, so what was found through the
        // link is not used for a comparison.
        t.failed = true;
        return true;
    }
    std::wstring spelling;
    bool clash = false;
    if (s.exists && FindSpelling(JoinMirrorPath(m_sourceRoot, relPath), spelling, clash) && clash)
        s.nameIssue = MirrorNameIssue::CaseClash;
    if (t.exists && FindSpelling(JoinMirrorPath(m_targetRoot, relPath), spelling, clash)) {
        if (clash) t.nameIssue = MirrorNameIssue::CaseClash;
        if (targetSpelling) *targetSpelling = spelling;
    }
    return true;
}

}  // namespace korv
