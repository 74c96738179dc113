// The clock's texts on an injected time in a fixed zone: the 12- and 24-hour
// forms as a table, the same in a German and an English user locale and UI
// language, and the long date in each locale.
#include "widgets/clock/ClockText.h"

#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "support/TimeZones.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The date is fixed for every case, so only the clock fields vary and one long date per locale
// covers the whole table. The value initialisation leaves wMilliseconds at zero.
SYSTEMTIME At(WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 5;
    t.wDay = 14;  // a Tuesday
    t.wDayOfWeek = 2;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

// Gives the count of 100 ns units that the clock seams below return as the current time. The
// fields are read as UTC, so the zone in force decides what local time comes out.
uint64_t FileTimeOf(const SYSTEMTIME& utc) {
    FILETIME ft{};
    SystemTimeToFileTime(&utc, &ft);
    return korv::FileTimeToInt64(ft);
}

korv::AreaCfg Clock(bool hours24, bool seconds) {
    korv::AreaCfg area;
    area.kind = L"clock";
    area.clock24 = hours24;
    area.clockSeconds = seconds;
    return area;
}

// The same row serves two tests: at is passed straight to FormatClockTime, and it is also fed in
// as UTC under a zone with offset 0, where local time is equal to it.
struct TimeCase {
    SYSTEMTIME at;
    bool hours24;
    bool seconds;
    const wchar_t* text;
};

// The hours where the forms part: hour 0 reads 12 AM and hour 12 reads 12 PM, while the 24-hour
// form keeps 00. Only the 24-hour form pads the hour, so 7:03 gives "07:03" there and "7:03 AM" in
// the other.
const TimeCase kTimeCases[] = {
    {At(0, 5, 0), false, false, L"12:05 AM"},      {At(12, 5, 0), false, false, L"12:05 PM"},
    {At(13, 7, 9), false, true, L"1:07:09 PM"},    {At(7, 3, 0), true, false, L"07:03"},
    {At(7, 3, 0), false, false, L"7:03 AM"},       {At(7, 3, 9), true, true, L"07:03:09"},
    {At(0, 5, 0), true, false, L"00:05"},          {At(0, 0, 0), true, true, L"00:00:00"},
    {At(11, 59, 59), false, true, L"11:59:59 AM"}, {At(23, 59, 59), false, true, L"11:59:59 PM"},
    {At(13, 7, 9), true, true, L"13:07:09"},
};

TEST(FormatClockTime, TwelveAndTwentyFourHourFormsWithAndWithoutSeconds) {
    for (const TimeCase& c : kTimeCases)
        EXPECT_EQ(korv::FormatClockTime(c.at, c.hours24, c.seconds).View(), c.text) << korv::WideToUtf8(c.text);
}

// Sets the UI language for one block and puts the previous one back. The old language must be read
// in the initialiser list, before the body changes it. One bool is enough because only English and
// German are told apart.
class UiLanguageScope {
public:
    explicit UiLanguageScope(const wchar_t* code) : m_english(korv::IsEnglish()) { korv::SetUiLanguage(code); }
    ~UiLanguageScope() { korv::SetUiLanguage(m_english ? L"en" : L"de"); }

private:
    bool m_english;
};

TEST(FormatClockText, TheInjectedTimeInEachLocaleAndLanguage) {
    struct Locale {
        const wchar_t* name;
        const wchar_t* language;
        const wchar_t* longDate;
    };
    const Locale locales[] = {
        {L"de-DE", L"de", L"Dienstag, 14. Mai 2024"},
        {L"en-US", L"en", L"Tuesday, May 14, 2024"},
        // The time's form is the area's, never the locale's or the UI language's.
        {L"de-DE", L"en", L"Dienstag, 14. Mai 2024"},
        {L"en-US", L"de", L"Tuesday, May 14, 2024"},
    };
    korv::LocalZoneSeam zone(korvtest::FixedZone(0));
    for (const Locale& locale : locales) {
        korv::DateFormatSeam format(locale.name);
        UiLanguageScope language(locale.language);
        for (const TimeCase& c : kTimeCases) {
            // The lambda holds c by reference, which is fine because the seam ends with the same
            // loop pass.
            fw::ClockSeam clock(nullptr, [&c] { return FileTimeOf(c.at); });
            const korv::AreaCfg area = Clock(c.hours24, c.seconds);
            EXPECT_EQ(korv::FormatClockText(area, false), c.text) << korv::WideToUtf8(locale.name);
            EXPECT_EQ(korv::FormatClockText(area, true), locale.longDate) << korv::WideToUtf8(locale.name);
        }
    }
}

// 22:30 UTC plus two hours is 00:30 on the next day, so the date has to move from Tuesday the 14th
// to Wednesday the 15th along with the time.
TEST(FormatClockText, TheLocalTimeOfTheZoneInForce) {
    fw::ClockSeam clock(nullptr, [] { return FileTimeOf(At(22, 30, 0)); });
    korv::DateFormatSeam format(L"en-US");
    korv::LocalZoneSeam zone(korvtest::CentralEurope());  // summer time: UTC+2
    EXPECT_EQ(korv::FormatClockText(Clock(true, false), false), L"00:30");
    EXPECT_EQ(korv::FormatClockText(Clock(true, false), true), L"Wednesday, May 15, 2024") << "the local day";
}

// Only the date depends on the locale: with an unknown name it comes back empty, while the time
// still reads 09:00.
TEST(FormatClockText, ADateTheLocaleCannotFormatIsEmpty) {
    fw::ClockSeam clock(nullptr, [] { return FileTimeOf(At(9, 0, 0)); });
    korv::LocalZoneSeam zone(korvtest::FixedZone(0));
    korv::DateFormatSeam format(L"no-such-locale-name");
    EXPECT_EQ(korv::FormatClockText(Clock(true, false), true), L"");
    EXPECT_EQ(korv::FormatClockText(Clock(true, false), false), L"09:00");
}

}  // namespace
