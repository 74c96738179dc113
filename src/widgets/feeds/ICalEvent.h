// One VEVENT as read, before its recurrence is expanded, and the step that
// turns one of its occurrences into an agenda entry.
#pragma once

#include "widgets/feeds/AgendaEvent.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxCalendarOccurrences = 20000;
constexpr size_t kMaxDescriptionChars = 20000;

struct ICalEvent {
    std::wstring uid;
    std::wstring summary;
    std::wstring location;
    std::wstring rrule;
    std::wstring url;
    std::wstring description;
    int64_t dtStart = 0;
    int64_t dtEnd = 0;
    int64_t duration = 0;
    bool allDay = false;
    bool hasStart = false;
    bool hasEnd = false;
    bool hasDuration = false;
    bool cancelled = false;
    bool badStart = false;
    bool isOverride = false;
    int64_t recurrenceId = 0;
    std::set<int64_t> exDates;
    // The link is the same for every occurrence: chosen at the first one.
    mutable std::optional<std::wstring> link;
};

// DTEND - DTSTART, else DURATION, else one day for all-day events, else 0.
int64_t EventLength(const ICalEvent& event);
// Appends the occurrence starting at start when it overlaps [from, to) (a
// zero-length one starting at from counts) and the list is below its cap.
void EmitOccurrence(const ICalEvent& event, int64_t start, int64_t from, int64_t to, std::vector<AgendaEvent>& out);

}  // namespace korv
