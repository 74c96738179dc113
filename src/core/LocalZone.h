// Local wall-clock time in the user's time zone and its short texts. Tests put
// a zone and a locale of their own in place of the machine's, so that nothing
// depends on where the tests run.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korv {

// The local wall-clock time of an instant (a UTC FILETIME value) in the zone
// in force, summer time included; false when it does not convert.
bool LocalTimeOf(uint64_t utcFileTime, SYSTEMTIME& local);
// The local time of fw::SystemFileTime (a ClockSeam sets it); the UTC time
// when the conversion fails.
SYSTEMTIME LocalNow();

// Another time zone in place of the system's for every local time here. Nests.
class LocalZoneSeam {
public:
    explicit LocalZoneSeam(const TIME_ZONE_INFORMATION& zone);
    ~LocalZoneSeam();
    LocalZoneSeam(const LocalZoneSeam&) = delete;
    LocalZoneSeam& operator=(const LocalZoneSeam&) = delete;

private:
    std::optional<TIME_ZONE_INFORMATION> m_previous;
};

// Another locale (a name such as "de-DE") in place of the user's for the date
// and time texts. Nests.
class DateFormatSeam {
public:
    explicit DateFormatSeam(std::wstring localeName);
    ~DateFormatSeam();
    DateFormatSeam(const DateFormatSeam&) = delete;
    DateFormatSeam& operator=(const DateFormatSeam&) = delete;

private:
    std::optional<std::wstring> m_previous;
};

// The zone in force: the seam's, or null for the system's own (the form the
// system's conversion functions take).
const TIME_ZONE_INFORMATION* SeamedLocalZone();

// The local offset of that instant (seconds since 1970, UTC) in minutes,
// summer time included; 0 when a conversion fails.
int LocalOffsetMinutes(int64_t seconds);

bool UtcToLocalTime(const SYSTEMTIME& utc, SYSTEMTIME& local);
// The zone decides summer time for the wall-clock time.
bool LocalTimeToUtc(const SYSTEMTIME& local, SYSTEMTIME& utc);
// Seconds since 1970 (UTC) to local wall-clock time and back.
bool LocalTimeOfSeconds(int64_t seconds, SYSTEMTIME& local);
bool SecondsOfLocalTime(const SYSTEMTIME& local, int64_t& seconds);
// The user's short date, a blank and the time without seconds; a part that
// cannot be formatted stays empty.
std::wstring FormatShortDateTime(const SYSTEMTIME& local);
// The user's time without seconds; empty when it cannot be formatted.
std::wstring FormatShortTime(const SYSTEMTIME& local);
// The user's long date into the buffer; its length, 0 (an empty text) when it
// cannot be formatted.
int FormatLongDate(const SYSTEMTIME& local, wchar_t* out, int capacity);

}  // namespace korv
