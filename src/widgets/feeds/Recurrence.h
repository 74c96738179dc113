// The occurrences of a recurring event inside the agenda window, from the
// RRULE parts FREQ (daily to yearly), INTERVAL, COUNT, UNTIL, BYDAY,
// BYMONTHDAY and BYMONTH; other parts are ignored. Times keep DTSTART's local
// time of day on every date.
#pragma once

#include "widgets/feeds/AgendaEvent.h"
#include "widgets/feeds/ICalEvent.h"
#include "widgets/feeds/ICalText.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace korv {

struct RRuleDay {
    int ordinal = 0;  // 0 every such weekday, n > 0 the n-th, n < 0 the n-th from the end
    int weekday = 0;  // 0 Monday ... 6 Sunday
};

struct RRule {
    std::wstring freq;  // upper case
    int interval = 1;   // 1..1000
    int count = 0;      // 0..100000; 0 = no COUNT
    bool hasUntil = false;
    int64_t until = 0;  // last allowed start, local time value
    std::vector<RRuleDay> byDay;
    std::vector<int> byMonthDay;  // -31..-1, 1..31
    std::vector<int> byMonth;     // 1..12
};

constexpr int kMaxRRuleInterval = 1000;
constexpr int kMaxRRuleCount = 100000;
constexpr int64_t kMaxRecurrencePeriods = 200000;

// False when FREQ is not DAILY, WEEKLY, MONTHLY or YEARLY.
bool ParseRRule(const std::wstring& value, RRule& rule, const UtcToLocal& toLocal = SystemUtcToLocal);
// Emits the event's occurrences in [from, to) into out, leaving out its
// EXDATE times and the starts in overrides (may be null).
void ExpandRecurrence(const ICalEvent& event, int64_t from, int64_t to, const std::set<int64_t>* overrides,
                      std::vector<AgendaEvent>& out, const UtcToLocal& toLocal = SystemUtcToLocal);
// The days of that month the rule takes, ascending: its month days that also
// fall on a BYDAY entry (when it has both), else its BYDAY days (ordinals
// counted within the month), else DTSTART's day of month.
std::vector<int64_t> MonthDaysForRule(const RRule& rule, int year, int month, int startDayOfMonth);
// A yearly rule with BYDAY and no BYMONTH: its weekdays over the whole year
// (ordinals counted within the year), kept to its month days when it has some.
std::vector<int64_t> YearDaysForRule(const RRule& rule, int year);

}  // namespace korv
