// The display rows of a news list: the loaded items that match the search,
// divided by the area's keyword groups into header rows, then (with show
// hidden on) the hidden items that match. Pure.
#pragma once

#include "core/config/FeedCfg.h"
#include "widgets/feeds/FeedItem.h"

#include <string>
#include <vector>

namespace korv {

struct NewsRows {
    std::vector<FeedItem> rows;
    int shownCount = 0;  // rows before the appended hidden items
    int matchCount = 0;  // loaded items that match the search
};

// The search text lower-cased and split at white space.
std::vector<std::wstring> FeedSearchWords(const std::wstring& search);
bool FeedItemMatchesSearch(const std::vector<std::wstring>& words, const FeedItem& item);
// `otherTitle` names the header of the items in no group.
NewsRows BuildNewsRows(const std::vector<FeedItem>& items, const std::vector<FeedItem>& hidden,
                       const std::vector<FeedGroup>& groups, const std::wstring& search, bool showHidden,
                       const std::wstring& otherTitle);

}  // namespace korv
