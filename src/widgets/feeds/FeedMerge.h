// One news area's feeds into the one list it shows: dismissed entries, hide
// words, duplicates and entries without an include keyword dropped (and
// counted), priority words raised, ordered and cut.
#pragma once

#include "widgets/feeds/FeedItem.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace korv {

constexpr size_t kMaxHiddenItems = 100;

struct FeedMergeOptions {
    int maxItems = 0;  // below 1 counts as 1
    std::vector<std::wstring> keywords;
    const std::unordered_set<std::wstring>* dismissed = nullptr;  // item keys
    bool mergeSimilar = false;
    std::vector<std::wstring> areaHideWords;
    bool wholeWords = false;
    std::vector<std::wstring> priorityWords;
    bool sortByPriority = false;
    bool collectHidden = false;
};

// feeds in address order, each with its priority and hide words.
void MergeFeedItems(const std::vector<FeedResult>& feeds, const FeedMergeOptions& options, FeedResult& result);

// The identity under which read, starred and dismissed entries are kept.
std::wstring FeedItemKey(const FeedItem& item);
// Host and path without scheme, fragment, trailing slashes and tracking
// parameters: the link key of the duplicate test.
std::wstring StripTrackingParams(const std::wstring& link);
// Letters and digits of the lower-case title, other runs as one space; empty
// below 12 characters.
std::wstring NormalizeTitle(const FeedItem& item);
// The lower-case text that filters search: searchText, or title and summary.
std::wstring FeedMatchText(const FeedItem& item);
bool ContainsKeyword(const std::wstring& text, const std::wstring& keyword, bool wholeWords);
bool MatchesAnyKeyword(const std::wstring& text, const std::vector<std::wstring>& keywords, bool wholeWords);
// Plain substring test; an empty keyword counts as occurring.
bool ContainsAnyPlain(const std::wstring& text, const std::vector<std::wstring>& keywords, bool emptyMatches);
void AddHiddenItem(const FeedMergeOptions& options, FeedResult& result, const FeedItem& item, int reason);

}  // namespace korv
