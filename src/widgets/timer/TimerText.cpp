/*
 * Converts between timer values in milliseconds and text, keeping no state.
 */
#include "widgets/timer/TimerText.h"

#include "core/LocalZone.h"
#include "fw/Win32.h"

#include <cstdio>
#include <string>

namespace korv {

int64_t ParseCountdownTarget(std::wstring_view target) {
    // The view need not end in a terminator, which swscanf relies on.
    const std::wstring text(target);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // All five numbers are required; text after the minute is ignored.
    if (swscanf(text.c_str(), L"%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute) != 5) return -1;
    // Out-of-range fields would wrap in a WORD; the conversion refuses the rest.
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59)
        return -1;
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    local.wHour = static_cast<WORD>(hour);
    local.wMinute = static_cast<WORD>(minute);
    SYSTEMTIME utc{};
    FILETIME ft{};
    if (!LocalTimeToUtc(local, utc) || !SystemTimeToFileTime(&utc, &ft)) return -1;
    const int64_t value = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    // FILETIME counts 100 ns units from 1601. The subtraction moves the start to 1970 and the
    // division gives milliseconds: 600000000 units past 1970 become 60000.
    return (value - 116444736000000000LL) / 10000;
}

// Splits by whole units and cuts off the rest instead of rounding. 3723450 ms with hundredths
// gives "1:02:03.45". 65000 ms gives "01:05", or "0:01:05" with forceHours; 90061000 ms gives "1 d
// 01:01:01".
std::wstring FormatDuration(int64_t ms, bool hundredths, bool forceHours) {
    if (ms < 0) ms = 0;
    const long long days = ms / 86400000;
    const long long hours = (ms / 3600000) % 24;
    const long long minutes = (ms / 60000) % 60;
    const long long seconds = (ms / 1000) % 60;
    const long long centis = (ms / 10) % 100;
    wchar_t buf[64];
    if (days > 0)
        swprintf(buf, 64, L"%lld d %02lld:%02lld:%02lld", days, hours, minutes, seconds);
    else if (hours > 0 || forceHours)
        swprintf(buf, 64, L"%lld:%02lld:%02lld", hours, minutes, seconds);
    else
        swprintf(buf, 64, L"%02lld:%02lld", minutes, seconds);
    std::wstring out(buf);
    if (hundredths && days == 0) {
        swprintf(buf, 64, L".%02lld", centis);
        out += buf;
    }
    return out;
}

}  // namespace korv
