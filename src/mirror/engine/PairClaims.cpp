/*
 * Keeps one process-wide register of claimed pairs and finds out whether a pair overlaps one that
 * stands before it. Of two overlapping pairs only the later is told. One mutex guards the counter
 * and the map.
 */
#include "mirror/engine/PairClaims.h"

#include <map>
#include <mutex>

namespace korv {

namespace {

struct Registry {
    std::mutex mutex;
    uint64_t last = 0;
    std::map<uint64_t, ClaimedPairs> claims;  // in the order they were made
};

Registry& Claims() {
    static Registry registry;
    return registry;
}

}  // namespace

uint64_t ClaimPairs(ClaimedPairs pairs) {
    Registry& r = Claims();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Numbers start at 1 and are not reused after a release, so a higher number means a later
    // claim.
    const uint64_t claim = ++r.last;
    r.claims.emplace(claim, std::move(pairs));
    return claim;
}

void ReleaseClaim(uint64_t claim) {
    Registry& r = Claims();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.claims.erase(claim);
}

std::wstring EarlierOverlap(uint64_t claim, size_t index) {
    PairReach pair;
    bool found = false;
    std::vector<PairReach> earlier;
    {
        Registry& r = Claims();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (const auto& [id, pairs] : r.claims) {
            if (id > claim) break;
            for (const auto& [i, reach] : pairs) {
                // Pairs of the same claim listed ahead of the index count as earlier too.
                if (id == claim && i == index) {
                    pair = reach;
                    found = true;
                    break;
                }
                earlier.push_back(reach);
            }
        }
    }
    // A released claim or an unknown index reports no overlap. The comparison works on copies,
    // outside the lock.
    if (!found) return {};
    const PairReach* other = FirstOverlap(pair, earlier);
    return other ? other->label : std::wstring();
}

}  // namespace korv
