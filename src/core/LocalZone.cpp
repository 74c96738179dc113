#include "core/LocalZone.h"

#include "core/FileUtil.h"
#include "fw/ClockSeam.h"

#include <utility>

namespace korv {

namespace {

std::optional<TIME_ZONE_INFORMATION>& SeamZone() {
    static std::optional<TIME_ZONE_INFORMATION> zone;
    return zone;
}

}  // namespace

const TIME_ZONE_INFORMATION* SeamedLocalZone() { return SeamZone() ? &*SeamZone() : nullptr; }

LocalZoneSeam::LocalZoneSeam(const TIME_ZONE_INFORMATION& zone) : m_previous(std::exchange(SeamZone(), zone)) {}
LocalZoneSeam::~LocalZoneSeam() { SeamZone() = m_previous; }

bool LocalTimeOf(uint64_t utcFileTime, SYSTEMTIME& local) {
    const FILETIME utc{static_cast<DWORD>(utcFileTime), static_cast<DWORD>(utcFileTime >> 32)};
    SYSTEMTIME st;
    return FileTimeToSystemTime(&utc, &st) && SystemTimeToTzSpecificLocalTime(SeamedLocalZone(), &st, &local);
}

SYSTEMTIME LocalNow() {
    const uint64_t now = fw::SystemFileTime();
    SYSTEMTIME local{};
    if (LocalTimeOf(now, local)) return local;
    const FILETIME utc{static_cast<DWORD>(now), static_cast<DWORD>(now >> 32)};
    FileTimeToSystemTime(&utc, &local);
    return local;
}

int LocalOffsetMinutes(int64_t seconds) {
    const int64_t ticks = seconds * 10000000 + 116444736000000000LL;
    if (ticks < 0) return 0;
    SYSTEMTIME local;
    FILETIME localFt;
    if (!LocalTimeOf(static_cast<uint64_t>(ticks), local) || !SystemTimeToFileTime(&local, &localFt)) return 0;
    const int64_t diff = static_cast<int64_t>(FileTimeToInt64(localFt)) - ticks;
    return static_cast<int>(diff / 600000000);
}

}  // namespace korv
