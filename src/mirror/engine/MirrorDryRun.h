// A pair's walker over the whole tree as a dry run: every op goes to the sink,
// nothing is carried out, no target root is created, no state is recorded.
#pragma once

#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorOp.h"
#include "mirror/model/MirrorOptions.h"
#include "mirror/model/MirrorPair.h"

#include <string>

namespace korv {

// `pair` as configured names its two-way state file, which a two-way walk
// reads afresh; `resolved` holds the roots walked. As the walkers: true when
// the walk got to its end, else *side names a missing root ("src", "dst") or
// stays empty for a stop.
bool DryRunPair(const MirrorPair& pair, const MirrorPair& resolved, const MirrorOptions& options,
                MirrorControl* control, const MirrorOpSink& sink, std::wstring* side);

}  // namespace korv
