/*
 * Turns seconds since 1970 into local text by way of FILETIME and SYSTEMTIME; zero, negative times
 * and failed conversions give an empty string.
 */
#include "notes/panel/NoteTime.h"

#include "fw/Win32.h"

namespace korv {

std::wstring FormatNoteTime(int64_t seconds) {
    if (seconds <= 0) return {};
    ULARGE_INTEGER u;
    // FILETIME counts 100 ns steps from 1601, so second 1 becomes 116444736010000000.
    u.QuadPart = static_cast<uint64_t>(seconds) * 10000000ULL + 116444736000000000ULL;
    FILETIME utc{u.LowPart, u.HighPart};
    FILETIME local;
    SYSTEMTIME when;
    SYSTEMTIME now;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &when)) return {};
    GetLocalTime(&now);
    wchar_t text[64] = {};
    // The whole date is compared, so the same day of another month gets the date.
    const bool today = when.wYear == now.wYear && when.wMonth == now.wMonth && when.wDay == now.wDay;
    const int n = today ? GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &when, nullptr, text, 64)
                        : GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, text, 64, nullptr);
    return n > 0 ? std::wstring(text) : std::wstring();
}

}  // namespace korv
