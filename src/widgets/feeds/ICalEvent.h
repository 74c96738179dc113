// One VEVENT as read, before its recurrence is expanded, and the list its
// occurrences go into: converted to the local wall clock, kept inside the
// window, and held to the cap by keeping those nearest to now.
#pragma once

#include "widgets/feeds/AgendaEvent.h"
#include "widgets/feeds/ICalText.h"
#include "widgets/feeds/ZoneOffsets.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korv {

constexpr size_t kMaxCalendarOccurrences = 20000;
constexpr size_t kMaxDescriptionChars = 20000;

// One RDATE on the event's wall clock; a period gives its own length.
struct RDate {
    int64_t wall = 0;
    std::optional<ICalDuration> length;
};

// Every time of the event is on the wall clock of its zone: DTSTART's.
struct ICalEvent {
    std::wstring uid;
    std::wstring summary;
    std::wstring location;
    std::wstring rrule;
    std::wstring url;
    std::wstring description;
    int64_t dtStart = 0;
    int64_t dtEnd = 0;
    std::optional<int64_t> endUtc;  // DTEND's moment, where the parser knows its zone
    ICalDuration duration;
    bool allDay = false;
    bool hasStart = false;
    bool hasEnd = false;
    bool hasDuration = false;
    bool cancelled = false;
    bool badStart = false;
    bool isOverride = false;
    int64_t recurrenceId = 0;
    std::set<int64_t> exDates;
    std::vector<RDate> rDates;  // ascending, each start once
    // DTSTART's zone (UTC for "Z" times); null: floating, the local wall clock.
    const ZoneOffsets* zone = nullptr;
    // The link is the same for every occurrence: chosen at the first one.
    mutable std::optional<std::wstring> link;
};

// The local wall clock of UTC moments, through the zone in force; a moment
// that does not convert stays as it is. Remembers each day's offset.
class LocalClock {
public:
    explicit LocalClock(UtcToLocal toLocal) : m_toLocal(std::move(toLocal)) {}
    int64_t ToLocal(int64_t utc) const;
    // The moment of a local wall-clock time: of a repeated one the first, one
    // that a change forward skips read with the offset before it.
    int64_t ToUtc(int64_t wall) const;
    // The wall clock of a time of that event's zone.
    int64_t EventToLocal(const ICalEvent& event, int64_t wall) const;
    // The moment of a time of that event's zone (floating: the local clock's).
    int64_t EventToUtc(const ICalEvent& event, int64_t wall) const;
    // The local end of an occurrence of that length (positive) which starts
    // at that wall time of the event's zone, shown at localStart.
    int64_t EventEnd(const ICalEvent& event, int64_t wallStart, int64_t localStart, const ICalDuration& length) const;

private:
    int64_t Exact(int64_t utc) const;
    UtcToLocal m_toLocal;
    mutable std::unordered_map<int64_t, int64_t> m_dayOffsets;  // UTC day -> offset all that day
};

// The elapsed time between two moments, where a change forward of the clocks
// swallows it (a start in the skipped hour) the difference as written.
ICalDuration ElapsedLength(int64_t utcStart, int64_t utcEnd, int64_t writtenDifference);
// The length of each occurrence: DTEND - DTSTART as elapsed time (dates:
// whole days), else DURATION, else one day for all-day events, else 0.
ICalDuration EventLength(const ICalEvent& event, const LocalClock& clock);

// Start ascending; at equal start all-day first, then title by code units.
bool AgendaOrderLess(const AgendaEvent& a, const AgendaEvent& b);
// Keeps the cap occurrences nearest to now (running ones count as nearest),
// in the agenda's order; true when some were dropped.
bool KeepNearest(std::vector<AgendaEvent>& events, size_t cap, int64_t now);

// The occurrences of one document in the window [from, to), local wall clock.
class OccurrenceList {
public:
    OccurrenceList(int64_t from, int64_t to, int64_t now, const LocalClock& clock,
                   size_t cap = kMaxCalendarOccurrences);

    const LocalClock& Clock() const { return m_clock; }
    // The occurrence of the event that starts at that time of its zone and
    // lasts that long; kept when it overlaps the window (a zero-length one
    // starting at from counts). False when it starts so far after now that
    // no later one can be kept.
    bool Add(const ICalEvent& event, int64_t wallStart, const ICalDuration& length);
    // Some occurrences were dropped for the cap, or never walked.
    bool LeftOut() const { return m_leftOut; }
    void SetLeftOut() { m_leftOut = true; }
    // The kept occurrences in the agenda's order.
    std::vector<AgendaEvent> Take();

private:
    int64_t m_from;
    int64_t m_to;
    int64_t m_now;
    const LocalClock& m_clock;
    size_t m_cap;
    std::vector<AgendaEvent> m_items;
    bool m_leftOut = false;
    std::optional<int64_t> m_farthest;  // once pruned: the distance from now that no newcomer may exceed
};

}  // namespace korv
