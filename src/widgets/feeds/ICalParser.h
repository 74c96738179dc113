// One downloaded iCalendar document into the agenda occurrences of a window,
// recurring events expanded on the wall clock of their zones, converted to
// the local one, sorted by start.
#pragma once

#include "widgets/feeds/AgendaEvent.h"
#include "widgets/feeds/ICalText.h"
#include "widgets/feeds/Recurrence.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

class HttpCancel;

struct ICalOptions {
    UtcToLocal utcToLocal = SystemUtcToLocal;
    // The cap keeps the occurrences nearest to this moment (local); the clock's now when missing.
    std::optional<int64_t> now;
    // Ends the expansion early; the parse then fails.
    const HttpCancel* cancel = nullptr;
    int64_t periodBudget = kMaxDocumentPeriods;
};

// What a parse leaves out and cannot read.
struct ICalReport {
    bool leftOut = false;                    // occurrences dropped for the cap or never walked
    std::vector<std::wstring> unknownZones;  // TZIDs found nowhere, read as local time
};

// The window is [from, to) in local time values. Fails with "Keine
// Kalenderdaten" when the text holds no calendar, "Abgebrochen" when
// cancelled; out is emptied first.
bool ParseICalendar(std::string_view body, int64_t from, int64_t to, std::vector<AgendaEvent>& out, std::wstring* error,
                    const ICalOptions& options = ICalOptions{}, ICalReport* report = nullptr);
// Start ascending; at equal start all-day first, then title by code units.
void SortAgendaEvents(std::vector<AgendaEvent>& events);

}  // namespace korv
