/*
 * Computes the days of a period, spreads the events over them and stacks the entries of each day
 * into blocks with pixel positions. LayoutAgenda takes the occurrences from OccurrencesByDay, puts
 * all-day entries before timed ones, adds the line for the present time and sums up heights.
 * ScrollToNow then reads the finished layout and must get the same input it was made from. The
 * events have to be sorted by start throughout.
 */
#include "widgets/agenda/AgendaLayout.h"

#include "core/CivilCalendar.h"

#include <algorithm>

namespace korv {

namespace {

// Scales a length given for 96 DPI, rounded by MulDiv: 10 becomes 15 at 144 DPI.
int S(int px, const AgendaMetrics& m) { return MulDiv(px, m.dpi, 96); }

int EntryHeight(const AgendaEntry& e, const std::vector<AgendaEvent>& events, const AgendaMetrics& m) {
    switch (e.kind) {
        case AgendaEntryKind::Timed: {
            // These sums mirror the lines PaintTimed draws: 6 above, the time, 1, the title,
            // optionally 1 and the location, and 6 below. A change in one needs the same change in
            // the other.
            int h = m.boldLine + 2 * S(6, m) + m.smallLine + S(1, m);
            if (!events[e.event].location.empty()) h += S(1, m) + m.smallLine;
            return h;
        }
        case AgendaEntryKind::AllDay:
            return S(10, m) + m.normalLine;
        case AgendaEntryKind::NowLine:
            return S(12, m);
        case AgendaEntryKind::Message:
            return S(12, m) + m.smallLine;
    }
    return 0;
}

AgendaEntry Message(int text) {
    AgendaEntry e;
    e.kind = AgendaEntryKind::Message;
    e.text = text;
    return e;
}

}  // namespace

AgendaPeriod AgendaPeriodOf(const std::wstring& calPeriod) {
    if (calPeriod == L"day") return AgendaPeriod::Day;
    if (calPeriod == L"week") return AgendaPeriod::Week;
    return AgendaPeriod::Month;
}

AgendaRange AgendaRangeOf(AgendaPeriod period, int offset, int64_t today) {
    switch (period) {
        case AgendaPeriod::Day:
            return {today + offset, 1};
        case AgendaPeriod::Week:
            // Going back by the weekday number lands on the week's first day: with weekday 3 and
            // offset 1 the range starts at today + 7 - 3.
            return {today + 7LL * offset - WeekdayFromDays(today), 7};
        case AgendaPeriod::Month: {
            int year = 0, month = 0, day = 0;
            CivilFromDays(today, year, month, day);
            // Months are counted through from year 0 so that an offset can cross years: January
            // 2024 with offset -1 gives 24287, which is year 2023 with 11 left over, hence month
            // 12.
            const int64_t index = static_cast<int64_t>(year) * 12 + (month - 1) + offset;
            const int y = static_cast<int>(FloorDiv(index, 12));
            const int mo = static_cast<int>(index - static_cast<int64_t>(y) * 12) + 1;
            return {DaysFromCivil(y, mo, 1), DaysInMonth(y, mo)};
        }
    }
    return {today, 1};
}

bool EventOnDay(const AgendaEvent& e, int64_t day) {
    const int64_t dayStart = day * kMsPerDay;
    const int64_t dayEnd = dayStart + kMsPerDay;
    if (e.start >= dayEnd) return false;
    // An end exactly at midnight does not reach into the day that begins there. An occurrence
    // without length would fail the first test at midnight, so the second one places it on the day
    // it starts.
    return e.end > dayStart || (e.end == e.start && e.start >= dayStart);
}

std::vector<std::vector<size_t>> OccurrencesByDay(const std::vector<AgendaEvent>& events, const AgendaRange& range) {
    std::vector<std::vector<size_t>> out(static_cast<size_t>(std::max(0, range.days)));
    const int64_t lastDay = range.firstDay + range.days;
    const int64_t rangeEnd = lastDay * kMsPerDay;
    // The sort order lets the loop stop at the first event that starts at or after the range's
    // end.
    for (size_t i = 0; i < events.size() && events[i].start < rangeEnd; ++i) {
        // An occurrence shows on a run of days from the one it starts on.
        for (int64_t day = std::max(range.firstDay, FloorDiv(events[i].start, kMsPerDay));
             day < lastDay && EventOnDay(events[i], day); ++day)
            out[static_cast<size_t>(day - range.firstDay)].push_back(i);
    }
    return out;
}

AgendaLayout LayoutAgenda(const AgendaLayoutInput& in, const AgendaMetrics& m) {
    AgendaLayout out;
    const std::vector<AgendaEvent>& events = *in.events;
    int y = 0;
    if (in.firstLoad) {
        AgendaEntry loading = Message(169);
        loading.height = EntryHeight(loading, events, m);
        loading.top = y;
        y += loading.height + S(4, m);
        out.leading.push_back(loading);
        y += S(4, m);
    }
    const bool listsDays = in.period != AgendaPeriod::Day;
    if (listsDays) {
        // A wide list gets the date beside its entries, a narrow one a header line above them, so
        // the two are never set together.
        if (in.listWidth >= S(230, m))
            out.dateColumn = std::max(S(40, m), S(14, m) + m.digit);
        else
            out.headerLines = true;
    }
    out.headerLine = out.headerLines ? S(10, m) + m.smallLine : 0;
    if (!in.firstLoad && !in.neverLoaded) {
        const std::vector<std::vector<size_t>> onDays = OccurrencesByDay(events, in.range);
        for (int64_t day = in.range.firstDay; day < in.range.firstDay + in.range.days; ++day) {
            AgendaBlock block;
            block.day = day;
            // Timed events wait here until the day's all-day ones are in the block; both groups
            // keep their order by start.
            std::vector<size_t> timed;
            for (size_t i : onDays[static_cast<size_t>(day - in.range.firstDay)]) {
                if (events[i].allDay) {
                    AgendaEntry e;
                    e.kind = AgendaEntryKind::AllDay;
                    e.event = i;
                    block.entries.push_back(e);
                } else {
                    timed.push_back(i);
                }
            }
            const bool isToday = day == in.today;
            // Empty days are dropped from week and month but today stays, so that it can be found
            // and scrolled to.
            if (listsDays && block.entries.empty() && timed.empty() && !isToday) continue;
            // Other days, and a today without timed events, get no line for the present time.
            bool nowPlaced = !isToday || timed.empty();
            for (size_t i : timed) {
                // The line goes before the first event still to start: at 12:00 with events at
                // 9:00, 11:00 and 14:00 it stands before the last. If all have started, it follows
                // them after the loop.
                if (!nowPlaced && events[i].start > in.now) {
                    block.entries.push_back(AgendaEntry{AgendaEntryKind::NowLine});
                    nowPlaced = true;
                }
                AgendaEntry e;
                e.kind = AgendaEntryKind::Timed;
                e.event = i;
                block.entries.push_back(e);
            }
            if (!nowPlaced) block.entries.push_back(AgendaEntry{AgendaEntryKind::NowLine});
            if (listsDays && block.entries.empty()) block.entries.push_back(Message(167));
            int h = out.headerLine;
            for (size_t k = 0; k < block.entries.size(); ++k) {
                AgendaEntry& e = block.entries[k];
                // No gap follows the present-time line, whose own height already holds space
                // around it.
                if (k > 0 && block.entries[k - 1].kind != AgendaEntryKind::NowLine) h += S(4, m);
                e.height = EntryHeight(e, events, m);
                e.top = h;
                h += e.height;
            }
            // The block must be at least as high as the date label in the column, or the label
            // would run into the next block.
            if (out.dateColumn > 0) h = std::max(h, S(10, m) + m.digit + m.smallLine);
            block.height = h;
            block.top = y;
            y += h + S(8, m);
            out.blocks.push_back(std::move(block));
        }
    }
    // Takes back the gap after the last block: heights 40 and 60 at 96 DPI put the blocks at 0 and
    // 48 and make the content 108 high.
    if (!out.blocks.empty()) y -= S(8, m);
    out.contentHeight = std::max(0, y);
    out.maxScroll = std::max(0, out.contentHeight - in.listHeight);
    return out;
}

int ScrollToNow(const AgendaLayout& layout, const AgendaLayoutInput& in, const AgendaMetrics& m, int current) {
    const std::vector<AgendaEvent>& events = *in.events;
    for (const AgendaBlock& block : layout.blocks) {
        if (block.day != in.today) continue;
        int offset = block.top;
        if (in.period == AgendaPeriod::Day) {
            for (const AgendaEntry& e : block.entries) {
                // All-day entries and messages are passed over; the search wants the present-time
                // line or the first timed event that has not ended.
                const bool ahead = e.kind == AgendaEntryKind::NowLine ||
                                   (e.kind == AgendaEntryKind::Timed && events[e.event].end > in.now);
                if (!ahead) continue;
                const int bottom = block.top + e.top + e.height;
                // In a list 200 high an entry at 180 with height 40 would end at 220, so the
                // offset becomes 176 past the block's top, leaving 4 above the entry. The result
                // is not limited to the scroll range here; the caller clamps it.
                if (bottom - block.top > in.listHeight) offset = block.top + e.top - MulDiv(4, m.dpi, 96);
                break;
            }
        }
        return offset;
    }
    return current;
}

}  // namespace korv
