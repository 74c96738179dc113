// Time zones the tests put in place of the machine's (korv::LocalZoneSeam).
#pragma once

#include "fw/Win32.h"

#include <cstdint>

namespace korvtest {

// Central European time: UTC+1, summer time UTC+2 from the last Sunday of
// March 02:00 to the last Sunday of October 03:00.
inline TIME_ZONE_INFORMATION CentralEurope() {
    TIME_ZONE_INFORMATION z{};
    z.Bias = -60;
    z.DaylightBias = -60;
    z.StandardDate.wMonth = 10;
    z.StandardDate.wDay = 5;
    z.StandardDate.wHour = 3;
    z.DaylightDate.wMonth = 3;
    z.DaylightDate.wDay = 5;
    z.DaylightDate.wHour = 2;
    return z;
}

// New York: UTC-5, summer time UTC-4 from the second Sunday of March 02:00
// to the first Sunday of November 02:00.
inline TIME_ZONE_INFORMATION NewYork() {
    TIME_ZONE_INFORMATION z{};
    z.Bias = 300;
    z.DaylightBias = -60;
    z.StandardDate.wMonth = 11;
    z.StandardDate.wDay = 1;
    z.StandardDate.wHour = 2;
    z.DaylightDate.wMonth = 3;
    z.DaylightDate.wDay = 2;
    z.DaylightDate.wHour = 2;
    return z;
}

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
