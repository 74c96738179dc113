// The walk of the mode twoway: both folders are partners. Each path is
// compared with the state of the pair's last pass to tell which side changed;
// a change on one side is copied to the other, a file gone from one side and
// unchanged on the other is deleted there, and a file changed on both sides
// is a conflict settled by the pair's rule. Like the one-way walk it only
// plans; it records what both sides hold after each decision carried out.
#pragma once

#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorOp.h"
#include "mirror/engine/MirrorWalk.h"
#include "mirror/engine/SyncState.h"
#include "mirror/model/MirrorOptions.h"

#include <string>
#include <vector>

namespace korv {

// The whole tree (an empty sub path) or one path. A missing target root is
// created only on a real first pass (an empty state and a record list). A
// dry run passes no record list. True when the walk got to its end without a
// stop; else, for a root that is missing or vanished, *side names it.
bool TwoWaySync(const std::wstring& sourceRoot, const std::wstring& targetRoot, const std::wstring& subPath,
                const MirrorOptions& options, const SyncStateMap& previous, MirrorControl* control,
                const MirrorOpSink& sink, std::wstring* side = nullptr, MirrorScanCounters* counters = nullptr,
                std::vector<SyncStateUpdate>* records = nullptr);
bool TwoWaySyncPaths(const std::wstring& sourceRoot, const std::wstring& targetRoot,
                     const std::vector<std::wstring>& relPaths, const MirrorOptions& options,
                     const SyncStateMap& previous, MirrorControl* control, const MirrorOpSink& sink,
                     std::wstring* side = nullptr, std::vector<SyncStateUpdate>* records = nullptr);

}  // namespace korv
