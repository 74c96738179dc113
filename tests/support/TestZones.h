// Time zones that tests put in place of the machine's (korv::LocalZoneSeam).
#pragma once

#include "fw/Win32.h"

namespace korvtest {

// A zone `bias` minutes behind UTC (negative: ahead); with summer time, one
// hour more from the last Sunday of March, 02:00, to the last Sunday of
// October, 03:00, as in Central Europe.
inline TIME_ZONE_INFORMATION TestZone(LONG bias, bool summerTime) {
    TIME_ZONE_INFORMATION z{};
    z.Bias = bias;
    if (summerTime) {
        z.DaylightBias = -60;
        z.StandardDate.wMonth = 10;
        z.StandardDate.wDay = 5;
        z.StandardDate.wHour = 3;
        z.DaylightDate.wMonth = 3;
        z.DaylightDate.wDay = 5;
        z.DaylightDate.wHour = 2;
    }
    return z;
}

// Central European time: UTC+1, summer time UTC+2.
inline TIME_ZONE_INFORMATION CentralEurope() { return TestZone(-60, true); }

}  // namespace korvtest
