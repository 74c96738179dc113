/*
 * Downloads the feeds of an area in parallel and turns them into one merged result. FetchFeeds
 * gives each address a slot, waits until all slots are filled, then walks them in address order to
 * complete titles, attach the per-feed options and collect errors before MergeFeedItems builds the
 * list. Workers share just an atomic counter and write to separate slots, so the outcome does not
 * depend on which download ends first.
 */
#include "widgets/feeds/FeedFetch.h"

#include "widgets/feeds/FeedMerge.h"
#include "widgets/feeds/FeedParser.h"
#include "widgets/feeds/HttpGet.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace korv {

namespace {

// Written by one thread and read by FetchFeeds after the joins, which is why it needs no lock.
struct FetchSlot {
    FeedResult result;
    std::wstring error;
    bool ok = false;
};

// An exception that left a thread's function would end the process, so it becomes a failed slot
// here.
void FetchIntoSlot(const std::wstring& address, FetchSlot& slot, HttpCancel* cancel) noexcept {
    try {
        // The parse limit is used instead of the caller's maxItems, because the merge still
        // removes entries before it cuts the list to maxItems.
        slot.ok = FetchFeed(address, kFeedParseLimit, slot.result, &slot.error, cancel);
    } catch (...) {
        // Growing a body or a list is all that throws here.
        slot.ok = false;
        slot.error = L"Speicher";
    }
}

// One thread per address, at most 30; every slot holds its outcome when this
// returns, also when a thread could not be started.
void FetchAll(const std::vector<std::wstring>& addresses, std::vector<FetchSlot>& slots, HttpCancel* cancel) {
    std::atomic<size_t> next{0};
    auto work = [&]() noexcept {
        // Each index is handed out once. With 35 addresses and 30 threads, the last five go to
        // whichever threads finish first.
        for (size_t i = next++; i < addresses.size(); i = next++)
            FetchIntoSlot(addresses[i], slots[i], cancel);
    };
    std::vector<std::thread> threads;
    const size_t count = std::min(addresses.size(), kMaxFetchThreads);
    // Reserving first keeps emplace_back from reallocating while threads run; destroying a
    // joinable std::thread during an exception would end the process.
    threads.reserve(count);
    bool allStarted = true;
    for (size_t t = 0; t < count; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            allStarted = false;
            break;
        }
    }
    // The calling thread takes over the indexes still open, even when no thread could be started.
    if (!allStarted) work();
    // The workers refer to locals of this function, so it must not return before they end.
    for (std::thread& t : threads)
        t.join();
}

}  // namespace

bool FetchFeed(const std::wstring& address, int maxItems, FeedResult& result, std::wstring* error, HttpCancel* cancel) {
    std::string body;
    HttpTimeouts timeouts;
    timeouts.cancel = cancel;
    // A failed download returns before the parser runs and leaves the result as it was.
    if (!HttpGet(address, kFeedBodyCap, kFeedAcceptHeader, body, error, timeouts)) return false;
    return ParseFeedXml(body, maxItems, result, error);
}

bool FetchFeeds(const std::vector<std::wstring>& addresses, int maxItems, FeedResult& result, std::wstring* error,
                const std::vector<std::wstring>& keywords, int* loadedCount,
                const std::unordered_set<std::wstring>* dismissed, const FeedLoadOptions* options) {
    result = FeedResult{};
    if (loadedCount) *loadedCount = 0;
    if (addresses.empty()) {
        if (error) *error = L"Keine Adresse";
        return false;
    }

    std::vector<FetchSlot> slots(addresses.size());
    HttpCancel* cancel = options ? options->cancel : nullptr;
    if (addresses.size() == 1)
        FetchIntoSlot(addresses[0], slots[0], cancel);
    else
        FetchAll(addresses, slots, cancel);

    const bool several = addresses.size() > 1;
    std::vector<FeedResult> read;
    std::vector<std::pair<std::wstring, std::wstring>> failed;
    std::wstring joined;
    for (size_t i = 0; i < slots.size(); ++i) {
        FetchSlot& slot = slots[i];
        if (!slot.ok) {
            if (!joined.empty()) joined += L"; ";
            joined += several ? UrlDisplayHost(addresses[i]) + L": " + slot.error : slot.error;
            failed.emplace_back(addresses[i], slot.error);
            continue;
        }
        FeedResult& feed = slot.result;
        // The host stands in for a missing title. This happens before the merge, since afterwards
        // feedTitle is what tells the origin of an entry.
        if (feed.title.empty()) feed.title = UrlDisplayHost(addresses[i]);
        for (FeedItem& item : feed.items)
            if (item.feedTitle.empty()) item.feedTitle = feed.title;
        // The option lists run parallel to the addresses, so they are indexed by i and not by the
        // position in read, which skips failed feeds. A list that is too short leaves the
        // defaults.
        if (options && i < options->feedPriorities.size()) feed.priority = std::clamp(options->feedPriorities[i], 0, 2);
        if (options && i < options->feedHideWords.size()) feed.hideWords = options->feedHideWords[i];
        read.push_back(std::move(feed));
    }
    if (error) *error = joined;
    if (read.empty()) {
        result.failed = std::move(failed);
        return false;
    }
    if (loadedCount) *loadedCount = static_cast<int>(read.size());

    FeedMergeOptions merge;
    merge.maxItems = maxItems;
    merge.keywords = keywords;
    merge.dismissed = dismissed;
    if (options) {
        merge.mergeSimilar = options->mergeSimilar;
        merge.areaHideWords = options->areaHideWords;
        merge.wholeWords = options->wholeWords;
        merge.priorityWords = options->priorityWords;
        merge.sortByPriority = options->sortByPriority;
        merge.collectHidden = options->collectHidden;
    }
    MergeFeedItems(read, merge, result);
    // Set after the merge, because MergeFeedItems starts by clearing the result.
    result.failed = std::move(failed);
    return true;
}

// With a scheme, the text between "://" and the next slash is returned, including a port;
// otherwise what follows the last slash or backslash.
std::wstring UrlDisplayHost(const std::wstring& address) {
    const size_t sep = address.find(L"://");
    if (sep != std::wstring::npos) {
        const std::wstring rest = address.substr(sep + 3);
        return rest.substr(0, rest.find_first_of(L"/\\"));
    }
    const size_t slash = address.find_last_of(L"/\\");
    return slash == std::wstring::npos ? address : address.substr(slash + 1);
}

}  // namespace korv
