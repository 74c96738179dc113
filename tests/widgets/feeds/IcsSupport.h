// Helpers of the calendar tests: local time values, zones that the tests set,
// and small calendars built line by line.
#pragma once

#include "fw/Win32.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "support/TimeZones.h"
#include "widgets/feeds/ICalText.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace icstest {

inline int64_t Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return ((korv::DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60000LL + second * 1000LL;
}

// "YYYYMMDDTHHMMSS" of a local time value.
inline std::string Stamp(int64_t t) {
    const int64_t day = korv::FloorDiv(t, korv::kMsPerDay);
    const int64_t ms = t - day * korv::kMsPerDay;
    int y = 0, m = 0, d = 0;
    korv::CivilFromDays(day, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%04d%02d%02dT%02d%02d%02d", y, m, d, static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60));
    return buf;
}

// The conversion of UTC times in that zone instead of the machine's.
inline korv::UtcToLocal InZone(const TIME_ZONE_INFORMATION& zone) {
    return [zone](const SYSTEMTIME& utc, SYSTEMTIME& local) {
        return SystemTimeToTzSpecificLocalTime(&zone, &utc, &local) != FALSE;
    };
}

inline korv::UtcToLocal InUtc() { return InZone(TIME_ZONE_INFORMATION{}); }

// The lines inside BEGIN:VCALENDAR and END:VCALENDAR, each ended by CR LF.
inline std::string Calendar(const std::vector<std::string>& lines) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text + "END:VCALENDAR\r\n";
}

}  // namespace icstest
