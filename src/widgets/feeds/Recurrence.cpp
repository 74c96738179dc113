#include "widgets/feeds/Recurrence.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace korv {

namespace {

enum class Freq { Daily, Weekly, Monthly, Yearly };

constexpr std::array<const wchar_t*, 7> kWeekdayCodes = {L"MO", L"TU", L"WE", L"TH", L"FR", L"SA", L"SU"};

// Leading white space and a sign allowed, reading stops at the first
// non-digit, no digits give 0. Saturates far beyond every clamp it feeds.
int ReadInt(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        v = std::min<int64_t>(v * 10 + (text[i] - L'0'), 1000000000);
    return static_cast<int>(negative ? -v : v);
}

void SortUnique(std::vector<int64_t>& days) {
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
}

// The days of [first, first + count) on an entry's weekday, each ordinal
// counted within that span; ascending, no duplicates.
std::vector<int64_t> WeekdayDays(const std::vector<RRuleDay>& byDay, int64_t first, int64_t count) {
    std::vector<int64_t> days;
    const int firstWeekday = WeekdayFromDays(first);
    for (const RRuleDay& entry : byDay) {
        const int64_t hit = first + (entry.weekday - firstWeekday + 7) % 7;
        const int64_t hits = hit < first + count ? (first + count - 1 - hit) / 7 + 1 : 0;
        if (entry.ordinal == 0) {
            for (int64_t k = 0; k < hits; ++k)
                days.push_back(hit + 7 * k);
        } else if (entry.ordinal > 0 && entry.ordinal <= hits) {
            days.push_back(hit + 7 * (entry.ordinal - 1));
        } else if (entry.ordinal < 0 && -static_cast<int64_t>(entry.ordinal) <= hits) {
            days.push_back(hit + 7 * (hits + entry.ordinal));
        }
    }
    SortUnique(days);
    return days;
}

// A BYMONTHDAY value as a day of a month of n days; 0 when it lies outside.
int MonthDay(int value, int n) {
    const int d = value < 0 ? value + n + 1 : value;
    return d >= 1 && d <= n ? d : 0;
}

bool TakesMonthDay(const RRule& rule, int day, int n) {
    for (const int v : rule.byMonthDay)
        if (MonthDay(v, n) == day) return true;
    return false;
}

}  // namespace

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
            rule.interval = std::clamp(ReadInt(v), 1, kMaxRRuleInterval);
        } else if (name == L"COUNT") {
            rule.count = std::clamp(ReadInt(v), 0, kMaxRRuleCount);
        } else if (name == L"UNTIL") {
            int64_t until = 0;
            bool date = false;
            if (ParseICalDateTime(v, std::wstring(), until, date, toLocal)) {
                rule.hasUntil = true;
                rule.until = date ? until + kMsPerDay - 1 : until;
            }
        } else if (name == L"BYDAY") {
            for (const std::wstring& day : SplitAtChar(v, L',')) {
                if (day.size() < 2) continue;
                const std::wstring code = day.substr(day.size() - 2);
                for (size_t w = 0; w < kWeekdayCodes.size(); ++w) {
                    if (code != kWeekdayCodes[w]) continue;
                    const std::wstring rest = day.substr(0, day.size() - 2);
                    rule.byDay.push_back({rest.empty() ? 0 : ReadInt(rest), static_cast<int>(w)});
                    break;
                }
            }
        } else if (name == L"BYMONTHDAY") {
            for (const std::wstring& day : SplitAtChar(v, L',')) {
                const int d = ReadInt(day);
                if (d != 0 && d >= -31 && d <= 31) rule.byMonthDay.push_back(d);
            }
        } else if (name == L"BYMONTH") {
            for (const std::wstring& month : SplitAtChar(v, L',')) {
                const int m = ReadInt(month);
                if (m >= 1 && m <= 12) rule.byMonth.push_back(m);
            }
        }
    }
    return rule.freq == L"DAILY" || rule.freq == L"WEEKLY" || rule.freq == L"MONTHLY" || rule.freq == L"YEARLY";
}

std::vector<int64_t> MonthDaysForRule(const RRule& rule, int year, int month, int startDayOfMonth) {
    const int n = DaysInMonth(year, month);
    const int64_t first = DaysFromCivil(year, month, 1);
    if (!rule.byMonthDay.empty()) {
        const std::vector<int64_t> weekdays =
            rule.byDay.empty() ? std::vector<int64_t>() : WeekdayDays(rule.byDay, first, n);
        std::vector<int64_t> days;
        for (const int v : rule.byMonthDay) {
            const int d = MonthDay(v, n);
            if (d == 0) continue;
            const int64_t day = first + d - 1;
            if (rule.byDay.empty() || std::binary_search(weekdays.begin(), weekdays.end(), day)) days.push_back(day);
        }
        SortUnique(days);
        return days;
    }
    if (!rule.byDay.empty()) return WeekdayDays(rule.byDay, first, n);
    if (startDayOfMonth <= n) return {first + startDayOfMonth - 1};
    return {};
}

std::vector<int64_t> YearDaysForRule(const RRule& rule, int year) {
    const int64_t first = DaysFromCivil(year, 1, 1);
    std::vector<int64_t> days = WeekdayDays(rule.byDay, first, DaysFromCivil(year + 1, 1, 1) - first);
    if (rule.byMonthDay.empty()) return days;
    std::erase_if(days, [&](int64_t day) {
        int y = 0, m = 0, d = 0;
        CivilFromDays(day, y, m, d);
        return !TakesMonthDay(rule, d, DaysInMonth(y, m));
    });
    return days;
}

void ExpandRecurrence(const ICalEvent& event, int64_t from, int64_t to, const std::set<int64_t>* overrides,
                      std::vector<AgendaEvent>& out, const UtcToLocal& toLocal) {
    RRule rule;
    if (event.rrule.empty() || !ParseRRule(event.rrule, rule, toLocal)) {
        EmitOccurrence(event, event.dtStart, from, to, out);
        return;
    }
    const Freq freq = rule.freq == L"DAILY"     ? Freq::Daily
                      : rule.freq == L"WEEKLY"  ? Freq::Weekly
                      : rule.freq == L"MONTHLY" ? Freq::Monthly
                                                : Freq::Yearly;
    const int64_t startDay = FloorDiv(event.dtStart, kMsPerDay);
    const int64_t timeOfDay = event.dtStart - startDay * kMsPerDay;
    int startYear = 0, startMonth = 0, startDom = 0;
    CivilFromDays(startDay, startYear, startMonth, startDom);
    const int startWeekday = WeekdayFromDays(startDay);
    const int64_t startMonday = startDay - startWeekday;

    // COUNT counts from the series start, so only a series without one may
    // begin just before the window; the pull-back finds occurrences that began
    // earlier and still run into it.
    int64_t m = 0;
    if (rule.count == 0 && (freq == Freq::Daily || freq == Freq::Weekly)) {
        const int64_t fromDay = FloorDiv(from, kMsPerDay);
        const int64_t lengthDays = FloorDiv(std::max<int64_t>(EventLength(event), 0), kMsPerDay);
        m = freq == Freq::Daily ? FloorDiv(fromDay - startDay - lengthDays - 2, rule.interval)
                                : FloorDiv(fromDay - startDay - lengthDays - 14, rule.interval * 7LL);
        m = std::max<int64_t>(m, 0);
    }

    std::array<bool, 7> onWeekday{};
    for (const RRuleDay& d : rule.byDay)
        onWeekday[d.weekday] = true;
    std::vector<int> weeklyDays;
    for (int w = 0; w < 7; ++w)
        if (rule.byDay.empty() ? w == startWeekday : onWeekday[w]) weeklyDays.push_back(w);
    std::array<bool, 13> inByMonth{};
    for (const int month : rule.byMonth)
        inByMonth[month] = true;
    std::vector<int> yearlyMonths;
    for (int month = 1; month <= 12; ++month)
        if (rule.byMonth.empty() ? month == startMonth : inByMonth[month]) yearlyMonths.push_back(month);
    const bool wholeYear = freq == Freq::Yearly && rule.byMonth.empty() && !rule.byDay.empty();

    int64_t occurrences = 0;
    std::vector<int64_t> candidates;
    for (int64_t walked = 0; walked < kMaxRecurrencePeriods; ++walked, ++m) {
        candidates.clear();
        switch (freq) {
            case Freq::Daily: {
                const int64_t day = startDay + m * rule.interval;
                if (rule.byDay.empty() || onWeekday[WeekdayFromDays(day)]) candidates.push_back(day);
                break;
            }
            case Freq::Weekly:
                for (const int w : weeklyDays)
                    candidates.push_back(startMonday + m * rule.interval * 7 + w);
                break;
            case Freq::Monthly: {
                const int64_t index = startYear * 12LL + startMonth - 1 + m * rule.interval;
                const int64_t year = FloorDiv(index, 12);
                candidates =
                    MonthDaysForRule(rule, static_cast<int>(year), static_cast<int>(index - year * 12 + 1), startDom);
                break;
            }
            case Freq::Yearly: {
                const int year = static_cast<int>(startYear + m * rule.interval);
                if (wholeYear) {
                    candidates = YearDaysForRule(rule, year);
                    break;
                }
                for (const int month : yearlyMonths) {
                    const std::vector<int64_t> days = MonthDaysForRule(rule, year, month, startDom);
                    candidates.insert(candidates.end(), days.begin(), days.end());
                }
                break;
            }
        }
        for (const int64_t day : candidates) {
            if (day < startDay) continue;
            if (!rule.byMonth.empty() && freq != Freq::Yearly) {
                int y = 0, month = 0, d = 0;
                CivilFromDays(day, y, month, d);
                if (!inByMonth[month]) continue;
            }
            const int64_t t = day * kMsPerDay + timeOfDay;
            if (rule.hasUntil && t > rule.until) return;
            if (rule.count > 0 && ++occurrences > rule.count) return;
            if (t >= to) return;
            if (event.exDates.contains(t)) continue;
            if (overrides && overrides->contains(t)) continue;
            EmitOccurrence(event, t, from, to, out);
        }
    }
}

}  // namespace korv
