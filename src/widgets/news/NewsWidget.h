// The widget of a news area ("rss"): it loads the area's feeds in the
// background (at its start, on timer 84, on F5 and "Refresh now", and after
// dismissals on timer 86) and keeps what the last successful load gave. One
// load runs at a time; its result is taken only in the generation it started
// in, so a result that arrives after a newer start or a stop is dropped.
#pragma once

#include "widgets/Widget.h"
#include "widgets/feeds/FeedItem.h"
#include "widgets/feeds/HttpGet.h"
#include "widgets/news/FeedLoad.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korv {

class NewsWidget final : public Widget {
public:
    explicit NewsWidget(WidgetHost& host) : m_host(host) {}
    ~NewsWidget() override;
    NewsWidget(const NewsWidget&) = delete;
    NewsWidget& operator=(const NewsWidget&) = delete;

    void Start() override;
    void Stop() override;
    bool OnTimer(UINT_PTR id) override;
    bool OnAreaMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnMouse(UINT msg, POINT client, UINT keys) override;
    bool OnKeyAction(int action) override;
    bool OnMenuCommand(UINT id) override;
    void OnSettingsApplied(const AreaCfg& edited) override;

    // Starts a load unless one runs, the area has no window or no address, or no feed is active.
    void StartRssRefresh();
    // Takes the result of a load of the current generation.
    void OnRssLoaded(std::unique_ptr<FeedLoadResult> payload);
    // The display rows from the loaded items.
    void RebuildRssList();

    bool RssLoading() const { return m_rssLoading; }
    const std::vector<FeedItem>& RssItems() const { return m_rssItems; }
    const std::vector<FeedItem>& RssHidden() const { return m_rssHidden; }
    const std::vector<FeedItem>& RssRows() const { return m_rssRows; }
    const std::wstring& RssTitle() const { return m_rssTitle; }
    const std::wstring& RssError() const { return m_rssError; }
    const std::wstring& RssUpdated() const { return m_rssUpdated; }
    const std::vector<std::pair<std::wstring, std::wstring>>& RssFailed() const { return m_rssFailed; }
    int RssItemTotal() const { return m_rssItemTotal; }
    int RssDismissedCount() const { return m_rssDismissedCount; }
    int RssDuplicateCount() const { return m_rssDuplicateCount; }
    int RssFilteredCount() const { return m_rssFilteredCount; }
    int RssFeedsLoaded() const { return m_rssFeedsLoaded; }
    int RssHoverRow() const { return m_rssHoverRow; }

private:
    int& RssGeneration() { return m_host.Generations().feed; }
    void CancelLoad();

    WidgetHost& m_host;
    bool m_rssLoading = false;
    std::vector<FeedItem> m_rssItems;
    std::vector<FeedItem> m_rssHidden;
    std::wstring m_rssTitle;
    int m_rssItemTotal = 0;
    int m_rssDismissedCount = 0;
    int m_rssDuplicateCount = 0;
    int m_rssFilteredCount = 0;
    std::vector<std::pair<std::wstring, std::wstring>> m_rssFailed;
    int m_rssFeedsLoaded = 0;
    std::wstring m_rssError;
    std::wstring m_rssUpdated;
    int m_rssHoverRow = -1;
    std::vector<FeedItem> m_rssRows;
    // The cancel of the load in flight; given when the widget stops or goes.
    std::shared_ptr<HttpCancel> m_loadCancel;
};

}  // namespace korv
