#include "mirror/engine/MirrorSchedule.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/LocalZone.h"
#include "fw/ClockSeam.h"
#include "fw/Win32.h"

#include <algorithm>

namespace korv {

namespace {

constexpr int64_t kFileTimeOf1970 = 116444736000000000LL;
constexpr int64_t kTicksPerMs = 10000;
constexpr int64_t kMinuteMs = 60000;
constexpr uint64_t kQuietMs = 1500;

int64_t FileTimeOfMs(int64_t ms) { return ms * kTicksPerMs + kFileTimeOf1970; }

// The local wall-clock time of an instant as milliseconds since 1970 of the
// local calendar; the instant itself when it does not convert.
int64_t LocalMs(int64_t utcMs) {
    SYSTEMTIME local;
    if (utcMs < 0 || !LocalTimeOf(static_cast<uint64_t>(FileTimeOfMs(utcMs)), local)) return utcMs;
    return LocalMsFromSystemTime(local);
}

// The instant of a local wall-clock time (ms of the local calendar).
int64_t UtcMsOfLocal(int64_t localMs) {
    const SYSTEMTIME local = SystemTimeFromLocalMs(localMs);
    SYSTEMTIME utc;
    FILETIME ft;
    if (!TzSpecificLocalTimeToSystemTime(SeamedLocalZone(), &local, &utc) || !SystemTimeToFileTime(&utc, &ft))
        return localMs;
    const int64_t ticks = (static_cast<int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return (ticks - kFileTimeOf1970) / kTicksPerMs + (localMs - FloorDiv(localMs, 1000) * 1000);
}

}  // namespace

int64_t MirrorNowMs() { return (static_cast<int64_t>(fw::SystemFileTime()) - kFileTimeOf1970) / kTicksPerMs; }

uint64_t MirrorSteadyMs() { return fw::TickCount(); }

int64_t NextDueTime(const MirrorOptions& options, int64_t lastMs, int64_t nowMs) {
    if (options.run == kRunInterval) {
        if (lastMs <= 0) return nowMs;
        return std::max(nowMs, lastMs + std::max(1, options.intervalMin) * kMinuteMs);
    }
    if (options.run != kRunDaily) return 0;
    if (lastMs <= 0) return nowMs;
    const int64_t minuteMs = std::clamp(options.dailyMinute, 0, 1439) * kMinuteMs;
    const int64_t nowLocal = LocalMs(nowMs);
    // The latest occurrence of the daily time at or before now.
    int64_t latest = FloorDiv(nowLocal, kMsPerDay) * kMsPerDay + minuteMs;
    if (latest > nowLocal) latest -= kMsPerDay;
    if (LocalMs(lastMs) < latest) return nowMs;  // a run was missed
    // The next one, as an instant: the local time of tomorrow's occurrence
    // may lie an hour further or nearer when the clocks change in between.
    return std::max(nowMs, UtcMsOfLocal(latest + kMsPerDay));
}

uint64_t SettleDueTick(uint64_t firstChangeTick, uint64_t lastChangeTick, int32_t settleMs) {
    return std::min(firstChangeTick + static_cast<uint64_t>(std::max(settleMs, 0)), lastChangeTick + kQuietMs);
}

}  // namespace korv
