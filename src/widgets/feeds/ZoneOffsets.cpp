/*
 * Converts between UTC and wall-clock time over a list of dated offset changes, and turns a
 * Windows zone rule into such changes for one year. The constructor sorts the changes and stores
 * beside each the wall-clock reading at which it happens, so either direction is a binary search
 * over an ascending list. The rule functions build on each other: RuleDateWall resolves one date,
 * RuleTransitionsOfYear makes two UTC moments from the pair of dates, and RuleOffsetAtYearStart
 * reads the offset off the later one.
 */
#include "widgets/feeds/ZoneOffsets.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"

#include <algorithm>

namespace korv {

namespace {

constexpr int64_t kMsPerMinute = 60000;

// The wall-clock moment a rule date names in that year; false when it names none.
bool RuleDateWall(const SYSTEMTIME& date, int year, int64_t& wall) {
    if (date.wMonth < 1 || date.wMonth > 12) return false;
    int64_t day = 0;
    if (date.wYear != 0) {
        if (date.wYear != year || date.wDay < 1 || date.wDay > DaysInMonth(year, date.wMonth)) return false;
        day = DaysFromCivil(year, date.wMonth, date.wDay);
    } else {
        if (date.wDay < 1 || date.wDayOfWeek > 6) return false;
        const int64_t first = DaysFromCivil(year, date.wMonth, 1);
        // wDayOfWeek counts from Sunday; WeekdayFromDays from Monday.
        const int wanted = (date.wDayOfWeek + 6) % 7;
        // Last Sunday of October 2024 (wDay 5, wDayOfWeek 0): the 1st is a Tuesday, so the first
        // Sunday is the 6th and four weeks on gives day 34; the loop takes a week off and lands on
        // the 27th.
        day = first + (wanted - WeekdayFromDays(first) + 7) % 7 + 7 * (std::min<int>(date.wDay, 5) - 1);
        while (day >= first + DaysInMonth(year, date.wMonth))
            day -= 7;
    }
    wall = day * kMsPerDay + ((date.wHour * 60LL + date.wMinute) * 60 + date.wSecond) * 1000 + date.wMilliseconds;
    return true;
}

// The biases are minutes to add to local time to reach UTC, so the sign turns: a total of -60
// gives +3600000 ms.
int64_t StandardOffset(const TIME_ZONE_INFORMATION& rule) { return -(rule.Bias + rule.StandardBias) * kMsPerMinute; }
int64_t DaylightOffset(const TIME_ZONE_INFORMATION& rule) { return -(rule.Bias + rule.DaylightBias) * kMsPerMinute; }

}  // namespace

ZoneOffsets::ZoneOffsets(int64_t initial, std::vector<ZoneTransition> transitions)
    : m_initial(initial), m_transitions(std::move(transitions)) {
    std::stable_sort(m_transitions.begin(), m_transitions.end(),
                     [](const ZoneTransition& a, const ZoneTransition& b) { return a.utc < b.utc; });
    m_wallBefore.reserve(m_transitions.size());
    int64_t before = m_initial;
    for (const ZoneTransition& t : m_transitions) {
        // Kept ascending even for changes closer together than their own size.
        const int64_t wall = t.utc + before;
        m_wallBefore.push_back(m_wallBefore.empty() ? wall : std::max(wall, m_wallBefore.back()));
        before = t.offset;
    }
}

int64_t ZoneOffsets::UtcToWall(int64_t utc) const {
    // A change at exactly this moment already counts, since the search stops at the first later
    // one.
    const auto it = std::upper_bound(m_transitions.begin(), m_transitions.end(), utc,
                                     [](int64_t u, const ZoneTransition& t) { return u < t.utc; });
    return utc + (it == m_transitions.begin() ? m_initial : std::prev(it)->offset);
}

int64_t ZoneOffsets::WallToUtc(int64_t wall) const {
    const auto it = std::upper_bound(m_wallBefore.begin(), m_wallBefore.end(), wall);
    if (it == m_wallBefore.begin()) return wall - m_initial;
    const size_t i = static_cast<size_t>(it - m_wallBefore.begin()) - 1;
    const int64_t before = i == 0 ? m_initial : m_transitions[i - 1].offset;
    // A change from +1 h to +2 h at 01:00 UTC is stored as wall time 02:00; 02:30 lies below 01:00
    // + 2 h, so it becomes 01:30 UTC.
    const int64_t after = m_transitions[i].offset;
    // Inside the hour that a change forward skips.
    if (wall < m_transitions[i].utc + after) return wall - before;
    return wall - after;
}

std::vector<ZoneTransition> RuleTransitionsOfYear(const TIME_ZONE_INFORMATION& rule, int year) {
    std::vector<ZoneTransition> out;
    int64_t summerStart = 0, summerEnd = 0;
    if (rule.StandardDate.wMonth == 0 || rule.DaylightDate.wMonth == 0) return out;
    if (!RuleDateWall(rule.DaylightDate, year, summerStart) || !RuleDateWall(rule.StandardDate, year, summerEnd))
        return out;
    const int64_t standard = StandardOffset(rule);
    const int64_t daylight = DaylightOffset(rule);
    // Summer time starts on the standard clock and ends on the summer clock.
    out.push_back({summerStart - standard, daylight});
    out.push_back({summerEnd - daylight, standard});
    // South of the equator summer time ends earlier in the calendar year than it starts.
    if (out[1].utc < out[0].utc) std::swap(out[0], out[1]);
    return out;
}

int64_t RuleOffsetAtYearStart(const TIME_ZONE_INFORMATION& rule, int year) {
    const std::vector<ZoneTransition> changes = RuleTransitionsOfYear(rule, year);
    // The later change of the year is the one in force since the last.
    return changes.empty() ? StandardOffset(rule) : changes.back().offset;
}

}  // namespace korv
