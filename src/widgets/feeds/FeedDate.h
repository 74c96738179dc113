// The two date formats of feeds: RFC 822 (RSS 2.0) and ISO 8601 / RFC 3339
// (Atom, Dublin Core), read into UTC.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace korv {

bool ParseFeedDate(const std::wstring& text, SYSTEMTIME& out);
// The UTC time of a wall-clock time given with its zone offset (east positive).
bool ApplyZoneOffset(int year, int month, int day, int hour, int minute, int second, int offsetMinutes,
                     SYSTEMTIME& out);
// Local short date, a space and the time without seconds, in the current zone
// and the user's locale.
std::wstring FormatFeedDate(const SYSTEMTIME& utc);
// The same for a given zone (null: the current one) and locale.
std::wstring FormatFeedDateIn(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION* zone, LCID locale);

}  // namespace korv
