// One background load of a news area's feeds: the task built on the UI
// thread from the area's settings, and the result the loader thread posts
// back to the area window.
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/PostedPayloads.h"
#include "fw/Win32.h"
#include "widgets/feeds/FeedFetch.h"
#include "widgets/feeds/FeedItem.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace korv {

struct FeedLoadTask {
    HWND window = nullptr;
    std::vector<std::wstring> addresses;
    FeedLoadOptions options;
    int maxItems = 30;
    std::vector<std::wstring> keywords;
    std::unordered_set<std::wstring> dismissed;
    int generation = 0;
};

struct FeedLoadResult {
    FeedResult result;
    std::wstring error;
    bool ok = false;
    int feedsLoaded = 0;
    int generation = 0;
};

// The task of the area's active feeds in list order; nothing when none is active.
std::optional<FeedLoadTask> MakeFeedLoadTask(const AreaCfg& area, HWND window, int generation);

// Fetches and merges the task's feeds into a result of its generation; the
// cancel ends its fetches early.
std::unique_ptr<FeedLoadResult> RunFeedLoad(const FeedLoadTask& task, HttpCancel* cancel);

// The thread body: runs the load and posts the result to the task's window;
// a result that cannot be posted, or of a cancelled load, is freed (also when
// the cancel comes while it is being posted).
void FeedLoaderThread(std::unique_ptr<FeedLoadTask> task, HttpCancel* cancel);

// The results in flight to the area windows, by token.
fw::PostedPayloads<FeedLoadResult>& FeedLoadResults();

}  // namespace korv
