/*
 * Reads the local time once for each text and writes the time or the long date into a fixed
 * buffer; only the last function copies it into a string.
 */
#include "widgets/clock/ClockText.h"

#include "core/LocalZone.h"

#include <cstdio>

namespace korv {

ClockText FormatClockTime(const SYSTEMTIME& t, bool hours24, bool seconds) {
    ClockText text;
    int n = 0;
    if (hours24) {
        n = seconds ? swprintf(text.chars, ClockText::kCapacity, L"%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond)
                    : swprintf(text.chars, ClockText::kCapacity, L"%02d:%02d", t.wHour, t.wMinute);
    } else {
        // Hours 0 and 12 both leave remainder 0 and read 12, while 15 leaves 3 and takes PM.
        const int hour = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
        const wchar_t* suffix = t.wHour < 12 ? L"AM" : L"PM";
        n = seconds
                ? swprintf(text.chars, ClockText::kCapacity, L"%d:%02d:%02d %ls", hour, t.wMinute, t.wSecond, suffix)
                : swprintf(text.chars, ClockText::kCapacity, L"%d:%02d %ls", hour, t.wMinute, suffix);
    }
    // swprintf returns a negative number when the text does not fit; a length of 0 then gives an
    // empty View().
    text.length = n > 0 ? n : 0;
    return text;
}

ClockText ReadClockText(const AreaCfg& area, bool dateLine) {
    const SYSTEMTIME now = LocalNow();
    if (!dateLine) return FormatClockTime(now, area.clock24, area.clockSeconds);
    ClockText text;
    text.length = FormatLongDate(now, text.chars, ClockText::kCapacity);
    return text;
}

std::wstring FormatClockText(const AreaCfg& area, bool dateLine) {
    return std::wstring(ReadClockText(area, dateLine).View());
}

}  // namespace korv
