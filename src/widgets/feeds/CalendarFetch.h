// Every calendar address of an agenda area fetched one after the other,
// parsed and expanded into one list of occurrences, with the failures joined
// into one error text.
#pragma once

#include "widgets/feeds/AgendaEvent.h"
#include "widgets/feeds/HttpGet.h"
#include "widgets/feeds/ICalParser.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxAgendaEvents = 20000;

// "webcal://" and "webcals://" (any letter case) become "https://"; anything else stays.
std::wstring NormalizeCalendarUrl(const std::wstring& address);
// The address as the area shows it in an error: without user information,
// query and fragment, at most 40 characters (37 and "…" when longer).
std::wstring CalendarLabel(const std::wstring& address);
// The host (and port) of a web address without user information; empty for
// anything without "://".
std::wstring WebAddressHost(const std::wstring& address);
// The address as the log names it: scheme and host only ("file:" for a local file).
std::wstring CalendarLogName(const std::wstring& address);
// Drops an occurrence of a sorted list when one already kept has the same
// start, end, all-day flag and title.
void RemoveDuplicateEvents(std::vector<AgendaEvent>& events);

struct CalendarFetchOptions {
    ICalOptions ical;              // its now also decides which occurrences the merged list keeps
    HttpCancel* cancel = nullptr;  // ends the fetch in progress and the expansion, and skips the rest
    bool* leftOut = nullptr;       // set when occurrences were left out for the cap
};

// True when at least one calendar was read. `error` joins the failures as
// "label: text; …" (empty when all were read), `logError` the same with the
// log's names. Zones a calendar names that cannot be found are logged, one
// line per calendar and zone.
bool FetchCalendars(const std::vector<std::wstring>& addresses, int64_t from, int64_t to, std::vector<AgendaEvent>& out,
                    std::wstring* error, std::wstring* logError = nullptr,
                    const CalendarFetchOptions& options = CalendarFetchOptions{});

}  // namespace korv
