// One time zone as the offsets from UTC it has had over a span of years: the
// moments (UTC) at which its clocks changed and the offset after each. Built
// from a calendar's VTIMEZONE or from the system's zone data; outside the
// span the nearest known offset holds. Times are milliseconds since 1970, the
// wall clock read as if it were UTC, as the agenda counts.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <vector>

namespace korv {

struct ZoneTransition {
    int64_t utc = 0;     // the moment the clocks changed
    int64_t offset = 0;  // wall clock minus UTC from then on, in ms
};

class ZoneOffsets {
public:
    ZoneOffsets() = default;
    // The transitions in any order; `initial` holds before the first.
    ZoneOffsets(int64_t initial, std::vector<ZoneTransition> transitions);

    int64_t UtcToWall(int64_t utc) const;
    // A wall-clock time skipped by a change forward is read with the offset
    // before the change (it lands that much later); one that a change back
    // repeats means the first of the two moments.
    int64_t WallToUtc(int64_t wall) const;
    // Whether a change forward skips that wall-clock time.
    bool Skips(int64_t wall) const { return UtcToWall(WallToUtc(wall)) != wall; }
    const std::vector<ZoneTransition>& Transitions() const { return m_transitions; }
    int64_t Initial() const { return m_initial; }

private:
    int64_t m_initial = 0;
    std::vector<ZoneTransition> m_transitions;  // ascending by utc
    std::vector<int64_t> m_wallBefore;          // the wall clock at each change, read with the older offset
};

// The clock changes a Windows zone rule gives in that year, ascending: none
// without summer time, else the start and end of summer time. The rule's
// dates are either fixed (wYear set) or the n-th weekday of a month (5: the last).
std::vector<ZoneTransition> RuleTransitionsOfYear(const TIME_ZONE_INFORMATION& rule, int year);
// The offset of the rule in force at the start of the year: summer time when
// its summer spans the turn of the year.
int64_t RuleOffsetAtYearStart(const TIME_ZONE_INFORMATION& rule, int year);

}  // namespace korv
