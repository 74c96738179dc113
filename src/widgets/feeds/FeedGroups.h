// The visible entries of a news list under its keyword groups.
#pragma once

#include "widgets/feeds/FeedItem.h"

#include <string>
#include <vector>

namespace korv {

struct ParsedFeedGroup {
    std::wstring name;
    std::vector<std::wstring> keywords;  // lower case
    bool collapsed = false;
};

struct FeedGroupRow {
    int group = -1;  // -1 entry row, group index on a header, -2 header of the ungrouped rest
    int entry = -1;  // index into the visible entries; -1 on a header
    int count = 0;   // entries under a header

    bool operator==(const FeedGroupRow&) const = default;
};

std::vector<FeedGroupRow> BuildFeedGroupRows(const std::vector<FeedItem>& entries,
                                             const std::vector<ParsedFeedGroup>& groups);

}  // namespace korv
