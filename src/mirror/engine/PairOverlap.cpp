/*
 * Reduces pairs to their resolved folders and direction, looks those folders up on the disk as
 * places, and compares the places two by two. Overlap holds the rule; the public functions differ
 * in which pairs they compare and which hit they report.
 */
#include "mirror/engine/PairOverlap.h"

#include "mirror/engine/PairLabel.h"
#include "mirror/engine/PairRoots.h"

namespace korv {

PairReach PairReachOf(const MirrorPair& pair, const MirrorOptions& effective) {
    // The folders are compared resolved, but the label keeps the text as stored.
    const MirrorPair resolved = ResolvePairPaths(pair);
    return {resolved.src, resolved.dst, effective.mode == kMirrorModeTwoWay, FormatPairText(pair)};
}

namespace {

struct Placed {
    FolderPlace source;
    FolderPlace target;
    bool twoWay = false;
};

Placed Place(const PairReach& reach) { return {PlaceOf(reach.source), PlaceOf(reach.target), reach.twoWay}; }

std::vector<Placed> PlaceAll(const std::vector<PairReach>& list) {
    std::vector<Placed> out;
    out.reserve(list.size());
    for (const PairReach& r : list)
        out.push_back(Place(r));
    return out;
}

// With one-way pairs A to B and B to C only the targets B and C are compared, so the chain passes.
// If the second is two-way, it also writes into B, and target B against source B is an overlap.
bool Overlap(const Placed& a, const Placed& b) {
    if (PlacesOverlap(a.target, b.target)) return true;
    if (!a.twoWay && !b.twoWay) return false;
    if (PlacesOverlap(a.target, b.source) || PlacesOverlap(a.source, b.target)) return true;
    return a.twoWay && b.twoWay && PlacesOverlap(a.source, b.source);
}

}  // namespace

bool PairsOverlap(const PairReach& a, const PairReach& b) { return Overlap(Place(a), Place(b)); }

std::vector<PairReach> EnabledPairReaches(const std::vector<MirrorPair>& pairs, const MirrorOptions& areaOptions) {
    std::vector<PairReach> out;
    for (const MirrorPair& p : pairs)
        if (p.enabled) out.push_back(PairReachOf(p, EffectivePairOptions(areaOptions, p)));
    return out;
}

// The result points into `others` and is valid only while that vector is unchanged.
const PairReach* FirstOverlap(const PairReach& pair, const std::vector<PairReach>& others) {
    const Placed placed = Place(pair);
    for (const PairReach& other : others)
        if (Overlap(placed, Place(other))) return &other;
    return nullptr;
}

std::optional<std::pair<size_t, size_t>> FirstOverlapInOrder(const std::vector<PairReach>& list, size_t from) {
    // Placed once up front, since the loops compare a pair many times and placing reads the disk.
    const std::vector<Placed> placed = PlaceAll(list);
    // Pairs before `from` are not tested against each other, but later ones are still compared
    // with them.
    for (size_t i = from; i < placed.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (Overlap(placed[i], placed[j])) return std::make_pair(i, j);
    return std::nullopt;
}

}  // namespace korv
