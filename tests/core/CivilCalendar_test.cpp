/*
 * Checks calendar arithmetic on day numbers counted from 1 January 1970, and the German and
 * English texts for durations and events. Tables pair inputs with expected results, and the ISO
 * weeks are also compared with a Python run on the host, which hands its results over in a file.
 * Times are local milliseconds, a day number times kMsPerDay plus the time of day. Many inputs are
 * built with DaysFromCivil, so an error there shows up here too. The text tests switch the global
 * UI language and set it back to German afterwards.
 */
#include "core/CivilCalendar.h"

#include "core/CivilDate.h"
#include "core/Texts.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

using korv::DaysFromCivil;

// Monday is 0 and Sunday 6. Day 0 was a Thursday, so it gives 3, and day -4 was a Sunday, so it
// gives 6. Days before 1970 need a remainder that never goes negative.
TEST(CivilCalendar, Weekdays) {
    const std::pair<int64_t, int> cases[] = {{0, 3},
                                             {-1, 2},
                                             {4, 0},
                                             {-4, 6},
                                             {-7, 3},
                                             {DaysFromCivil(2024, 12, 30), 0},
                                             {DaysFromCivil(1900, 1, 1), 0},
                                             {DaysFromCivil(2100, 12, 31), 4}};
    for (const auto& [day, want] : cases)
        EXPECT_EQ(korv::WeekdayFromDays(day), want) << day;
}

// Years divisible by 100 are leap years only when 400 divides them too: 2000 is one, 1900 and 2100
// are not. The rule also holds for negative years such as -4.
TEST(CivilCalendar, DaysInMonth) {
    struct Case {
        int year, month, days;
    };
    const Case cases[] = {{2000, 2, 29}, {2024, 2, 29}, {1900, 2, 28}, {2023, 2, 28},  {2100, 2, 28},
                          {-4, 2, 29},   {2023, 1, 31}, {2023, 4, 30}, {2023, 12, 31}, {2023, 11, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(korv::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// The quotient is rounded down, whereas the C++ operator cuts towards zero: 7 / -2 gives -4 here
// and not -3. This puts the millisecond before 1970 into day -1 instead of day 0.
TEST(CivilCalendar, FloorDiv) {
    struct Case {
        int64_t a, b, q;
    };
    const Case cases[] = {
        {-1, 86400000, -1}, {86400000, 86400000, 1},  {-7, -2, 3}, {7, -2, -4}, {-86400000, 86400000, -1},
        {0, 5, 0},          {-86400001, 86400000, -2}};
    for (const Case& c : cases)
        EXPECT_EQ(korv::FloorDiv(c.a, c.b), c.q) << c.a << "/" << c.b;
}

// An ISO week belongs to the year of its Thursday. Monday 30 December 2024 has its Thursday on 2
// January 2025, so it is in week 1. Sunday 1 January 2023 belongs to Thursday 29 December 2022, so
// it is in week 52.
TEST(CivilCalendar, IsoWeekExamples) {
    struct Case {
        int y, m, d, week;
    };
    const Case cases[] = {
        {2021, 1, 3, 53},  {2024, 12, 30, 1}, {2020, 12, 31, 53}, {2015, 12, 31, 53}, {2026, 12, 31, 53},
        {2008, 12, 29, 1}, {2010, 1, 3, 53},  {2023, 1, 1, 52},   {2024, 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::IsoWeekNumber(DaysFromCivil(c.y, c.m, c.d)), c.week) << c.y << "-" << c.m << "-" << c.d;
}

// Every day of 1900-2100 against the host's Python datetime, computed now.
TEST(CivilCalendar, IsoWeeksAgreeWithPythonOverTwoCenturies) {
    korvtest::TempDir dir;
    const std::wstring out = dir / L"weeks.txt";
    // Python runs outside Wine and needs the host's form of the path, while this test reads the
    // same file under its Windows path.
    const std::string hostOut = korvtest::HostPathOf(out);
    ASSERT_FALSE(hostOut.empty()) << "not running under Wine";
    ASSERT_TRUE(korvtest::StartHostPython(std::string(KORV_TESTS_DIR) + "/core/iso_weeks.py", {hostOut}));
    ASSERT_TRUE(korvtest::WaitForFile(out, korvtest::kWaitLimitMs));
    std::istringstream lines(korvtest::ReadBytes(out));
    int64_t day = 0;
    int week = 0;
    size_t count = 0;
    while (lines >> day >> week) {
        ASSERT_EQ(korv::IsoWeekNumber(day), week) << day;
        ++count;
    }
    // The loop ends at the first line it cannot parse, so an empty or shortened file would pass
    // without this count. The 201 years have 49 leap days, which makes 73414 lines.
    EXPECT_EQ(count, static_cast<size_t>(DaysFromCivil(2101, 1, 1) - DaysFromCivil(1900, 1, 1)));
}

// The first value is day 18630 plus 1:02:03.004, that is 3600000 + 120000 + 3000 + 4 = 3723004 ms.
// The last millisecond of 1969 is -1.
TEST(CivilCalendar, LocalTimeValueOfAWallClockTime) {
    struct Case {
        WORD y, mo, d, h, mi, s, ms;
        int64_t value;
    };
    const Case cases[] = {
        {2021, 1, 3, 1, 2, 3, 4, 18630LL * 86400000 + 3723004},
        {1969, 12, 31, 23, 59, 59, 999, -1},
        {1970, 1, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The day of the week stays 0 although 31 December 1969 was a Wednesday, so the result has
        // to come from the date and time fields alone.
        SYSTEMTIME t{};
        t.wYear = c.y;
        t.wMonth = c.mo;
        t.wDay = c.d;
        t.wHour = c.h;
        t.wMinute = c.mi;
        t.wSecond = c.s;
        t.wMilliseconds = c.ms;
        EXPECT_EQ(korv::LocalMsFromSystemTime(t), c.value) << c.y << "-" << c.mo << "-" << c.d;
    }
}

// Runs each text test once per language. The language is global state, so TearDown sets German
// again for the tests that follow.
class CivilTexts : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override { korv::SetUiLanguage(GetParam()); }
    void TearDown() override { korv::SetUiLanguage(L"de"); }
    bool En() const { return korv::IsEnglish(); }
};

// Part minutes are rounded up and the least result is one minute, even for zero or negative
// durations. Thus 7200001 ms is 121 minutes, "2 h 1 min", while exact hours leave out the minutes.
TEST_P(CivilTexts, DurationMinutes) {
    struct Case {
        int64_t ms;
        const wchar_t* de;
        const wchar_t* en;
    };
    const Case cases[] = {
        {1, L"1 Min.", L"1 min"},        {60000, L"1 Min.", L"1 min"},
        {60001, L"2 Min.", L"2 min"},    {0, L"1 Min.", L"1 min"},
        {-5000000, L"1 Min.", L"1 min"}, {3540000, L"59 Min.", L"59 min"},
        {3600000, L"1 Std.", L"1 h"},    {5400000, L"1 Std. 30 Min.", L"1 h 30 min"},
        {7200000, L"2 Std.", L"2 h"},    {7200001, L"2 Std. 1 Min.", L"2 h 1 min"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::FormatDurationMinutes(c.ms), En() ? c.en : c.de) << c.ms;
}

// An event is announced from exactly 12 hours before its start, but not one millisecond earlier.
// While it runs, the remaining time is shown, and at its end the text is already empty. All-day
// events get no text.
TEST_P(CivilTexts, EventStatus) {
    const int64_t now = DaysFromCivil(2024, 6, 1) * korv::kMsPerDay + 9 * 3600000LL;
    const int64_t h12 = 12 * 3600000LL;
    struct Case {
        int64_t start, end;
        bool allDay;
        const wchar_t* de;
        const wchar_t* en;
    };
    const Case cases[] = {
        {now + h12, now + h12 + 1000, false, L"in 12 Std.", L"in 12 h"},
        {now + h12 + 1, now + h12 + 1000, false, L"", L""},
        {now - 1000, now + 30000, false, L"noch 1 Min.", L"1 min left"},
        {now, now + 5400000, false, L"noch 1 Std. 30 Min.", L"1 h 30 min left"},
        {now - 1000, now, false, L"", L""},
        {now - korv::kMsPerDay, now + korv::kMsPerDay, true, L"", L""},
        {now + 60000, now + 120000, true, L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::EventStatusText(c.start, c.end, c.allDay, now), En() ? c.en : c.de) << c.start - now;
}

INSTANTIATE_TEST_SUITE_P(Languages, CivilTexts, ::testing::Values(L"de", L"en"));

// Only events that touch more than one day have a span, with the index counted from 1. The end is
// exclusive: 20:00 to midnight stays a single day and gives false. The event from -h to h covers
// days -1 and 0, which needs division that rounds down.
TEST(CivilCalendar, EventDaySpan) {
    const int64_t D = DaysFromCivil(2024, 6, 1);
    const int64_t h = 3600000;
    const int64_t day = korv::kMsPerDay;
    struct Case {
        int64_t start, end, day;
        bool ok;
        int index, count;
    };
    const Case cases[] = {
        {D * day + 22 * h, (D + 1) * day + 2 * h, D, true, 1, 2},
        {D * day + 22 * h, (D + 1) * day + 2 * h, D + 1, true, 2, 2},
        {D * day + 22 * h, (D + 1) * day + 2 * h, D + 2, false, 0, 0},
        {D * day + 22 * h, (D + 1) * day + 2 * h, D - 1, false, 0, 0},
        {D * day + 20 * h, (D + 1) * day, D, false, 0, 0},
        {D * day, (D + 3) * day, D + 2, true, 3, 3},
        {D * day + h, D * day + h, D, false, 0, 0},
        {D * day + 2 * h, D * day + h, D, false, 0, 0},
        {-h, h, -1, true, 1, 2},
        {-h, h, 0, true, 2, 2},
    };
    for (const Case& c : cases) {
        int index = 0, count = 0;
        EXPECT_EQ(korv::EventDaySpan(c.start, c.end, c.day, index, count), c.ok) << c.start << " " << c.day;
        // The index and count are compared only on success, so the table's zeros for failed cases
        // are not a promise about the outputs.
        if (c.ok) {
            EXPECT_EQ(index, c.index);
            EXPECT_EQ(count, c.count);
        }
    }
}

}  // namespace
