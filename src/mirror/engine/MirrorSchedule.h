// The clocks of the mirror engine and the due times of scheduled pairs.
// Schedules, run times and run records are milliseconds since 1970 (the
// system clock); waits and settle times are milliseconds of the steady clock.
// Both come from fw::ClockSeam, the local time from the zone seam.
#pragma once

#include "mirror/model/MirrorOptions.h"

#include <cstdint>

namespace korv {

// Milliseconds since 1970, UTC.
int64_t MirrorNowMs();
// Milliseconds of the steady clock.
uint64_t MirrorSteadyMs();

// The next pass of an interval or daily pair after a last scheduled pass
// (0 or less: none yet): now when one is due or was missed, else the time of
// the next one. The daily time is the local wall-clock time of each day,
// summer time included. 0 for the other run modes.
int64_t NextDueTime(const MirrorOptions& options, int64_t lastMs, int64_t nowMs);

// When a batch of changes falls due: quiet for 1.5 s, but at most settleMs
// after the first change of the batch.
uint64_t SettleDueTick(uint64_t firstChangeTick, uint64_t lastChangeTick, int32_t settleMs);

}  // namespace korv
