// The lines of the mirror detail popup that come from a pair's differences
// and runs, built without a window. Pure apart from the local time texts.
#pragma once

#include "mirror/engine/MirrorDiff.h"
#include "mirror/engine/MirrorOp.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/ui/MirrorDetailPopup.h"

#include <cstddef>
#include <vector>

namespace korv {

// "+ path  (size)", "~ …", "− …", "! …", "≠ …" with "← " for ops towards the source.
MirrorDetailLine MirrorOpDetailLine(const MirrorOp& op);

// The counts line (attention) followed by one line per op, at most `maxOps`;
// with more ops, "… and more" takes the next place, as it does after the
// listed ops of a truncated entry.
void AppendMirrorDiffDetail(std::vector<MirrorDetailLine>& lines, const MirrorPairDiff& diff, size_t maxOps,
                            bool spacerAfterCounts);

// The newest runs (at most six), each followed by its logged errors (at most ten).
void AppendMirrorRunDetail(std::vector<MirrorDetailLine>& lines, const std::vector<MirrorRunRecord>& runs);

}  // namespace korv
