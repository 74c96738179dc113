/*
 * Turns a list of calendar addresses into one list of agenda occurrences. FetchCalendars takes
 * each address through normalising, download and parsing, tags the occurrences with the index of
 * their address and collects failures without stopping at them. With several addresses the result
 * is sorted and then stripped of duplicates, in that order, and at the end it is cut to the cap.
 * The address helpers make the names used in errors and logs, which leave out user information and
 * query.
 */
#include "widgets/feeds/CalendarFetch.h"

#include "core/CivilCalendar.h"
#include "core/Log.h"
#include "widgets/feeds/ICalEvent.h"

#include <algorithm>
#include <cwctype>

namespace korv {

namespace {

constexpr size_t kLabelMax = 40;
// A label of 41 characters or more becomes 37 plus the ellipsis, 38 in all; one of exactly 40
// stays whole.
constexpr size_t kLabelCut = 37;

std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

bool StartsWith(const std::wstring& s, const wchar_t* prefix) { return s.rfind(prefix, 0) == 0; }

void Append(std::wstring& joined, const std::wstring& name, const std::wstring& error) {
    if (!joined.empty()) joined += L"; ";
    joined += name + L": " + error;
}

}  // namespace

std::wstring NormalizeCalendarUrl(const std::wstring& address) {
    const std::wstring lower = Lower(address);
    // The prefix is tested on the lower-case copy but the rest is cut from the original, because
    // paths can be case sensitive. 10 and 9 are the lengths of the two prefixes.
    if (StartsWith(lower, L"webcals://")) return L"https://" + address.substr(10);
    if (StartsWith(lower, L"webcal://")) return L"https://" + address.substr(9);
    return address;
}

std::wstring CalendarLabel(const std::wstring& address) {
    std::wstring label = address;
    const size_t scheme = label.find(L"://");
    // Only web addresses are stripped; a local path may contain "@" or "#" as ordinary characters
    // and is merely shortened.
    if (scheme != std::wstring::npos && IsHttpUrl(NormalizeCalendarUrl(label))) {
        const size_t hostStart = scheme + 3;
        const size_t hostEnd = std::min(label.find_first_of(L"/?#", hostStart), label.size());
        // Searches backwards from the end of the host, so an "@" in the path is ignored and one
        // inside the user information is removed along with it.
        const size_t at = label.rfind(L'@', hostEnd);
        if (at != std::wstring::npos && at >= hostStart) label.erase(hostStart, at + 1 - hostStart);
        const size_t query = label.find_first_of(L"?#", hostStart);
        if (query != std::wstring::npos) label.erase(query);
    }
    if (label.size() > kLabelMax) label = label.substr(0, kLabelCut) + L"…";
    return label;
}

std::wstring WebAddressHost(const std::wstring& address) {
    const size_t scheme = address.find(L"://");
    if (scheme == std::wstring::npos) return {};
    const size_t hostStart = scheme + 3;
    // A backslash ends the host too. The min turns npos, for an address without a path, into the
    // end of the text.
    const size_t hostEnd = std::min(address.find_first_of(L"/?#\\", hostStart), address.size());
    std::wstring authority = address.substr(hostStart, hostEnd - hostStart);
    const size_t at = authority.rfind(L'@');
    if (at != std::wstring::npos) authority.erase(0, at + 1);
    return authority;
}

std::wstring CalendarLogName(const std::wstring& address) {
    const std::wstring target = NormalizeCalendarUrl(address);
    if (!IsHttpUrl(target)) return L"file:";
    return Lower(target.substr(0, target.find(L"://"))) + L"://" + WebAddressHost(target);
}

// Needs a list sorted by start, since only kept entries of the current start are compared. Starts
// 9, 9, 10 move sameStart to the end of the kept list at 10, so that entry has nothing to be
// compared with. Location, link and source do not count, and the first of two twins survives with
// its own values.
void RemoveDuplicateEvents(std::vector<AgendaEvent>& events) {
    std::vector<AgendaEvent> kept;
    kept.reserve(events.size());
    size_t sameStart = 0;  // first kept occurrence with the current start
    for (AgendaEvent& e : events) {
        if (!kept.empty() && kept.back().start != e.start) sameStart = kept.size();
        const bool twin =
            std::any_of(kept.begin() + static_cast<std::ptrdiff_t>(sameStart), kept.end(), [&e](const AgendaEvent& k) {
                return k.start == e.start && k.end == e.end && k.allDay == e.allDay && k.title == e.title;
            });
        if (!twin) kept.push_back(std::move(e));
    }
    events = std::move(kept);
}

bool FetchCalendars(const std::vector<std::wstring>& addresses, int64_t from, int64_t to, std::vector<AgendaEvent>& out,
                    std::wstring* error, std::wstring* logError, const CalendarFetchOptions& options) {
    out.clear();
    std::wstring joined;
    std::wstring joinedLog;
    int read = 0;
    bool leftOut = false;
    ICalOptions ical = options.ical;
    // Fixed once before the loop, so that all calendars are expanded against the same moment,
    // which also steers the final cut.
    if (!ical.now) ical.now = LocalNowMs();
    if (options.cancel) ical.cancel = options.cancel;
    for (size_t i = 0; i < addresses.size(); ++i) {
        // Calendars already read stay in the result when the fetch is cancelled.
        if (options.cancel && options.cancel->Cancelled()) break;
        std::wstring failure;
        std::vector<AgendaEvent> events;
        std::string body;
        HttpTimeouts timeouts;
        timeouts.cancel = options.cancel;
        ICalReport report;
        // Parsing runs only after a successful download, so failure holds the reason of the step
        // that failed.
        const bool ok = HttpGet(NormalizeCalendarUrl(addresses[i]), kCalendarBodyCap, kCalendarAcceptHeader, body,
                                &failure, timeouts) &&
                        ParseICalendar(body, from, to, events, &failure, ical, &report);
        // Reported ahead of the check for failure, so zones noted before a parse error are logged
        // as well. The name comes from the calendar and is therefore limited to 100 characters.
        for (const std::wstring& zone : report.unknownZones)
            Log::Write(Log::kWarn, L"Kalender " + CalendarLogName(addresses[i]) +
                                       L": Zeitzone unbekannt, als Ortszeit gelesen: " + zone.substr(0, 100));
        leftOut = leftOut || report.leftOut;
        if (!ok) {
            Append(joined, CalendarLabel(addresses[i]), failure);
            Append(joinedLog, CalendarLogName(addresses[i]), failure);
            continue;
        }
        ++read;
        // The index counts failed addresses too, so it still fits the caller's list.
        for (AgendaEvent& e : events)
            e.source = static_cast<int>(i);
        out.insert(out.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    }
    // A single calendar skips this, so equal entries within it all remain.
    if (addresses.size() >= 2) {
        // Stable: of equal occurrences the one of the earliest calendar is kept.
        SortAgendaEvents(out);
        RemoveDuplicateEvents(out);
    }
    if (KeepNearest(out, kMaxAgendaEvents, *ical.now)) leftOut = true;
    if (options.leftOut) *options.leftOut = leftOut;
    if (error) *error = joined;
    if (logError) *logError = joinedLog;
    // An empty list still counts as success when a calendar was read; failures of others are told
    // only through the error texts.
    return read > 0;
}

}  // namespace korv
