// The widget of a news area ("rss"): it loads the area's feeds in the
// background (at its start, on timer 84, on F5 and "Refresh now", and after
// dismissals on timer 86) and keeps what the last successful load gave. One
// load runs at a time; its result is taken only in the generation it started
// in, so a result that arrives after a newer start or a stop is dropped.
#pragma once

#include "widgets/LoadThreads.h"
#include "widgets/Widget.h"
#include "widgets/feeds/FeedItem.h"
#include "widgets/feeds/HttpGet.h"
#include "widgets/feeds/KeyList.h"
#include "widgets/news/FeedLoad.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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
    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnAreaMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnMouse(UINT msg, POINT client, UINT keys) override;
    bool OnWheel(int delta, POINT client) override;
    void OnMouseLeave() override;
    bool WantsHandCursor(POINT client) override;
    bool OnKeyAction(int action) override;
    void OnSearchChanged(const std::wstring& filter) override;
    void FillMenuFacts(WidgetMenuFacts& facts, POINT client) override;
    bool OnMenuCommand(UINT id) override;
    void AppendAccChildren(std::vector<acc::AccChild>& children) override;
    void InvokeAccChild(int index) override;
    void OnSettingsApplied(const AreaCfg& edited) override;
    // The rows hold the label of the ungrouped entries.
    void OnLanguageChanged() override { RebuildRssList(); }

    // The bold and small fonts of one paint.
    struct PaintFonts;
    // Lays out and paints the list and the status line.
    void PaintRssWidget(HDC dc, const RECT& body, COLORREF text, COLORREF base);
    int HitTestRssRow(POINT client) const;
    RECT RssHideBoxRect(int row) const;
    bool IsOnRssHideBox(POINT client) const;
    bool IsFeedItemRead(const FeedItem& item) const;
    bool IsFeedItemStarred(const FeedItem& item) const;
    void OpenRssItem(int row);
    void CopyRssItemToClipboard(int row);
    void ToggleRssRead(int row);
    void ToggleRssStar(int row);
    void MarkVisibleRssRead();
    void ToggleRssGroup(int row);
    void ToggleRssShowHidden();
    void HideRssItems(const std::vector<int>& rows);
    void UndoRssHide();
    void ClearRssDismissed();
    void ScrollRssList(int delta);
    void ShowRssErrors();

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
    int RssShownCount() const { return m_rssShownCount; }
    int RssMatchCount() const { return m_rssMatchCount; }
    int RssScroll() const { return m_rssScroll; }
    int RssContentHeight() const { return m_rssContentHeight; }
    const RECT& RssListRect() const { return m_rssListRect; }
    const RECT& RssToggleRect() const { return m_rssToggleRect; }
    const std::vector<int>& RssRowTops() const { return m_rssRowTops; }
    const std::vector<int>& RssRowHeights() const { return m_rssRowHeights; }
    const std::vector<std::wstring>& RssLastDismissed() const { return m_rssLastDismissed; }
    // The status line as last painted, and whether it was in the error colour.
    const std::wstring& RssStatusText() const { return m_rssStatusText; }
    bool RssStatusIsError() const { return m_rssStatusError; }
    // The text number of the message the empty body showed at the last paint; 0 for none.
    int RssBodyMessage() const { return m_rssBodyMessage; }

private:
    int& RssGeneration() { return m_host.Generations().feed; }
    bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(m_rssRows.size()); }
    bool IsItemRow(int row) const { return IsRow(row) && m_rssRows[static_cast<size_t>(row)].group == -1; }
    void Repaint() { m_host.Invalidate(nullptr, false); }
    void Layout(const RECT& body);
    std::wstring StatusText() const;
    void PaintItemRow(HDC dc, const PaintFonts& fonts, int row, const RECT& r, COLORREF text, COLORREF base);
    void PaintHeaderRow(HDC dc, const PaintFonts& fonts, int row, const RECT& r, COLORREF text, COLORREF base);
    void ToggleKey(std::vector<std::wstring>& keys, int row, size_t cap);
    // The look-up sets follow the area's mark lists; a changed star list
    // changes the titles and so the row heights.
    void SyncMarks() const;
    bool RowRead(size_t row) const { return m_read.Contains(m_rssRowKeys[row]); }
    bool RowStarred(size_t row) const { return m_starred.Contains(m_rssRowKeys[row]); }
    std::wstring RowTitle(size_t row) const;
    // Row tops and heights, measured again only when the rows, the marks, the
    // width or the fonts changed since the last time.
    void MeasureRows(HDC dc, const PaintFonts& fonts, int width);
    int WrappedHeightOf(HDC dc, HFONT font, std::unordered_map<std::wstring, int>& cache, const std::wstring& text,
                        int width);
    // The rows whose look the pointer changes: the row left, the row entered,
    // and the dismiss box when the pointer crosses its edge.
    void UpdateHover(int row, POINT client);
    RECT RowRect(int row) const;
    bool IsOnHideBoxOf(int row, POINT client) const;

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
    // FeedItemKey of each item row, empty for headers.
    std::vector<std::wstring> m_rssRowKeys;
    // Raised by every rebuild of the rows.
    uint64_t m_rssRowsVersion = 0;
    int m_rssShownCount = 0;
    int m_rssMatchCount = 0;
    std::wstring m_rssSearchText;
    bool m_rssShowHidden = false;
    std::vector<int> m_rssRowTops;
    std::vector<int> m_rssRowHeights;
    int m_rssContentHeight = 0;
    int m_rssScroll = 0;
    int m_rssPressedRow = -1;
    bool m_rssPressedOnBox = false;
    // Whether the pointer was on the hover row's dismiss box at the last move.
    bool m_rssHoverOnBox = false;
    mutable KeyLookup m_read;
    mutable KeyLookup m_starred;
    mutable uint64_t m_starredVersion = 0;
    // What the row geometry was measured for.
    struct Measured {
        uint64_t rows = 0;
        uint64_t starred = 0;
        int width = -1;
        LOGFONTW font{};
        UINT dpi = 0;
        bool summary = false;
        bool several = false;
    } m_measured;
    // Wrapped heights of titles and summaries, for the fonts and width of
    // m_measured: a new list mostly holds texts measured before.
    std::unordered_map<std::wstring, int> m_titleHeights;
    std::unordered_map<std::wstring, int> m_summaryHeights;
    RECT m_rssListRect{};
    RECT m_rssToggleRect{};
    std::vector<std::wstring> m_rssLastDismissed;
    std::wstring m_rssStatusText;
    bool m_rssStatusError = false;
    int m_rssBodyMessage = 0;
    int m_menuRow = -1;  // the row the open menu was asked for
    // The load in flight; cancelled when the widget stops or goes.
    LoadSlot m_load;
};

}  // namespace korv
