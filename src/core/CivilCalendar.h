// Calendar arithmetic on day numbers and local time values (milliseconds of
// local wall-clock time since 1970, every day 86,400,000 ms long), and the
// agenda's duration and status texts.
#pragma once

#include "core/CivilDate.h"
#include "fw/Win32.h"

#include <cstdint>
#include <string>

namespace korv {

constexpr int64_t kMsPerDay = 86400000;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// 0 = Monday ... 6 = Sunday.
int WeekdayFromDays(int64_t days);
// ISO 8601 week 1..53 of the day.
int IsoWeekNumber(int64_t days);
// The local time value of a wall-clock time as GetLocalTime reports it.
int64_t LocalMsFromSystemTime(const SYSTEMTIME& local);
// The wall-clock time of a local time value, to the second, with its weekday.
SYSTEMTIME SystemTimeFromLocalMs(int64_t localMs);
// Now in the zone in force, on the clock of fw::SystemFileTime (both have test seams).
int64_t LocalNowMs();

// Whole minutes, rounded up and at least 1: "%d Min.", "%d Std.", "%d Std. %d Min.".
std::wstring FormatDurationMinutes(int64_t ms);
// "noch …" while running, "in …" up to 12 hours ahead, else empty; always
// empty for all-day occurrences.
std::wstring EventStatusText(int64_t start, int64_t end, bool allDay, int64_t now);
// For an occurrence over several days: the 1-based index of the day within it
// and the number of days it covers.
bool EventDaySpan(int64_t start, int64_t end, int64_t day, int& index, int& count);

}  // namespace korv
