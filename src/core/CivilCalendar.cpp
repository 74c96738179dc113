/*
 * Converts between wall-clock times, local millisecond values and day numbers, and builds the
 * agenda's texts from them. The date work rests on DaysFromCivil and CivilFromDays; FloorDiv
 * splits a value into day and time of day, so times before 1970 work too. Event ends are exclusive
 * throughout.
 */
#include "core/CivilCalendar.h"

#include "core/CivilDate.h"
#include "core/LocalZone.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

namespace korv {

namespace {

constexpr int64_t kMsPerMinute = 60000;
constexpr int64_t kSoonMs = 12 * 3600 * 1000LL;

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month has to be 1 to 12, as it indexes the table unchecked.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[month - 1];
}

// Day 0 was a Thursday, hence 3. The remainder lies in -6 to 6, and adding 10 makes it positive:
// day -1 gives 9 % 7 = 2, Wednesday.
int WeekdayFromDays(int64_t days) { return static_cast<int>((days % 7 + 10) % 7); }

int IsoWeekNumber(int64_t days) {
    // The Thursday of the same Monday-based week decides the ISO year.
    const int64_t thursday = days + 3 - WeekdayFromDays(days);
    int year = 0, month = 0, day = 0;
    CivilFromDays(thursday, year, month, day);
    // For Friday, 1 January 2021 the Thursday is 31 December 2020, day 365 of its year counted
    // from 0: 365 / 7 + 1 = week 53.
    return static_cast<int>((thursday - DaysFromCivil(year, 1, 1)) / 7 + 1);
}

int64_t LocalMsFromSystemTime(const SYSTEMTIME& t) {
    const int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    return ((days * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond) * 1000) + t.wMilliseconds;
}

SYSTEMTIME SystemTimeFromLocalMs(int64_t localMs) {
    const int64_t days = FloorDiv(localMs, kMsPerDay);
    const int64_t inDay = localMs - days * kMsPerDay;
    int year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    // SYSTEMTIME counts from Sunday = 0, WeekdayFromDays from Monday = 0.
    t.wDayOfWeek = static_cast<WORD>((WeekdayFromDays(days) + 1) % 7);
    t.wHour = static_cast<WORD>(inDay / 3600000);
    t.wMinute = static_cast<WORD>(inDay / kMsPerMinute % 60);
    t.wSecond = static_cast<WORD>(inDay / 1000 % 60);
    return t;
}

int64_t LocalNowMs() { return LocalMsFromSystemTime(LocalNow()); }

std::wstring FormatDurationMinutes(int64_t ms) {
    // Rounds up: 60001 ms gives 2 minutes.
    int64_t minutes = (ms + kMsPerMinute - 1) / kMsPerMinute;
    if (minutes < 1) minutes = 1;
    if (minutes < 60) return fw::FormatText(Tr(254), {minutes});
    const int64_t hours = minutes / 60;
    const int64_t rest = minutes % 60;
    if (rest == 0) return fw::FormatText(Tr(255), {hours});
    return fw::FormatText(Tr(256), {hours, rest});
}

std::wstring EventStatusText(int64_t start, int64_t end, bool allDay, int64_t now) {
    if (allDay) return {};
    if (start <= now && now < end) return fw::FormatText(Tr(257), {FormatDurationMinutes(end - now)});
    if (now < start && start - now <= kSoonMs) return fw::FormatText(Tr(258), {FormatDurationMinutes(start - now)});
    return {};
}

bool EventDaySpan(int64_t start, int64_t end, int64_t day, int& index, int& count) {
    if (start >= end) return false;
    // The last millisecond counts, so an event ending at midnight does not reach into the next
    // day. From 22:00 on day 10 to 02:00 on day 12, day 11 gets index 2 of 3.
    const int64_t last = FloorDiv(end - 1, kMsPerDay);
    const int64_t first = FloorDiv(start, kMsPerDay);
    if (first >= last || day < first || day > last) return false;
    index = static_cast<int>(day - first + 1);
    count = static_cast<int>(last - first + 1);
    return true;
}

}  // namespace korv
