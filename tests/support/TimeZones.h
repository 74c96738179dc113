// Time zones the tests put in place of the machine's (korv::LocalZoneSeam).
#pragma once

#include "fw/Win32.h"

#include <cstdint>

namespace korvtest {

// A zone that many minutes behind UTC, an hour ahead in summer time from the
// n-th Sunday (5: the last) of one month at that hour of standard time to the
// n-th Sunday of another at that hour of summer time.
inline TIME_ZONE_INFORMATION SummerTimeZone(LONG minutesBehindUtc, WORD summerMonth, WORD summerWeek, WORD summerHour,
                                            WORD winterMonth, WORD winterWeek, WORD winterHour) {
    TIME_ZONE_INFORMATION z{};
    z.Bias = minutesBehindUtc;
    z.DaylightBias = -60;
    z.DaylightDate.wMonth = summerMonth;
    z.DaylightDate.wDay = summerWeek;
    z.DaylightDate.wHour = summerHour;
    z.StandardDate.wMonth = winterMonth;
    z.StandardDate.wDay = winterWeek;
    z.StandardDate.wHour = winterHour;
    return z;
}

// Central European time: UTC+1, summer time UTC+2 from the last Sunday of
// March 02:00 to the last Sunday of October 03:00.
inline TIME_ZONE_INFORMATION CentralEurope() { return SummerTimeZone(-60, 3, 5, 2, 10, 5, 3); }

// New York: UTC-5, summer time UTC-4 from the second Sunday of March 02:00
// to the first Sunday of November 02:00.
inline TIME_ZONE_INFORMATION NewYork() { return SummerTimeZone(300, 3, 2, 2, 11, 1, 2); }

// A UTC time as a FILETIME count, for the clock seam.
inline uint64_t UtcFileTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    FILETIME ft{};
    SystemTimeToFileTime(&t, &ft);
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// A zone that many minutes behind UTC all year.
inline TIME_ZONE_INFORMATION FixedZone(LONG minutesBehindUtc) {
    TIME_ZONE_INFORMATION z{};
    z.Bias = minutesBehindUtc;
    return z;
}

}  // namespace korvtest
