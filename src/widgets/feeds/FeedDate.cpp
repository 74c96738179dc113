/*
 * Reads the date text of a feed entry into a UTC SYSTEMTIME and formats such a time for display.
 * ParseFeedDate trims the text and chooses one of two parsers by the first five characters. Both
 * parsers walk the string with one position, which the scan helpers move past what they accept.
 * Both end in ApplyZoneOffset, the one place that checks field ranges and does the calendar
 * arithmetic, so the parsers hand over numbers as they were read.
 */
#include "widgets/feeds/FeedDate.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/FileUtil.h"
#include "widgets/feeds/FeedText.h"

#include <cwctype>

namespace korv {

namespace {

constexpr int64_t kFileTimePerSecond = 10000000LL;
// 1970-01-01 as a FILETIME count.
constexpr int64_t kFileTimeEpoch = 116444736000000000LL;
// Years outside this range are refused before the arithmetic, which also keeps the tick count
// inside a signed 64-bit value.
constexpr int kFirstFileTimeYear = 1601;
constexpr int kLastSystemTimeYear = 30827;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The scanf "%Nd" conversion: white space skipped, an optional sign and up to
// width characters (0 = no limit) of sign and digits. Advances pos on success.
bool ScanInt(const std::wstring& s, size_t& pos, size_t width, int& value) {
    size_t i = pos;
    while (i < s.size() && std::iswspace(s[i]))
        ++i;
    // The width counts from here, so a sign uses up one of its characters: with width 2, "+53"
    // reads as 5 and leaves the 3.
    const size_t start = i;
    bool negative = false;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) {
        negative = s[i] == L'-';
        ++i;
    }
    const size_t digitsFrom = i;
    long long v = 0;
    while (i < s.size() && IsDigit(s[i]) && (width == 0 || i - start < width)) {
        // Once v reaches 100000000, further digits are consumed but not added, so v never exceeds
        // 999999999 and the cast to int cannot overflow.
        if (v < 100000000) v = v * 10 + (s[i] - L'0');
        ++i;
    }
    // Without a digit pos stays where it was, so a caller may treat the number as optional.
    if (i == digitsFrom) return false;
    value = static_cast<int>(negative ? -v : v);
    pos = i;
    return true;
}

bool Literal(const std::wstring& s, size_t& pos, wchar_t c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

void SkipSpaces(const std::wstring& s, size_t& pos) {
    while (pos < s.size() && std::iswspace(s[pos]))
        ++pos;
}

// A zone with its sign at pos: "+hh", "+hhmm", "+hh:mm", "+hh:mm:ss" (the
// seconds are dropped), in minutes east of UTC.
int ZoneOffsetAt(const std::wstring& s, size_t pos) {
    const int sign = s[pos] == L'-' ? -1 : 1;
    size_t at = pos + 1;
    int hours = 0;
    if (!ScanInt(s, at, 2, hours)) return 0;
    // The minutes are looked up at a fixed distance from the sign, one further after a colon:
    // "+05:30" gives 5 * 60 + 30 = 330 and "-0330" gives -210. For "+05" this is the end of the
    // text, where ScanInt reads nothing and the minutes stay 0.
    size_t minuteAt = pos + 3;
    if (minuteAt < s.size() && s[minuteAt] == L':') minuteAt = pos + 4;
    int minutes = 0;
    if (!ScanInt(s, minuteAt, 2, minutes)) minutes = 0;
    return sign * (hours * 60 + minutes);
}

// A date alone is enough and means midnight UTC, but after a "T" or a space the hour and minute
// must follow. Without a signed zone, as with a final "Z", the offset stays 0.
bool ParseIso(const std::wstring& s, SYSTEMTIME& out) {
    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offset = 0;
    if (!ScanInt(s, pos, 4, year) || !Literal(s, pos, L'-') || !ScanInt(s, pos, 2, month) || !Literal(s, pos, L'-') ||
        !ScanInt(s, pos, 2, day))
        return false;
    if (pos < s.size() && (s[pos] == L'T' || s[pos] == L' ')) {
        ++pos;
        if (!ScanInt(s, pos, 2, hour) || !Literal(s, pos, L':') || !ScanInt(s, pos, 2, minute)) return false;
        if (pos < s.size() && s[pos] == L':') {
            // A separate position lets a colon without a number after it pass: pos and the zero
            // seconds are then left alone.
            size_t at = pos + 1;
            if (ScanInt(s, at, 2, second)) pos = at;
        }
        if (pos < s.size() && (s[pos] == L'.' || s[pos] == L',')) {
            ++pos;
            // The fraction is dropped, but its digits must be passed so that pos stands on the
            // sign of the zone.
            while (pos < s.size() && IsDigit(s[pos]))
                ++pos;
        }
        if (pos < s.size() && (s[pos] == L'+' || s[pos] == L'-')) offset = ZoneOffsetAt(s, pos);
    }
    return ApplyZoneOffset(year, month, day, hour, minute, second, offset, out);
}

// Expects a lower-case name. One that is not in the table, such as "gmt", counts as UTC.
int NamedZoneOffset(const std::wstring& zone) {
    struct Named {
        const wchar_t* name;
        int offset;
    };
    static constexpr Named kZones[] = {{L"est", -300}, {L"edt", -240}, {L"cst", -360}, {L"cdt", -300},
                                       {L"mst", -420}, {L"mdt", -360}, {L"pst", -480}, {L"pdt", -420}};
    for (const Named& z : kZones)
        if (zone == z.name) return z.offset;
    return 0;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool ParseRfc822(const std::wstring& s, SYSTEMTIME& out) {
    const size_t comma = s.find(L',');
    // The weekday is optional: reading starts after the first comma, or at the beginning when
    // there is none.
    size_t pos = comma == std::wstring::npos ? 0 : comma + 1;
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!ScanInt(s, pos, 0, day)) return false;
    SkipSpaces(s, pos);
    std::wstring monthName;
    while (pos < s.size() && monthName.size() < 7 && std::iswalpha(s[pos]) && s[pos] < 0x80)
        monthName += s[pos++];
    if (monthName.empty()) return false;
    SkipSpaces(s, pos);
    if (!ScanInt(s, pos, 0, year) || !ScanInt(s, pos, 0, hour) || !Literal(s, pos, L':') || !ScanInt(s, pos, 0, minute))
        return false;
    if (pos < s.size() && s[pos] == L':') {
        size_t at = pos + 1;
        if (ScanInt(s, at, 0, second)) pos = at;
    }
    SkipSpaces(s, pos);
    std::wstring zone;
    while (pos < s.size() && zone.size() < 15 && !std::iswspace(s[pos]))
        zone += s[pos++];

    static constexpr const wchar_t* kMonths[] = {L"jan", L"feb", L"mar", L"apr", L"may", L"jun",
                                                 L"jul", L"aug", L"sep", L"oct", L"nov", L"dec"};
    // Three letters decide, so "Jun" and "June" both give month 6.
    const std::wstring key = Lower(monthName.substr(0, 3));
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (key == kMonths[m]) month = m + 1;
    if (month == 0) return false;
    // Two-digit years turn at 70: 69 becomes 2069 and 70 becomes 1970.
    if (year < 100) year += year < 70 ? 2000 : 1900;

    zone = Lower(zone);
    int offset = 0;
    // A numeric zone needs its sign and at least four more characters; anything shorter goes to
    // the name table.
    if (zone.size() >= 5 && (zone[0] == L'+' || zone[0] == L'-')) {
        offset = ZoneOffsetAt(zone, 0);
    } else {
        offset = NamedZoneOffset(zone);
    }
    return ApplyZoneOffset(year, month, day, hour, minute, second, offset, out);
}

}  // namespace

bool ApplyZoneOffset(int year, int month, int day, int hour, int minute, int second, int offsetMinutes,
                     SYSTEMTIME& out) {
    // Checked by our own calendar: not every platform refuses 29 February of
    // a common year.
    if (year < kFirstFileTimeYear || year > kLastSystemTimeYear || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return false;
    // Subtracting the offset turns wall-clock time into UTC: 01:00 at +120 minutes is 23:00 of the
    // day before. The sum is negative before 1970 until the epoch is added.
    const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
                            static_cast<int64_t>(offsetMinutes) * 60;
    const int64_t ticks = seconds * kFileTimePerSecond + kFileTimeEpoch;
    // An early hour on 1 January 1601 with an eastern offset falls before the first FILETIME.
    if (ticks < 0) return false;
    FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
    return FileTimeToSystemTime(&ft, &out) != FALSE;
}

bool ParseFeedDate(const std::wstring& text, SYSTEMTIME& out) {
    const std::wstring s = TrimSpaces(text);
    // This also guarantees that the five characters tested next exist.
    if (s.size() < 8) return false;
    if (IsDigit(s[0]) && IsDigit(s[1]) && IsDigit(s[2]) && IsDigit(s[3]) && s[4] == L'-') return ParseIso(s, out);
    return ParseRfc822(s, out);
}

std::wstring FormatFeedDateIn(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION* zone, LCID locale) {
    SYSTEMTIME local{};
    // If the zone conversion fails, the UTC time is shown instead.
    if (!SystemTimeToTzSpecificLocalTime(zone, &utc, &local)) local = utc;
    // The zero-filled buffers give an empty part if a format call writes nothing.
    wchar_t date[64] = {};
    wchar_t time[32] = {};
    GetDateFormatW(locale, DATE_SHORTDATE, &local, nullptr, date, 64);
    GetTimeFormatW(locale, TIME_NOSECONDS, &local, nullptr, time, 32);
    return std::wstring(date) + L" " + time;
}

std::wstring FormatFeedDate(const SYSTEMTIME& utc) { return FormatFeedDateIn(utc, nullptr, LOCALE_USER_DEFAULT); }

}  // namespace korv
