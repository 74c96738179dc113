// The local time zone as the program converts with it. Tests put another zone
// in place of the system's with LocalZoneSeam, so that they do not depend on
// the machine's zone.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <optional>

namespace korv {

// The zone in force: the seam's, or null for the system's own (the form the
// system's conversion functions take).
const TIME_ZONE_INFORMATION* SeamedLocalZone();

// The local offset of that instant (seconds since 1970, UTC) in minutes,
// summer time included; 0 when a conversion fails.
int LocalOffsetMinutes(int64_t seconds);

// The local wall-clock time of an instant (a UTC FILETIME value) in the zone
// in force, summer time included; false when it does not convert.
bool LocalTimeOf(uint64_t utcFileTime, SYSTEMTIME& local);
// The local time of fw::SystemFileTime (a ClockSeam sets it); the UTC time
// when the conversion fails.
SYSTEMTIME LocalNow();

// Puts another time zone in place of the system's for the local times. Nests.
class LocalZoneSeam {
public:
    explicit LocalZoneSeam(const TIME_ZONE_INFORMATION& zone);
    ~LocalZoneSeam();
    LocalZoneSeam(const LocalZoneSeam&) = delete;
    LocalZoneSeam& operator=(const LocalZoneSeam&) = delete;

private:
    std::optional<TIME_ZONE_INFORMATION> m_previous;
};

}  // namespace korv
