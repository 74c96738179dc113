// Time zones the tests put in place of the machine's (korv::LocalZoneSeam).
#pragma once

#include "fw/Win32.h"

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

// A zone that many minutes behind UTC all year.
inline TIME_ZONE_INFORMATION FixedZone(LONG minutesBehindUtc) {
    TIME_ZONE_INFORMATION z{};
    z.Bias = minutesBehindUtc;
    return z;
}

}  // namespace korvtest
