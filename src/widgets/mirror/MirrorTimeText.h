// The time texts and the counter shares the mirror widget shows. Times are
// milliseconds since 1970, UTC; local texts follow the zone and locale in
// force (LocalZoneSeam, DateFormatSeam).
#pragma once

#include "mirror/engine/MirrorSchedule.h"

#include <array>
#include <cstdint>
#include <string>

namespace korv {

// "just now", "%d min ago", "%d h ago", "%d days ago"; a future time is "just now".
std::wstring MirrorRelativeTimeText(uint64_t ms);

// Local date and time without seconds; negative times count as 0.
std::wstring FormatLocalStamp(int64_t ms);
// Only the time when the instant falls on today's local date.
std::wstring FormatLocalStampShort(int64_t ms);

// The per-mille shares of copied, the middle and failed counts; a count above
// 0 never gets a share of 0 at either end.
std::array<int64_t, 3> MirrorShareBar(int64_t a, int64_t b, int64_t c);

}  // namespace korv
