// The painting of an agenda: the header with the period and its buttons, the
// period switcher with the load status, the day blocks with their entries,
// the error line, and the hit areas of what was painted.
#include "widgets/agenda/AgendaWidget.h"

#include "areahost/AreaCommandIds.h"
#include "core/CivilCalendar.h"
#include "core/PaintHelpers.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/GdiObject.h"
#include "fw/SelectScope.h"
#include "widgets/WidgetDraw.h"
#include "widgets/WidgetFormat.h"
#include "widgets/agenda/AgendaDraw.h"
#include "widgets/agenda/AgendaFormat.h"
#include "widgets/feeds/HttpGet.h"

#include <algorithm>
#include <functional>

namespace korv {

using namespace area;

namespace {

// DT_VCENTER takes effect only together with DT_SINGLELINE; text too long for its rectangle ends
// in an ellipsis.
constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
constexpr size_t kEventTipMax = 220;
constexpr size_t kErrorTipMax = 300;
// 15 minutes: how long before its start a timed event with a link begins to offer the join pill.
constexpr int64_t kJoinAheadMs = 900000;
constexpr COLORREF kDarkInk = RGB(18, 20, 24);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kTextEventsLeftOut = 488;

// The limit includes the ellipsis: 300 characters with a limit of 220 keep 219 and gain the one
// sign. The limit must be at least 1.
std::wstring Cut(std::wstring text, size_t max) {
    if (text.size() > max) text = text.substr(0, max - 1) + L"…";
    return text;
}

// Inline: a paint asks it for every entry of a month.
bool Overlaps(const RECT& a, const RECT& b) {
    // An empty rectangle overlaps nothing, and rectangles that merely touch don't overlap: a
    // bottom of 100 and a top of 100 share no pixel.
    return a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom && a.left < b.right &&
           b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Without a common area the result is an empty rectangle, so a hit area made from it covers no
// point.
RECT Clipped(const RECT& r, const RECT& clip) {
    RECT out{};
    IntersectRect(&out, &r, &clip);
    return out;
}

}  // namespace

// What the painting methods share during one paint: fonts, measured heights, colours and the time.
// It is built anew for each paint and passed by reference. The derived fonts belong to it, while
// the normal font comes from the host and is not owned.
struct AgendaWidget::PaintKit {
    HFONT normal = nullptr;
    fw::GdiObject<HFONT> bold;
    fw::GdiObject<HFONT> small;
    fw::GdiObject<HFONT> large;
    fw::GdiObject<HFONT> huge;
    AgendaMetrics m;
    COLORREF text = 0;
    COLORREF base = 0;
    bool light = false;
    COLORREF secondary = 0;
    COLORREF band = 0;
    COLORREF hoverBand = 0;
    COLORREF accent = 0;
    COLORREF onAccent = 0;
    COLORREF error = 0;
    COLORREF now = 0;
    // The accent before it is made readable, because CalendarColor does its own adjustment with a
    // lower contrast ratio.
    COLORREF accentRaw = 0;
    // Read once per paint, so that the present-time line, the status pills and the dimming of past
    // events agree with each other.
    int64_t nowMs = 0;
    int64_t today = 0;
    AgendaPeriod period = AgendaPeriod::Week;
    AgendaRange range;
    // Set by PaintBlocks for each visible block: the entries start right of the date column, if
    // there is one, and end before the scroll bar.
    int entriesLeft = 0;
    int entriesRight = 0;
    // Points into m_events, which must therefore not change while the paint runs.
    const AgendaEvent* next = nullptr;  // the first timed occurrence that starts after now
    std::function<int(int)> s;
};

void AgendaWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    PaintAgendaWidget(dc, body, colors.text, colors.body, colors.accent);
}

// Besides drawing, this records the full text in m_painted, even when the drawn line is shortened
// by an ellipsis. Empty texts and rectangles without width are neither drawn nor recorded.
void AgendaWidget::DrawLabel(HDC dc, HFONT font, const std::wstring& text, RECT r, UINT format, COLORREF color) {
    if (text.empty() || r.right <= r.left) return;
    DrawFontText(dc, font, text, r, format, color);
    m_painted.push_back(text);
}

void AgendaWidget::PaintAgendaWidget(HDC dc, const RECT& body, COLORREF text, COLORREF base, COLORREF accent) {
    // Hits, buttons and layout are dropped before anything else, so that the early returns below
    // leave none of the previous paint's areas behind.
    m_hits.clear();
    m_painted.clear();
    m_host.ClearWidgetButtons();
    m_layout = AgendaLayout{};
    m_listRect = RECT{};
    const AreaCfg& area = m_host.Record();
    if (area.url.empty()) {
        m_host.DrawSetupPlaceholder(dc, body, Tr(166), text, base);
        m_painted.push_back(Tr(166));
        return;
    }
    auto S = [this](int px) { return m_host.Scale(px); };
    PaintKit kit;
    kit.s = S;
    kit.normal = m_host.AreaFont();
    kit.bold = fw::GdiObject<HFONT>(DeriveFont(kit.normal, 600, 1, 1));
    kit.small = fw::GdiObject<HFONT>(DeriveFont(kit.normal, 0, 9, 10));
    kit.large = fw::GdiObject<HFONT>(DeriveFont(kit.normal, 600, 5, 4));
    kit.huge = fw::GdiObject<HFONT>(DeriveFont(kit.normal, 600, 3, 2));
    kit.m.smallLine = FontLineHeight(dc, kit.small.Get());
    kit.m.boldLine = FontLineHeight(dc, kit.bold.Get());
    kit.m.normalLine = FontLineHeight(dc, kit.normal);
    kit.m.digit = FontLineHeight(dc, kit.huge.Get(), L"0");
    kit.m.dpi = static_cast<int>(m_host.Dpi());
    kit.text = text;
    kit.base = base;
    kit.accentRaw = accent;
    kit.light = IsLightColor(base);
    // The dimmed text colour moves back towards the full one until its contrast reaches 3.2, so
    // dimming can't make it unreadable on a weak colour scheme.
    kit.secondary = PickReadableColor(BlendColor(text, base, 42), base, text, 3.2);
    kit.band = BlendColor(base, text, kit.light ? 6 : 8);
    kit.hoverBand = BlendColor(base, text, kit.light ? 11 : 14);
    kit.accent = PickReadableColor(accent, base, text, 3);
    // Chosen from the adjusted accent, since that is the colour the text will stand on.
    kit.onAccent = IsLightColor(kit.accent) ? kDarkInk : kWhite;
    kit.error = PickReadableColor(kit.light ? RGB(196, 43, 28) : RGB(240, 110, 100), base, text, 3);
    kit.now = PickReadableColor(kit.light ? RGB(214, 48, 49) : RGB(255, 99, 88), base, text, 3);
    kit.nowMs = LocalNowMs();
    kit.today = FloorDiv(kit.nowMs, kMsPerDay);
    kit.period = AgendaPeriodOf(area.calPeriod);
    kit.range = AgendaRangeOf(kit.period, m_offset, kit.today);
    // The events are sorted by start: those after now begin at the bound.
    const auto after = std::upper_bound(m_events.begin(), m_events.end(), kit.nowMs,
                                        [](int64_t now, const AgendaEvent& e) { return now < e.start; });
    const auto next = std::find_if(after, m_events.end(), [](const AgendaEvent& e) { return !e.allDay; });
    if (next != m_events.end()) kit.next = &*next;

    const RECT content{body.left + S(10), body.top + S(6), body.right - S(8), body.bottom - S(6)};
    if (content.right <= content.left || content.bottom <= content.top) return;
    // The title's large font is allowed for at 5/4 of the bold line: a line of 20 gives 6 + 25 =
    // 31 at 96 DPI, more than the minimum of 26.
    const int headerHeight = std::max(S(26), S(6) + kit.m.boldLine * 5 / 4);
    PaintHeader(dc, kit, content, headerHeight);
    int listTop = content.top + headerHeight + S(6);
    // Content lower than 150 scaled pixels goes without the switcher to leave the list some room;
    // otherwise the switcher reports where the list begins.
    if (content.bottom - content.top >= S(150)) listTop = PaintSwitcher(dc, kit, content, content.top + headerHeight);

    // Stays empty when no error line is to be shown; the end of this method tests for that.
    RECT errorRect{};
    int listBottom = content.bottom;
    const int errorHeight = S(10) + kit.m.smallLine;
    // The error line gives way to the list unless 40 scaled pixels remain above it. With a small
    // line of 14 at 96 DPI it is 24 high and needs 64 below the list's top.
    if (!m_error.empty() && errorHeight + S(40) <= content.bottom - listTop) {
        errorRect = RECT{content.left, content.bottom - errorHeight, content.right, content.bottom};
        listBottom = errorRect.top - S(6);
    }
    // The bottom is held at or below the top, so a cramped area gives a list of height 0 instead
    // of a negative one.
    m_listRect = RECT{content.left, listTop, content.right, std::max(listTop, listBottom)};

    AgendaLayoutInput in;
    in.events = &m_events;
    in.period = kit.period;
    in.range = kit.range;
    in.now = kit.nowMs;
    in.today = kit.today;
    // An empty m_asOf stands for no successful load so far. A later reload therefore keeps the
    // days on view instead of showing the loading message.
    in.firstLoad = m_loading && m_asOf.empty();
    in.neverLoaded = m_asOf.empty();
    in.listWidth = m_listRect.right - m_listRect.left;
    in.listHeight = m_listRect.bottom - m_listRect.top;
    m_layout = LayoutAgenda(in, kit.m);
    m_maxScroll = m_layout.maxScroll;
    // The wish to scroll waits until there are loaded days to scroll to. It is cleared once
    // served, or later paints would undo the user's own scrolling.
    if (m_scrollToNow && !m_asOf.empty()) {
        m_scroll = ScrollToNow(m_layout, in, kit.m, m_scroll);
        m_scrollToNow = false;
    }
    // Limits the offset from ScrollToNow as well as an older one that has become too large because
    // the content shrank or the list grew.
    m_scroll = std::clamp(m_scroll, 0, m_maxScroll);

    PaintBlocks(dc, kit);
    if (!IsRectEmpty(&errorRect)) PaintErrorLine(dc, kit, errorRect);
}

void AgendaWidget::PaintHeader(HDC dc, PaintKit& kit, const RECT& content, int h) {
    auto S = kit.s;
    const int width = content.right - content.left;
    // The buttons are placed from the right edge inwards, and the title gets what is left of them.
    const RECT next{content.right - h, content.top, content.right, content.top + h};
    RECT previous{next.left - h, content.top, next.left, content.top + h};
    // With enough width the pill for today goes between the two arrows and moves the left one
    // over; a narrower header leaves the arrows side by side.
    if (width >= S(200)) {
        const int todayWidth = FontTextWidth(dc, kit.small.Get(), Tr(164)) + S(18);
        const RECT today{next.left - S(2) - todayWidth, content.top + S(3), next.left - S(2), content.top + h - S(3)};
        previous = RECT{today.left - S(2) - h, content.top, today.left - S(2), content.top + h};
        const int radius = (today.bottom - today.top) / 2;
        // In the present period the pill is drawn muted and not registered as a button, as there
        // is nowhere to go back to.
        if (m_offset != 0) {
            // Registering the button also returns its state, so this has to come before the fill
            // colour is chosen.
            const WidgetButtonState state = m_host.AddWidgetButton(today, kAgendaToday);
            const COLORREF fill = state == WidgetButtonState::kPressed ? BlendColor(kit.accent, kit.base, 30)
                                  : state == WidgetButtonState::kHot   ? BlendColor(kit.base, kit.accent, 30)
                                                                       : kit.base;
            FillRoundRect(dc, today, radius, fill, kit.accent);
            DrawLabel(dc, kit.small.Get(), Tr(164), today, kLine | DT_CENTER,
                      state == WidgetButtonState::kPressed ? kit.onAccent : kit.text);
        } else {
            FillRoundRect(dc, today, radius, kit.base, BlendColor(kit.base, kit.text, 22));
            DrawLabel(dc, kit.small.Get(), Tr(164), today, kLine | DT_CENTER, kit.secondary);
        }
    }
    struct Round {
        RECT r;
        int command;
        const wchar_t* glyph;
    };
    for (const Round& round : {Round{previous, kAgendaPrevious, L"‹"}, Round{next, kAgendaNext, L"›"}}) {
        const RECT& r = round.r;
        const WidgetButtonState state = m_host.AddWidgetButton(r, round.command);
        // An idle arrow has no background; the circle shows only while it is hot or pressed.
        if (state != WidgetButtonState::kIdle)
            FillCircle(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2,
                       std::min(r.right - r.left, r.bottom - r.top) - 2,
                       state == WidgetButtonState::kPressed ? kit.hoverBand : kit.band);
        DrawLabel(dc, kit.large.Get(), round.glyph, r, kLine | DT_CENTER, kit.text);
    }

    // The title, and the subtitle or today's dot beside it.
    RECT titleRect{content.left, content.top, previous.left - S(6), content.top + h};
    const int room = titleRect.right - titleRect.left;
    std::wstring title;
    std::wstring subtitle;
    const int64_t first = kit.range.firstDay;
    switch (kit.period) {
        case AgendaPeriod::Day: {
            // The header function picks the longest label that fits the DC's font, so the title's
            // font must be selected while it measures.
            fw::SelectScope use(dc, kit.large.Get());
            title = FormatAgendaDayHeader(first, room, true, dc);
            break;
        }
        case AgendaPeriod::Week: {
            title = fw::FormatText(Tr(165), {IsoWeekNumber(first)});
            const wchar_t* picture = IsEnglishUserLocale() ? L"MMM d" : L"d. MMM";
            // A week runs from its first day to the sixth after it, both written with the same
            // short picture.
            subtitle = FormatAgendaDate(first, picture) + L" – " + FormatAgendaDate(first + 6, picture);
            break;
        }
        case AgendaPeriod::Month:
            title = FormatAgendaDate(first, L"MMMM");
            subtitle = FormatAgendaDate(first, L"yyyy");
            break;
    }
    // In a very narrow header the room can be negative; the width is then 0 and DrawLabel leaves
    // the title out.
    const int titleWidth = std::min(FontTextWidth(dc, kit.large.Get(), title), std::max(0, room));
    DrawLabel(dc, kit.large.Get(), title,
              RECT{titleRect.left, titleRect.top, titleRect.left + titleWidth, titleRect.bottom}, kLine, kit.text);
    // The subtitle needs more than 40 scaled pixels beside the title, the dot for today more than
    // 14; with less they are left out.
    const int left = room - titleWidth;
    if (!subtitle.empty() && left > S(40)) {
        DrawLabel(
            dc, kit.small.Get(), subtitle,
            RECT{titleRect.left + titleWidth + S(8), titleRect.top + S(2), titleRect.right, titleRect.bottom + S(2)},
            kLine, kit.secondary);
    } else if (kit.period == AgendaPeriod::Day && first == kit.today && left > S(14)) {
        FillCircle(dc, titleRect.left + titleWidth + S(9) + S(3), (titleRect.top + titleRect.bottom) / 2 + S(1), S(6),
                   kit.accent);
    }
}

// Draws the period buttons with the load status to their right and returns the y at which the list
// may begin.
int AgendaWidget::PaintSwitcher(HDC dc, PaintKit& kit, const RECT& content, int headerBottom) {
    auto S = kit.s;
    const int width = content.right - content.left;
    const int rowHeight = std::max(S(24), S(10) + kit.m.smallLine);
    const int top = headerBottom + S(4);
    std::wstring status;
    COLORREF statusColor = kit.secondary;
    // Only one state is shown: a running load hides an old error, and an error hides the time of
    // the last load.
    if (m_loading) {
        status = L"↻";
    } else if (!m_error.empty()) {
        status = L"⚠";
        statusColor = kit.error;
    } else if (!m_asOf.empty()) {
        status = fw::FormatText(Tr(259), {m_asOf});
    }
    if (m_leftOut && !m_loading && m_error.empty()) {
        // The cap's notice comes first: without the time when both do not fit.
        const std::wstring both = status + L" · " + Tr(kTextEventsLeftOut);
        const int width = content.right - content.left;
        // The switcher can shrink to 150, so that is all that is held back for it: at width 400
        // and 96 DPI both texts appear if they take at most 240 plus the gap of 10.
        status = width - std::min(S(150), width) >= FontTextWidth(dc, kit.small.Get(), both) + S(10)
                     ? both
                     : Tr(kTextEventsLeftOut);
    }
    const int reserve = status.empty() ? 0 : FontTextWidth(dc, kit.small.Get(), status) + S(10);
    int switchWidth = std::min(S(228), width);
    // The switcher gives up width for the status, but not below 150. At width 300 a status needing
    // 100 leaves it 200; one needing 200 leaves it 150, and the status is then dropped further
    // down.
    if (width - switchWidth < reserve) switchWidth = std::max(std::min(S(150), width), width - reserve);
    const RECT pill{content.left, top, content.left + switchWidth, top + rowHeight};
    FillRoundRect(dc, pill, rowHeight / 2, kit.band);
    // Two pixels are kept free at either end. Of 228 pixels 224 remain, which makes three segments
    // of 74 with 2 left over.
    const int segment = (switchWidth - S(4)) / 3;
    static constexpr struct {
        int text;
        int command;
        const wchar_t* value;
    } kSegments[3] = {{161, kAgendaDay, L"day"}, {162, kAgendaWeek, L"week"}, {163, kAgendaMonth, L"month"}};
    const std::wstring& period = m_host.Record().calPeriod;
    for (int i = 0; i < 3; ++i) {
        RECT r{pill.left + S(2) + segment * i, pill.top + S(2), pill.left + S(2) + segment * (i + 1),
               pill.bottom - S(2)};
        // The last segment takes the pixels lost in the division, so the pill is filled up to its
        // margin.
        if (i == 2) r.right = pill.right - S(2);
        const WidgetButtonState state = m_host.AddWidgetButton(r, kSegments[i].command);
        std::wstring label = Tr(kSegments[i].text);
        const bool chosen = period == kSegments[i].value;
        // The font is settled before the label is measured, because the chosen segment is written
        // in bold and may need more width.
        HFONT font = chosen ? kit.bold.Get() : kit.small.Get();
        // A label that doesn't fit is reduced to its first character.
        if (FontTextWidth(dc, font, label) > (r.right - r.left) - S(6)) label = label.substr(0, 1);
        const int radius = (r.bottom - r.top) / 2;
        if (chosen) {
            FillRoundRect(dc, r, radius, kit.accent);
            DrawLabel(dc, font, label, r, kLine | DT_CENTER, kit.onAccent);
        } else {
            if (state != WidgetButtonState::kIdle)
                FillRoundRect(
                    dc, r, radius,
                    state == WidgetButtonState::kPressed ? BlendColor(kit.base, kit.text, 22) : kit.hoverBand);
            DrawLabel(dc, font, label, r, kLine | DT_CENTER, kit.text);
        }
    }
    // The status is left out when the smallest switcher still doesn't leave it enough room.
    if (reserve > 0 && content.right - pill.right >= reserve)
        DrawLabel(dc, kit.small.Get(), status, RECT{pill.right + S(6), pill.top, content.right, pill.bottom},
                  kLine | DT_RIGHT, statusColor);
    return pill.bottom + S(8);
}

// Adds the clickable area and tooltip of one event on one day and returns its index in m_hits. The
// painters compare that index with m_hover and m_pressed, so it is valid only for the list of the
// current paint.
int AgendaWidget::AddEventHit(const AgendaEvent& e, int64_t day, const RECT& r, const RECT& clip) {
    AgendaHitArea hit;
    // Cut to the list, so the part of an entry scrolled out of view doesn't react to the mouse
    // over the header or error line.
    hit.rect = Clipped(r, clip);
    hit.kind = AgendaHitArea::kEvent;
    hit.link = e.link;
    hit.day = day;
    std::wstring when;
    if (e.allDay) {
        when = Tr(168);
    } else {
        const int64_t dayStart = day * kMsPerDay;
        const int64_t dayEnd = dayStart + kMsPerDay;
        // Times are limited to the day shown: an event from 22:00 to 02:00 reads 22:00 to 24:00 on
        // its first day and starts at 00:00 on the second.
        when = FormatAgendaTime(std::max(e.start, dayStart));
        const int64_t end = std::min(e.end, dayEnd);
        // An occurrence without length shows its start alone. An end at the day's close is written
        // as 24:00, since formatting that moment would give the next day's midnight.
        if (end > std::max(e.start, dayStart))
            when += L" – " + (end == dayEnd ? std::wstring(L"24:00") : FormatAgendaTime(end));
    }
    int index = 0, count = 0;
    if (EventDaySpan(e.start, e.end, day, index, count)) when += L" · " + fw::FormatText(Tr(260), {index, count});
    std::wstring tip = e.title + L"  ·  " + when;
    if (!e.location.empty()) tip += L"  ·  " + e.location;
    if (!e.link.empty()) tip += L"  ·  " + fw::FormatText(Tr(264), {AgendaLinkHost(e.link)});
    hit.tooltip = Cut(std::move(tip), kEventTipMax);
    m_hits.push_back(std::move(hit));
    return static_cast<int>(m_hits.size()) - 1;
}

void AgendaWidget::PaintBlocks(HDC dc, PaintKit& kit) {
    auto S = kit.s;
    const RECT list = m_listRect;
    if (list.bottom <= list.top) return;
    // Paired with the RestoreDC after the blocks, which lifts the clipping again; a return between
    // the two would leave the DC clipped.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, list.left, list.top, list.right, list.bottom);
    const bool scrolls = m_maxScroll > 0;
    // Room for the scroll bar is taken only when the list scrolls; the bar itself is 3 wide and
    // the rest is a gap.
    const int right = list.right - (scrolls ? S(6) : 0);
    // Turns layout positions into DC positions: with the list's top at 100 and a scroll of 30,
    // content position 0 lies at 70, above the visible part.
    const int top0 = list.top - m_scroll;
    for (const AgendaEntry& e : m_layout.leading) {
        const RECT r{list.left + S(2), top0 + e.top, right, top0 + e.top + e.height};
        DrawLabel(dc, kit.small.Get(), Tr(e.text), r, kLine, kit.secondary);
    }
    for (const AgendaBlock& block : m_layout.blocks) {
        const RECT blockRect{list.left, top0 + block.top, right, top0 + block.top + block.height};
        // Blocks follow each other downwards: the rest are out of sight too.
        if (blockRect.top >= list.bottom) break;
        if (!Overlaps(blockRect, list)) continue;
        const bool isToday = block.day == kit.today;
        if (m_layout.dateColumn > 0) {
            // The date label stays at the list's top while its block shows.
            const int labelHeight = S(6) + kit.m.smallLine + kit.m.digit;
            // For a block from 50 to 250, a list top of 100 and a label 60 high, the label sits at
            // 100. When the block's bottom has moved up to 130, the label is pushed to 70 and
            // leaves together with its block.
            const int labelTop = std::min(std::max(blockRect.top, list.top), blockRect.bottom - labelHeight);
            const RECT label{list.left, labelTop, list.left + m_layout.dateColumn - S(6), labelTop + labelHeight};
            AgendaHitArea hit;
            hit.rect = Clipped(label, list);
            hit.kind = AgendaHitArea::kDayLabel;
            hit.day = block.day;
            hit.tooltip = Tr(263);
            m_hits.push_back(hit);
            // The hit just added has the last index, so it must be in the list before the hover
            // test.
            if (static_cast<int>(m_hits.size()) - 1 == m_hover)
                FillRoundRect(dc, RECT{label.left, label.top - S(2), label.right, label.bottom + S(3)}, S(7),
                              kit.hoverBand);
            const RECT weekday{label.left, label.top, label.right, label.top + kit.m.smallLine};
            DrawLabel(dc, kit.small.Get(), FormatAgendaDate(block.day, L"ddd"), weekday, kLine | DT_CENTER,
                      isToday ? kit.accent : kit.secondary);
            const RECT number{label.left, weekday.bottom + S(2), label.right, weekday.bottom + S(2) + kit.m.digit};
            // The circle is held to the label's width so that it doesn't reach into the entries.
            if (isToday)
                FillCircle(dc, (number.left + number.right) / 2, (number.top + number.bottom) / 2,
                           std::min<int>(S(6) + kit.m.digit, label.right - label.left), kit.accent);
            DrawLabel(dc, kit.huge.Get(), FormatAgendaDate(block.day, L"d"), number, kLine | DT_CENTER,
                      isToday ? kit.onAccent : kit.text);
        } else if (m_layout.headerLines) {
            const RECT line{list.left, blockRect.top, right, blockRect.top + m_layout.headerLine};
            AgendaHitArea hit;
            hit.rect = Clipped(RECT{line.left, line.top + S(2), line.right, line.bottom - S(2)}, list);
            hit.kind = AgendaHitArea::kDayLabel;
            hit.day = block.day;
            hit.tooltip = Tr(263);
            m_hits.push_back(hit);
            const bool hot = static_cast<int>(m_hits.size()) - 1 == m_hover;
            int x = line.left;
            if (isToday) {
                const int w = FontTextWidth(dc, kit.small.Get(), Tr(164)) + S(14);
                const RECT pill{x, line.top + S(2), x + w, line.bottom - S(1)};
                FillRoundRect(dc, pill, (pill.bottom - pill.top) / 2, kit.accent);
                DrawLabel(dc, kit.small.Get(), Tr(164), pill, kLine | DT_CENTER, kit.onAccent);
                // The pill for today uses up part of the line; the date is then chosen to fit what
                // remains.
                x = pill.right + S(6);
            }
            std::wstring header;
            {
                // The selection is confined to this block: bold is needed for measuring, and
                // DrawLabel is given its own font.
                fw::SelectScope use(dc, kit.bold.Get());
                header = FormatAgendaDayHeader(block.day, line.right - x, false, dc);
            }
            DrawLabel(dc, kit.bold.Get(), header, RECT{x, line.top, line.right, line.bottom}, kLine,
                      hot       ? kit.accent
                      : isToday ? kit.text
                                : kit.secondary);
        }
        kit.entriesLeft = list.left + m_layout.dateColumn;
        kit.entriesRight = right;
        for (const AgendaEntry& e : block.entries) {
            const RECT r{kit.entriesLeft, blockRect.top + e.top, kit.entriesRight, blockRect.top + e.top + e.height};
            // Entries are stacked downwards, so the first one below the list ends the block.
            if (r.top >= list.bottom) break;
            if (!Overlaps(r, list)) {
                // An event out of sight is still no hit; it keeps no place in the list.
                continue;
            }
            switch (e.kind) {
                case AgendaEntryKind::NowLine: {
                    const int cy = (r.top + r.bottom) / 2;
                    FillCircle(dc, r.left + S(4), cy, S(8), kit.now);
                    // At least 2 pixels thick at low scaling, and centred on the dot's height.
                    const int thick = std::max(2, S(2));
                    FillSolid(dc, RECT{r.left + S(4), cy - thick / 2, r.right, cy - thick / 2 + thick}, kit.now);
                    break;
                }
                case AgendaEntryKind::Message:
                    DrawLabel(dc, kit.small.Get(), Tr(e.text), RECT{r.left + S(2), r.top, r.right, r.bottom}, kLine,
                              kit.secondary);
                    break;
                case AgendaEntryKind::AllDay: {
                    const AgendaEvent& ev = m_events[e.event];
                    // The hit is added while the arguments are evaluated, so the painter already
                    // receives the index it needs for hover and press.
                    PaintAllDay(dc, kit, ev, block.day, r, AddEventHit(ev, block.day, r, list));
                    break;
                }
                case AgendaEntryKind::Timed: {
                    const AgendaEvent& ev = m_events[e.event];
                    PaintTimed(dc, kit, ev, block.day, r, AddEventHit(ev, block.day, r, list));
                    break;
                }
            }
        }
    }

    // The empty states.
    const bool everLoaded = !m_asOf.empty();
    if (everLoaded && !(m_loading && m_asOf.empty())) {
        // The day period gets a block even without events, and no message entry is put into it, so
        // an empty block is what marks an empty day here.
        const bool dayEmpty =
            kit.period == AgendaPeriod::Day && (m_layout.blocks.empty() || m_layout.blocks[0].entries.empty());
        const bool noBlocks = kit.period != AgendaPeriod::Day && m_layout.blocks.empty();
        if (dayEmpty || noBlocks) {
            DrawLabel(dc, kit.normal, Tr(167), list, kLine | DT_CENTER, kit.secondary);
        } else if (kit.period == AgendaPeriod::Day && kit.range.firstDay == kit.today && !m_layout.blocks.empty()) {
            const AgendaBlock& block = m_layout.blocks[0];
            // All-day entries count as still to come; timed ones do until they end. If neither is
            // left, a closing line goes below the last entry, provided it fits into the list.
            const bool more = std::any_of(block.entries.begin(), block.entries.end(), [&](const AgendaEntry& e) {
                return e.kind == AgendaEntryKind::AllDay ||
                       (e.kind == AgendaEntryKind::Timed && m_events[e.event].end > kit.nowMs);
            });
            const int y = top0 + block.top + block.height;
            const int h = S(8) + kit.m.smallLine;
            if (!more && y + h <= list.bottom)
                DrawLabel(dc, kit.small.Get(), Tr(262), RECT{list.left + S(2), y, right, y + h}, kLine, kit.secondary);
        }
    }
    RestoreDC(dc, saved);

    if (scrolls) {
        const int listHeight = list.bottom - list.top;
        const int content = m_layout.contentHeight;
        // The thumb takes the share of the list that is visible: a list of 200 over content of 800
        // gives 50. At scroll 300 of 600 it then stands (200 - 50) / 2 = 75 below the top.
        const int thumb = std::max(S(20), content > 0 ? listHeight * listHeight / content : listHeight);
        const int y = list.top + (listHeight - thumb) * m_scroll / std::max(1, m_maxScroll);
        // A fixed mix of 8 parts text and 17 parts background, 32 % of the way to the text colour.
        const COLORREF color = RGB((GetRValue(kit.text) * 8 + GetRValue(kit.base) * 17) / 25,
                                   (GetGValue(kit.text) * 8 + GetGValue(kit.base) * 17) / 25,
                                   (GetBValue(kit.text) * 8 + GetBValue(kit.base) * 17) / 25);
        FillRoundRect(dc, RECT{list.right - S(3), y, list.right, y + thumb}, S(2), color);
    }
}

void AgendaWidget::PaintAllDay(HDC dc, PaintKit& kit, const AgendaEvent& e, int64_t day, const RECT& r, int hit) {
    auto S = kit.s;
    const COLORREF calendar = CalendarColor(e.source, kit.accentRaw, kit.base, kit.text);
    // Judged by the day, not the clock: an all-day event is past only once today's midnight has
    // reached its end, so it isn't dimmed during its last day.
    const bool past = kit.today * kMsPerDay >= e.end;
    // Without a link there is nothing to open, so such an entry doesn't react to the mouse.
    const bool hot = !e.link.empty() && hit == m_hover;
    const bool pressed = hot && hit == m_pressed;
    // The order decides: a past entry stays faint under the mouse and changes only when pressed.
    const int p = pressed ? 45 : past ? 12 : hot ? 34 : 24;
    FillRoundRect(dc, r, S(6), BlendColor(kit.base, calendar, p));
    int titleRight = r.right - S(8);
    int index = 0, count = 0;
    if (EventDaySpan(e.start, e.end, day, index, count)) {
        const std::wstring label = fw::FormatText(Tr(260), {index, count});
        const int w = FontTextWidth(dc, kit.small.Get(), label);
        // The part-of-span label appears only if about 60 scaled pixels remain for the title,
        // which is then ended before it.
        if (w + S(60) <= r.right - r.left) {
            DrawLabel(dc, kit.small.Get(), label, RECT{r.right - S(8) - w, r.top, r.right - S(8), r.bottom},
                      kLine | DT_RIGHT, kit.secondary);
            titleRight = r.right - S(8) - w - S(8);
        }
    }
    DrawLabel(dc, kit.normal, e.title, RECT{r.left + S(10), r.top, titleRight, r.bottom}, kLine,
              past ? kit.secondary : kit.text);
}

void AgendaWidget::PaintTimed(HDC dc, PaintKit& kit, const AgendaEvent& e, int64_t day, const RECT& r, int hit) {
    auto S = kit.s;
    const COLORREF calendar = CalendarColor(e.source, kit.accentRaw, kit.base, kit.text);
    const bool past = kit.nowMs >= e.end;
    // The end is excluded, so an occurrence without length is never running and counts as past
    // from its start on.
    const bool running = e.start <= kit.nowMs && kit.nowMs < e.end;
    const bool hot = !e.link.empty() && hit == m_hover;
    const bool pressed = hot && hit == m_pressed;
    // Pressed outranks running and running outranks hover, so a running event keeps its tint under
    // the mouse.
    const COLORREF background = pressed   ? BlendColor(kit.base, calendar, 30)
                                : running ? BlendColor(kit.base, calendar, kit.light ? 14 : 18)
                                : hot     ? kit.hoverBand
                                          : kit.band;
    FillRoundRect(dc, r, S(7), background);
    // The stripe in the calendar's colour is 3 wide; for a past event it is blended towards the
    // background.
    FillRoundRect(dc, RECT{r.left + S(4), r.top + S(5), r.left + S(7), r.bottom - S(5)}, S(2),
                  past ? BlendColor(calendar, background, 55) : calendar);
    const int left = r.left + S(7) + S(8);
    const int columnRight = r.right - S(8);

    // Line 1: the time, the day of a long occurrence and its status pill.
    const int64_t dayStart = day * kMsPerDay;
    const int64_t dayEnd = dayStart + kMsPerDay;
    const int64_t shownStart = std::max(e.start, dayStart);
    std::wstring when = FormatAgendaTime(shownStart);
    const int64_t shownEnd = std::min(e.end, dayEnd);
    if (shownEnd > shownStart)
        when += L" – " + (shownEnd == dayEnd ? std::wstring(L"24:00") : FormatAgendaTime(shownEnd));
    int index = 0, count = 0;
    if (EventDaySpan(e.start, e.end, day, index, count)) when += L" · " + fw::FormatText(Tr(260), {index, count});
    RECT line1{left, r.top + S(6), columnRight, r.top + S(6) + kit.m.smallLine};
    // The status pill is for running events and the next one to start. Comparing addresses works
    // because both refer to elements of m_events.
    if (!past && (running || &e == kit.next)) {
        const std::wstring status = EventStatusText(e.start, e.end, e.allDay, kit.nowMs);
        const int w = FontTextWidth(dc, kit.small.Get(), status);
        if (!status.empty() && w + S(70) <= columnRight - left) {
            const RECT pill{columnRight - w - S(12), line1.top - S(1), columnRight, line1.bottom + S(1)};
            const COLORREF fill = running ? calendar : BlendColor(background, kit.accent, 22);
            FillRoundRect(dc, pill, (pill.bottom - pill.top) / 2, fill);
            DrawLabel(dc, kit.small.Get(), status, pill, kLine | DT_CENTER,
                      running ? (IsLightColor(calendar) ? kDarkInk : kWhite) : kit.text);
            // The time line is shortened before it is drawn, or its text would run under the pill.
            line1.right = pill.left - S(6);
        }
    }
    DrawLabel(dc, kit.small.Get(), when, line1, kLine, running ? kit.text : kit.secondary);

    // Line 2: the title with "Join" or the link arrow.
    RECT line2{left, line1.bottom + S(1), columnRight, line1.bottom + S(1) + kit.m.boldLine};
    if (!e.link.empty()) {
        // An event starting at this very moment isn't soon; if it has any length it is already
        // running, and the other half of the condition below covers it.
        const bool soon = e.start - kit.nowMs > 0 && e.start - kit.nowMs <= kJoinAheadMs;
        const std::wstring join = Tr(261);
        const int w = FontTextWidth(dc, kit.small.Get(), join);
        // The join pill needs 90 scaled pixels besides its text. If they are missing, or it is too
        // early or too late, a small arrow marks the link instead.
        if (!past && (running || soon) && w + S(90) <= columnRight - left) {
            const RECT pill{columnRight - w - S(16), line2.top, columnRight, line2.bottom};
            FillRoundRect(dc, pill, (pill.bottom - pill.top) / 2, kit.accent);
            DrawLabel(dc, kit.small.Get(), join, pill, kLine | DT_CENTER, kit.onAccent);
            line2.right = pill.left - S(6);
        } else {
            const int aw = FontTextWidth(dc, kit.small.Get(), L"↗");
            DrawLabel(dc, kit.small.Get(), L"↗", RECT{columnRight - aw, line2.top, columnRight, line2.bottom},
                      kLine | DT_RIGHT, hot ? kit.accent : kit.secondary);
            line2.right = columnRight - aw - S(8);
        }
    }
    // The title comes after the pill or arrow because either one shortens its line.
    DrawLabel(dc, kit.bold.Get(), e.title, line2, kLine, past ? kit.secondary : kit.text);

    // Line 3: the location.
    if (!e.location.empty())
        DrawLabel(dc, kit.small.Get(), e.location,
                  RECT{left, line2.bottom + S(1), columnRight, line2.bottom + S(1) + kit.m.smallLine}, kLine,
                  kit.secondary);

    // The progress of a running occurrence.
    if (running && e.start < e.end) {
        const RECT track{r.left + S(8), r.bottom - S(3) - S(2), r.right - S(8), r.bottom - S(3)};
        FillSolid(dc, track, BlendColor(background, calendar, 25));
        // Multiplied before dividing, in 64 bits, so the fraction isn't lost: 15 of 60 minutes on
        // a track of 200 fill 50 pixels. The width used is that of the track above, and both have
        // to change together.
        const int64_t span = (kit.nowMs - e.start) * (r.right - r.left - S(16)) / (e.end - e.start);
        if (span >= 1)
            FillSolid(dc, RECT{track.left, track.top, track.left + static_cast<int>(span), track.bottom}, calendar);
    }
}

void AgendaWidget::PaintErrorLine(HDC dc, PaintKit& kit, const RECT& r) {
    auto S = kit.s;
    const COLORREF fill = kit.light ? BlendColor(kit.base, kit.error, 12) : BlendColor(kit.base, kit.error, 18);
    FillRoundRect(dc, r, S(6), fill);
    const std::wstring text = fw::FormatText(Tr(170), {m_error});
    DrawLabel(dc, kit.small.Get(), L"⚠  " + text, RECT{r.left + S(8), r.top, r.right - S(6), r.bottom}, kLine,
              kit.error);
    AgendaHitArea hit;
    hit.rect = r;
    hit.kind = AgendaHitArea::kErrorLine;
    // The line itself may end in an ellipsis, so the tooltip carries the text again, up to its own
    // larger limit.
    hit.tooltip = Cut(text, kErrorTipMax);
    m_hits.push_back(std::move(hit));
}

}  // namespace korv
