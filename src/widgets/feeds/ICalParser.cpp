/*
 * Turns the text of an iCalendar document into sorted agenda occurrences, in two passes over the
 * same bytes. ScanDocument first collects the zones and the start times that overrides replace.
 * ParseICalendar then gathers the properties of one VEVENT at a time in a PendingEvent and hands
 * it to the Expander at its END. The Expander puts the times on DTSTART's wall clock and expands
 * the event into one list, so the cap and the period budget are shared by the whole document. A
 * cancel ends either pass, and the result is written only after the last line.
 */
#include "widgets/feeds/ICalParser.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/FileUtil.h"
#include "widgets/feeds/HttpGet.h"
#include "widgets/feeds/ICalEvent.h"
#include "widgets/feeds/ICalZones.h"

#include <algorithm>
#include <map>
#include <set>

namespace korv {

namespace {

// Skipped lines count too, so a long stretch of ignored text is still interrupted.
constexpr int kLinesPerCancelCheck = 4096;
// Enough bytes for the first kMaxDescriptionChars characters of any text.
constexpr size_t kDescriptionBytes = 4 * kMaxDescriptionChars + 4;

// The name of a raw content line is the one given (letter case ignored).
bool NameIs(const std::string& line, std::string_view name) {
    // The line must be longer than the name, because the character after it is read below. Only
    // the line is raised to capitals, so the name must be passed in capitals.
    if (line.size() <= name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != name[i]) return false;
    }
    // Without the delimiter a longer name would match as well, such as RDATEX for RDATE.
    const char after = line[name.size()];
    return after == ':' || after == ';';
}

// A description is read only so far: one huge text costs no more than a short one.
void CutLongDescription(std::string& line) {
    if (line.size() <= kDescriptionBytes || !NameIs(line, "DESCRIPTION")) return;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // A colon inside a quoted parameter does not start the value: in
        // DESCRIPTION;ALTREP="cid:x":Text the value begins at Text.
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) {
            // A UTF-16 unit takes at most 3 bytes of UTF-8, so the 80004 bytes kept hold at least
            // 26668 units. A sequence split by the cut therefore lies beyond the 20000 that
            // ApplyProperty reads.
            if (line.size() - i - 1 > kDescriptionBytes) line.resize(i + 1 + kDescriptionBytes);
            return;
        }
    }
}

bool Decode(const std::string& bytes, ContentLine& line) { return ParseContentLine(Utf8ToWide(bytes), line); }

bool CancelRequested(const ICalOptions& options) { return options.cancel && options.cancel->Cancelled(); }

// The zones and the overrides of a document, read before its events: a
// VTIMEZONE or an override may stand anywhere in the file.
struct DocumentScan {
    bool calendarSeen = false;
    // When set, zones is empty and overrides holds only what was read so far.
    bool cancelled = false;
    std::vector<CalendarZone> zones;
    std::map<std::wstring, std::vector<ICalTime>> overrides;  // UID -> RECURRENCE-ID values as written
};

DocumentScan ScanDocument(std::string_view body, const ICalOptions& options) {
    DocumentScan scan;
    CalendarZoneReader zones;
    ICalLineReader reader(body);
    bool inEvent = false;
    // Counts the components open inside the event, such as alarms, so that their END and their
    // properties are not taken for the event's own.
    int depth = 0;
    std::wstring uid;
    std::optional<ICalTime> recurrenceId;
    ContentLine line;
    int lines = 0;
    for (std::string raw; reader.Next(raw);) {
        if (++lines % kLinesPerCancelCheck == 0 && CancelRequested(options)) {
            scan.cancelled = true;
            return scan;
        }
        const bool begin = NameIs(raw, "BEGIN");
        const bool end = NameIs(raw, "END");
        if (inEvent) {
            // Only the lines that make an override are decoded.
            if (!begin && !end && (depth > 0 || !(NameIs(raw, "UID") || NameIs(raw, "RECURRENCE-ID")))) continue;
        } else if (!begin && !end && !zones.InZone()) {
            continue;  // outside the events only the zones' lines count
        }
        if (!Decode(raw, line)) continue;
        if (line.name == L"BEGIN") {
            const std::wstring component = ICalUpper(line.value);
            if (component == L"VCALENDAR") {
                scan.calendarSeen = true;
            } else if (inEvent) {
                ++depth;
            } else if (component == L"VEVENT") {
                inEvent = true;
                depth = 0;
                // Cleared for each event, or one without a UID or RECURRENCE-ID would inherit
                // those of the event before it.
                uid.clear();
                recurrenceId.reset();
            } else {
                zones.Take(line);
            }
        } else if (line.name == L"END") {
            if (!inEvent) {
                zones.Take(line);
            } else if (depth > 0) {
                --depth;
            } else if (ICalUpper(line.value) == L"VEVENT") {
                inEvent = false;
                // Recorded only at the END, since UID may follow RECURRENCE-ID. Without a UID
                // there is no series to match the override to.
                if (recurrenceId && !uid.empty()) scan.overrides[uid].push_back(*recurrenceId);
            }
        } else if (inEvent) {
            if (line.name == L"UID") {
                uid = line.value;
            } else {
                // The filter above lets only UID and RECURRENCE-ID through, so this is the latter.
                // The value stays as written, because the zone it names may be defined further
                // down.
                ICalTime time;
                if (ParseICalTime(line.value, line.params, line.tzid, time)) recurrenceId = time;
            }
        } else {
            zones.Take(line);
        }
    }
    scan.zones = std::move(zones.Zones());
    return scan;
}

// An RDATE as written: a time, or a period from it to an end or for a duration.
struct PendingRDate {
    ICalTime start;
    // At most one of end and duration is set; with neither, the occurrence takes the event's own
    // length.
    std::optional<ICalTime> end;
    std::optional<ICalDuration> duration;
};

// One VEVENT while its lines are read: its times as written, to be put on
// DTSTART's wall clock once all are known.
struct PendingEvent {
    ICalEvent event;
    // start and end count only where the event's hasStart and hasEnd are set.
    ICalTime start;
    ICalTime end;
    std::vector<ICalTime> exDates;
    std::vector<PendingRDate> rDates;
};

bool ParseRDate(const std::wstring& field, const ContentLine& line, PendingRDate& out) {
    // Without a slash the whole field is the start. For example, 20240105T100000/PT2H gives a
    // start at 10:00 and a duration of two hours.
    const size_t slash = field.find(L'/');
    if (!ParseICalTime(field.substr(0, slash), line.params, line.tzid, out.start)) return false;
    if (slash == std::wstring::npos) return true;
    // A period's end that does not parse leaves the time with the event's own length.
    const std::wstring rest = field.substr(slash + 1);
    ICalDuration duration;
    ICalTime end;
    if (ParseIsoDuration(rest, duration))
        out.duration = duration;
    else if (ParseICalTime(rest, line.params, line.tzid, end))
        out.end = end;
    return true;
}

void ApplyProperty(const ContentLine& line, PendingEvent& p) {
    ICalEvent& e = p.event;
    const std::wstring& name = line.name;
    ICalTime time;
    if (name == L"UID") {
        e.uid = line.value;
    } else if (name == L"SUMMARY") {
        e.summary = UnescapeICalText(line.value);
    } else if (name == L"LOCATION") {
        e.location = UnescapeICalText(line.value);
    } else if (name == L"URL") {
        e.url = line.value;
    } else if (name == L"DESCRIPTION") {
        // Cut before unescaping, so the work stays bounded by the limit.
        e.description = UnescapeICalText(line.value.substr(0, kMaxDescriptionChars));
    } else if (name == L"RRULE") {
        e.rrule = line.value;
    } else if (name == L"STATUS") {
        e.cancelled = ICalUpper(line.value) == L"CANCELLED";
    } else if (name == L"DTSTART") {
        if (ParseICalTime(line.value, line.params, line.tzid, p.start)) {
            e.hasStart = true;
        } else {
            // Never reset: Expand leaves the event out even if another DTSTART line parses. An
            // unreadable DTEND, by contrast, is ignored, and the length comes from DURATION or the
            // default.
            e.badStart = true;
        }
    } else if (name == L"DTEND") {
        if (ParseICalTime(line.value, line.params, line.tzid, time)) {
            p.end = time;
            e.hasEnd = true;
        }
    } else if (name == L"DURATION") {
        if (ParseIsoDuration(line.value, e.duration)) e.hasDuration = true;
    } else if (name == L"RECURRENCE-ID") {
        // The flag is enough here, because the scan has already stored the value under the UID.
        if (ParseICalTime(line.value, line.params, line.tzid, time)) e.isOverride = true;
    } else if (name == L"EXDATE") {
        // Each field is parsed on its own, so an unreadable one costs only itself.
        for (const std::wstring& field : SplitAtChar(line.value, L',')) {
            // A period ("start/end") counts by its start.
            if (ParseICalTime(field.substr(0, field.find(L'/')), line.params, line.tzid, time))
                p.exDates.push_back(time);
        }
    } else if (name == L"RDATE") {
        for (const std::wstring& field : SplitAtChar(line.value, L',')) {
            PendingRDate r;
            if (ParseRDate(field, line, r)) p.rDates.push_back(std::move(r));
        }
    }
}

// Holds what the events of one document share: the clock, the list, the budget, the zones and the
// overrides. Expand is called once per event, Take after the last.
class Expander {
public:
    // Moves the zones and overrides out of the scan. The resolver gets one year more on each side
    // of the window, since a time near New Year can fall in the neighbouring year on another
    // zone's clock; a window within 2024 gives 2023 to 2025.
    Expander(DocumentScan& scan, int64_t from, int64_t to, const ICalOptions& options)
        : m_from(from),
          m_to(to),
          m_clock(options.utcToLocal),
          m_list(from, to, options.now ? *options.now : LocalNowMs(), m_clock),
          m_budget(options.periodBudget, options.cancel),
          m_zones(std::move(scan.zones), YearOf(from) - 1, YearOf(to) + 1, m_budget),
          m_overrides(std::move(scan.overrides)) {}

    // A cancelled override adds nothing itself, but the scan has recorded its RECURRENCE-ID, so
    // the series still loses that occurrence.
    void Expand(PendingEvent& p) {
        ICalEvent& e = p.event;
        // Without a start there is no day to begin on: a series would start in
        // 1970 and fill every day up to the window.
        if (e.cancelled || e.badStart || !e.hasStart) return;
        // Start and zone are set before anything else, because On converts the other times to
        // e.zone.
        e.dtStart = p.start.wall;
        e.allDay = p.start.allDay;
        e.zone = m_zones.ZoneOf(p.start);
        if (e.hasEnd) {
            e.dtEnd = On(p.end, e);
            // A date has no moment of its own; endUtc then stays empty.
            if (!p.end.allDay) e.endUtc = UtcOf(p.end);
        }
        // Exceptions may be written in another zone than the start: 08:00 UTC becomes 09:00 for a
        // series at +1, and only then equals the occurrence it removes.
        for (const ICalTime& t : p.exDates)
            e.exDates.insert(On(t, e));
        for (const PendingRDate& r : p.rDates) {
            RDate date{On(r.start, e), r.duration};
            // Start and end are each read in their own zone, so the length is the time that really
            // passes between them.
            if (r.end && !r.start.allDay)
                date.length = ElapsedLength(UtcOf(r.start), UtcOf(*r.end), r.end->wall - r.start.wall);
            e.rDates.push_back(date);
        }
        const auto earlier = [](const RDate& a, const RDate& b) { return a.wall < b.wall; };
        // std::unique compares neighbours only, so the sort must come first. Being stable, it
        // leaves the first written of equal starts in front: 10:00 for one hour, then 10:00 for
        // two, keeps the one hour.
        std::stable_sort(e.rDates.begin(), e.rDates.end(), earlier);
        e.rDates.erase(std::unique(e.rDates.begin(), e.rDates.end(),
                                   [](const RDate& a, const RDate& b) { return a.wall == b.wall; }),
                       e.rDates.end());
        std::set<int64_t> replaced;
        bool overridden = false;
        // An override skips this lookup, or it could strike itself out when it keeps the start it
        // replaces.
        if (!e.isOverride && !e.uid.empty()) {
            if (const auto it = m_overrides.find(e.uid); it != m_overrides.end()) {
                overridden = true;
                for (const ICalTime& t : it->second)
                    replaced.insert(On(t, e));
            }
        }
        ExpandRecurrence(e, m_from, m_to, overridden ? &replaced : nullptr, m_list, m_budget);
    }

    bool Cancelled() const { return m_budget.Cancelled(); }
    // A spent budget counts as well, since occurrences may then have gone unwalked.
    bool LeftOut() const { return m_list.LeftOut() || m_budget.Exhausted(); }
    const std::vector<std::wstring>& UnknownZones() const { return m_zones.Unknown(); }
    std::vector<AgendaEvent> Take() { return m_list.Take(); }

private:
    static int YearOf(int64_t t) {
        int y = 0, m = 0, d = 0;
        // Rounding down puts moments before 1970 in the right day: -1 ms belongs to 31 December
        // 1969.
        CivilFromDays(FloorDiv(t, kMsPerDay), y, m, d);
        return y;
    }
    // A time of the event on its DTSTART's wall clock.
    int64_t On(const ICalTime& t, const ICalEvent& e) { return WallIn(t, m_zones.ZoneOf(t), e.zone, m_clock); }
    // The moment of a time, on its own zone's clock.
    int64_t UtcOf(const ICalTime& t) {
        const ZoneOffsets* zone = m_zones.ZoneOf(t);
        // A time without a zone is floating and is read on the local clock.
        return zone ? zone->WallToUtc(t.wall) : m_clock.ToUtc(t.wall);
    }

    // Members are initialised in the order declared here, not that of the initialiser list: the
    // clock must precede the list that refers to it, and the budget the zones that are built with
    // it.
    int64_t m_from;
    int64_t m_to;
    LocalClock m_clock;
    OccurrenceList m_list;
    ExpansionBudget m_budget;
    ZoneResolver m_zones;
    std::map<std::wstring, std::vector<ICalTime>> m_overrides;
};

}  // namespace

void SortAgendaEvents(std::vector<AgendaEvent>& events) {
    // Events equal in start, all-day flag and title keep the order they came in.
    std::stable_sort(events.begin(), events.end(), AgendaOrderLess);
}

bool ParseICalendar(std::string_view body, int64_t from, int64_t to, std::vector<AgendaEvent>& out, std::wstring* error,
                    const ICalOptions& options, ICalReport* report) {
    out.clear();
    if (report) *report = ICalReport{};
    // A byte order mark left in place would keep the first line from matching BEGIN, and the
    // calendar would go unseen.
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    const auto cancelled = [&] {
        if (error) *error = L"Abgebrochen";
        return false;
    };
    DocumentScan scan = ScanDocument(body, options);
    // Asked before calendarSeen, because a scan that stopped early may not have reached the
    // calendar's BEGIN.
    if (scan.cancelled) return cancelled();
    if (!scan.calendarSeen) {
        if (error) *error = L"Keine Kalenderdaten";
        return false;
    }

    Expander expander(scan, from, to, options);
    ICalLineReader reader(body);
    bool inEvent = false;
    int depth = 0;
    PendingEvent current;
    ContentLine line;
    int lines = 0;
    for (std::string raw; reader.Next(raw);) {
        if (++lines % kLinesPerCancelCheck == 0 && CancelRequested(options)) return cancelled();
        const bool begin = NameIs(raw, "BEGIN");
        const bool end = NameIs(raw, "END");
        if (!begin && !end && (!inEvent || depth > 0)) continue;  // properties of the calendar, its zones, or alarms
        // Cut before decoding, so a huge text is neither converted nor parsed in full.
        CutLongDescription(raw);
        if (!Decode(raw, line)) continue;
        if (line.name == L"BEGIN") {
            const std::wstring component = ICalUpper(line.value);
            if (component == L"VCALENDAR") {
                continue;  // no nesting, wherever it stands
            } else if (inEvent) {
                ++depth;
            } else if (component == L"VEVENT") {
                // A fresh object, so no property of the previous event carries over.
                current = PendingEvent{};
                inEvent = true;
                depth = 0;
            }
        } else if (line.name == L"END") {
            if (!inEvent) continue;
            if (depth > 0) {
                --depth;
            } else if (ICalUpper(line.value) == L"VEVENT") {
                inEvent = false;
                // Expanded only at the END, because the properties may come in any order. An event
                // whose END is missing adds nothing.
                expander.Expand(current);
                // A cancel during the expansion leaves the event half walked, so the whole parse
                // fails.
                if (expander.Cancelled()) return cancelled();
            }
        } else {
            ApplyProperty(line, current);
        }
    }
    // Taken before LeftOut is asked, because the last pruning in Take can still set that flag.
    out = expander.Take();
    if (report) {
        report->leftOut = expander.LeftOut();
        report->unknownZones = expander.UnknownZones();
    }
    return true;
}

}  // namespace korv
