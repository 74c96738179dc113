// The records the feed pipeline passes along: one entry (also one row of the
// news list) and the result of one feed or of a whole area's load.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korv {

struct FeedItem {
    std::wstring title;
    std::wstring link;
    std::wstring dateText;
    std::wstring summary;
    std::wstring feedTitle;
    int64_t time = 0;  // FILETIME units, UTC; 0 = undated
    int priority = 1;  // 0 low, 1 normal, 2 high
    int group = -1;    // -1 entry row; header row: group index, -2 the ungrouped rest
    int groupCount = 0;
    bool collapsed = false;
    int hiddenReason = 0;  // 0 shown, 1 dismissed, 2 duplicate, 3 hide word, 4 no include keyword
    bool priorityHit = false;
    std::wstring id;          // lower case; only ids that look globally unique
    std::wstring searchText;  // lower-case title, " ", full summary; at most 5000
};

struct FeedResult {
    std::wstring title;
    std::vector<FeedItem> items;
    int itemTotal = 0;
    int dismissedCount = 0;
    std::vector<std::wstring> hideWords;
    std::vector<FeedItem> hidden;                               // at most 100
    std::vector<std::pair<std::wstring, std::wstring>> failed;  // (address, error)
    int priority = 1;
    int duplicateCount = 0;
    int filteredCount = 0;
};

}  // namespace korv
