/*
 * Carries one feed load from the area's settings to a posted result. MakeFeedLoadTask copies what
 * the load needs out of the area record, FeedLoaderThread takes ownership of that task,
 * RunFeedLoad fetches into a heap result, and FeedLoadResults hands it to the window. The
 * generation passes through unchanged, so a result can be matched to its task.
 */
#include "widgets/news/FeedLoad.h"

#include "areahost/AreaMessages.h"
#include "core/config/FeedCfg.h"
#include "widgets/feeds/FeedLists.h"

namespace korv {

std::optional<FeedLoadTask> MakeFeedLoadTask(const AreaCfg& area, HWND window, int generation) {
    FeedLoadTask task;
    task.window = window;
    task.generation = generation;
    for (const FeedCfg& feed : MergeFeedList(area.url, area.feeds)) {
        if (!feed.active) continue;
        // The three lists grow together, so index i of the priorities and hide words belongs to
        // address i; a skipped feed must stay out of all three.
        task.addresses.push_back(feed.url);
        task.options.feedPriorities.push_back(feed.priority);
        task.options.feedHideWords.push_back(ParseKeywordList(feed.excludeWords));
    }
    if (task.addresses.empty()) return std::nullopt;
    task.options.mergeSimilar = area.feedMergeSimilar;
    task.options.areaHideWords = ParseKeywordList(area.feedExclude);
    task.options.wholeWords = area.feedExcludeWholeWords;
    task.options.collectHidden = true;
    task.options.priorityWords = ParseKeywordList(area.feedPriorityWords);
    task.options.sortByPriority = area.feedSort == L"priority";
    task.maxItems = area.feedMaxItems;
    task.keywords = ParseKeywordList(area.feedKeywords);
    task.dismissed.insert(area.feedDismissed.begin(), area.feedDismissed.end());
    return task;
}

std::unique_ptr<FeedLoadResult> RunFeedLoad(const FeedLoadTask& task, HttpCancel* cancel) {
    auto payload = std::make_unique<FeedLoadResult>();
    payload->generation = task.generation;
    // The task is const, so the cancel pointer goes into a copy of its options.
    FeedLoadOptions options = task.options;
    options.cancel = cancel;
    payload->ok = FetchFeeds(task.addresses, task.maxItems, payload->result, &payload->error, task.keywords,
                             &payload->feedsLoaded, &task.dismissed, &options);
    return payload;
}

void FeedLoaderThread(std::unique_ptr<FeedLoadTask> task, HttpCancel* cancel) {
    std::unique_ptr<FeedLoadResult> payload = RunFeedLoad(*task, cancel);
    // A cancelled load belongs to a stopped widget or an ending program.
    if (cancel && cancel->Cancelled()) return;
    // A null cancel lets the post through; otherwise the lambda reads the cancel again, so it must
    // outlive this call.
    FeedLoadResults().Post(task->window, area::kMsgFeedLoaded, 0, std::move(payload),
                           [cancel] { return !(cancel && cancel->Cancelled()); });
}

fw::PostedPayloads<FeedLoadResult>& FeedLoadResults() {
    // Never destroyed: a loader thread may post while the program ends.
    static auto* results = new fw::PostedPayloads<FeedLoadResult>();
    return *results;
}

}  // namespace korv
