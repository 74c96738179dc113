// The zones a calendar's times name by TZID, found in this order: the
// calendar's own VTIMEZONE of that id, a Windows zone of that name, an IANA
// name the system can map to a Windows zone. A name found nowhere is left
// for the caller to read as local wall-clock time.
#pragma once

#include "widgets/feeds/ICalText.h"
#include "widgets/feeds/Recurrence.h"
#include "widgets/feeds/ZoneOffsets.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace korv {

// One STANDARD or DAYLIGHT part of a VTIMEZONE: from its DTSTART (wall clock
// of the offset before) and every RRULE or RDATE onset, the clocks go from
// TZOFFSETFROM to TZOFFSETTO.
struct ZoneObservance {
    bool hasStart = false;
    int64_t start = 0;
    bool hasFrom = false;
    bool hasTo = false;
    int64_t offsetFrom = 0;  // ms
    int64_t offsetTo = 0;
    std::wstring rrule;
    std::vector<int64_t> rDates;  // wall clock of the offset before
};

struct CalendarZone {
    std::wstring tzid;
    std::vector<ZoneObservance> observances;
};

// Reads the VTIMEZONE components of a document, line by line.
class CalendarZoneReader {
public:
    // A content line outside every event; true when it belonged to a zone.
    bool Take(const ContentLine& line);
    bool InZone() const { return m_inZone; }
    std::vector<CalendarZone>& Zones() { return m_zones; }

private:
    std::vector<CalendarZone> m_zones;
    bool m_inZone = false;
    bool m_inObservance = false;
    int m_nested = 0;  // components inside an observance, or a zone, that are not ours
};

// "+0100", "-0530", "+013045" in ms (hours 00..23); false for anything else.
bool ParseUtcOffset(const std::wstring& value, int64_t& ms);

// Whether some part of the zone has a start and an offset to go to: a zone
// without one says nothing and is looked for elsewhere.
bool HasObservances(const CalendarZone& zone);
// The offsets of a calendar zone over the years [firstYear, lastYear] (the
// walks of its rules share the document's budget).
ZoneOffsets CalendarZoneOffsets(const CalendarZone& zone, int firstYear, int lastYear, ExpansionBudget& budget);
// The offsets of a Windows zone over those years; false when the system has none of that id.
bool SystemZoneOffsets(const std::wstring& windowsId, int firstYear, int lastYear, ZoneOffsets& out);

class ZoneResolver {
public:
    ZoneResolver(std::vector<CalendarZone> zones, int firstYear, int lastYear, ExpansionBudget& budget);
    ZoneResolver(const ZoneResolver&) = delete;
    ZoneResolver& operator=(const ZoneResolver&) = delete;

    // The zone of a time: UTC for "Z", the named zone, or null for a floating
    // time or a zone found nowhere (noted in Unknown).
    const ZoneOffsets* ZoneOf(const ICalTime& time);
    const ZoneOffsets* Find(const std::wstring& tzid);
    // The names found nowhere, each once, in the order met.
    const std::vector<std::wstring>& Unknown() const { return m_unknown; }
    static const ZoneOffsets& Utc();

private:
    std::vector<CalendarZone> m_zones;
    std::unordered_map<std::wstring, const CalendarZone*> m_byId;  // upper-case id -> the zone it names
    int m_firstYear;
    int m_lastYear;
    ExpansionBudget& m_budget;
    std::unordered_map<std::wstring, std::unique_ptr<ZoneOffsets>> m_found;  // by upper-case name; null: found nowhere
    std::vector<std::wstring> m_unknown;
};

// A time on the wall clock of another zone (null: floating, read through the
// local clock): dates and floating times keep their wall clock.
int64_t WallIn(const ICalTime& time, const ZoneOffsets* own, const ZoneOffsets* target, const LocalClock& clock);

}  // namespace korv
