// The texts of a stopwatch or countdown and the countdown's target time. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korv {

// A "year-month-day hour:minute" local time in the zone in force as UTC ms
// since 1970; -1 when the text or the conversion fails.
int64_t ParseCountdownTarget(std::wstring_view target);

// "mm:ss", "h:mm:ss" (always with forceHours) or "d d hh:mm:ss"; the
// hundredths ".cc" follow only when asked for and the time is below a day.
// A negative time shows as 0.
std::wstring FormatDuration(int64_t ms, bool hundredths, bool forceHours);

}  // namespace korv
