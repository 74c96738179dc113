/*
 * Finds the UTC offsets behind the zone names of a calendar. CalendarZoneReader is fed content
 * lines and gathers the VTIMEZONE parts; ZoneResolver then takes those zones over and, when a name
 * is first asked for, turns its rules or the system's into a ZoneOffsets, which it keeps for later
 * calls. The offsets are worked out for a fixed span of years, and the walks of calendar rules
 * draw on a budget shared with the caller. WallIn uses the resulting pointers to move a time from
 * one zone's clock to another's.
 */
#include "widgets/feeds/ICalZones.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "widgets/feeds/SystemZones.h"

#include <algorithm>
#include <optional>

namespace korv {

namespace {

// The longest year, so that stepping back this many days passes at least one yearly onset date in
// leap years too.
constexpr int64_t kYearOfDays = 366;

int Digit(wchar_t c) { return c >= L'0' && c <= L'9' ? c - L'0' : -1; }

// The start of a RDATE field, which may be a period ("start/end").
std::wstring PeriodStart(const std::wstring& field) { return field.substr(0, field.find(L'/')); }

}  // namespace

bool ParseUtcOffset(const std::wstring& value, int64_t& ms) {
    size_t n = value.size();
    while (n > 0 && (value[n - 1] == L' ' || value[n - 1] == L'\t'))
        --n;
    // Past this test the text has a sign and two or three pairs of characters, so the reads below
    // stay in bounds.
    if ((n != 5 && n != 7) || (value[0] != L'+' && value[0] != L'-')) return false;
    int fields[3] = {0, 0, 0};
    for (size_t i = 1; i < n; ++i) {
        const int d = Digit(value[i]);
        if (d < 0) return false;
        // Characters 1 and 2 go to the hours, 3 and 4 to the minutes, 5 and 6 to the seconds.
        // "-0530" gives 5, 30 and 0, so -19800000 ms.
        fields[(i - 1) / 2] = fields[(i - 1) / 2] * 10 + d;
    }
    if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return false;
    ms = ((fields[0] * 60LL + fields[1]) * 60 + fields[2]) * 1000;
    if (value[0] == L'-') ms = -ms;
    return true;
}

// Works as a small state machine: outside a zone, in a zone, in an observance, and a depth count
// for other components within either. Lines have to arrive in document order, since each one is
// applied to the last zone and the last observance.
bool CalendarZoneReader::Take(const ContentLine& line) {
    if (line.name == L"BEGIN") {
        const std::wstring component = ICalUpper(line.value);
        if (!m_inZone) {
            if (component != L"VTIMEZONE") return false;
            m_inZone = true;
            m_inObservance = false;
            m_nested = 0;
            m_zones.emplace_back();
        } else if (m_nested > 0 || m_inObservance || (component != L"STANDARD" && component != L"DAYLIGHT")) {
            ++m_nested;
        } else {
            m_inObservance = true;
            m_zones.back().observances.emplace_back();
        }
        return true;
    }
    if (!m_inZone) return false;
    if (line.name == L"END") {
        // An END closes the innermost open level: first a foreign component, then the observance,
        // then the zone.
        if (m_nested > 0)
            --m_nested;
        else if (m_inObservance)
            m_inObservance = false;
        else
            m_inZone = false;
        return true;
    }
    // Properties of a foreign component are swallowed, so that its DTSTART, say, does not
    // overwrite that of the observance around it.
    if (m_nested > 0) return true;
    CalendarZone& zone = m_zones.back();
    if (!m_inObservance) {
        if (line.name == L"TZID") zone.tzid = line.value;
        return true;
    }
    ZoneObservance& o = zone.observances.back();
    ICalTime time;
    if (line.name == L"DTSTART") {
        if (ParseICalTime(line.value, line.params, std::wstring(), time)) {
            o.hasStart = true;
            o.start = time.wall;
        }
    } else if (line.name == L"TZOFFSETFROM") {
        // ParseUtcOffset leaves the offset alone when it fails, so an unreadable repeat keeps the
        // value and the flag of an earlier good line.
        o.hasFrom = ParseUtcOffset(line.value, o.offsetFrom) || o.hasFrom;
    } else if (line.name == L"TZOFFSETTO") {
        o.hasTo = ParseUtcOffset(line.value, o.offsetTo) || o.hasTo;
    } else if (line.name == L"RRULE") {
        o.rrule = line.value;
    } else if (line.name == L"RDATE") {
        for (const std::wstring& field : SplitAtChar(line.value, L','))
            if (ParseICalTime(PeriodStart(field), line.params, std::wstring(), time)) o.rDates.push_back(time.wall);
    }
    return true;
}

bool HasObservances(const CalendarZone& zone) {
    // The same two conditions decide in CalendarZoneOffsets which observances are used; change
    // them together.
    return std::any_of(zone.observances.begin(), zone.observances.end(),
                       [](const ZoneObservance& o) { return o.hasStart && o.hasTo; });
}

ZoneOffsets CalendarZoneOffsets(const CalendarZone& zone, int firstYear, int lastYear, ExpansionBudget& budget) {
    const int64_t begin = DaysFromCivil(firstYear, 1, 1) * kMsPerDay;
    const int64_t end = DaysFromCivil(lastYear + 1, 1, 1) * kMsPerDay;
    // Filled one observance after the other, so not necessarily in time order when handed to
    // ZoneOffsets.
    std::vector<ZoneTransition> transitions;
    std::optional<ZoneTransition> lastBefore;  // the change in force when the span begins
    std::optional<ZoneTransition> earliest;    // and, without one, the offset before the first change
    for (const ZoneObservance& o : zone.observances) {
        if (!o.hasStart || !o.hasTo) continue;
        // Without a TZOFFSETFROM the offset before is taken to equal the one after.
        const int64_t from = o.hasFrom ? o.offsetFrom : o.offsetTo;
        const auto onset = [&](int64_t wall) {
            // An onset is given on the clock before the change: 02:00 with an offset before of one
            // hour is 01:00 UTC.
            const ZoneTransition t{wall - from, o.offsetTo};
            if (!earliest || t.utc < earliest->utc) earliest = ZoneTransition{t.utc, from};
            if (t.utc < begin) {
                if (!lastBefore || t.utc > lastBefore->utc) lastBefore = t;
            } else if (t.utc < end) {
                transitions.push_back(t);
            }
            return true;
        };
        // DTSTART is an onset by itself, whether or not the rule would produce it; the walk below
        // skips it so that it is not entered twice.
        onset(o.start);
        for (const int64_t r : o.rDates)
            onset(r);
        RRule rule;
        // The empty converter keeps a UTC UNTIL on the UTC clock, ready for the shift by from.
        if (o.rrule.empty() || !ParseRRule(o.rrule, rule, UtcToLocal())) continue;
        // A UTC UNTIL is read on the clock the onsets are given in.
        const int64_t until = rule.untilInUtc ? rule.untilUtc + from : rule.until;
        // Of the onsets before the span only the last counts: the walk may
        // begin a year before the span, or before the rule's end.
        const int64_t walkFrom = (rule.hasUntil ? std::min(begin, until) : begin) - kYearOfDays * kMsPerDay;
        // The walk runs on wall clocks, so its end is moved by from: wall - from < end is the same
        // as wall < end + from.
        WalkRecurrence(rule, o.start, rule.hasUntil, until, walkFrom, end + from, 0, budget,
                       [&](int64_t wall) { return wall == o.start || onset(wall); });
    }
    // The span starts with the offset of the last change before it, else with the one in force
    // before the earliest known change, else with 0.
    const int64_t initial = lastBefore ? lastBefore->offset : earliest ? earliest->offset : 0;
    return ZoneOffsets(initial, std::move(transitions));
}

bool SystemZoneOffsets(const std::wstring& windowsId, int firstYear, int lastYear, ZoneOffsets& out) {
    TIME_ZONE_INFORMATION rule{};
    if (!SystemZoneRule(windowsId, firstYear, rule)) return false;
    const int64_t initial = RuleOffsetAtYearStart(rule, firstYear);
    std::vector<ZoneTransition> transitions;
    for (int year = firstYear; year <= lastYear; ++year) {
        // The first year's rule is already loaded. A later year without a rule adds no changes.
        if (year != firstYear && !SystemZoneRule(windowsId, year, rule)) continue;
        const std::vector<ZoneTransition> changes = RuleTransitionsOfYear(rule, year);
        transitions.insert(transitions.end(), changes.begin(), changes.end());
    }
    out = ZoneOffsets(initial, std::move(transitions));
    return true;
}

ZoneResolver::ZoneResolver(std::vector<CalendarZone> zones, int firstYear, int lastYear, ExpansionBudget& budget)
    : m_zones(std::move(zones)), m_firstYear(firstYear), m_lastYear(lastYear), m_budget(budget) {
    // The first zone of each id that gives offsets; the others say nothing more.
    m_byId.reserve(m_zones.size());
    // The map points into m_zones, which must not be changed afterwards; the deleted copy
    // operations keep such pointers from ending up in a second resolver.
    for (const CalendarZone& zone : m_zones)
        if (HasObservances(zone)) m_byId.emplace(ICalUpper(zone.tzid), &zone);
}

const ZoneOffsets& ZoneResolver::Utc() {
    // One shared object, so that two UTC times have the same zone pointer and WallIn can tell by
    // comparing pointers.
    static const ZoneOffsets utc;
    return utc;
}

const ZoneOffsets* ZoneResolver::ZoneOf(const ICalTime& time) {
    if (time.allDay || time.kind == ICalTimeKind::kFloating) return nullptr;
    if (time.kind == ICalTimeKind::kUtc) return &Utc();
    return Find(time.tzid);
}

// The answer is cached under the upper-case name, null included, so an unknown name is looked up
// and noted once. The returned pointer stays good for the resolver's lifetime: the map holds the
// objects through unique_ptr and drops none.
const ZoneOffsets* ZoneResolver::Find(const std::wstring& tzid) {
    const std::wstring key = ICalUpper(tzid);
    if (const auto it = m_found.find(key); it != m_found.end()) return it->second.get();
    std::unique_ptr<ZoneOffsets> found;
    const auto own = m_byId.find(key);
    ZoneOffsets system;
    if (own != m_byId.end()) {
        found = std::make_unique<ZoneOffsets>(CalendarZoneOffsets(*own->second, m_firstYear, m_lastYear, m_budget));
    } else if (SystemZoneOffsets(tzid, m_firstYear, m_lastYear, system)) {
        found = std::make_unique<ZoneOffsets>(std::move(system));
    } else if (const std::wstring windowsId = WindowsZoneOfIana(tzid);
               !windowsId.empty() && SystemZoneOffsets(windowsId, m_firstYear, m_lastYear, system)) {
        found = std::make_unique<ZoneOffsets>(std::move(system));
    } else {
        m_unknown.push_back(tzid);
    }
    return m_found.emplace(key, std::move(found)).first->second.get();
}

int64_t WallIn(const ICalTime& time, const ZoneOffsets* own, const ZoneOffsets* target, const LocalClock& clock) {
    // Equal pointers mean the same zone, and the round trip through UTC is skipped. Otherwise
    // 09:00 at +1 hour becomes 08:00 UTC and then 17:00 at +9 hours.
    if (time.allDay || !own || own == target) return time.wall;
    const int64_t utc = own->WallToUtc(time.wall);
    return target ? target->UtcToWall(utc) : clock.ToLocal(utc);
}

}  // namespace korv
