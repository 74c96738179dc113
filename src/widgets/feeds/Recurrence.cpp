/*
 * Turns recurrence rules into the date-times they stand for. ParseRRule reads the text into an
 * RRule, MakePlan recasts that as bit masks and times of day, and WalkRecurrence steps through
 * minutes, hours, days, weeks, months or years, combines the days of each period with the times
 * and hands the results to a visitor in ascending order. ExpandRecurrence is such a visitor's
 * owner: it merges the walk with extra, excluded and overridden dates into an OccurrenceList. The
 * walks reckon in wall-clock milliseconds, and each period spends from an ExpansionBudget, which
 * can end the work early.
 */
#include "widgets/feeds/Recurrence.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "widgets/feeds/HttpGet.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <cwctype>

namespace korv {

namespace {

// The order from short to long matters: the code compares frequencies with <= and >=.
enum class Freq { Minutely, Hourly, Daily, Weekly, Monthly, Yearly };

// The index is the weekday number used throughout, Monday being 0.
constexpr std::array<const wchar_t*, 7> kWeekdayCodes = {L"MO", L"TU", L"WE", L"TH", L"FR", L"SA", L"SU"};
constexpr int kChecksEvery = 1024;
constexpr int64_t kMsPerHour = 3600000;
constexpr int64_t kMsPerMinute = 60000;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Leading white space and a sign allowed, reading stops at the first
// non-digit, no digits give 0. Saturates far beyond every clamp it feeds.
int ReadInt(const std::wstring& text, bool* anyDigit = nullptr) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    // Set from the first character after the sign, so a caller can tell a written 0 from text
    // without a number.
    if (anyDigit) *anyDigit = i < text.size() && IsDigit(text[i]);
    int64_t v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        v = std::min<int64_t>(v * 10 + (text[i] - L'0'), 1000000000);
    return static_cast<int>(negative ? -v : v);
}

int WeekdayOfCode(const std::wstring& code) {
    for (size_t w = 0; w < kWeekdayCodes.size(); ++w)
        if (code == kWeekdayCodes[w]) return static_cast<int>(w);
    return -1;
}

// The values of a comma list that keep takes, each once, in the order given.
template <typename Keep>
void AddValues(const std::wstring& value, std::vector<int>& list, Keep keep) {
    for (const std::wstring& field : SplitAtChar(value, L',')) {
        bool anyDigit = false;
        const int v = ReadInt(field, &anyDigit);
        if (!anyDigit || !keep(v)) continue;
        if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
    }
}

// Values within -limit..-1, 1..limit.
void AddNumbers(const std::wstring& value, int limit, std::vector<int>& list) {
    AddValues(value, list, [limit](int v) { return v != 0 && v >= -limit && v <= limit; });
}

void AddRange(const std::wstring& value, int lo, int hi, std::vector<int>& list) {
    AddValues(value, list, [lo, hi](int v) { return v >= lo && v <= hi; });
}

// The values ascending, or the fallback alone when there are none.
std::vector<int> SortedOr(std::vector<int> values, int fallback) {
    // The ascending order matters to PlanTimes, whose nested loops give ascending times only from
    // sorted lists.
    if (values.empty()) return {fallback};
    std::sort(values.begin(), values.end());
    return values;
}

uint64_t MaskOf(const std::vector<int>& values) {
    // Values must lie within 0..63 for the shift. An empty list gives 0, which the plan reads as
    // no limit.
    uint64_t mask = 0;
    for (const int v : values)
        mask |= uint64_t{1} << v;
    return mask;
}

// The first day of week 1 of the year for weeks starting on that weekday:
// week 1 is the first with at least four days of the year.
int64_t FirstWeekStart(int year, int weekStart) {
    const int64_t jan1 = DaysFromCivil(year, 1, 1);
    // The days from the start of the week to 1 January; up to 3 leave that week at least four days
    // in the year. With Monday weeks, a Wednesday gives 2 and week 1 starts on 30 December; a
    // Friday gives 4 and it starts on 4 January.
    const int64_t back = (WeekdayFromDays(jan1) - weekStart + 7) % 7;
    return back <= 3 ? jan1 - back : jan1 - back + 7;
}

// A rule made ready for the walk: its day parts as masks, and the parts that
// DTSTART fills in when the rule names no day.
struct Plan {
    Freq freq = Freq::Daily;
    int interval = 1;
    int weekStart = 0;
    uint16_t months = 0;  // bit m for month m; 0: every month
    // Kept apart from the masks: a BYDAY whose ordinals are all out of reach leaves weekdays and
    // nth empty, and must then take no day instead of every day.
    bool weekdayFilter = false;
    uint8_t weekdays = 0;       // weekdays taken every week, bit 0 Monday
    std::vector<RRuleDay> nth;  // the n-th weekdays, counted within the month or the year
    bool nthInYear = false;
    bool monthDayFilter = false;
    uint32_t monthDays = 0;         // bit d: day d
    uint32_t monthDaysFromEnd = 0;  // bit d: the d-th day from the end
    bool yearDayFilter = false;
    // Bits 1 to 366 are used, as day numbers start at 1; bit 0 stays clear.
    std::bitset<367> yearDays;
    std::bitset<367> yearDaysFromEnd;
    bool weekNoFilter = false;
    uint64_t weekNos = 0;
    uint64_t weekNosFromEnd = 0;
    std::vector<int> setPos;
    // The times a period gives on each of its days, ascending, from the start
    // of the day (daily and longer), of the hour or of the minute.
    std::vector<int64_t> times;
    uint32_t hours = 0;    // hourly and minutely: the hours they are held to; 0: every hour
    uint64_t minutes = 0;  // minutely: the minutes it is held to; 0: every minute
};

bool SubDaily(Freq freq) { return freq == Freq::Hourly || freq == Freq::Minutely; }

// The times of the plan from the BYHOUR, BYMINUTE and BYSECOND lists, which
// expand where the frequency is longer than their unit and limit otherwise.
void PlanTimes(const RRule& rule, Freq freq, int64_t startTimeOfDay, Plan& p) {
    const int64_t second = startTimeOfDay / 1000;
    const int64_t rest = startTimeOfDay % 1000;
    // A list the rule leaves out falls back to DTSTART's own field. A daily rule with BYHOUR=17,9
    // that starts at 08:30 gives 09:30 and 17:30.
    const std::vector<int> hours = SortedOr(rule.byHour, static_cast<int>(second / 3600));
    const std::vector<int> minutes = SortedOr(rule.byMinute, static_cast<int>(second / 60 % 60));
    const std::vector<int> seconds = SortedOr(rule.bySecond, static_cast<int>(second % 60));
    // For these frequencies BYHOUR adds no times; it limits the periods, so it goes into a mask
    // that the walk tests.
    if (SubDaily(freq)) p.hours = static_cast<uint32_t>(MaskOf(rule.byHour));
    if (freq == Freq::Minutely) p.minutes = MaskOf(rule.byMinute);
    // Units at or above the frequency are held at 0, because the period's own start supplies them:
    // an hourly rule starting at 08:15 has the one time 00:15, counted from the hour.
    for (const int h : freq >= Freq::Daily ? hours : std::vector<int>{0})
        for (const int m : freq >= Freq::Hourly ? minutes : std::vector<int>{0})
            for (const int s : seconds)
                p.times.push_back(h * kMsPerHour + m * kMsPerMinute + s * 1000LL + rest);
}

Plan MakePlan(const RRule& rule, Freq freq, int startMonth, int startDom, int startWeekday,
              int64_t startTimeOfDay = 0) {
    Plan p;
    p.freq = freq;
    p.interval = rule.interval;
    p.weekStart = rule.weekStart;
    for (const int m : rule.byMonth)
        p.months |= static_cast<uint16_t>(1u << m);
    const bool namesDays =
        !rule.byDay.empty() || !rule.byMonthDay.empty() || !rule.byYearDay.empty() || !rule.byWeekNo.empty();
    std::vector<int> monthDays = rule.byMonthDay;
    // Only a rule that names no days takes them from DTSTART. A monthly rule starting on the 31st
    // gets day 31 and so passes over shorter months; a yearly one starting on 29 February gets
    // that day and month and so occurs in leap years.
    if (!namesDays) {
        if (freq == Freq::Yearly && rule.byMonth.empty()) p.months = static_cast<uint16_t>(1u << startMonth);
        if (freq == Freq::Yearly || freq == Freq::Monthly) monthDays.push_back(startDom);
        if (freq == Freq::Weekly) {
            p.weekdayFilter = true;
            p.weekdays = static_cast<uint8_t>(1u << startWeekday);
        }
    }
    if (!rule.byDay.empty()) {
        p.weekdayFilter = true;
        // BYMONTH narrows the count of a yearly rule to the month: 2MO is then the second Monday
        // of each named month, not of the year.
        p.nthInYear = freq == Freq::Yearly && rule.byMonth.empty();
        // No month has a sixth weekday, no year a fifty-fourth.
        const int reach = p.nthInYear ? 53 : 5;
        for (const RRuleDay& d : rule.byDay) {
            // Daily and weekly periods have no month or year to count in, so an ordinal is ignored
            // there and the weekday is taken each week.
            if (d.ordinal == 0 || freq <= Freq::Weekly)
                p.weekdays |= static_cast<uint8_t>(1u << d.weekday);
            else if (std::abs(d.ordinal) <= reach)
                p.nth.push_back(d);
        }
    }
    if (!monthDays.empty()) {
        p.monthDayFilter = true;
        for (const int v : monthDays) {
            // The values are within -31..31 and not 0. Day -1 sets bit 1 of the second mask, the
            // last day of the month.
            if (v > 0) p.monthDays |= 1u << v;
            if (v < 0) p.monthDaysFromEnd |= 1u << -v;
        }
    }
    if (!rule.byYearDay.empty()) {
        p.yearDayFilter = true;
        for (const int v : rule.byYearDay)
            (v > 0 ? p.yearDays : p.yearDaysFromEnd).set(static_cast<size_t>(std::abs(v)));
    }
    if (!rule.byWeekNo.empty()) {
        p.weekNoFilter = true;
        // Week numbers go up to 53 either way, which fits the 64-bit masks.
        for (const int v : rule.byWeekNo)
            (v > 0 ? p.weekNos : p.weekNosFromEnd) |= uint64_t{1} << std::abs(v);
    }
    p.setPos = rule.bySetPos;
    PlanTimes(rule, freq, startTimeOfDay, p);
    return p;
}

// The n-th weekdays of the plan within [first, last], as bits from first.
using DayBits = std::bitset<372>;

void NthDays(const Plan& p, int64_t first, int64_t last, DayBits& bits) {
    bits.reset();
    const int firstWeekday = WeekdayFromDays(first);
    const int lastWeekday = WeekdayFromDays(last);
    for (const RRuleDay& d : p.nth) {
        // From a first day on Thursday (3), the second Tuesday (1) is 5 + 7 = 12 days on, the
        // 13th. Negative ordinals count back from the last day: with a Sunday (6) last, -1FR is 2
        // days before it.
        const int64_t day = d.ordinal > 0 ? first + (d.weekday - firstWeekday + 7) % 7 + 7 * (d.ordinal - 1)
                                          : last - (lastWeekday - d.weekday + 7) % 7 - 7 * (-d.ordinal - 1);
        // An ordinal the span does not reach, such as the fifth Monday of a month with four, lands
        // outside and is dropped.
        if (day >= first && day <= last) bits.set(static_cast<size_t>(day - first));
    }
}

bool WeekNoMatches(const Plan& p, int64_t day, int year) {
    // Days around New Year can belong to a week of the year before or after, so the week-numbering
    // year is settled first and may differ from the calendar year passed in.
    int64_t start = FirstWeekStart(year, p.weekStart);
    if (day < start) {
        --year;
        start = FirstWeekStart(year, p.weekStart);
    } else if (const int64_t next = FirstWeekStart(year + 1, p.weekStart); day >= next) {
        ++year;
        start = next;
    }
    const int64_t week = (day - start) / 7 + 1;
    // The distance between two week-1 starts gives the number of weeks in the year, which negative
    // week numbers need: in the last week weeks - week + 1 is 1, the bit that -1 sets.
    const int64_t weeks = (FirstWeekStart(year + 1, p.weekStart) - start) / 7;
    return ((p.weekNos >> week) & 1) || ((p.weekNosFromEnd >> (weeks - week + 1)) & 1);
}

// Whether the plan takes the day; nth holds the n-th weekdays of the span
// that starts at nthFirst, when the plan has any.
bool TakesDay(const Plan& p, int64_t day, int year, int month, int dom, const DayBits* nth, int64_t nthFirst) {
    // The filters are joined by "and": one that is set and does not match rejects the day. Within
    // a filter, a match from the start or from the end is enough.
    if (p.months && !((p.months >> month) & 1)) return false;
    if (p.monthDayFilter) {
        const int fromEnd = DaysInMonth(year, month) - dom + 1;
        if (!((p.monthDays >> dom) & 1) && !((p.monthDaysFromEnd >> fromEnd) & 1)) return false;
    }
    if (p.yearDayFilter) {
        const int64_t ofYear = day - DaysFromCivil(year, 1, 1) + 1;
        const int64_t fromEnd = (IsLeapYear(year) ? 366 : 365) - ofYear + 1;
        if (!p.yearDays.test(static_cast<size_t>(ofYear)) && !p.yearDaysFromEnd.test(static_cast<size_t>(fromEnd)))
            return false;
    }
    if (p.weekNoFilter && !WeekNoMatches(p, day, year)) return false;
    // A weekday passes through the weekly mask or through its bit in nth. Daily and weekly callers
    // pass no bits, which works because MakePlan put their weekdays in the mask.
    if (p.weekdayFilter && !((p.weekdays >> WeekdayFromDays(day)) & 1) &&
        !(nth && !p.nth.empty() && nth->test(static_cast<size_t>(day - nthFirst))))
        return false;
    return true;
}

// The days of one month the plan takes, appended ascending.
void MonthDays(const Plan& p, int year, int month, const DayBits* yearNth, int64_t yearFirst,
               std::vector<int64_t>& days) {
    if (p.months && !((p.months >> month) & 1)) return;
    const int64_t first = DaysFromCivil(year, month, 1);
    const int n = DaysInMonth(year, month);
    DayBits monthNth;
    const DayBits* nth = yearNth;
    int64_t nthFirst = yearFirst;
    // Without bits for the whole year, ordinals are counted within this month, and the offset for
    // reading the bits moves to the month's first day along with them.
    if (!yearNth && !p.nth.empty()) {
        NthDays(p, first, first + n - 1, monthNth);
        nth = &monthNth;
        nthFirst = first;
    }
    for (int dom = 1; dom <= n; ++dom)
        if (TakesDay(p, first + dom - 1, year, month, dom, nth, nthFirst)) days.push_back(first + dom - 1);
}

void YearDays(const Plan& p, int year, std::vector<int64_t>& days) {
    const int64_t first = DaysFromCivil(year, 1, 1);
    DayBits yearNth;
    const bool inYear = p.nthInYear && !p.nth.empty();
    // Counted once over the whole year and shared by its twelve months; otherwise MonthDays counts
    // each month for itself.
    if (inYear) NthDays(p, first, DaysFromCivil(year + 1, 1, 1) - 1, yearNth);
    for (int month = 1; month <= 12; ++month)
        MonthDays(p, year, month, inYear ? &yearNth : nullptr, first, days);
}

void SpanDays(const Plan& p, int64_t first, int64_t count, std::vector<int64_t>& days) {
    for (int64_t day = first; day < first + count; ++day) {
        int y = 0, m = 0, d = 0;
        // Converted day by day, since a week can run across the end of a month or a year.
        CivilFromDays(day, y, m, d);
        if (TakesDay(p, day, y, m, d, nullptr, first)) days.push_back(day);
    }
}

// The indices of a period's set of n date-times that BYSETPOS takes,
// ascending, each once.
void SetPositions(const Plan& p, int64_t n, std::vector<int64_t>& picks) {
    picks.clear();
    for (const int pos : p.setPos) {
        // With five date-times, position 1 is index 0 and -1 is index 4; 7 and -7 fall outside and
        // are dropped. 1 and -5 meet at index 0, which is why duplicates are removed below.
        const int64_t i = pos > 0 ? pos - 1 : n + pos;
        if (i >= 0 && i < n) picks.push_back(i);
    }
    std::sort(picks.begin(), picks.end());
    picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
}

// For the two functions that list days without times. The walk calls SetPositions itself, because
// there the positions count date-times and a day may have several.
void ApplySetPos(const Plan& p, std::vector<int64_t>& days, std::vector<int64_t>& scratch) {
    if (p.setPos.empty()) return;
    std::vector<int64_t> picks;
    SetPositions(p, static_cast<int64_t>(days.size()), picks);
    scratch.clear();
    for (const int64_t i : picks)
        scratch.push_back(days[static_cast<size_t>(i)]);
    days.swap(scratch);
}

Freq FreqOf(const std::wstring& freq) {
    // Anything unknown becomes yearly, so call this for rules that ParseRRule accepted.
    return freq == L"MINUTELY"  ? Freq::Minutely
           : freq == L"HOURLY"  ? Freq::Hourly
           : freq == L"DAILY"   ? Freq::Daily
           : freq == L"WEEKLY"  ? Freq::Weekly
           : freq == L"MONTHLY" ? Freq::Monthly
                                : Freq::Yearly;
}

// The first period index at or after m whose start lies at or after the moment.
int64_t FirstPeriodFrom(int64_t m, int64_t base, int64_t step, int64_t moment) {
    // A division rounded up: with steps of 5 hours from 0, the moment 24:00 gives index 5, at 25
    // hours. The maximum with m keeps the walk from standing still or going back.
    return std::max(m, FloorDiv(moment - base + step - 1, step));
}

}  // namespace

bool ExpansionBudget::Spend() {
    // Once exhausted, a budget stays so: every later walk on it ends at its first period.
    if (m_exhausted) return false;
    if (m_left <= 0) {
        m_exhausted = true;
        return false;
    }
    --m_left;
    // Cancellation is asked about once in kChecksEvery steps, which keeps the ordinary step cheap.
    if (++m_sinceCheck >= kChecksEvery) {
        m_sinceCheck = 0;
        ExpansionCheckSeam::With([](const std::function<void()>& check) {
            if (check) check();
        });
        if (m_cancel && m_cancel->Cancelled()) {
            // A cancelled budget is marked exhausted as well, so callers need only heed the false,
            // while the separate flag tells the two endings apart.
            m_cancelled = m_exhausted = true;
            return false;
        }
    }
    return true;
}

// The result depends on FREQ alone. Numbers out of range are clamped or dropped and unknown fields
// are passed over, so one odd part does not lose the whole rule.
bool ParseRRule(const std::wstring& value, RRule& rule, const UtcToLocal& toLocal) {
    rule = RRule{};
    for (const std::wstring& field : SplitAtChar(value, L';')) {
        const size_t eq = field.find(L'=');
        if (eq == std::wstring::npos) continue;
        const std::wstring name = ICalUpper(field.substr(0, eq));
        const std::wstring v = ICalUpper(field.substr(eq + 1));
        if (name == L"FREQ") {
            rule.freq = v;
        } else if (name == L"INTERVAL") {
            // A missing number, 0 or a negative one becomes 1; the walk divides by the interval
            // and advances by it, so 0 must not get through.
            rule.interval = std::clamp(ReadInt(v), 1, kMaxRRuleInterval);
        } else if (name == L"COUNT") {
            // 0 stands for no COUNT, here and in the walk.
            rule.count = std::clamp(ReadInt(v), 0, kMaxRRuleCount);
        } else if (name == L"UNTIL") {
            ICalTime until;
            if (ParseICalTime(v, std::wstring(), std::wstring(), until)) {
                int64_t local = 0;
                bool date = false;
                // Gives UNTIL through toLocal, or as written when toLocal is empty. The reading in
                // UTC is stored besides, for callers that know the zone of the series.
                ParseICalDateTime(v, std::wstring(), local, date, toLocal);
                rule.hasUntil = true;
                // A date includes its whole day: midnight plus 86400000 - 1 ms, so a 23:30
                // occurrence on that day still counts.
                rule.until = date ? local + kMsPerDay - 1 : local;
                rule.untilInUtc = until.kind == ICalTimeKind::kUtc;
                rule.untilUtc = until.wall;
            }
        } else if (name == L"WKST") {
            if (const int w = WeekdayOfCode(v); w >= 0) rule.weekStart = w;
        } else if (name == L"BYDAY") {
            for (const std::wstring& day : SplitAtChar(v, L',')) {
                if (day.size() < 2) continue;
                // The last two characters are the weekday and the rest is the ordinal: "-1FR"
                // gives weekday 4 and ordinal -1, plain "FR" the ordinal 0, which means every
                // week.
                const int w = WeekdayOfCode(day.substr(day.size() - 2));
                if (w < 0) continue;
                const std::wstring rest = day.substr(0, day.size() - 2);
                // Beyond the 53rd no span has such a weekday: all those are one.
                const RRuleDay entry{std::clamp(rest.empty() ? 0 : ReadInt(rest), -54, 54), w};
                const bool known = std::any_of(rule.byDay.begin(), rule.byDay.end(), [&](const RRuleDay& d) {
                    return d.ordinal == entry.ordinal && d.weekday == entry.weekday;
                });
                if (!known) rule.byDay.push_back(entry);
            }
        } else if (name == L"BYMONTHDAY") {
            AddNumbers(v, 31, rule.byMonthDay);
        } else if (name == L"BYMONTH") {
            AddRange(v, 1, 12, rule.byMonth);
        } else if (name == L"BYYEARDAY") {
            AddNumbers(v, 366, rule.byYearDay);
        } else if (name == L"BYWEEKNO") {
            AddNumbers(v, 53, rule.byWeekNo);
        } else if (name == L"BYHOUR") {
            AddRange(v, 0, 23, rule.byHour);
        } else if (name == L"BYMINUTE") {
            AddRange(v, 0, 59, rule.byMinute);
        } else if (name == L"BYSECOND") {
            // A leap second (60) names no time of a clock without them.
            AddRange(v, 0, 59, rule.bySecond);
        } else if (name == L"BYSETPOS") {
            AddNumbers(v, 366, rule.bySetPos);
        }
    }
    return rule.freq == L"MINUTELY" || rule.freq == L"HOURLY" || rule.freq == L"DAILY" || rule.freq == L"WEEKLY" ||
           rule.freq == L"MONTHLY" || rule.freq == L"YEARLY";
}

// False means that the budget refused a step. Reaching the end of the rule or window, the period
// cap or a visitor that returns false all give true. The visitor sees times from dtStart up to but
// not including windowTo, yet possibly some before windowFrom, so it has to filter those itself.
bool WalkRecurrence(const RRule& rule, int64_t dtStart, bool hasUntil, int64_t until, int64_t windowFrom,
                    int64_t windowTo, int64_t length, ExpansionBudget& budget,
                    const std::function<bool(int64_t wall)>& visit, const ZoneOffsets* zone) {
    const Freq freq = FreqOf(rule.freq);
    const int64_t startDay = FloorDiv(dtStart, kMsPerDay);
    // FloorDiv rounds down before day 0 as well, which keeps this within 0 and one day.
    const int64_t timeOfDay = dtStart - startDay * kMsPerDay;
    int startYear = 0, startMonth = 0, startDom = 0;
    CivilFromDays(startDay, startYear, startMonth, startDom);
    const int startWeekday = WeekdayFromDays(startDay);
    // The start of DTSTART's week under WKST. Intervals count from here, so WKST decides which
    // weeks an every-other-week rule takes: with Sunday weeks a Wednesday start goes back 3 days.
    const int64_t firstWeek = startDay - (startWeekday - rule.weekStart + 7) % 7;
    const Plan plan = MakePlan(rule, freq, startMonth, startDom, startWeekday, timeOfDay);
    // Hourly and minutely periods: one unit each, counted from the start of DTSTART's.
    const int64_t unit = freq == Freq::Hourly ? kMsPerHour : kMsPerMinute;
    const int64_t step = unit * rule.interval;
    const int64_t base = FloorDiv(dtStart, unit) * unit;

    // COUNT counts from the series start, so only a series without one may
    // begin just before the window; the pull-back finds occurrences that began
    // earlier and still run into it.
    int64_t m = 0;
    if (rule.count == 0) {
        // Only whole days of the length are taken off; the margins in the cases below cover the
        // remainder and the time of day.
        const int64_t lengthDays = FloorDiv(std::max<int64_t>(length, 0), kMsPerDay);
        const int64_t early = FloorDiv(windowFrom, kMsPerDay) - lengthDays;
        int earlyYear = 0, earlyMonth = 0, earlyDom = 0;
        CivilFromDays(early, earlyYear, earlyMonth, earlyDom);
        switch (freq) {
            case Freq::Minutely:
            case Freq::Hourly:
                m = FloorDiv((early - 2) * kMsPerDay - base, step);
                break;
            case Freq::Daily:
                // m counts intervals, so a jump keeps the rhythm of the series. Starting on day
                // 100 with every third day and a window from day 200, (200 - 2 - 100) / 3 is 32
                // and the walk begins on day 196.
                m = FloorDiv(early - 2 - startDay, rule.interval);
                break;
            case Freq::Weekly:
                m = FloorDiv(early - 14 - firstWeek, rule.interval * 7LL);
                break;
            case Freq::Monthly:
                m = FloorDiv((earlyYear * 12LL + earlyMonth) - (startYear * 12LL + startMonth) - 1, rule.interval);
                break;
            case Freq::Yearly:
                m = FloorDiv(static_cast<int64_t>(earlyYear) - startYear - 1, rule.interval);
                break;
        }
        // A window that opens before the series gives a negative index; the walk then begins with
        // DTSTART's period.
        m = std::max<int64_t>(m, 0);
    }

    // times has at least one entry, because each list in PlanTimes falls back to a single value.
    const int64_t earliest = plan.times.front();  // of a day, an hour or a minute
    const int64_t perDay = static_cast<int64_t>(plan.times.size());
    int64_t occurrences = 0;
    std::vector<int64_t> days;  // the period's days, or the start of its hour or minute
    std::vector<int64_t> picks;
    for (int64_t walked = 0; walked < kMaxRecurrencePeriods; ++walked) {
        // Spent even when the period turns out empty, so a rule that rarely matches still runs
        // down the budget.
        if (!budget.Spend()) return false;
        days.clear();
        int64_t first = 0;
        int64_t periodStart = 0;  // no date-time of the period, nor of a later one, lies before it
        int64_t next = m + 1;
        switch (freq) {
            case Freq::Minutely:
            case Freq::Hourly: {
                periodStart = base + m * step;
                first = FloorDiv(periodStart, kMsPerDay);
                // The date and the clock fields of this one hour or minute, for the plan's
                // filters.
                int y = 0, mo = 0, d = 0;
                CivilFromDays(first, y, mo, d);
                const int64_t hour = (periodStart - first * kMsPerDay) / kMsPerHour;
                const int64_t minute = (periodStart - first * kMsPerDay) / kMsPerMinute % 60;
                // A day or an hour that the rule leaves out is passed in one step.
                if (!TakesDay(plan, first, y, mo, d, nullptr, first))
                    next = FirstPeriodFrom(next, base, step, (first + 1) * kMsPerDay);
                else if (plan.hours && !((plan.hours >> hour) & 1))
                    next = FirstPeriodFrom(next, base, step, first * kMsPerDay + (hour + 1) * kMsPerHour);
                else if (!plan.minutes || ((plan.minutes >> minute) & 1))
                    days.push_back(periodStart);
                break;
            }
            case Freq::Daily:
                first = startDay + m * rule.interval;
                SpanDays(plan, first, 1, days);
                break;
            case Freq::Weekly:
                first = firstWeek + m * rule.interval * 7;
                SpanDays(plan, first, 7, days);
                break;
            case Freq::Monthly: {
                // Months are numbered through from year 0 so that intervals cross years. From
                // November 2024 with an interval of 3, the next index is 2024 * 12 + 10 + 3 =
                // 24301, which is February 2025.
                const int64_t index = startYear * 12LL + startMonth - 1 + m * rule.interval;
                const int year = static_cast<int>(FloorDiv(index, 12));
                const int month = static_cast<int>(index - year * 12LL + 1);
                first = DaysFromCivil(year, month, 1);
                // A month that begins at or past the window's end is not worked out; the test
                // after the switch then ends the walk.
                if (first * kMsPerDay + earliest < windowTo) MonthDays(plan, year, month, nullptr, first, days);
                break;
            }
            case Freq::Yearly: {
                const int year = static_cast<int>(startYear + m * rule.interval);
                first = DaysFromCivil(year, 1, 1);
                if (first * kMsPerDay + earliest < windowTo) YearDays(plan, year, days);
                break;
            }
        }
        if (!SubDaily(freq)) periodStart = first * kMsPerDay + earliest;
        // Every later period starts later still: nothing more can come.
        if (periodStart >= windowTo || (hasUntil && periodStart > until)) return true;
        // days holds day numbers for daily and longer rules but already milliseconds for hourly
        // and minutely ones, so only the former are scaled.
        if (!SubDaily(freq))
            for (int64_t& day : days)
                day *= kMsPerDay;
        // The period's date-times are its days times the plan's times, ascending;
        // BYSETPOS picks among all of them.
        const int64_t n = static_cast<int64_t>(days.size()) * perDay;
        if (!plan.setPos.empty()) SetPositions(plan, n, picks);
        const int64_t taken = plan.setPos.empty() ? n : static_cast<int64_t>(picks.size());
        int64_t lastDay = -1;
        for (int64_t k = 0; k < taken; ++k) {
            // The index runs through all times of the first day, then those of the second: with
            // two times a day, index 3 is the second time of the second day.
            const int64_t i = plan.setPos.empty() ? k : picks[static_cast<size_t>(k)];
            const int64_t day = i / perDay;
            const int64_t t = days[static_cast<size_t>(day)] + plan.times[static_cast<size_t>(i % perDay)];
            // Dropped after the BYSETPOS choice, since positions count within the whole period,
            // but before COUNT, since such times are not part of the series.
            if (t < dtStart) continue;
            // Hourly and minutely times that the zone skips do not use up COUNT. Longer
            // frequencies still pass theirs to the visitor.
            if (zone && SubDaily(freq) && zone->Skips(t)) continue;
            if (hasUntil && t > until) return true;
            // Occurrences before the window are counted too, which is why a rule with COUNT is
            // walked from its start.
            if (rule.count > 0 && ++occurrences > rule.count) return true;
            if (t >= windowTo) return true;
            // Further times on one day are charged like periods of their own; otherwise long
            // BYHOUR, BYMINUTE and BYSECOND lists could give up to 86400 times a day for one step.
            if (day == lastDay) {
                if (++walked >= kMaxRecurrencePeriods) return true;
                if (!budget.Spend()) return false;
            }
            lastDay = day;
            if (!visit(t)) return true;
        }
        m = next;
    }
    return true;
}

bool ExpandRecurrence(const ICalEvent& event, int64_t from, int64_t to, const std::set<int64_t>* overrides,
                      OccurrenceList& list, ExpansionBudget& budget) {
    RRule rule;
    // The empty converter leaves a UTC UNTIL unconverted, as the event's own zone may have to
    // translate it below. A rule that cannot be parsed is treated as absent.
    const bool hasRule = !event.rrule.empty() && ParseRRule(event.rrule, rule, UtcToLocal());
    const ICalDuration length = EventLength(event, list.Clock());
    if (!hasRule && event.rDates.empty()) {
        list.Add(event, event.dtStart, length);
        return true;
    }
    // The event's wall clock differs from the local one by less than two days.
    const bool zoned = event.zone && !event.allDay;
    const int64_t wallFrom = zoned ? from - 2 * kMsPerDay : from;
    const int64_t wallTo = zoned ? to + 2 * kMsPerDay : to;
    const auto emit = [&](int64_t t, const ICalDuration& len) {
        // True tells the walk to go on past an excluded or overridden time; otherwise the list's
        // own answer decides whether it continues.
        if (event.exDates.contains(t) || (overrides && overrides->contains(t))) return true;
        return list.Add(event, t, len);
    };
    // The binary search needs event.rDates sorted by wall. Times found here are left to the RDATE
    // loop, which knows their own lengths, so that a date given both ways is not entered twice.
    const auto isRDate = [&](int64_t t) {
        return std::binary_search(event.rDates.begin(), event.rDates.end(), RDate{t, {}},
                                  [](const RDate& a, const RDate& b) { return a.wall < b.wall; });
    };
    bool walked = true;
    if (hasRule) {
        int64_t until = rule.until;
        // UNTIL has to be on the same clock as the walked times: the event zone's, or the local
        // one for an event without a zone.
        if (rule.untilInUtc)
            until = event.zone ? event.zone->UtcToWall(rule.untilUtc) : list.Clock().ToLocal(rule.untilUtc);
        walked = WalkRecurrence(
            rule, event.dtStart, rule.hasUntil, until, wallFrom, wallTo, length.Total(), budget,
            [&](int64_t t) { return isRDate(t) || emit(t, length); }, zoned ? event.zone : nullptr);
    } else if (!isRDate(event.dtStart)) {
        // With RDATEs but no rule, DTSTART is still an occurrence, unless an RDATE repeats it.
        emit(event.dtStart, length);
    }
    // Runs even after the budget gave out, so explicit dates are entered although the walk was cut
    // short.
    for (const RDate& r : event.rDates)
        if (r.wall < wallTo) emit(r.wall, r.length ? *r.length : length);
    // Marks the list as incomplete, which callers can otherwise tell only from the return value.
    if (!walked) list.SetLeftOut();
    return walked;
}

// For a single event with a budget of its own; the results are added behind what out already
// holds.
void ExpandRecurrence(const ICalEvent& event, int64_t from, int64_t to, const std::set<int64_t>* overrides,
                      std::vector<AgendaEvent>& out, const UtcToLocal& toLocal) {
    const LocalClock clock(toLocal);
    OccurrenceList list(from, to, from, clock);
    ExpansionBudget budget;
    ExpandRecurrence(event, from, to, overrides, list, budget);
    std::vector<AgendaEvent> found = list.Take();
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

std::vector<int64_t> MonthDaysForRule(const RRule& rule, int year, int month, int startDayOfMonth) {
    // The weekday 0 is a filler: only weekly plans use the start's weekday. The start day matters
    // when the rule names no days.
    const Plan plan = MakePlan(rule, Freq::Monthly, month, startDayOfMonth, 0);
    std::vector<int64_t> days;
    std::vector<int64_t> scratch;
    MonthDays(plan, year, month, nullptr, 0, days);
    ApplySetPos(plan, days, scratch);
    return days;
}

std::vector<int64_t> YearDaysForRule(const RRule& rule, int year) {
    // The start is taken as 1 January, so a rule that names no days gives that date, or the first
    // of each month in BYMONTH.
    const Plan plan = MakePlan(rule, Freq::Yearly, 1, 1, 0);
    std::vector<int64_t> days;
    std::vector<int64_t> scratch;
    YearDays(plan, year, days);
    ApplySetPos(plan, days, scratch);
    return days;
}

}  // namespace korv
