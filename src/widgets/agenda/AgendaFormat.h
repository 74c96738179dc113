// The agenda's texts and colours: dates and times in the user's locale, the
// day labels that fit, readable colour blends and the calendar colours.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <string>

namespace korv {

// 299 R + 587 G + 114 B above 140000.
bool IsLightColor(COLORREF c);
// The first blend of start towards target, in steps of 10 %, whose contrast
// with the background reaches the ratio; the target when none does.
COLORREF PickReadableColor(COLORREF start, COLORREF background, COLORREF target, double ratio);
// The colour of the calendar at that position among the address lines: the
// accent for the first, then six fixed colours in turn, made readable.
COLORREF CalendarColor(int source, COLORREF accent, COLORREF base, COLORREF text);

// The time of day of a local time value, without seconds.
std::wstring FormatAgendaTime(int64_t localMs);
// The day (days since 1970) by a date picture such as "ddd" or "MMMM".
std::wstring FormatAgendaDate(int64_t day, const wchar_t* picture);
// The longest label of the day that fits the width in the DC's font (with
// the long date first when asked); the shortest when none fits.
std::wstring FormatAgendaDayHeader(int64_t day, int width, bool withLongDate, HDC dc);
// The host of a link, for the tooltip.
std::wstring AgendaLinkHost(const std::wstring& link);
bool IsEnglishUserLocale();

}  // namespace korv
