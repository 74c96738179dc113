// The deletion guard: whether the deletions a pass collected are held until
// the user confirms them.
#pragma once

#include "mirror/engine/MirrorOptions.h"
#include "mirror/engine/MirrorWalk.h"
#include "mirror/engine/PairStatus.h"

#include <cstdint>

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

}  // namespace korv
