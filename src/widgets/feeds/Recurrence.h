// The occurrences of a recurring event inside the agenda window, from the
// RRULE parts FREQ (minutely to yearly), INTERVAL, COUNT, UNTIL, BYDAY,
// BYMONTHDAY, BYMONTH, BYYEARDAY, BYWEEKNO, BYHOUR, BYMINUTE, BYSECOND,
// BYSETPOS and WKST, and the RDATE list. A series is walked on the wall clock
// of its own zone and each occurrence converted to the local one afterwards.
// The walking of one document shares one budget of periods.
#pragma once

#include "fw/Seam.h"
#include "widgets/feeds/AgendaEvent.h"
#include "widgets/feeds/ICalEvent.h"
#include "widgets/feeds/ICalText.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace korv {

class HttpCancel;

struct RRuleDay {
    int ordinal = 0;  // 0 every such weekday, n > 0 the n-th, n < 0 the n-th from the end
    int weekday = 0;  // 0 Monday ... 6 Sunday
};

// The BY lists hold distinct values in the order first given.
struct RRule {
    std::wstring freq;  // upper case
    int interval = 1;   // 1..1000
    int count = 0;      // 0..100000; 0 = no COUNT
    bool hasUntil = false;
    int64_t until = 0;        // last allowed start, on the local wall clock
    bool untilInUtc = false;  // UNTIL was a UTC time: untilUtc holds it
    int64_t untilUtc = 0;
    std::vector<RRuleDay> byDay;  // ordinals within -54..54; +-54 stands for every one that no span has
    std::vector<int> byMonthDay;  // -31..-1, 1..31
    std::vector<int> byMonth;     // 1..12
    std::vector<int> byYearDay;   // -366..-1, 1..366
    std::vector<int> byWeekNo;    // -53..-1, 1..53
    std::vector<int> byHour;      // 0..23
    std::vector<int> byMinute;    // 0..59
    std::vector<int> bySecond;    // 0..59
    std::vector<int> bySetPos;    // -366..-1, 1..366
    int weekStart = 0;            // WKST, 0 Monday ... 6 Sunday
};

constexpr int kMaxRRuleInterval = 1000;
constexpr int kMaxRRuleCount = 100000;
constexpr int64_t kMaxRecurrencePeriods = 200000;
// Periods walked for all the series and zones of one document together; a
// period that gives one day several times costs one more for each further one.
constexpr int64_t kMaxDocumentPeriods = 4000000;

// The periods left to one document's expansion, and the cancel that ends it
// early. Checks the cancel every few periods; once spent or cancelled it stays so.
class ExpansionBudget {
public:
    explicit ExpansionBudget(int64_t periods = kMaxDocumentPeriods, const HttpCancel* cancel = nullptr)
        : m_periods(periods), m_left(periods), m_cancel(cancel) {}
    // One period more; false when none is left or the load was cancelled.
    bool Spend();
    bool Exhausted() const { return m_exhausted; }
    bool Cancelled() const { return m_cancelled; }
    int64_t Spent() const { return m_periods - m_left; }

private:
    int64_t m_periods;
    int64_t m_left;
    const HttpCancel* m_cancel;
    int m_sinceCheck = 0;
    bool m_exhausted = false;
    bool m_cancelled = false;
};

// Lets a test act at each of the budget's cancel checks (on the loader thread).
using ExpansionCheckSeam = fw::Seam<std::function<void()>, struct ExpansionCheckTag, fw::SeamAnyThread>;

// False when FREQ is not MINUTELY, HOURLY, DAILY, WEEKLY, MONTHLY or YEARLY.
bool ParseRRule(const std::wstring& value, RRule& rule, const UtcToLocal& toLocal = SystemUtcToLocal);

// Calls visit with the wall-clock start of each occurrence of the rule from
// dtStart, ascending, below windowTo, where COUNT and `until` (wall clock,
// when hasUntil) allow; occurrences that end before windowFrom may be passed
// over (length: that of each occurrence). Ends when visit answers false.
// False when the budget ran out first. The times of an hourly or minutely
// rule that a change forward of the zone (may be null) skips are left out,
// uncounted: the hour after the change holds them already.
bool WalkRecurrence(const RRule& rule, int64_t dtStart, bool hasUntil, int64_t until, int64_t windowFrom,
                    int64_t windowTo, int64_t length, ExpansionBudget& budget,
                    const std::function<bool(int64_t wall)>& visit, const ZoneOffsets* zone = nullptr);

// Adds the event's occurrences in [from, to) to the list, leaving out its
// EXDATE times and the starts in overrides (may be null; both on the event's
// wall clock). False when the budget ran out before the series was walked.
bool ExpandRecurrence(const ICalEvent& event, int64_t from, int64_t to, const std::set<int64_t>* overrides,
                      OccurrenceList& list, ExpansionBudget& budget);
// The same into a plain vector, with a budget of its own, converting through toLocal.
void ExpandRecurrence(const ICalEvent& event, int64_t from, int64_t to, const std::set<int64_t>* overrides,
                      std::vector<AgendaEvent>& out, const UtcToLocal& toLocal = SystemUtcToLocal);

// The days of that month a monthly rule takes, ascending (DTSTART's day of
// month when the rule names no day).
std::vector<int64_t> MonthDaysForRule(const RRule& rule, int year, int month, int startDayOfMonth);
// The days of that year a yearly rule without BYMONTH takes, ascending
// (ordinals counted within the year).
std::vector<int64_t> YearDaysForRule(const RRule& rule, int year);

}  // namespace korv
