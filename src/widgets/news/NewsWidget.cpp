#include "widgets/news/NewsWidget.h"

#include "area/host/AreaCommandIds.h"
#include "area/host/AreaKeyActions.h"
#include "area/host/AreaMessages.h"
#include "core/Log.h"
#include "widgets/LoadThreads.h"

#include <algorithm>

namespace korv {

using namespace area;

NewsWidget::~NewsWidget() { CancelLoad(); }

void NewsWidget::CancelLoad() {
    if (m_loadCancel) m_loadCancel->Cancel();
    m_loadCancel.reset();
}

void NewsWidget::Start() { StartRssRefresh(); }

void NewsWidget::Stop() {
    // The host raises the generation after this, so a result still on its way is dropped.
    CancelLoad();
    m_rssLoading = false;
}

void NewsWidget::StartRssRefresh() {
    HWND window = m_host.Window();
    const AreaCfg& area = m_host.Record();
    if (!window || m_rssLoading || area.url.empty()) return;
    m_rssLoading = true;
    const int generation = ++RssGeneration();
    std::optional<FeedLoadTask> task = MakeFeedLoadTask(area, window, generation);
    if (!task) {
        m_rssLoading = false;
        return;
    }
    m_host.Invalidate(nullptr, false);
    // The older load, if a command let a second one start, ends early.
    CancelLoad();
    auto cancel = std::make_shared<HttpCancel>();
    auto owned = std::make_shared<std::unique_ptr<FeedLoadTask>>(std::make_unique<FeedLoadTask>(std::move(*task)));
    HttpCancel* raw = cancel.get();
    const bool started =
        LoadThreads::Instance().Start(cancel, [owned, raw]() { FeedLoaderThread(std::move(*owned), raw); });
    if (!started) {
        // The area keeps what it shows; the next tick or F5 tries again.
        m_rssLoading = false;
        Log::Write(Log::kWarn, L"Feed: Ladevorgang nicht startbar");
        m_host.Invalidate(nullptr, false);
        return;
    }
    m_loadCancel = std::move(cancel);
}

void NewsWidget::OnRssLoaded(std::unique_ptr<FeedLoadResult> payload) {
    if (!payload || payload->generation != RssGeneration() || m_host.Record().kind != L"rss") return;
    m_rssLoading = false;
    m_loadCancel.reset();
    if (!payload->ok) {
        m_rssError = payload->error.empty() ? L"?" : payload->error;
        m_rssFailed = std::move(payload->result.failed);
        Log::Write(Log::kWarn, L"Feed nicht ladbar: " + m_rssError);
    } else {
        FeedResult& result = payload->result;
        m_rssItems = std::move(result.items);
        m_rssHidden = std::move(result.hidden);
        RebuildRssList();
        m_rssTitle = std::move(result.title);
        m_rssItemTotal = result.itemTotal;
        m_rssDismissedCount = result.dismissedCount;
        m_rssDuplicateCount = result.duplicateCount;
        m_rssFilteredCount = result.filteredCount;
        m_rssFailed = std::move(result.failed);
        m_rssFeedsLoaded = payload->feedsLoaded;
        m_rssError = payload->error;
        wchar_t time[32] = {};
        if (GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, time, 32) > 0)
            m_rssUpdated = time;
        else
            m_rssUpdated.clear();
        if (!m_rssError.empty()) Log::Write(Log::kWarn, L"Feed teilweise nicht ladbar: " + m_rssError);
        Log::Write(Log::kDebug, L"Feed geladen: " + std::to_wstring(m_rssFeedsLoaded) + L" Feed(s), " +
                                    std::to_wstring(m_rssRows.size()) + L" Einträge");
    }
    m_rssHoverRow = -1;
    m_host.Invalidate(nullptr, false);
}

void NewsWidget::RebuildRssList() { m_rssRows = m_rssItems; }

bool NewsWidget::OnTimer(UINT_PTR id) {
    if (id == kTimerFeedFetch) {
        if (!m_rssLoading) StartRssRefresh();
        return true;
    }
    if (id == kTimerFeedRetry) {
        m_host.DisarmTimer(kTimerFeedRetry);
        if (!m_rssLoading && static_cast<int>(m_rssItems.size()) < m_host.Record().feedMaxItems) StartRssRefresh();
        return true;
    }
    return false;
}

bool NewsWidget::OnAreaMessage(UINT msg, WPARAM, LPARAM lp) {
    if (msg != kMsgFeedLoaded) return false;
    OnRssLoaded(FeedLoadResults().Take(lp));
    return true;
}

bool NewsWidget::OnMouse(UINT msg, POINT, UINT) {
    // A double click in a news area renames no tab.
    return msg == WM_LBUTTONDBLCLK;
}

bool NewsWidget::OnKeyAction(int action) {
    if (action != kKeyRefresh) return false;
    if (!m_rssLoading) StartRssRefresh();
    return true;
}

bool NewsWidget::OnMenuCommand(UINT id) {
    if (id != kCmdNewsRefresh) return false;
    m_rssLoading = false;
    StartRssRefresh();
    return true;
}

void NewsWidget::OnSettingsApplied(const AreaCfg&) {
    // The restart that follows loads with the new settings at once.
    m_rssLoading = false;
}

}  // namespace korv
