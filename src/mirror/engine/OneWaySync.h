// The walk of the modes mirror and update: compares the source tree with the
// target tree and plans what makes the target follow the source. It touches
// no file; every planned op goes to the sink, which runs, collects or counts
// it.
#pragma once

#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorOp.h"
#include "mirror/engine/MirrorWalk.h"
#include "mirror/model/MirrorOptions.h"

#include <string>
#include <vector>

namespace korv {

// The whole tree (an empty sub path), or one path and everything below it.
// True when the walk got to its end without a stop; when a root is missing
// or vanished, *side names it ("src" or "dst"). Target-only entries give
// Delete ops whatever deleteExtra says (update mode skips them when run).
bool OneWaySync(const std::wstring& sourceRoot, const std::wstring& targetRoot, const std::wstring& subPath,
                const MirrorOptions& options, MirrorControl* control, const MirrorOpSink& sink,
                std::wstring* side = nullptr, MirrorScanCounters* counters = nullptr);
// The paths reported as changed, in list order.
bool OneWaySyncPaths(const std::wstring& sourceRoot, const std::wstring& targetRoot,
                     const std::vector<std::wstring>& relPaths, const MirrorOptions& options, MirrorControl* control,
                     const MirrorOpSink& sink, std::wstring* side = nullptr);

}  // namespace korv
