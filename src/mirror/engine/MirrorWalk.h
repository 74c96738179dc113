// What the one-way and the two-way walker share: the roots, the options, the
// control block and the op sink of one walk, the ops they build from the
// entries being decided, and the lookup of a single path.
#pragma once

#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorOp.h"
#include "mirror/engine/PairRoots.h"
#include "mirror/model/MirrorEntry.h"
#include "mirror/model/MirrorOptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// Entries seen on either side during a full walk, and the partial copies
// found there (relative paths), which a copy cut short leaves behind.
struct MirrorScanCounters {
    uint64_t source = 0;
    uint64_t target = 0;
    std::vector<std::wstring> sourcePartials;
    std::vector<std::wstring> targetPartials;
};

// The side text of a walk stopped because a folder of one side is the other
// root or holds it: the pair's roots are nested (error 161).
constexpr wchar_t kNestedSide[] = L"nested";

class MirrorWalkBase {
public:
    MirrorWalkBase(const std::wstring& sourceRoot, const std::wstring& targetRoot, const MirrorOptions& options,
                   MirrorControl* control, const MirrorOpSink& sink, MirrorScanCounters* counters);

    bool Aborted() const { return m_aborted; }
    // The walk's result: it got to its end without a stop. The side at
    // fault, if any, goes to *side.
    bool Finish(bool walked, std::wstring* side) const {
        if (side && !m_side.empty()) *side = m_side;
        return walked && !m_aborted;
    }

protected:
    // The pause rule of the control block; false, and the walk aborted, on a stop.
    bool Poll();
    // Skipped by the options (true), else counted as seen.
    bool SkipAndCount(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t);
    // An op of the kind for the path, carrying what the walk saw of both
    // sides: the execution compares them with the disk before it acts.
    static MirrorOp MakeOp(MirrorOpKind kind, const std::wstring& relPath, bool isFolder, uint64_t size,
                           const MirrorEntry& s, const MirrorEntry& t);
    // Hands the op to the sink; false, and the walk aborted, when it says stop.
    bool Send(MirrorOp& op);
    bool SendNew(MirrorOpKind kind, const std::wstring& relPath, bool isFolder, uint64_t size, const MirrorEntry& s,
                 const MirrorEntry& t);
    // Lists one folder of a side; a folder that cannot be listed gets one op
    // Unsyncable with the folder's entries (then false: it is not descended).
    bool ListFolder(const std::wstring& root, const std::wstring& relPath, MirrorListing& listing, const MirrorEntry& s,
                    const MirrorEntry& t);
    bool RootIsFolder(const std::wstring& root) const;
    // The roots are two folders apart by whatever names they are reached, and
    // the target root is no link; else the side "dst". A walk of the whole
    // tree looks at both trees first (CheckPairTrees); one over changed paths
    // instead compares each folder it comes to (AliasFree).
    bool RootsApart(bool wholeTree);
    // False, the walk stopped with kNestedSide, when a folder of the entry
    // on either side is the other root or holds it.
    bool AliasFree(const std::wstring& relPath, const MirrorEntry& s, const MirrorEntry& t);
    // Both entries of a single path, looked up one by one as the listings
    // would give them: a name Win32 reads as another file, and a name that
    // another one of its folder differs from only in letter case, carry their
    // issue; a path below a link of the target side is unsyncable, one below
    // a link of the source side is not mirrored (a full walk never follows
    // source links). False when the path is to be left alone.
    bool LookUpPath(const std::wstring& relPath, MirrorEntry& s, MirrorEntry& t, std::wstring* targetSpelling);

    static bool HasIssue(const MirrorEntry& e) { return e.failed || e.nameIssue != MirrorNameIssue::None; }

    std::wstring m_sourceRoot;
    std::wstring m_targetRoot;
    const MirrorOptions& m_options;
    MirrorControl* m_control;
    const MirrorOpSink& m_sink;
    MirrorScanCounters* m_counters;
    bool m_aborted = false;
    std::wstring m_side;
    AliasWatch m_watch;
};

// The changed paths a walk decides: each once, and none below another of the
// list, which is decided with everything below it (letter case aside).
std::vector<std::wstring> PathsToDecide(const std::vector<std::wstring>& relPaths);

// The whole tree (an empty sub path) or one path, then the result.
template <class Walk>
bool RunWalk(Walk& walk, const std::wstring& subPath, std::wstring* side) {
    if (!walk.RootsUsable(subPath.empty())) return walk.Finish(false, side);
    const bool walked = subPath.empty() ? walk.WalkRoots() : walk.DecidePath(subPath);
    return walk.Finish(walked, side);
}

// Each path to decide in list order, up to the first failure or stop.
template <class Walk>
bool RunWalkOverPaths(Walk& walk, const std::vector<std::wstring>& relPaths, std::wstring* side) {
    if (!walk.RootsUsable(false)) return walk.Finish(false, side);
    bool walked = true;
    for (const std::wstring& relPath : PathsToDecide(relPaths)) {
        walked = walk.DecidePath(relPath);
        if (!walked || walk.Aborted()) break;
    }
    return walk.Finish(walked, side);
}

}  // namespace korv
