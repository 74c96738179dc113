/*
 * Turns local times and day numbers into the agenda's texts and picks colours that stay readable
 * on its background. A day number becomes the SYSTEMTIME of its midnight before it is formatted.
 * Colours are moved stepwise towards a target until their contrast suffices, and the calendar
 * colours go through the same search.
 */
#include "widgets/agenda/AgendaFormat.h"

#include "core/CivilCalendar.h"
#include "core/LocalZone.h"
#include "core/Looks.h"
#include "core/PaintHelpers.h"
#include "widgets/WidgetFormat.h"
#include "widgets/feeds/CalendarFetch.h"

#include <vector>

namespace korv {

namespace {

// A COLORREF holds red in its lowest byte; here red goes to the highest, so RGB(1, 2, 3) becomes
// 0x010203.
uint32_t Rrggbb(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

SYSTEMTIME DayTime(int64_t day) { return SystemTimeFromLocalMs(day * kMsPerDay); }

int TextWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

}  // namespace

// The weights add up to 1000, so a grey of 140 gives exactly 140000 and is not yet light, while
// 141 is.
bool IsLightColor(COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c) > 140000; }

COLORREF PickReadableColor(COLORREF start, COLORREF background, COLORREF target, double ratio) {
    for (int p = 0; p <= 100; p += 10) {
        const COLORREF blend = BlendColor(start, target, p);
        if (ContrastRatio(Rrggbb(blend), Rrggbb(background)) >= ratio) return blend;
    }
    return target;
}

COLORREF CalendarColor(int source, COLORREF accent, COLORREF base, COLORREF text) {
    static constexpr COLORREF kColors[6] = {RGB(76, 175, 125),  RGB(232, 162, 59), RGB(217, 96, 122),
                                            RGB(142, 124, 240), RGB(63, 181, 196), RGB(224, 122, 79)};
    // Sources 1 to 6 take the six colours in order and 7 starts over, as (7 - 1) % 6 is 0.
    const COLORREF start = source <= 0 ? accent : kColors[(source - 1) % 6];
    return PickReadableColor(start, base, text, 2.2);
}

std::wstring FormatAgendaTime(int64_t localMs) { return FormatShortTime(SystemTimeFromLocalMs(localMs)); }

std::wstring FormatAgendaDate(int64_t day, const wchar_t* picture) { return FormatDatePicture(DayTime(day), picture); }

bool IsEnglishUserLocale() { return UserLocaleIsEnglish(); }

// Widths are measured in the font selected into the DC, so the caller must select the one it will
// draw with.
std::wstring FormatAgendaDayHeader(int64_t day, int width, bool withLongDate, HDC dc) {
    std::vector<std::wstring> candidates;
    if (withLongDate) {
        wchar_t longDate[128];
        if (FormatLongDate(DayTime(day), longDate, 128) > 0) candidates.emplace_back(longDate);
    }
    const bool english = IsEnglishUserLocale();
    for (const wchar_t* picture : english ? std::vector<const wchar_t*>{L"dddd, MMMM d", L"ddd, MMM d", L"ddd M/d"}
                                          : std::vector<const wchar_t*>{L"dddd, d. MMMM", L"ddd, d. MMM", L"ddd d.M."})
        candidates.push_back(FormatAgendaDate(day, picture));
    for (const std::wstring& c : candidates)
        if (TextWidth(dc, c) <= width) return c;
    // Three pictures are added whatever the long date does, so there is a last candidate; it may
    // be wider than asked.
    return candidates.back();
}

std::wstring AgendaLinkHost(const std::wstring& link) { return WebAddressHost(link); }

}  // namespace korv
