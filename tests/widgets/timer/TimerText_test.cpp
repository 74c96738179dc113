// The stopwatch and countdown texts and the countdown's target time in a
// zone the test sets.
#include "widgets/timer/TimerText.h"

#include "core/LocalZone.h"
#include "support/TimeZones.h"

#include <gtest/gtest.h>

namespace {

// Partial units are cut off, not rounded: 59999 ms reads 00:59, or 00:59.99 with hundredths. Hours
// appear once there is one or when forceHours asks for them, a day part drops the hundredths even
// when they are wanted, and a negative duration reads as zero.
TEST(FormatDuration, Table) {
    struct Case {
        int64_t ms;
        bool hundredths, forceHours;
        const wchar_t* text;
    };
    const Case cases[] = {
        {3600000, false, false, L"1:00:00"},
        {59999, false, false, L"00:59"},
        {59999, true, false, L"00:59.99"},
        {86400000 + 3600000 + 60000 + 1000, false, false, L"1 d 01:01:01"},
        {86400000 + 3600000 + 60000 + 1000, true, false, L"1 d 01:01:01"},
        {300000, false, true, L"0:05:00"},
        {0, true, false, L"00:00.00"},
        {-5000, false, true, L"0:00:00"},
        {36000000 + 59000, true, false, L"10:00:59.00"},
        {3 * 86400000LL, false, true, L"3 d 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::FormatDuration(c.ms, c.hundredths, c.forceHours), c.text) << c.ms;
}

TEST(ParseCountdownTarget, LocalTimeInTheZoneInForce) {
    // Sets the zone for this scope, so the expected values do not depend on the zone of the
    // machine.
    korv::LocalZoneSeam zone(korvtest::CentralEurope());
    // 2024-05-14 13:07 UTC in summer time (UTC+2), 2024-01-10 07:30 UTC in winter (UTC+1).
    const int64_t summer =
        (static_cast<int64_t>(korvtest::UtcFileTime(2024, 5, 14, 13, 7, 0)) - 116444736000000000LL) / 10000;
    // A FILETIME counts 100 ns units from 1601: taking off the 1970 offset and dividing by 10000
    // leaves Unix milliseconds.
    const int64_t winter =
        (static_cast<int64_t>(korvtest::UtcFileTime(2024, 1, 10, 7, 30, 0)) - 116444736000000000LL) / 10000;
    struct Case {
        const wchar_t* text;
        int64_t ms;
    };
    // Month, day and minute may have one digit. Empty text, a missing time, a date that does not
    // exist, hour 25 and a five-digit year all give -1.
    const Case cases[] = {
        {L"2024-05-14 15:07", summer}, {L"2024-5-14 15:7", summer},
        {L"2024-01-10 08:30", winter}, {L"", -1},
        {L"2024-05-14", -1},           {L"tomorrow 10:00", -1},
        {L"2024-13-01 10:00", -1},     {L"2024-02-30 10:00", -1},
        {L"2024-05-14 25:00", -1},     {L"70000-01-01 00:00", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::ParseCountdownTarget(c.text), c.ms) << c.text;
}

}  // namespace
