/*
 * Converts between UTC instants, seconds since 1970 and local wall-clock time, and formats local
 * times as text. The conversions hand Windows the zone from SeamedLocalZone, and the formatters
 * take their locale from a second override; both overrides are process-wide statics. Each seam
 * object swaps its value in on construction and puts the previous one back on destruction, so
 * nested seams have to end in reverse order.
 */
#include "core/LocalZone.h"

#include "core/FileUtil.h"
#include "fw/ClockSeam.h"

#include <utility>

namespace korv {

namespace {

// 1970-01-01 00:00 UTC as a FILETIME count. The unit is 100 ns, so 10000000 ticks make one second.
constexpr int64_t kUnixEpochFileTime = 116444736000000000LL;

std::optional<TIME_ZONE_INFORMATION>& SeamZone() {
    static std::optional<TIME_ZONE_INFORMATION> zone;
    return zone;
}

std::optional<std::wstring>& SeamLocale() {
    static std::optional<std::wstring> locale;
    return locale;
}

// The pointer belongs to the override's string and holds only until that locale is replaced, so
// callers pass it on at once and don't keep it.
const wchar_t* Locale() { return SeamLocale() ? SeamLocale()->c_str() : LOCALE_NAME_USER_DEFAULT; }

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

DateFormatSeam::DateFormatSeam(std::wstring localeName)
    : m_previous(std::exchange(SeamLocale(), std::move(localeName))) {}
DateFormatSeam::~DateFormatSeam() { SeamLocale() = std::move(m_previous); }

bool UtcToLocalTime(const SYSTEMTIME& utc, SYSTEMTIME& local) {
    return SystemTimeToTzSpecificLocalTime(SeamedLocalZone(), &utc, &local) != FALSE;
}

bool LocalTimeToUtc(const SYSTEMTIME& local, SYSTEMTIME& utc) {
    return TzSpecificLocalTimeToSystemTime(SeamedLocalZone(), &local, &utc) != FALSE;
}

bool LocalTimeOfSeconds(int64_t seconds, SYSTEMTIME& local) {
    // Checked before the arithmetic below, because signed overflow is undefined. The lower bound
    // is -11644473600 seconds, which lands exactly on tick 0.
    if (seconds > (INT64_MAX - kUnixEpochFileTime) / 10000000 || seconds < -kUnixEpochFileTime / 10000000) return false;
    const uint64_t ticks = static_cast<uint64_t>(seconds * 10000000 + kUnixEpochFileTime);
    const FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc;
    return FileTimeToSystemTime(&ft, &utc) && UtcToLocalTime(utc, local);
}

bool SecondsOfLocalTime(const SYSTEMTIME& local, int64_t& seconds) {
    SYSTEMTIME utc;
    FILETIME ft;
    if (!LocalTimeToUtc(local, utc) || !SystemTimeToFileTime(&utc, &ft)) return false;
    const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    // Floor division: times before 1970 stay on whole seconds downwards.
    const int64_t since = ticks - kUnixEpochFileTime;
    // Division truncates toward zero, so a negative remainder takes off one more second: -5000000
    // ticks give 0 - 1 = -1, not 0.
    seconds = since / 10000000 - ((since % 10000000) < 0 ? 1 : 0);
    return true;
}

int LocalOffsetMinutes(int64_t seconds) {
    // Only what a FILETIME count can carry: the seconds may come from a file.
    if (seconds < -kUnixEpochFileTime / 10000000 || seconds > (INT64_MAX - kUnixEpochFileTime) / 10000000) return 0;
    const int64_t ticks = seconds * 10000000 + kUnixEpochFileTime;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
    SYSTEMTIME st;
    SYSTEMTIME local;
    FILETIME localFt;
    if (!FileTimeToSystemTime(&utc, &st) || !UtcToLocalTime(st, local) || !SystemTimeToFileTime(&local, &localFt))
        return 0;
    // The local wall-clock time was packed as if it were UTC, so the difference is the offset: a
    // zone one hour ahead gives 36000000000 ticks, divided by 600000000 is 60 minutes.
    const int64_t diff = static_cast<int64_t>(FileTimeToInt64(localFt)) - ticks;
    return static_cast<int>(diff / 600000000);
}

std::wstring FormatShortTime(const SYSTEMTIME& local) {
    wchar_t time[32];
    // The buffer starts uninitialised, so a failed call has to terminate it here.
    if (!GetTimeFormatEx(Locale(), TIME_NOSECONDS, &local, nullptr, time, 32)) time[0] = 0;
    return time;
}

std::wstring FormatShortDateTime(const SYSTEMTIME& local) {
    wchar_t date[64] = {};
    wchar_t time[32] = {};
    if (!GetDateFormatEx(Locale(), DATE_SHORTDATE, &local, nullptr, date, 64, nullptr)) date[0] = 0;
    if (!GetTimeFormatEx(Locale(), TIME_NOSECONDS, &local, nullptr, time, 32)) time[0] = 0;
    return std::wstring(date) + L" " + time;
}

int FormatLongDate(const SYSTEMTIME& local, wchar_t* out, int capacity) {
    // A capacity of 0 would make GetDateFormatEx return the needed size without writing, and the
    // failure branch needs room for one character.
    if (capacity < 1) return 0;
    const int written = GetDateFormatEx(Locale(), DATE_LONGDATE, &local, nullptr, out, capacity, nullptr);
    if (written < 1) {
        out[0] = 0;
        return 0;
    }
    return written - 1;  // without the terminating null
}

}  // namespace korv
