/*
 * Loads the agenda of an area from its configured address in the background and turns mouse,
 * wheel, key and menu input into changes of the visible period. StartAgendaRefresh hands a job to
 * the loader, and the outcome returns as kMsgAgendaLoaded and ends up in m_events, m_asOf and
 * m_error. A generation number ties both ends together, so a result from a superseded load is
 * ignored. Hit testing, hints and accessibility entries share the rectangles in m_hits, while
 * m_offset and m_scroll hold the position that navigation changes before it asks for a repaint.
 */
#include "widgets/agenda/AgendaWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaKeyActions.h"
#include "areahost/AreaMessages.h"
#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/Log.h"
#include "core/LocalZone.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "widgets/WidgetHoverTexts.h"
#include "widgets/feeds/HttpGet.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <utility>

namespace korv {

using namespace area;

namespace {

// Unscaled distances: they pass through the host's Scale before use, so scroll steps follow the
// display scaling.
constexpr int kLinePx = 36;
constexpr int kPagePx = 120;

// A day label's accessible name: the date alone, in the order of the UI language.
std::wstring AccDayName(int64_t day) {
    int year = 0, month = 0, dayOfMonth = 0;
    CivilFromDays(day, year, month, dayOfMonth);
    // Either form of a four-digit year needs ten characters plus the terminator: 5 March 2024
    // gives 2024-03-05 in English and 05.03.2024 otherwise.
    wchar_t text[16]{};
    if (IsEnglish())
        swprintf(text, std::size(text), L"%04d-%02d-%02d", year, month, dayOfMonth);
    else
        swprintf(text, std::size(text), L"%02d.%02d.%04d", dayOfMonth, month, year);
    return text;
}

}  // namespace

void AgendaWidget::Start() { StartAgendaRefresh(); }

void AgendaWidget::Stop() {
    // The host raises the generation after this, so a result still on its way
    // is dropped; one already posted would never be taken.
    m_load.Cancel();
    AgendaLoadResults().DropFor(m_host.Window());
    // Without this reset, the guard in StartAgendaRefresh would refuse to load after a later
    // Start.
    m_loading = false;
}

void AgendaWidget::StartAgendaRefresh() {
    HWND window = m_host.Window();
    const AreaCfg& area = m_host.Record();
    // A second request during a running load is ignored, as is one without a window or an address.
    if (!window || m_loading || area.url.empty()) return;
    m_loading = true;
    // The number is raised before the job is built, so the job carries the new value and results
    // of earlier loads fail the comparison in OnAgendaLoaded.
    const int generation = ++Generation();
    AgendaLoadResults().DropFor(window);
    std::optional<AgendaLoadJob> job = MakeAgendaLoadJob(area, window, generation, LocalNowMs());
    m_host.Invalidate(nullptr, false);
    if (!m_load.StartJob(std::make_unique<AgendaLoadJob>(std::move(*job)), &AgendaLoaderThread)) {
        // The area keeps what it shows; the next tick or F5 tries again.
        m_loading = false;
        Log::Write(Log::kWarn, L"Kalender: Ladevorgang nicht startbar");
    }
}

void AgendaWidget::OnAgendaLoaded(std::unique_ptr<AgendaLoadResult> result) {
    // A stale result must leave before m_loading is touched, because that flag then belongs to a
    // newer load. The null test also covers a message for which Take finds nothing.
    if (!result || result->generation != Generation() || m_host.Record().kind != L"agenda") return;
    m_loading = false;
    m_load.Done();
    if (!result->ok) {
        // Failure replaces only the error text. m_events and m_asOf keep the last successful load,
        // so older entries stay available next to the error.
        m_error = result->error.empty() ? L"?" : result->error;
        Log::Write(Log::kWarn, L"Kalender nicht ladbar: " + (result->logError.empty() ? L"?" : result->logError));
    } else {
        m_events = std::move(result->events);
        m_leftOut = result->leftOut;
        m_asOf = FormatShortTime(LocalNow());
        // A successful load can still carry an error when only part of it arrived. An empty text
        // clears the message of an earlier failure.
        m_error = std::move(result->error);
        if (!m_error.empty()) Log::Write(Log::kWarn, L"Kalender teilweise nicht ladbar: " + result->logError);
    }
    Repaint();
}

bool AgendaWidget::OnTimer(UINT_PTR id) {
    if (id == kTimerAgendaMinute) {
        // Status texts such as "in 5 Min." follow the minute.
        const int64_t minute = FloorDiv(LocalNowMs(), 60000);
        m_host.RepaintOnNewKey(std::to_wstring(minute) + L"|" + std::to_wstring(Generation()) +
                               (m_loading ? L"|1" : L"|0"));
        return true;
    }
    if (id == kTimerAgendaReload) {
        if (!m_loading) StartAgendaRefresh();
        return true;
    }
    return false;
}

bool AgendaWidget::OnAreaMessage(UINT msg, WPARAM, LPARAM lp) {
    if (msg != kMsgAgendaLoaded) return false;
    OnAgendaLoaded(AgendaLoadResults().Take(lp));
    return true;
}

std::wstring AgendaWidget::ButtonHint(int command) const { return WidgetButtonHoverText(L"agenda", command, false); }

int AgendaWidget::HitTestAgendaItem(POINT client) const {
    if (!m_host.BodyVisible() || m_host.Record().kind != L"agenda") return -1;
    for (size_t i = 0; i < m_hits.size(); ++i)
        if (PtInRect(&m_hits[i].rect, client)) return static_cast<int>(i);
    return -1;
}

void AgendaWidget::OnAgendaItemClick(int index) {
    if (index < 0 || index >= static_cast<int>(m_hits.size())) return;
    // A copy keeps the entry usable even if m_hits changes during the host calls below.
    const AgendaHitArea hit = m_hits[static_cast<size_t>(index)];
    if (hit.kind == AgendaHitArea::kDayLabel) {
        m_host.EditRecord().calPeriod = L"day";
        m_host.RecordChanged();
        // In the day view the offset counts days from today: with today as day 20000, a click on
        // day 20003 gives 3.
        m_offset = static_cast<int>(hit.day - FloorDiv(LocalNowMs(), kMsPerDay));
        m_scroll = 0;
        m_scrollToNow = true;
        m_hover = -1;
        Repaint();
    } else if (hit.kind == AgendaHitArea::kEvent && IsHttpUrl(hit.link)) {
        ShellOpen(ShellOpenRequest{m_host.Window(), L"open", hit.link});
    }
}

void AgendaWidget::OnAgendaViewCommand(int command) {
    switch (command) {
        case kAgendaDay:
        case kAgendaWeek:
        case kAgendaMonth:
            m_host.EditRecord().calPeriod = command == kAgendaDay    ? L"day"
                                            : command == kAgendaWeek ? L"week"
                                                                     : L"month";
            // An offset counted in days would mean something else in another view, so a change of
            // view starts again at the current period.
            m_offset = 0;
            m_host.RecordChanged();
            break;
        case kAgendaPrevious:
            --m_offset;
            break;
        case kAgendaToday:
            m_offset = 0;
            break;
        case kAgendaNext:
            ++m_offset;
            break;
        default:
            // Unknown commands leave before the scroll position and hover are reset.
            return;
    }
    m_scroll = 0;
    m_scrollToNow = true;
    m_hover = -1;
    Repaint();
}

void AgendaWidget::ScrollBy(int delta) {
    // The limit m_maxScroll must not be negative, as std::clamp needs ordered bounds. From 100
    // with a delta of 120 and a limit of 180, the result is 180.
    const int next = std::clamp(m_scroll + delta, 0, m_maxScroll);
    m_hover = -1;
    if (next == m_scroll) return;
    m_scroll = next;
    Repaint();
}

bool AgendaWidget::OnMouse(UINT msg, POINT client, UINT) {
    switch (msg) {
        case WM_LBUTTONDOWN:
            m_pressed = HitTestAgendaItem(client);
            if (m_pressed >= 0) Repaint();
            return true;
        case WM_LBUTTONUP: {
            const int pressed = std::exchange(m_pressed, -1);
            const int hit = HitTestAgendaItem(client);
            if (pressed >= 0) Repaint();
            // A click counts only if press and release hit the same entry; dragging off it cancels
            // the click.
            if (hit >= 0 && hit == pressed) OnAgendaItemClick(hit);
            return true;
        }
        case WM_MOUSEMOVE: {
            const int hit = HitTestAgendaItem(client);
            if (hit != m_hover) {
                m_hover = hit;
                Repaint();
            }
            m_host.TrackMouseLeave();
            return true;
        }
        case WM_LBUTTONDBLCLK:
            // The second press of a double click arrives here and sets no m_pressed, so its
            // release triggers nothing and a link is not opened twice.
            return true;
        default:
            return false;
    }
}

bool AgendaWidget::OnWheel(int delta, POINT) {
    // Turning the wheel forward gives a positive delta and scrolls up, hence the minus.
    // Multiplying first keeps fine steps: with a scaled line of 36, a delta of 30 gives -9 instead
    // of being lost in the division.
    ScrollBy(-delta * m_host.Scale(kLinePx) / WHEEL_DELTA);
    return true;
}

void AgendaWidget::OnMouseLeave() {
    if (m_hover < 0 && m_pressed < 0) return;
    m_hover = -1;
    m_pressed = -1;
    Repaint();
}

bool AgendaWidget::WantsHandCursor(POINT client) {
    const int hit = HitTestAgendaItem(client);
    if (hit < 0) return false;
    const AgendaHitArea& h = m_hits[static_cast<size_t>(hit)];
    // These conditions mirror OnAgendaItemClick and must change with it, or the hand cursor would
    // promise a click that does nothing.
    return h.kind == AgendaHitArea::kDayLabel || (h.kind == AgendaHitArea::kEvent && IsHttpUrl(h.link));
}

bool AgendaWidget::OnKeyAction(int action) {
    switch (action) {
        case kKeyLineDown:
            ScrollBy(m_host.Scale(kLinePx));
            return true;
        case kKeyLineUp:
            ScrollBy(-m_host.Scale(kLinePx));
            return true;
        case kKeyPageDown:
            ScrollBy(m_host.Scale(kPagePx));
            return true;
        case kKeyPageUp:
            ScrollBy(-m_host.Scale(kPagePx));
            return true;
        case kKeyDayView:
            OnAgendaViewCommand(kAgendaDay);
            return true;
        case kKeyWeekView:
            OnAgendaViewCommand(kAgendaWeek);
            return true;
        case kKeyMonthView:
            OnAgendaViewCommand(kAgendaMonth);
            return true;
        case kKeyPreviousPeriod:
            OnAgendaViewCommand(kAgendaPrevious);
            return true;
        case kKeyNextPeriod:
            OnAgendaViewCommand(kAgendaNext);
            return true;
        case kKeyToday:
            OnAgendaViewCommand(kAgendaToday);
            return true;
        case kKeyRefresh:
            if (!m_loading) StartAgendaRefresh();
            return true;
        default:
            return false;
    }
}

void AgendaWidget::FillMenuFacts(WidgetMenuFacts& facts, POINT) {
    facts.calPeriod = m_host.Record().calPeriod;
    facts.agendaShowsToday = m_offset == 0;
    facts.agendaHasAddress = !m_host.Record().url.empty();
}

bool AgendaWidget::OnMenuCommand(UINT id) {
    switch (id) {
        case kCmdAgendaDay:
        case kCmdAgendaWeek:
        case kCmdAgendaMonth:
            // This relies on the menu ids lying at the same distances from kCmdAgendaBase as the
            // values of kAgendaDay, kAgendaWeek and kAgendaMonth.
            OnAgendaViewCommand(static_cast<int>(id - kCmdAgendaBase));
            return true;
        case kCmdAgendaToday:
            OnAgendaViewCommand(kAgendaToday);
            return true;
        case kCmdAgendaRefresh:
            // Unlike the refresh key, the menu command starts a new load even while one is
            // running; the raised generation then makes the older result stale.
            m_loading = false;
            StartAgendaRefresh();
            return true;
        default:
            return false;
    }
}

void AgendaWidget::AppendHints(std::vector<WidgetHint>& hints) const {
    for (const AgendaHitArea& hit : m_hits)
        if (!hit.tooltip.empty()) hints.push_back(WidgetHint{hit.rect, hit.tooltip});
}

void AgendaWidget::AppendAccChildren(std::vector<acc::AccChild>& children) {
    const RECT body = m_host.BodyRect();
    for (const AgendaHitArea& hit : m_hits) {
        acc::AccChild child;
        switch (hit.kind) {
            case AgendaHitArea::kEvent:
                child.kind = acc::kAccAgendaEvent;
                child.name = hit.tooltip;
                // A click opens only web links, so a reader is offered no more.
                child.invokable = IsHttpUrl(hit.link);
                break;
            case AgendaHitArea::kDayLabel:
                child.kind = acc::kAccAgendaDay;
                child.name = AccDayName(hit.day);
                child.helpText = hit.tooltip;
                child.invokable = true;
                break;
            default:
                child.kind = acc::kAccText;
                child.name = hit.tooltip;
                break;
        }
        m_host.SetAccChildRect(child, hit.rect, body);
        children.push_back(std::move(child));
    }
}

void AgendaWidget::OnSettingsApplied(const AreaCfg&) {
    // Loads in flight are stale; the restart that follows loads anew.
    ++Generation();
    m_load.Cancel();
    AgendaLoadResults().DropFor(m_host.Window());
    m_loading = false;
    m_asOf.clear();
    m_error.clear();
    // Since a failed load keeps existing events, entries from the previous settings have to go
    // here, or they could remain under a new address. m_offset is left alone, so the chosen period
    // survives.
    m_events.clear();
    m_leftOut = false;
    m_scroll = 0;
    m_scrollToNow = true;
    m_hover = -1;
    m_pressed = -1;
}

}  // namespace korv
