// The layout and painting of a news list: rows measured with the platform's
// word wrap when the rows, the marks, the width or the fonts change, the
// scrollbar and the status line.
#include "widgets/news/NewsWidget.h"

#include "core/PaintHelpers.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/GdiObject.h"
#include "fw/SelectScope.h"
#include "widgets/WidgetDraw.h"
#include "widgets/feeds/FeedLists.h"

#include <algorithm>
#include <cstring>

namespace korv {

namespace {

// The four sizes below are unscaled; each use passes them through m_host.Scale.
constexpr int kStatusHeight = 18;
constexpr int kPad = 6;
constexpr int kBoxSize = 18;
constexpr int kScrollStrip = 5;
constexpr COLORREF kGrey = RGB(140, 150, 165);
constexpr COLORREF kErrorColor = RGB(235, 110, 90);
constexpr COLORREF kBoxHot = RGB(170, 62, 56);
constexpr COLORREF kCross = RGB(170, 180, 195);
constexpr COLORREF kPriorityWordStripe = RGB(240, 170, 50);
constexpr COLORREF kHighPriorityStripe = RGB(90, 150, 235);
constexpr COLORREF kThumb = RGB(120, 130, 150);

}  // namespace

// Built anew for each paint and freed at its end. The line heights belong to the DC they were
// measured on, and both measuring and painting take them from here so that the two agree.
struct NewsWidget::PaintFonts {
    fw::GdiObject<HFONT> bold;
    fw::GdiObject<HFONT> small;
    int boldLine = 0;
    int smallLine = 0;
    // The area has more than one address line: meta lines name the feed.
    bool several = false;
};

namespace {

NewsWidget::PaintFonts MakeFonts(HDC dc, HFONT area) {
    NewsWidget::PaintFonts fonts{fw::GdiObject<HFONT>(DeriveFont(area, 600, 1, 1)),
                                 fw::GdiObject<HFONT>(DeriveFont(area, 0, 9, 10))};
    fonts.boldLine = FontLineHeight(dc, fonts.bold.Get());
    fonts.smallLine = FontLineHeight(dc, fonts.small.Get());
    return fonts;
}

// DT_CALCRECT draws nothing and only grows the rectangle's bottom to fit the text wrapped at this
// width. The result is uncapped; callers cut it to two lines.
int WrappedHeight(HDC dc, HFONT font, const std::wstring& text, int width) {
    fw::SelectScope use(dc, font);
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    return r.bottom - r.top;
}

void Fill(HDC dc, const RECT& r, COLORREF color) {
    fw::GdiObject<HBRUSH> brush(CreateSolidBrush(color));
    FillRect(dc, &r, brush.Get());
}

void Text(HDC dc, HFONT font, const std::wstring& text, RECT r, UINT format, COLORREF color) {
    DrawFontText(dc, font, text, r, format, color);
}

COLORREF Lighter(COLORREF c, int r, int g, int b) { return AddToChannels(c, r, g, b); }

// Reasons 1 to 3 have their own text and any other value falls to 525, so callers test for 0 (not
// hidden) first.
std::wstring ReasonText(int reason) {
    const int text = reason == 1 ? 522 : reason == 2 ? 523 : reason == 3 ? 524 : 525;
    return fw::FormatText(Tr(526), {Tr(text)});
}

}  // namespace

void NewsWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    PaintRssWidget(dc, body, colors.text, colors.body);
}

// An error replaces the whole status. Otherwise the text stays empty until there is both an
// address and an update time, and the optional parts are then appended in a fixed order: search
// matches, feeds loaded, hidden counts.
std::wstring NewsWidget::StatusText() const {
    const AreaCfg& area = m_host.Record();
    std::wstring status;
    if (!m_rssError.empty()) return fw::FormatText(Tr(91), {m_rssError});
    if (!area.url.empty() && !m_rssUpdated.empty()) {
        const int loaded = static_cast<int>(m_rssItems.size());
        status = area.feedKeywords.empty() ? fw::FormatText(Tr(92), {m_rssUpdated, loaded})
                                           : fw::FormatText(Tr(97), {m_rssUpdated, loaded, m_rssItemTotal});
        if (!m_rssSearchText.empty()) status += fw::FormatText(Tr(530), {m_rssMatchCount, loaded});
        if (ParseUrlList(area.url).size() > 1) status += fw::FormatText(Tr(102), {m_rssFeedsLoaded});
        const int hidden = m_rssDismissedCount + m_rssDuplicateCount + m_rssFilteredCount;
        if (hidden >= 1)
            status += fw::FormatText(Tr(519), {hidden, m_rssDuplicateCount, m_rssFilteredCount, m_rssDismissedCount,
                                               Tr(m_rssShowHidden ? 521 : 520)});
    }
    return status;
}

void NewsWidget::Layout(const RECT& body) {
    m_rssListRect = body;
    // In a body lower than the status line the list becomes empty rather than inverted.
    m_rssListRect.bottom = std::max(body.top, body.bottom - m_host.Scale(kStatusHeight));
}

// The star is part of the measured text, since it can push a title onto a second line. It also
// makes the starred and plain title two different cache keys.
std::wstring NewsWidget::RowTitle(size_t row) const { return (RowStarred(row) ? L"★ " : L"") + m_rssRows[row].title; }

int NewsWidget::WrappedHeightOf(HDC dc, HFONT font, std::unordered_map<std::wstring, int>& cache,
                                const std::wstring& text, int width) {
    // The caches hold heights for m_measured.width only. PaintItemRow adds up its width from
    // separately rounded parts, so it can differ by a pixel from the measured one; such a text is
    // measured directly and not stored.
    if (width != m_measured.width) return WrappedHeight(dc, font, text, width);
    auto [at, fresh] = cache.try_emplace(text, 0);
    if (fresh) at->second = WrappedHeight(dc, font, text, width);
    return at->second;
}

// Fills the row tops and heights, relative to the top of the unscrolled list, and the content
// height. It returns early while everything that affects them is unchanged, so a new setting that
// changes a row's height must also join Measured and the comparison below.
void NewsWidget::MeasureRows(HDC dc, const PaintFonts& fonts, int width) {
    const bool several = fonts.several;
    auto S = [this](int px) { return m_host.Scale(px); };
    const AreaCfg& area = m_host.Record();
    Measured now;
    now.rows = m_rssRowsVersion;
    now.starred = m_starredVersion;
    now.width = width;
    GetObjectW(m_host.AreaFont(), sizeof(now.font), &now.font);
    now.dpi = m_host.Dpi();
    now.summary = area.feedSummary;
    now.several = several;
    // Width, DPI and font decide whether cached text heights still hold. The other fields, such as
    // the summary switch, only change which parts a row has, so they force a new layout but keep
    // the caches.
    const bool sameText = now.width == m_measured.width && now.dpi == m_measured.dpi &&
                          std::memcmp(&now.font, &m_measured.font, sizeof(now.font)) == 0;
    if (sameText && now.rows == m_measured.rows && now.starred == m_measured.starred &&
        now.summary == m_measured.summary && now.several == m_measured.several &&
        m_rssRowTops.size() == m_rssRows.size())
        return;
    // Texts of earlier lists are kept while the fonts and width stay, within bounds.
    constexpr size_t kMaxCachedTexts = 16384;
    if (!sameText || m_titleHeights.size() > kMaxCachedTexts) m_titleHeights.clear();
    if (!sameText || m_summaryHeights.size() > kMaxCachedTexts) m_summaryHeights.clear();
    // Must be set before the loop: WrappedHeightOf compares its width with m_measured.width and
    // would bypass the caches otherwise.
    m_measured = now;

    m_rssRowTops.assign(m_rssRows.size(), 0);
    m_rssRowHeights.assign(m_rssRows.size(), 0);
    int y = 0;
    for (size_t i = 0; i < m_rssRows.size(); ++i) {
        const FeedItem& row = m_rssRows[i];
        int h = 0;
        // Group -1 marks an item; any other value is a header row of one bold line.
        if (row.group != -1) {
            h = fonts.boldLine + S(6);
        } else {
            // PaintItemRow walks the same steps, so the two must change together. With a scale of
            // 1, bold lines of 16 and small lines of 13, a full row is 6 + 32 title + 15 meta + 28
            // summary + 6 = 87.
            h = S(kPad) +
                std::min(2 * fonts.boldLine, WrappedHeightOf(dc, fonts.bold.Get(), m_titleHeights, RowTitle(i), width));
            const bool meta = !row.dateText.empty() || (several && !row.feedTitle.empty()) || row.hiddenReason != 0;
            if (meta) h += S(2) + fonts.smallLine;
            if (area.feedSummary && !row.summary.empty())
                h += std::min(2 * fonts.smallLine,
                              WrappedHeightOf(dc, fonts.small.Get(), m_summaryHeights, row.summary, width)) +
                     S(2);
            h += S(kPad);
        }
        m_rssRowTops[i] = y;
        m_rssRowHeights[i] = h;
        // One pixel stays free between rows; it belongs to no row in the hit test.
        y += h + 1;
    }
    m_rssContentHeight = y;
}

// Lays out, measures and then paints. The list rectangle, row tops and scroll position it leaves
// in members are what the hit tests and RowRect use until the next paint.
void NewsWidget::PaintRssWidget(HDC dc, const RECT& body, COLORREF text, COLORREF base) {
    const AreaCfg& area = m_host.Record();
    auto S = [this](int px) { return m_host.Scale(px); };
    Layout(body);
    const RECT& list = m_rssListRect;
    PaintFonts fonts = MakeFonts(dc, m_host.AreaFont());
    fonts.several = ParseUrlList(area.url).size() > 1;
    // Reserves what PaintItemRow leaves free. At scale 1 in a list from 0 to 300 the title runs
    // from 6 to 271, the hide box from 271 to 289 and the scroll strip from 295, so the width is
    // 265.
    const int measure = std::max<int>(S(40), list.right - list.left - S(kBoxSize + 12 + kScrollStrip));
    SyncMarks();
    MeasureRows(dc, fonts, measure);
    const int listHeight = list.bottom - list.top;
    // Clamped only after measuring, because the content may have become shorter. The inner max
    // gives a list that fits a range of 0 to 0.
    m_rssScroll = std::clamp(m_rssScroll, 0, std::max(0, m_rssContentHeight - listHeight));

    {
        const int saved = SaveDC(dc);
        // Keeps a row that is only partly in view from painting over the status line.
        IntersectClipRect(dc, list.left, list.top, list.right, list.bottom);
        for (size_t i = 0; i < m_rssRows.size(); ++i) {
            const int top = list.top + m_rssRowTops[i] - m_rssScroll;
            const RECT r{list.left, top, list.right - S(kScrollStrip), top + m_rssRowHeights[i]};
            if (r.bottom <= list.top || r.top >= list.bottom) continue;
            if (m_rssRows[i].group == -1)
                PaintItemRow(dc, fonts, static_cast<int>(i), r, text, base);
            else
                PaintHeaderRow(dc, fonts, static_cast<int>(i), r, text, base);
        }
        RestoreDC(dc, saved);
    }

    // The empty body.
    m_rssBodyMessage = 0;
    if (area.url.empty()) {
        m_host.ClearWidgetButtons();
        m_host.DrawSetupPlaceholder(dc, list, Tr(89), text, base);
    } else if (m_rssRows.empty() && m_rssError.empty()) {
        // Loading (90) wins over 98, which is for items that exist but were all ruled out by
        // keywords or the search; 93 covers the rest. With an error there is no body text, as the
        // status line shows it.
        int message = 93;
        if (m_rssLoading)
            message = 90;
        else if ((!area.feedKeywords.empty() && m_rssItemTotal > 0) ||
                 (!m_rssSearchText.empty() && !m_rssItems.empty()))
            message = 98;
        RECT r = list;
        InflateRect(&r, -S(8), -S(8));
        Text(dc, fonts.small.Get(), Tr(message), r, DT_CENTER | DT_WORDBREAK, text);
        m_rssBodyMessage = message;
    }

    if (listHeight > 0 && listHeight < m_rssContentHeight) {
        // A list of 300 over content of 1200 gets a thumb of 75; scrolled to 450 of 900 it starts
        // 225 * 450 / 900 = 112 below the top. At full scroll it ends at the list's bottom.
        const int thumb = std::max(S(16), listHeight * listHeight / m_rssContentHeight);
        const int top = list.top + (listHeight - thumb) * m_rssScroll / std::max(1, m_rssContentHeight - listHeight);
        Fill(dc, RECT{list.right - S(4), top, list.right - S(1), top + thumb}, kThumb);
    }

    // The status line.
    m_rssToggleRect = RECT{};
    const RECT strip{body.left + S(kPad), list.bottom, body.right - S(kPad), body.bottom};
    m_rssStatusText = StatusText();
    m_rssStatusError = !m_rssError.empty();
    // The same conditions under which StatusText appends the hidden counts; in all other cases the
    // rectangle stays empty. Keep both in step.
    if (!m_rssStatusError && m_rssDismissedCount + m_rssDuplicateCount + m_rssFilteredCount >= 1 && !area.url.empty() &&
        !m_rssUpdated.empty())
        m_rssToggleRect = RECT{body.left, list.bottom, body.right, body.bottom};
    if (m_rssLoading && !m_rssRows.empty()) m_rssStatusText += L"  ↻";
    Text(dc, fonts.small.Get(), m_rssStatusText, strip, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS,
         m_rssStatusError ? kErrorColor : kGrey);
}

void NewsWidget::PaintItemRow(HDC dc, const PaintFonts& fonts, int index, const RECT& r, COLORREF text, COLORREF base) {
    auto S = [this](int px) { return m_host.Scale(px); };
    const AreaCfg& area = m_host.Record();
    const FeedItem& row = m_rssRows[static_cast<size_t>(index)];
    if (index == m_rssHoverRow) {
        // Only a row with a web link lights up, but the hide box is drawn for any hovered item.
        if (IsHttpUrl(row.link)) Fill(dc, r, Lighter(base, 14, 16, 22));
        const RECT box = RssHideBoxRect(index);
        POINT cursor{};
        bool hot = false;
        // The hover state knows only the row, so the cursor is read here to tell whether it is
        // over the box.
        if (GetCursorPos(&cursor) && m_host.Window() && ScreenToClient(m_host.Window(), &cursor))
            hot = PtInRect(&box, cursor) != FALSE;
        if (hot) Fill(dc, box, kBoxHot);
        fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, S(2) / 2 + 1), hot ? RGB(255, 255, 255) : kCross));
        // Declared after the pen, so it is destroyed first and the pen is no longer selected when
        // it is deleted.
        fw::SelectScope use(dc, pen.Get());
        const int inset = S(5);
        MoveToEx(dc, box.left + inset, box.top + inset, nullptr);
        LineTo(dc, box.right - inset, box.bottom - inset);
        MoveToEx(dc, box.right - inset, box.top + inset, nullptr);
        LineTo(dc, box.left + inset, box.bottom - inset);
    }
    const int stripe = std::max(2, S(3));
    // A priority word outranks the feed's own priority; only one stripe is drawn.
    if (row.priorityHit)
        Fill(dc, RECT{r.left, r.top, r.left + stripe, r.bottom}, kPriorityWordStripe);
    else if (row.priority > 1)
        Fill(dc, RECT{r.left, r.top, r.left + stripe, r.bottom}, kHighPriorityStripe);

    const int left = r.left + S(kPad);
    const int right = r.right - S(kBoxSize + kPad);
    const int bottom = r.bottom - S(kPad);
    const std::wstring title = RowTitle(static_cast<size_t>(index));
    const bool grey = RowRead(static_cast<size_t>(index)) || row.hiddenReason != 0;
    const int titleHeight = std::min(2 * fonts.boldLine, WrappedHeightOf(dc, fonts.bold.Get(), m_titleHeights, title,
                                                                         std::max<LONG>(1, right - left)));
    // Cut at the row's inner bottom in case the title measures taller here than in MeasureRows.
    RECT t{left, r.top + S(kPad), right, std::min<LONG>(r.top + S(kPad) + titleHeight, bottom)};
    Text(dc, fonts.bold.Get(), title, t, DT_WORDBREAK | DT_END_ELLIPSIS | DT_EDITCONTROL, grey ? kGrey : text);
    int y = t.bottom;

    std::wstring meta = row.dateText;
    if (fonts.several && !row.feedTitle.empty()) meta += (meta.empty() ? L"" : L"  ·  ") + row.feedTitle;
    if (row.hiddenReason != 0) meta += (meta.empty() ? L"" : L"  ·  ") + ReasonText(row.hiddenReason);
    // Non-empty in exactly the cases where MeasureRows added a meta line; otherwise the summary
    // would run out of its space.
    if (!meta.empty()) {
        RECT m{left, y + S(2), right, y + S(2) + fonts.smallLine};
        Text(dc, fonts.small.Get(), meta, m, DT_SINGLELINE | DT_END_ELLIPSIS, kGrey);
        y = m.bottom;
    }
    if (area.feedSummary && !row.summary.empty()) {
        // Pulls the text colour towards a dark grey: a channel of 240 becomes 200, and 0 becomes
        // 20.
        const COLORREF summary =
            RGB(GetRValue(text) * 3 / 4 + 20, GetGValue(text) * 3 / 4 + 20, GetBValue(text) * 3 / 4 + 20);
        RECT s{left, y + S(2), right, std::min(y + S(2) + 2 * fonts.smallLine, bottom)};
        Text(dc, fonts.small.Get(), row.summary, s, DT_WORDBREAK | DT_END_ELLIPSIS | DT_EDITCONTROL, summary);
    }
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, Lighter(base, 22, 22, 26));
}

void NewsWidget::PaintHeaderRow(HDC dc, const PaintFonts& fonts, int index, const RECT& r, COLORREF text,
                                COLORREF base) {
    const FeedItem& row = m_rssRows[static_cast<size_t>(index)];
    // A header of group -2 gets neither the hover colour nor an arrow; groups from 0 up get both.
    const bool hover = index == m_rssHoverRow && row.group >= 0;
    Fill(dc, r, hover ? Lighter(base, 14, 16, 22) : Lighter(base, 22, 26, 34));
    std::wstring label = row.group == -2 ? L"" : (row.collapsed ? L"▶  " : L"▼  ");
    label += row.title + L"  (" + std::to_wstring(row.groupCount) + L")";
    RECT t{r.left + m_host.Scale(kPad), r.top, r.right - m_host.Scale(kPad), r.bottom};
    Text(dc, fonts.bold.Get(), label, t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, text);
}

int NewsWidget::HitTestRssRow(POINT client) const {
    if (!m_host.BodyVisible() || !PtInRect(&m_rssListRect, client)) return -1;
    // Turns the client position into the unscrolled list coordinates of the row tops.
    const int y = client.y + m_rssScroll - m_rssListRect.top;
    // The tops date from the last paint and the rows may have changed since, so both sizes bound
    // the loop.
    for (size_t i = 0; i < m_rssRowTops.size() && i < m_rssRows.size(); ++i)
        if (y >= m_rssRowTops[i] && y < m_rssRowTops[i] + m_rssRowHeights[i]) return static_cast<int>(i);
    return -1;
}

// The visible part of a row, without the scroll strip. A row scrolled out of view, or one not yet
// measured, gives an empty rectangle.
RECT NewsWidget::RowRect(int row) const {
    if (!IsRow(row) || static_cast<size_t>(row) >= m_rssRowTops.size()) return RECT{};
    const int top = m_rssListRect.top + m_rssRowTops[static_cast<size_t>(row)] - m_rssScroll;
    const RECT r{m_rssListRect.left, top, m_rssListRect.right - m_host.Scale(kScrollStrip),
                 top + m_rssRowHeights[static_cast<size_t>(row)]};
    RECT shown{};
    IntersectRect(&shown, &r, &m_rssListRect);
    return shown;
}

// Shared by painting and the hit test, so the cross and its click area match. Unlike RowRect it is
// not clipped and may reach outside the list.
RECT NewsWidget::RssHideBoxRect(int row) const {
    if (!IsRow(row) || static_cast<size_t>(row) >= m_rssRowTops.size()) return RECT{};
    const int right = m_rssListRect.right - m_host.Scale(kPad + kScrollStrip);
    const int top = m_rssListRect.top + m_rssRowTops[static_cast<size_t>(row)] - m_rssScroll + m_host.Scale(5);
    return RECT{right - m_host.Scale(kBoxSize), top, right, top + m_host.Scale(kBoxSize)};
}

bool NewsWidget::IsOnRssHideBox(POINT client) const { return IsOnHideBoxOf(HitTestRssRow(client), client); }

// Takes a row the caller has already found, which saves a second search. Headers have no hide box,
// so they are refused first.
bool NewsWidget::IsOnHideBoxOf(int row, POINT client) const {
    if (!IsItemRow(row)) return false;
    const RECT box = RssHideBoxRect(row);
    return PtInRect(&box, client) != FALSE;
}

}  // namespace korv
