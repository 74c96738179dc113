// The deletion guard: whether the deletions a pass collected are held until
// the user confirms them.
#pragma once

#include "mirror/engine/MirrorOp.h"
#include "mirror/engine/MirrorWalk.h"
#include "mirror/engine/PairStatus.h"
#include "mirror/model/MirrorOptions.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace korv {

// What the guard weighs of a pass.
struct DeletionPlan {
    uint64_t files = 0;       // the files the deletions affect
    bool capReached = false;  // more deletions than the pass keeps
    bool fullRescan = false;  // the whole tree was walked
    MirrorScanCounters seen;  // entries of either side seen by a full walk
    bool twoWay = false;
};

// None when the deletions may run; else the first rule that holds them: an
// empty side (a full pass, 10 files or more, nothing seen on the source side
// while the target side has entries; in two-way mode also the other way
// round), too many files, or too large a share of the target side (in
// two-way mode of the larger side).
HoldReason DecideDeletionHold(const DeletionPlan& plan, const MirrorOptions& options);

// Deletions a pass held: what a confirmation of them covers.
struct HeldDeletions {
    HoldReason reason = HoldReason::None;
    uint64_t files = 0;
    // DeletionKey of each held op; empty and not known when the pass planned
    // more deletions than it keeps.
    bool keysKnown = false;
    std::set<std::wstring> keys;
};
// The side and the lower-cased path of a deletion.
std::wstring DeletionKey(const MirrorOp& op);
HeldDeletions HeldFrom(HoldReason reason, const DeletionPlan& plan, const std::vector<MirrorOp>& deferred);
// Whether a confirmation lets the deletions of a pass run without the guard:
// only when they are those that were confirmed, or some of them (no more
// files, no path that was not held where the paths are known), and no side
// is empty unless the confirmed hold was for that. Anything else the guard
// weighs anew.
bool ConfirmationCovers(const HeldDeletions& confirmed, const DeletionPlan& plan,
                        const std::vector<MirrorOp>& deferred);

}  // namespace korv
