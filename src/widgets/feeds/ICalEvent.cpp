/*
 * Converts event times between a zone's wall clock, UTC moments and the local wall clock, and
 * gathers the occurrences for the agenda. An occurrence enters through OccurrenceList::Add, which
 * gets its local start and end from the LocalClock, drops it when outside the window, and thins
 * the list by distance from now whenever twice the cap has gathered. Take thins and sorts a last
 * time. The list keeps only a reference to its clock, so the clock must outlive it, and the clock
 * fills its day cache from const methods without a lock.
 */
#include "widgets/feeds/ICalEvent.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "widgets/feeds/EventLink.h"

#include <algorithm>

namespace korv {

namespace {

// How far an occurrence lies from now: 0 while it runs, else the time to its
// start or since its end.
int64_t DistanceFromNow(const AgendaEvent& e, int64_t now) {
    // With now at 100, an occurrence from 130 to 140 lies 30 away, one from 60 to 80 lies 20 away,
    // and one ending exactly at 100 counts as 0.
    if (e.start > now) return e.start - now;
    return e.end < now ? now - e.end : 0;
}

}  // namespace

ICalDuration ElapsedLength(int64_t utcStart, int64_t utcEnd, int64_t writtenDifference) {
    const int64_t elapsed = utcEnd - utcStart;
    // Example: clocks jump from 02:00 to 03:00 (+1 to +2), and an event is written 02:30 to 03:00.
    // LocalClock::ToUtc reads the start as 01:30 UTC and the end as 01:00 UTC, so elapsed is -30
    // minutes and the written 30 minutes are used.
    return {0, elapsed > 0 || writtenDifference <= 0 ? elapsed : writtenDifference};
}

ICalDuration EventLength(const ICalEvent& event, const LocalClock& clock) {
    if (event.hasEnd) {
        const int64_t written = event.dtEnd - event.dtStart;
        if (event.allDay) return {written, 0};
        // DTEND may be written in another zone than DTSTART, so its own moment is preferred; dtEnd
        // is already on DTSTART's clock.
        const int64_t end = event.endUtc ? *event.endUtc : clock.EventToUtc(event, event.dtEnd);
        return ElapsedLength(clock.EventToUtc(event, event.dtStart), end, written);
    }
    if (event.hasDuration) return event.duration;
    return {event.allDay ? kMsPerDay : 0, 0};
}

int64_t LocalClock::Exact(int64_t utc) const {
    // Rounding down keeps the remainder between 0 and 999 before 1970 too: -1 gives second -1 and
    // remainder 999. The remainder is added back after the conversion of the whole second.
    const int64_t second = FloorDiv(utc, 1000);
    SYSTEMTIME local{};
    if (!m_toLocal || !m_toLocal(SystemTimeFromLocalMs(second * 1000), local)) return utc;
    return LocalMsFromSystemTime(local) + (utc - second * 1000);
}

int64_t LocalClock::ToLocal(int64_t utc) const {
    const int64_t day = FloorDiv(utc, kMsPerDay);
    if (const auto it = m_dayOffsets.find(day); it != m_dayOffsets.end()) return utc + it->second;
    const int64_t atStart = Exact(day * kMsPerDay) - day * kMsPerDay;
    const int64_t atEnd = Exact((day + 1) * kMsPerDay) - (day + 1) * kMsPerDay;
    // A day whose clocks change is converted moment by moment.
    if (atStart != atEnd) return Exact(utc);
    // Only days with the same offset at both ends are remembered, so later calls for them need no
    // conversion.
    m_dayOffsets.emplace(day, atStart);
    return utc + atStart;
}

int64_t LocalClock::ToUtc(int64_t wall) const {
    // The offsets a day either side: clocks change far more rarely than that.
    const int64_t before = ToLocal(wall - kMsPerDay) - (wall - kMsPerDay);
    const int64_t after = ToLocal(wall + kMsPerDay) - (wall + kMsPerDay);
    // Each offset is tried by converting back. Clocks going back from +2 to +1 at 01:00 UTC show
    // 02:30 twice; the earlier offset gives 00:30 UTC, which reads 02:30 again, so the first one
    // wins. A skipped 02:30 fits neither offset and falls through to the last line.
    if (before == after || ToLocal(wall - before) == wall) return wall - before;
    if (ToLocal(wall - after) == wall) return wall - after;
    return wall - before;  // skipped by the change
}

int64_t LocalClock::EventToLocal(const ICalEvent& event, int64_t wall) const {
    // An all-day time is a date, and an offset could push it into the neighbouring day.
    if (!event.zone || event.allDay) return wall;
    return ToLocal(event.zone->WallToUtc(wall));
}

int64_t LocalClock::EventToUtc(const ICalEvent& event, int64_t wall) const {
    return event.zone ? event.zone->WallToUtc(wall) : ToUtc(wall);
}

int64_t LocalClock::EventEnd(const ICalEvent& event, int64_t wallStart, int64_t localStart,
                             const ICalDuration& length) const {
    if (event.allDay) return localStart + length.Total();
    // Days count on the event's wall clock, hours as elapsed time.
    const int64_t utcStart = EventToUtc(event, wallStart);
    // From Saturday 10:00 over a night that skips an hour, one nominal day ends on Sunday at
    // 10:00, while 24 exact hours end at 11:00.
    const int64_t utcEnd = (length.nominal ? EventToUtc(event, wallStart + length.nominal) : utcStart) + length.exact;
    const int64_t end = ToLocal(utcEnd);
    // The local clock going back inside the occurrence can show its end before its start.
    return end > localStart ? end : localStart + (utcEnd - utcStart);
}

bool AgendaOrderLess(const AgendaEvent& a, const AgendaEvent& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.allDay != b.allDay) return a.allDay;
    return a.title < b.title;
}

bool KeepNearest(std::vector<AgendaEvent>& events, size_t cap, int64_t now) {
    if (events.size() <= cap) return false;
    const auto nearer = [now](const AgendaEvent& a, const AgendaEvent& b) {
        const int64_t da = DistanceFromNow(a, now);
        const int64_t db = DistanceFromNow(b, now);
        // At equal distance the earlier start stays: with now at 100, one that ended at 90 beats
        // one starting at 110.
        if (da != db) return da < db;
        return AgendaOrderLess(a, b);
    };
    // This only moves the nearest cap items to the front, in no useful order, hence the sort after
    // the resize.
    std::nth_element(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(cap), events.end(), nearer);
    events.resize(cap);
    std::stable_sort(events.begin(), events.end(), AgendaOrderLess);
    return true;
}

OccurrenceList::OccurrenceList(int64_t from, int64_t to, int64_t now, const LocalClock& clock, size_t cap)
    : m_from(from), m_to(to), m_now(now), m_clock(clock), m_cap(std::max<size_t>(cap, 1)) {}

bool OccurrenceList::Add(const ICalEvent& event, int64_t wallStart, const ICalDuration& length) {
    const int64_t start = m_clock.EventToLocal(event, wallStart);
    if (start >= m_to) return true;
    const int64_t end = length.Total() > 0 ? m_clock.EventEnd(event, wallStart, start, length) : start;
    // With from at 1000, an occurrence from 900 to 1000 is dropped and one from 1000 to 1000 is
    // kept.
    if (end <= m_from && !(end == start && start == m_from)) return true;
    AgendaEvent e;
    e.start = start;
    e.end = end;
    e.allDay = event.allDay;
    // Too far in the past still answers true, because a later occurrence of the series may come
    // nearer.
    if (m_farthest && DistanceFromNow(e, m_now) > *m_farthest) {
        m_leftOut = true;
        // Later occurrences of a series only lie farther in the future.
        return start <= m_now;
    }
    e.title = event.summary.empty() ? L"(?)" : event.summary;
    e.location = event.location;
    if (!event.link) event.link = ChooseEventLink(event.url, event.location, event.description);
    e.link = *event.link;
    m_items.push_back(std::move(e));
    // Waiting for twice the cap spreads the cost of each pruning over at least cap additions.
    // Later prunings choose from the kept items plus nearer or equal ones, so the farthest
    // distance never grows.
    if (m_items.size() >= 2 * m_cap) {
        KeepNearest(m_items, m_cap, m_now);
        m_leftOut = true;
        int64_t farthest = 0;
        for (const AgendaEvent& kept : m_items)
            farthest = std::max(farthest, DistanceFromNow(kept, m_now));
        m_farthest = farthest;
    }
    return true;
}

// Moves the items out, so it is called once, after the last Add.
std::vector<AgendaEvent> OccurrenceList::Take() {
    // Keeping the nearest sorts what it keeps.
    if (KeepNearest(m_items, m_cap, m_now))
        m_leftOut = true;
    else
        std::stable_sort(m_items.begin(), m_items.end(), AgendaOrderLess);
    return std::move(m_items);
}

}  // namespace korv
