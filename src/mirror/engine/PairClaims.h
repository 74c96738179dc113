// The pairs that the running engines of this process write into. Each engine
// holds one claim while it runs; before a pair's pass starts, it is compared
// with the pairs claimed before it (of engines started earlier, and of its
// own engine those of lower index): of two pairs that would write into one
// folder tree (PairsOverlap) the later one does not run.
#pragma once

#include "mirror/engine/PairOverlap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korv {

using ClaimedPairs = std::vector<std::pair<size_t, PairReach>>;  // pair index, reach

// A new claim, after every claim made before it; 0 is never a claim.
uint64_t ClaimPairs(ClaimedPairs pairs);
void ReleaseClaim(uint64_t claim);
// The label of the first pair claimed before the claim's pair `index` that
// it overlaps; empty when none does, or the pair is not claimed. Looks at the
// disk outside the registry's lock.
std::wstring EarlierOverlap(uint64_t claim, size_t index);

}  // namespace korv
