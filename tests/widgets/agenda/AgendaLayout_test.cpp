/*
 * Checks the agenda's path from a period to pixels: the range of days, the occurrences each day
 * shows, the blocks and entries laid out for them, and the scroll offset that brings the present
 * into view. Small builders make events and a layout input from fixed dates, so nothing depends on
 * the clock or on fonts. Times are milliseconds on the same scale as the day numbers, and the
 * tests compare positions as sums of the given text heights.
 */
#include "widgets/agenda/AgendaLayout.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using korv::AgendaEntryKind;
using korv::AgendaPeriod;

int64_t Day(int y, int m, int d) { return korv::DaysFromCivil(y, m, d); }
// The day number times the length of a day, plus the time of day, without any time zone. 15:45
// adds 945 minutes, or 56700000 ms. The 64-bit factor keeps the product from being computed as
// int.
int64_t At(int y, int m, int d, int hour, int minute = 0) {
    return Day(y, m, d) * korv::kMsPerDay + (hour * 60 + minute) * 60000LL;
}

korv::AgendaEvent Timed(int64_t start, int64_t end, const wchar_t* title = L"E") {
    korv::AgendaEvent e;
    e.start = start;
    e.end = end;
    e.title = title;
    return e;
}

// The end is the midnight after the last day and no longer belongs to the event: three days from
// the 9th end at 0:00 on the 12th.
korv::AgendaEvent AllDay(int64_t day, int days = 1) {
    korv::AgendaEvent e;
    e.start = day * korv::kMsPerDay;
    e.end = (day + days) * korv::kMsPerDay;
    e.allDay = true;
    e.title = L"A";
    return e;
}

// The text heights all differ (small 10, bold 12, normal 11, digits 16), so an entry height summed
// from the wrong one fails below.
constexpr korv::AgendaMetrics kMetrics{10, 12, 11, 16, 96};

TEST(AgendaRange, PeriodsAndOffsets) {
    const int64_t wednesday = Day(2026, 2, 11);
    // Weeks begin on Monday, here 9 February. Month offsets cross years both ways: February plus
    // 11 is January 2027, and February minus 14 is December 2024. Offset 24 lands in the leap year
    // 2028, hence 29 days.
    const struct {
        AgendaPeriod period;
        int offset;
        int64_t first;
        int days;
    } cases[] = {
        {AgendaPeriod::Day, 0, wednesday, 1},
        {AgendaPeriod::Day, -3, wednesday - 3, 1},
        {AgendaPeriod::Week, 0, Day(2026, 2, 9), 7},
        {AgendaPeriod::Week, 1, Day(2026, 2, 16), 7},
        {AgendaPeriod::Month, 0, Day(2026, 2, 1), 28},
        {AgendaPeriod::Month, 11, Day(2027, 1, 1), 31},
        {AgendaPeriod::Month, -2, Day(2025, 12, 1), 31},
        {AgendaPeriod::Month, -14, Day(2024, 12, 1), 31},
        {AgendaPeriod::Month, 24, Day(2028, 2, 1), 29},
    };
    for (const auto& c : cases) {
        const korv::AgendaRange r = korv::AgendaRangeOf(c.period, c.offset, wednesday);
        EXPECT_EQ(r.firstDay, c.first) << static_cast<int>(c.period) << " " << c.offset;
        EXPECT_EQ(r.days, c.days) << static_cast<int>(c.period) << " " << c.offset;
    }
    EXPECT_EQ(korv::AgendaPeriodOf(L"day"), AgendaPeriod::Day);
    EXPECT_EQ(korv::AgendaPeriodOf(L"week"), AgendaPeriod::Week);
    // A word that is neither day nor week gives the month instead of an error.
    EXPECT_EQ(korv::AgendaPeriodOf(L"Woche"), AgendaPeriod::Month);
}

// An occurrence covers its start but not its end, so one that ends at 0:00 is absent from the new
// day. One without length would then be on no day at all; it counts for the day of its start, also
// at midnight.
TEST(AgendaRange, WhichDaysAnOccurrenceShowsOn) {
    const int64_t d = Day(2026, 2, 10);
    const struct {
        korv::AgendaEvent e;
        bool before, on, after;
    } cases[] = {
        {Timed(At(2026, 2, 10, 22), At(2026, 2, 11, 2)), false, true, true},
        {Timed(At(2026, 2, 10, 9), At(2026, 2, 10, 9)), false, true, false},  // no length
        {Timed(At(2026, 2, 10, 0), At(2026, 2, 10, 0)), false, true, false},  // no length at midnight
        {Timed(At(2026, 2, 9, 23), At(2026, 2, 10, 0)), true, false, false},  // ends at midnight
        {AllDay(d), false, true, false},
        {AllDay(d - 1, 3), true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(korv::EventOnDay(c.e, d - 1), c.before) << c.e.start;
        EXPECT_EQ(korv::EventOnDay(c.e, d), c.on) << c.e.start;
        EXPECT_EQ(korv::EventOnDay(c.e, d + 1), c.after) << c.e.start;
    }
}

korv::AgendaLayoutInput Input(const std::vector<korv::AgendaEvent>& events, AgendaPeriod period, int64_t now,
                              int width = 300) {
    korv::AgendaLayoutInput in;
    // The input keeps only a pointer, so the caller's vector must live until the last layout made
    // from it; a temporary passed here would dangle.
    in.events = &events;
    in.period = period;
    in.now = now;
    // Derived from now, so that the two cannot disagree. The range uses offset 0 and therefore
    // contains today; a test that needs another period replaces it afterwards.
    in.today = korv::FloorDiv(now, korv::kMsPerDay);
    in.range = korv::AgendaRangeOf(period, 0, in.today);
    in.listWidth = width;
    in.listHeight = 200;
    return in;
}

TEST(AgendaLayout, AMonthShowsItsEventDaysAndTodayWithNoEvents) {
    const std::vector<korv::AgendaEvent> events = {Timed(At(2026, 2, 3, 9), At(2026, 2, 3, 10)),
                                                   AllDay(Day(2026, 2, 5)),
                                                   Timed(At(2026, 2, 20, 9), At(2026, 2, 20, 10))};
    const korv::AgendaLayout layout =
        korv::LayoutAgenda(Input(events, AgendaPeriod::Month, At(2026, 2, 11, 12)), kMetrics);
    // The 3rd, the 5th, today and the 20th: empty days get no block, except today, which holds a
    // message and lands between its neighbours in date order.
    ASSERT_EQ(layout.blocks.size(), 4u);
    EXPECT_EQ(layout.blocks[2].day, Day(2026, 2, 11));
    ASSERT_EQ(layout.blocks[2].entries.size(), 1u);
    EXPECT_EQ(layout.blocks[2].entries[0].kind, AgendaEntryKind::Message);
    EXPECT_EQ(layout.blocks[2].entries[0].text, 167);
    EXPECT_GT(layout.dateColumn, 0);
    EXPECT_FALSE(layout.headerLines);
    // Blocks follow with 8 px; the content ends at the last block.
    EXPECT_EQ(layout.blocks[1].top, layout.blocks[0].top + layout.blocks[0].height + 8);
    EXPECT_EQ(layout.contentHeight, layout.blocks[3].top + layout.blocks[3].height);
}

// The line's place depends on the starts: at 12:00 the 8:00 event has begun and the 13:00 one has
// not, so it goes between them. When all have begun it comes last.
TEST(AgendaLayout, TheNowLineGoesBeforeTheFirstEventStillToStart) {
    const std::vector<korv::AgendaEvent> events = {Timed(At(2026, 2, 11, 8), At(2026, 2, 11, 9)),
                                                   Timed(At(2026, 2, 11, 13), At(2026, 2, 11, 14)),
                                                   Timed(At(2026, 2, 11, 15), At(2026, 2, 11, 16))};
    const struct {
        int hour;
        std::vector<AgendaEntryKind> kinds;
    } cases[] = {
        {7, {AgendaEntryKind::NowLine, AgendaEntryKind::Timed, AgendaEntryKind::Timed, AgendaEntryKind::Timed}},
        {12, {AgendaEntryKind::Timed, AgendaEntryKind::NowLine, AgendaEntryKind::Timed, AgendaEntryKind::Timed}},
        {17, {AgendaEntryKind::Timed, AgendaEntryKind::Timed, AgendaEntryKind::Timed, AgendaEntryKind::NowLine}},
    };
    for (const auto& c : cases) {
        const korv::AgendaLayout layout =
            korv::LayoutAgenda(Input(events, AgendaPeriod::Day, At(2026, 2, 11, c.hour)), kMetrics);
        ASSERT_EQ(layout.blocks.size(), 1u);
        std::vector<AgendaEntryKind> kinds;
        for (const korv::AgendaEntry& e : layout.blocks[0].entries)
            kinds.push_back(e.kind);
        EXPECT_EQ(kinds, c.kinds) << c.hour;
        // No gap after the now line, 4 px after the others.
        const auto& entries = layout.blocks[0].entries;
        // Starts at the second entry, since each top is checked against the entry above it.
        for (size_t i = 1; i < entries.size(); ++i)
            EXPECT_EQ(entries[i].top, entries[i - 1].top + entries[i - 1].height +
                                          (entries[i - 1].kind == AgendaEntryKind::NowLine ? 0 : 4));
    }
}

TEST(AgendaLayout, EntryHeightsFollowTheLinesAndANarrowListGetsHeaderLines) {
    korv::AgendaEvent located = Timed(At(2026, 2, 12, 9), At(2026, 2, 12, 10));
    located.location = L"Raum 1";
    const std::vector<korv::AgendaEvent> events = {AllDay(Day(2026, 2, 12)),
                                                   Timed(At(2026, 2, 12, 8), At(2026, 2, 12, 8)), located};
    // The two layouts differ by one pixel of width: at 230 the date still has its own column, at
    // 229 it moves to a header line above the entries.
    const korv::AgendaLayout wide =
        korv::LayoutAgenda(Input(events, AgendaPeriod::Week, At(2026, 2, 11, 12), 230), kMetrics);
    const korv::AgendaLayout narrow =
        korv::LayoutAgenda(Input(events, AgendaPeriod::Week, At(2026, 2, 11, 12), 229), kMetrics);
    EXPECT_EQ(wide.dateColumn, 40);  // max(40, 14 + 16)
    EXPECT_TRUE(narrow.headerLines);
    EXPECT_EQ(narrow.dateColumn, 0);
    EXPECT_EQ(narrow.headerLine, 20);
    ASSERT_EQ(wide.blocks.size(), 2u);  // today (no events) and the 12th
    const auto& e = wide.blocks[1].entries;
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].height, 10 + 11);                // all day: 10 + normal line
    EXPECT_EQ(e[1].height, 12 + 12 + 10 + 1);       // timed: bold + 2 × 6 + small + 1
    EXPECT_EQ(e[2].height, 12 + 12 + 10 + 1 + 11);  // with a location: + 1 + small
    // Entry tops count from their block and not from the list: this is the second block, yet its
    // first entry sits at 20, just below the header line.
    EXPECT_EQ(narrow.blocks[1].entries[0].top, 20);
    // A block with a date column is at least 10 + digit + small high.
    EXPECT_EQ(wide.blocks[0].height, 10 + 16 + 10);
}

// The range contains today, which would otherwise get a block with its own message. During the
// first load the message stands in the leading entries instead, outside any block.
TEST(AgendaLayout, BeforeTheFirstLoadOnlyTheLoadingMessageShows) {
    const std::vector<korv::AgendaEvent> none;
    korv::AgendaLayoutInput in = Input(none, AgendaPeriod::Week, At(2026, 2, 11, 12));
    in.firstLoad = true;
    const korv::AgendaLayout layout = korv::LayoutAgenda(in, kMetrics);
    EXPECT_TRUE(layout.blocks.empty());
    ASSERT_EQ(layout.leading.size(), 1u);
    EXPECT_EQ(layout.leading[0].text, 169);
}

TEST(AgendaLayout, ScrollToNowFindsTodayAndInTheDayTheNextEntry) {
    std::vector<korv::AgendaEvent> events;
    // One event on each of the 28 days gives every day a block, so block 10 is the 11th, today.
    for (int day = 1; day <= 28; ++day)
        events.push_back(Timed(At(2026, 2, day, 9), At(2026, 2, day, 10)));
    korv::AgendaLayoutInput in = Input(events, AgendaPeriod::Month, At(2026, 2, 11, 12));
    const korv::AgendaLayout month = korv::LayoutAgenda(in, kMetrics);
    // The 5 is the offset the list has now; it comes back only when there is nothing to scroll to.
    EXPECT_EQ(korv::ScrollToNow(month, in, kMetrics, 5), month.blocks[10].top);
    // Another month: today is not shown, the offset stays.
    in.range = korv::AgendaRangeOf(AgendaPeriod::Month, 1, in.today);
    EXPECT_EQ(korv::ScrollToNow(korv::LayoutAgenda(in, kMetrics), in, kMetrics, 5), 5);

    std::vector<korv::AgendaEvent> day;
    // Twenty events at the full hours from 0 to 19. At 15:45 sixteen have begun, entries 0 to 15,
    // so the now line is entry 16, before the event at 16:00. Scrolling leaves 4 px above it.
    for (int hour = 0; hour < 20; ++hour)
        day.push_back(Timed(At(2026, 2, 11, hour), At(2026, 2, 11, hour, 30)));
    korv::AgendaLayoutInput dayIn = Input(day, AgendaPeriod::Day, At(2026, 2, 11, 15, 45));
    const korv::AgendaLayout dayLayout = korv::LayoutAgenda(dayIn, kMetrics);
    const auto& entries = dayLayout.blocks[0].entries;
    ASSERT_EQ(entries[16].kind, AgendaEntryKind::NowLine);
    EXPECT_EQ(korv::ScrollToNow(dayLayout, dayIn, kMetrics, 0), entries[16].top - 4);
}

// The one pass puts on each day exactly the occurrences the day shows, in
// list order: long ones on every day they touch, those that end at midnight
// not on the next day, those without length on their own day only, and those
// from before the range on its first days.
TEST(AgendaLayout, OccurrencesByDayAreThoseEachDayShows) {
    const korv::AgendaRange range{Day(2026, 3, 1), 31};
    std::vector<korv::AgendaEvent> events = {
        Timed(At(2026, 2, 20, 9), At(2026, 3, 2, 9)),   // from before the range
        Timed(At(2026, 2, 27, 9), At(2026, 2, 28, 9)),  // before it only
        AllDay(Day(2026, 3, 1), 3),
        Timed(At(2026, 3, 2, 0), At(2026, 3, 2, 0)),    // no length at midnight
        Timed(At(2026, 3, 4, 22), At(2026, 3, 5, 0)),   // ends at midnight
        Timed(At(2026, 3, 4, 23), At(2026, 3, 4, 22)),  // ends before it starts
        Timed(At(2026, 3, 10, 8), At(2026, 3, 10, 9)),
        Timed(At(2026, 3, 10, 8), At(2026, 4, 3, 9)),  // past the range's end
        Timed(At(2026, 3, 31, 23), At(2026, 3, 31, 23)),
        Timed(At(2026, 4, 1, 0), At(2026, 4, 1, 1)),  // after it
    };
    for (int hour = 0; hour < 24; hour += 5)
        events.push_back(Timed(At(2026, 3, 15, hour), At(2026, 3, 15, hour, 30)));
    // The events of the 15th were appended after those of 31 March and 1 April, so the list has to
    // be put in order of start. A stable sort keeps the two that begin at 8:00 on the 10th in
    // their given order.
    std::stable_sort(events.begin(), events.end(),
                     [](const korv::AgendaEvent& a, const korv::AgendaEvent& b) { return a.start < b.start; });
    const std::vector<std::vector<size_t>> byDay = korv::OccurrencesByDay(events, range);
    ASSERT_EQ(byDay.size(), 31u);
    // The expected lists come from asking EventOnDay about every event for every day, the slow way
    // to the same answer. Indexes are collected in ascending order, so a list with the right
    // events in another order fails too.
    for (int d = 0; d < range.days; ++d) {
        std::vector<size_t> shown;
        for (size_t i = 0; i < events.size(); ++i)
            if (korv::EventOnDay(events[i], range.firstDay + d)) shown.push_back(i);
        EXPECT_EQ(byDay[static_cast<size_t>(d)], shown) << "day " << d + 1;
    }
    // Fixed counts besides the comparison, which would also hold if both functions were wrong in
    // the same way. The 1st shows the event from 20 February and the three-day one.
    EXPECT_EQ(byDay[0].size(), 2u);
    EXPECT_EQ(byDay[4].size(), 0u) << "ends at midnight of the 5th";
}

}  // namespace
