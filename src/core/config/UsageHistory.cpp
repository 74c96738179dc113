// The usage history of opened items behind the "::recent" and "::frequent"
// portals.
#include "core/config/Config.h"

#include <algorithm>

namespace korv {

// An item already listed is updated in place, including the spelling of its path, so recording it
// again adds no second entry. Its count stops at kMaxUsageCount instead of overflowing.
void Config::RecordUsage(const std::wstring& path, int64_t timeMs) {
    if (path.empty()) return;
    auto it = std::find_if(usage.begin(), usage.end(), [&](const UsageEntry& u) { return PathsEqual(u.p, path); });
    if (it != usage.end()) {
        it->t = timeMs;
        it->p = path;
        if (it->n < kMaxUsageCount) ++it->n;
        return;
    }
    usage.push_back(UsageEntry{path, timeMs, 1});
    // Only an overflow sorts the list: newest first, so that the resize drops the oldest entry.
    if (usage.size() > kMaxUsageEntries) {
        std::stable_sort(usage.begin(), usage.end(),
                         [](const UsageEntry& a, const UsageEntry& b) { return a.t > b.t; });
        usage.resize(kMaxUsageEntries);
    }
}

// Sorts pointers, which leaves the order of `usage` alone. By count, equal counts go newest first:
// 5 uses at time 1, 3 at time 9 and 5 at time 7 come out as times 7, 1, 9.
std::vector<std::wstring> Config::UsageList(bool byCount, uint64_t max) const {
    std::vector<const UsageEntry*> order;
    order.reserve(usage.size());
    for (const UsageEntry& u : usage)
        order.push_back(&u);
    if (byCount) {
        std::stable_sort(order.begin(), order.end(), [](const UsageEntry* a, const UsageEntry* b) {
            return a->n != b->n ? a->n > b->n : a->t > b->t;
        });
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [](const UsageEntry* a, const UsageEntry* b) { return a->t > b->t; });
    }
    std::vector<std::wstring> paths;
    for (const UsageEntry* u : order) {
        if (paths.size() >= max) break;
        paths.push_back(u->p);
    }
    return paths;
}

}  // namespace korv
