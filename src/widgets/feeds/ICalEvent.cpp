#include "widgets/feeds/ICalEvent.h"

#include "core/CivilCalendar.h"
#include "widgets/feeds/EventLink.h"

namespace korv {

int64_t EventLength(const ICalEvent& event) {
    if (event.hasEnd) return event.dtEnd - event.dtStart;
    if (event.hasDuration) return event.duration;
    return event.allDay ? kMsPerDay : 0;
}

void EmitOccurrence(const ICalEvent& event, int64_t start, int64_t from, int64_t to, std::vector<AgendaEvent>& out) {
    if (start >= to || out.size() >= kMaxCalendarOccurrences) return;
    const int64_t length = EventLength(event);
    const int64_t end = length > 0 ? start + length : start;
    if (end <= from && !(end == start && start == from)) return;
    AgendaEvent& e = out.emplace_back();
    e.start = start;
    e.end = end;
    e.allDay = event.allDay;
    e.title = event.summary.empty() ? L"(?)" : event.summary;
    e.location = event.location;
    if (!event.link) event.link = ChooseEventLink(event.url, event.location, event.description);
    e.link = *event.link;
}

}  // namespace korv
