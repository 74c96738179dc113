#include "widgets/feeds/ICalParser.h"

#include "widgets/feeds/ICalEvent.h"
#include "widgets/feeds/Recurrence.h"

#include <algorithm>
#include <map>
#include <set>

namespace korv {

namespace {

// The event's properties; those of nested components (alarms) and of the
// calendar itself never reach here.
void ApplyProperty(const ContentLine& line, ICalEvent& e, const UtcToLocal& toLocal) {
    const std::wstring& name = line.name;
    if (name == L"UID") {
        e.uid = line.value;
    } else if (name == L"SUMMARY") {
        e.summary = UnescapeICalText(line.value);
    } else if (name == L"LOCATION") {
        e.location = UnescapeICalText(line.value);
    } else if (name == L"URL") {
        e.url = line.value;
    } else if (name == L"DESCRIPTION") {
        e.description = UnescapeICalText(line.value.substr(0, kMaxDescriptionChars));
    } else if (name == L"RRULE") {
        e.rrule = line.value;
    } else if (name == L"STATUS") {
        e.cancelled = ICalUpper(line.value) == L"CANCELLED";
    } else if (name == L"DTSTART") {
        if (ParseICalDateTime(line.value, line.params, e.dtStart, e.allDay, toLocal))
            e.hasStart = true;
        else
            e.badStart = true;
    } else if (name == L"DTEND") {
        bool allDay = false;
        if (ParseICalDateTime(line.value, line.params, e.dtEnd, allDay, toLocal)) e.hasEnd = true;
    } else if (name == L"DURATION") {
        if (ParseIsoDuration(line.value, e.duration)) e.hasDuration = true;
    } else if (name == L"RECURRENCE-ID") {
        bool allDay = false;
        if (ParseICalDateTime(line.value, line.params, e.recurrenceId, allDay, toLocal)) e.isOverride = true;
    } else if (name == L"EXDATE") {
        for (const std::wstring& field : SplitAtChar(line.value, L',')) {
            int64_t t = 0;
            bool allDay = false;
            if (ParseICalDateTime(field, line.params, t, allDay, toLocal)) e.exDates.insert(t);
        }
    }
}

}  // namespace

void SortAgendaEvents(std::vector<AgendaEvent>& events) {
    std::stable_sort(events.begin(), events.end(), [](const AgendaEvent& a, const AgendaEvent& b) {
        if (a.start != b.start) return a.start < b.start;
        if (a.allDay != b.allDay) return a.allDay;
        return a.title < b.title;
    });
}

bool ParseICalendar(std::string_view body, int64_t from, int64_t to, std::vector<AgendaEvent>& out, std::wstring* error,
                    const ICalOptions& options) {
    out.clear();
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    const std::vector<std::wstring> lines = UnfoldICalLines(body);

    bool calendarSeen = false;
    bool inEvent = false;
    int depth = 0;
    std::vector<ICalEvent> events;
    ICalEvent current;
    ContentLine line;
    for (const std::wstring& text : lines) {
        if (!ParseContentLine(text, line)) continue;
        if (line.name == L"BEGIN") {
            const std::wstring component = ICalUpper(line.value);
            if (component == L"VCALENDAR") {
                calendarSeen = true;
            } else if (inEvent) {
                ++depth;
            } else if (component == L"VEVENT") {
                current = ICalEvent{};
                inEvent = true;
                depth = 0;
            }
        } else if (line.name == L"END") {
            if (!inEvent) continue;
            if (depth > 0) {
                --depth;
            } else if (ICalUpper(line.value) == L"VEVENT") {
                events.push_back(std::move(current));
                inEvent = false;
            }
        } else if (inEvent && depth == 0) {
            ApplyProperty(line, current, options.utcToLocal);
        }
    }
    if (!calendarSeen) {
        if (error) *error = L"Keine Kalenderdaten";
        return false;
    }

    std::map<std::wstring, std::set<int64_t>> overrides;
    for (const ICalEvent& e : events)
        if (e.isOverride && !e.uid.empty()) overrides[e.uid].insert(e.recurrenceId);
    for (const ICalEvent& e : events) {
        // Without a start there is no day to begin on: a series would start in
        // 1970 and fill every day up to the window.
        if (e.cancelled || e.badStart || !e.hasStart) continue;
        const std::set<int64_t>* own = nullptr;
        if (!e.isOverride && !e.uid.empty())
            if (const auto it = overrides.find(e.uid); it != overrides.end()) own = &it->second;
        ExpandRecurrence(e, from, to, own, out, options.utcToLocal);
    }
    SortAgendaEvents(out);
    return true;
}

}  // namespace korv
