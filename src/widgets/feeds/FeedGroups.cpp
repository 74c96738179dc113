/*
 * Builds the rows of a grouped news list: entries are first sorted into groups by keyword, then
 * written out header by header. Rows refer to entries and groups by index, so they hold only for
 * the vectors they were built from.
 */
#include "widgets/feeds/FeedGroups.h"

#include "widgets/feeds/FeedMerge.h"

namespace korv {

std::vector<FeedGroupRow> BuildFeedGroupRows(const std::vector<FeedItem>& entries,
                                             const std::vector<ParsedFeedGroup>& groups) {
    std::vector<FeedGroupRow> rows;
    if (groups.empty()) {
        for (size_t i = 0; i < entries.size(); ++i)
            rows.push_back({-1, static_cast<int>(i), 0});
        return rows;
    }
    std::vector<std::vector<int>> members(groups.size());
    std::vector<int> rest;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::wstring text = FeedMatchText(entries[i]);
        bool inAny = false;
        for (size_t g = 0; g < groups.size(); ++g) {
            // There is no break after a match: an entry appears under every group it fits, and the
            // header counts may add up to more than the entries.
            if (!ContainsAnyPlain(text, groups[g].keywords, false)) continue;
            members[g].push_back(static_cast<int>(i));
            inAny = true;
        }
        if (!inAny) rest.push_back(static_cast<int>(i));
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        // The header comes before the collapsed check, so closed and empty groups still show their
        // count.
        rows.push_back({static_cast<int>(g), -1, static_cast<int>(members[g].size())});
        if (groups[g].collapsed) continue;
        for (int e : members[g])
            rows.push_back({-1, e, 0});
    }
    if (!rest.empty()) {
        rows.push_back({-2, -1, static_cast<int>(rest.size())});
        for (int e : rest)
            rows.push_back({-1, e, 0});
    }
    return rows;
}

}  // namespace korv
