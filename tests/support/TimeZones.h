// Time zones for LocalZoneSeam, so that local times in tests do not depend on
// the machine's zone.
#pragma once

#include "fw/Win32.h"

namespace korvtest {

// UTC+1, and UTC+2 from the last Sunday of March at 02:00 to the last Sunday
// of October at 03:00.
inline TIME_ZONE_INFORMATION CentralEuropeZone() {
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
