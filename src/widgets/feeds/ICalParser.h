// One downloaded iCalendar document into the agenda occurrences of a window,
// recurring events expanded, sorted by start.
#pragma once

#include "widgets/feeds/AgendaEvent.h"
#include "widgets/feeds/ICalText.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace korv {

struct ICalOptions {
    UtcToLocal utcToLocal = SystemUtcToLocal;
};

// The window is [from, to) in local time values. Fails with "Keine
// Kalenderdaten" when the text holds no calendar; out is emptied first.
bool ParseICalendar(std::string_view body, int64_t from, int64_t to, std::vector<AgendaEvent>& out, std::wstring* error,
                    const ICalOptions& options = ICalOptions{});
// Start ascending; at equal start all-day first, then title by code units.
void SortAgendaEvents(std::vector<AgendaEvent>& events);

}  // namespace korv
