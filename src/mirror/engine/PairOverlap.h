// Whether two pairs would write into one folder tree, where each would take
// the other's files for changes and deletions: their targets are one or one
// lies inside the other, or, where either pair is two-way (a two-way pair
// writes into its source too), the target of one and the source of the
// other; and two two-way pairs by their sources too. A chain of one-way pairs
// (the target of one is the source of the next) does not overlap. Folders are
// compared by identity as the roots of one pair are (PlacesOverlap), each
// looked at on the disk once per call.
#pragma once

#include "mirror/model/MirrorOptions.h"
#include "mirror/model/MirrorPair.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korv {

// A pair as the overlap check sees it.
struct PairReach {
    std::wstring source;  // resolved
    std::wstring target;  // resolved
    bool twoWay = false;
    std::wstring label;  // how a refusal names the pair
};

// The configured pair with its effective options; the label is the pair's
// text as stored (FormatPairText).
PairReach PairReachOf(const MirrorPair& pair, const MirrorOptions& effective);
bool PairsOverlap(const PairReach& a, const PairReach& b);
// The enabled ones of an area's pairs, with the area's options.
std::vector<PairReach> EnabledPairReaches(const std::vector<MirrorPair>& pairs, const MirrorOptions& areaOptions);
// The first of `others` that `pair` overlaps; null when none does.
const PairReach* FirstOverlap(const PairReach& pair, const std::vector<PairReach>& others);
// The first pair of the list from `from` on that overlaps one before it:
// its index and the index of the first such earlier pair.
std::optional<std::pair<size_t, size_t>> FirstOverlapInOrder(const std::vector<PairReach>& list, size_t from);

}  // namespace korv
