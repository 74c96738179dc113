// Every active feed of one news area fetched, one thread per feed, and merged
// into one result; feeds that fail are collected, not fatal.
#pragma once

#include "widgets/feeds/FeedItem.h"
#include "widgets/feeds/HttpGet.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace korv {

constexpr size_t kMaxFetchThreads = 30;
constexpr int kFeedParseLimit = 200;

struct FeedLoadOptions {
    std::vector<int> feedPriorities;                       // per address
    std::vector<std::vector<std::wstring>> feedHideWords;  // per address
    std::vector<std::wstring> areaHideWords;
    bool wholeWords = false;
    bool mergeSimilar = false;
    std::vector<std::wstring> priorityWords;
    bool sortByPriority = false;
    bool collectHidden = false;
    HttpCancel* cancel = nullptr;  // ends every fetch of the load early
};

// HttpGet with the feed cap and Accept header, then ParseFeedXml.
bool FetchFeed(const std::wstring& address, int maxItems, FeedResult& result, std::wstring* error,
               HttpCancel* cancel = nullptr);
// True when at least one feed was read. The error joins the failures ("host:
// text; …", a single address's plainly) and is empty when all were read.
bool FetchFeeds(const std::vector<std::wstring>& addresses, int maxItems, FeedResult& result, std::wstring* error,
                const std::vector<std::wstring>& keywords, int* loadedCount = nullptr,
                const std::unordered_set<std::wstring>* dismissed = nullptr, const FeedLoadOptions* options = nullptr);
// The host of a web address, the file name of a path.
std::wstring UrlDisplayHost(const std::wstring& address);

}  // namespace korv
