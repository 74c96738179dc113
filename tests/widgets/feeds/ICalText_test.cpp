/*
 * Feeds small tables of calendar text through the parsing steps one at a time and compares the
 * results. The steps build on each other: raw bytes are unfolded into wide lines, a line is cut
 * into name, parameters, zone id and value, and the value is then read as a time, a duration or
 * escaped text. Most tables pair an input with its expected result, and where a step can refuse
 * its input they also hold an ok flag. The loops assert that flag before they look at the outputs,
 * and they print the input so a failing row can be found.
 */
#include "widgets/feeds/ICalText.h"

#include "IcsSupport.h"
#include "TextCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using icstest::Local;
using Lines = std::vector<std::wstring>;

}  // namespace

// One blank or tab after the line break belongs to the fold and goes; what follows it is text. So
// "Long" and two blanks before "line" give "Long line", while "end" and a tab before "less" give
// "endless".
TEST(ICalText, UnfoldJoinsContinuationsAndDropsEmptyLines) {
    struct Case {
        const char* bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"A:1\r\nB:2\r\n", {L"A:1", L"B:2"}},
        {"A:1\nB:2", {L"A:1", L"B:2"}},
        {"SUMMARY:Long\r\n  line\r\n\t end\r\n\tless", {L"SUMMARY:Long line endless"}},
        // An empty line between a line and its continuation is dropped.
        {"SUMMARY:Te\r\n\r\n\r\n st\r\nX:1", {L"SUMMARY:Test", L"X:1"}},
        // Only one CR at the end goes; a continuation with nothing before it
        // stands alone, blank included.
        {" lead\r\nA:1\r\r\n", {L" lead", L"A:1\r"}},
        {"\r\n\n\r\n", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::UnfoldICalLines(c.bytes), c.lines) << c.bytes;
}

// The bytes of a folded line have to be joined before they are decoded. Decoding line by line
// would see C3 and A9 as two broken characters and give U+FFFD for both.
TEST(ICalText, FoldInsideAMultiByteCharacterIsRestored) {
    // "é" (C3 A9), "€" (E2 82 AC) and U+1F600 (F0 9F 98 80) cut by a fold.
    EXPECT_EQ(korv::UnfoldICalLines("SUMMARY:Caf\xC3\r\n \xA9"), Lines{L"SUMMARY:Caf\u00E9"});
    EXPECT_EQ(korv::UnfoldICalLines("X:\xE2\x82\r\n\t\xAC!"), Lines{L"X:\u20AC!"});
    // Two folds inside one character: F0 9F, then 98, then 80. The joining has to go on over
    // several continuations before the text is decoded.
    EXPECT_EQ(korv::UnfoldICalLines("X:\xF0\x9F\r\n \x98\r\n \x80"), Lines{L"X:\U0001F600"});
    // A byte that is no UTF-8 still becomes one U+FFFD, and the next line stays.
    EXPECT_EQ(korv::UnfoldICalLines("X:a\xFF\r\nY:b"), (Lines{L"X:a\uFFFD", L"Y:b"}));
}

// Name and parameters come back in upper case and without quotes, while the value keeps its case.
// A colon or semicolon between quotes does not end the parameters, so a quote that is not closed
// hides the colon after it and the line is refused.
TEST(ICalText, ContentLinesSplitAtTheFirstColonOutsideQuotes) {
    struct Case {
        const wchar_t* line;
        bool ok;
        const wchar_t* name;
        const wchar_t* params;
        const wchar_t* value;
    };
    const Case cases[] = {
        {L"dtStart;tzid=Europe/Berlin:20240101T090000", true, L"DTSTART", L"TZID=EUROPE/BERLIN", L"20240101T090000"},
        {L"LOCATION;ALTREP=\"http://x.example/a:b;c\":Room: 1", true, L"LOCATION", L"ALTREP=HTTP://X.EXAMPLE/A:B;C",
         L"Room: 1"},
        {L"summary:Mixed Case", true, L"SUMMARY", L"", L"Mixed Case"},
        {L"X:", true, L"X", L"", L""},
        {L"NO COLON", false, L"", L"", L""},
        {L"A;P=\"never closed:x", false, L"", L"", L""},
        {L"", false, L"", L"", L""},
    };
    for (const Case& c : cases) {
        korv::ContentLine line;
        ASSERT_EQ(korv::ParseContentLine(c.line, line), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(line.name, c.name) << c.line;
        EXPECT_EQ(line.params, c.params) << c.line;
        EXPECT_EQ(line.value, c.value) << c.line;
    }
}

// The parameters are upper-cased as a whole, which would spoil a zone id for display, so the id is
// also returned on its own as written, without its quotes. The parameter name matches in either
// case but must be the whole name: X-TZID gives no zone.
TEST(ICalText, TheZoneIdKeepsItsLetterCase) {
    struct Case {
        const wchar_t* line;
        const wchar_t* tzid;
    };
    const Case cases[] = {
        {L"DTSTART;TZID=Europe/Berlin:20240101T090000", L"Europe/Berlin"},
        {L"DTSTART;VALUE=DATE-TIME;tzid=\"W. Europe Standard Time\":20240101T090000", L"W. Europe Standard Time"},
        {L"DTSTART;TZID=\"/a;b:c/Zone\";X-P=1:20240101T090000", L"/a;b:c/Zone"},
        {L"DTSTART;X-TZID=Other:20240101T090000", L""},
        {L"DTSTART:20240101T090000", L""},
    };
    for (const Case& c : cases) {
        korv::ContentLine line;
        ASSERT_TRUE(korv::ParseContentLine(c.line, line)) << c.line;
        EXPECT_EQ(line.tzid, c.tzid) << c.line;
    }
}

// The wall value holds the date and time fields exactly as written, with no conversion: 09:00
// stays 09:00 for a floating, a UTC and a New York time alike. Which zone it belongs to is told by
// the kind and the zone id.
TEST(ICalText, TimesKeepTheirZoneAsWritten) {
    struct Case {
        const wchar_t* value;
        const wchar_t* params;
        const wchar_t* tzid;
        korv::ICalTimeKind kind;
        bool allDay;
        int64_t wall;
    };
    using K = korv::ICalTimeKind;
    const Case cases[] = {
        {L"20240315T090000", L"", L"", K::kFloating, false, Local(2024, 3, 15, 9)},
        {L"20240315T090000Z", L"", L"", K::kUtc, false, Local(2024, 3, 15, 9)},
        {L"20240315T090000", L"TZID=AMERICA/NEW_YORK", L"America/New_York", K::kZoned, false, Local(2024, 3, 15, 9)},
        // "Z" wins over a TZID; a date has no zone.
        {L"20240315T090000Z", L"TZID=X", L"X", K::kUtc, false, Local(2024, 3, 15, 9)},
        {L"20240315", L"TZID=X", L"X", K::kFloating, true, Local(2024, 3, 15)},
    };
    for (const Case& c : cases) {
        korv::ICalTime t;
        ASSERT_TRUE(korv::ParseICalTime(c.value, c.params, c.tzid, t)) << c.value;
        EXPECT_EQ(t.kind, c.kind) << c.value;
        EXPECT_EQ(t.allDay, c.allDay) << c.value;
        EXPECT_EQ(t.wall, c.wall) << c.value;
        // The zone id is filled in for zoned times alone. The row with "Z" and the date row are
        // both given "X" and must come back with an empty id.
        EXPECT_EQ(t.tzid, c.kind == K::kZoned ? std::wstring(c.tzid) : L"") << c.value;
    }
    korv::ICalTime t;
    // Seconds are required: four digits after the "T" are refused, not read as 09:00.
    EXPECT_FALSE(korv::ParseICalTime(L"20240315T0900", L"", L"X", t));
}

// This call gives one number in local time. The days and hours may run over: February 2024 has 29
// days, so its day 31 is 2 March, and hour 25 of 15 March is 01:00 on the 16th. A month of 13 or a
// day of 32 is refused. Blanks may follow a time but not precede it, and a TZID does not shift the
// result.
TEST(ICalText, DatesAndDateTimes) {
    struct Case {
        const wchar_t* value;
        const wchar_t* params;
        bool ok;
        int64_t ms;
        bool allDay;
    };
    const Case cases[] = {
        {L"20240315", L"", true, Local(2024, 3, 15), true},
        {L"20240315T101530", L"", true, Local(2024, 3, 15, 10, 15, 30), false},
        {L"20240315T101530  \t", L"", true, Local(2024, 3, 15, 10, 15, 30), false},
        {L"20240315T090000", L"TZID=AMERICA/NEW_YORK", true, Local(2024, 3, 15, 9), false},
        {L"20240315", L"VALUE=DATE", true, Local(2024, 3, 15), true},
        {L"202403150", L"VALUE=DATE", true, Local(2024, 3, 15), true},
        // Not checked against the month's length or the day's hours.
        {L"20240231", L"", true, Local(2024, 3, 2), true},
        {L"20240315T250000", L"", true, Local(2024, 3, 16, 1), false},
        {L"20240315T1015", L"", false, 0, false},
        {L" 20240315T101500", L"", false, 0, false},
        {L"2024031", L"", false, 0, false},
        {L"20241315", L"", false, 0, false},
        {L"20240032", L"", false, 0, false},
        {L"2024-3-15", L"", false, 0, false},
        {L"20240315X101500", L"", false, 0, false},
        {L"20240315T10a500", L"", false, 0, false},
    };
    for (const Case& c : cases) {
        // Both outputs start with values the row does not expect, allDay with the opposite of the
        // right one, so a call that returns true without setting them fails here.
        int64_t ms = -1;
        bool allDay = !c.allDay;
        ASSERT_EQ(korv::ParseICalDateTime(c.value, c.params, ms, allDay, icstest::InUtc()), c.ok) << c.value;
        if (!c.ok) continue;
        EXPECT_EQ(ms, c.ms) << c.value;
        EXPECT_EQ(allDay, c.allDay) << c.value;
    }
}

// The rows sit on both sides of each change. At 00:59 UTC on 31 March one hour is added, giving
// 01:59; a minute later two hours are, giving 03:00. In October the local clock falls from 02:59
// back to 02:00.
TEST(ICalText, UtcTimesGoThroughTheZoneOnBothSidesOfSummerTime) {
    const korv::UtcToLocal cet = icstest::InZone(korvtest::CentralEurope());
    struct Case {
        const wchar_t* value;
        int64_t local;
    };
    // 2024: summer time from 31 March 01:00 UTC to 27 October 01:00 UTC.
    const Case cases[] = {
        {L"20240115T120000Z", Local(2024, 1, 15, 13)},
        {L"20240715T120000Z", Local(2024, 7, 15, 14)},
        {L"20240331T005900Z", Local(2024, 3, 31, 1, 59)},
        {L"20240331T010000Z", Local(2024, 3, 31, 3)},
        {L"20241027T005900Z", Local(2024, 10, 27, 2, 59)},
        {L"20241027T010000Z", Local(2024, 10, 27, 2)},
        {L"20241231T233000Z", Local(2025, 1, 1, 0, 30)},
        // Day 31 of February runs on into March, and converts there.
        {L"20240231T120000Z", Local(2024, 3, 2, 13)},
        // A time the conversion refuses keeps its fields.
        {L"15000101T120000Z", Local(1500, 1, 1, 12)},
    };
    for (const Case& c : cases) {
        int64_t ms = 0;
        bool allDay = true;
        ASSERT_TRUE(korv::ParseICalDateTime(c.value, L"", ms, allDay, cet)) << c.value;
        EXPECT_EQ(ms, c.local) << c.value;
        EXPECT_FALSE(allDay);
    }
    // Without "Z" the zone is never asked.
    int64_t ms = 0;
    bool allDay = false;
    // The same digits with a "Z" gave 14:00 above. Without it the time is already local and stays
    // at 12:00, even though a zone is passed in.
    ASSERT_TRUE(korv::ParseICalDateTime(L"20240715T120000", L"", ms, allDay, cet));
    EXPECT_EQ(ms, Local(2024, 7, 15, 12));
}

TEST(ICalText, Durations) {
    struct Case {
        const wchar_t* value;
        bool ok;
        int64_t ms;
    };
    // "M" means minutes and so needs the "T" before it: P1M is refused. Days are accepted on
    // either side of the "T", and a unit without digits adds nothing, as in PT1HM. Digits without
    // a unit, as in PT5 or P1T2H, a lower-case letter, a missing part or a number too large for
    // the result make the call fail.
    const Case cases[] = {
        {L"PT1H30M", true, 5400000},
        {L"-PT15M", true, -900000},
        {L"+P1W", true, 604800000},
        {L"P1D", true, 86400000},
        {L"P1DT2H3M4S", true, 86400000 + 7384000},
        {L"PT1D", true, 86400000},
        {L"P2W1D", true, 2 * 604800000LL + 86400000},
        {L"PT1HM", true, 3600000},
        {L"P1M", false, 0},
        {L"PT", false, 0},
        {L"P", false, 0},
        {L"", false, 0},
        {L"1H", false, 0},
        {L"pt1h", false, 0},
        {L"PT1h", false, 0},
        {L"PT5", false, 0},
        {L"P1T2H", false, 0},
        {L"PT1H ", false, 0},
        {L"P99999999999999999999D", false, 0},
    };
    for (const Case& c : cases) {
        int64_t ms = 0;
        ASSERT_EQ(korv::ParseIsoDuration(c.value, ms), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(ms, c.ms) << c.value;
        }
    }
}

// A line break becomes one blank, whether it is written as an escape or stands raw in the text. A
// backslash before some other character is dropped and the character kept; at the very end there
// is nothing to escape, so the backslash stays.
TEST(ICalText, EscapesAndLineBreaks) {
    const feedtest::TextCase cases[] = {
        {L"a\\, b\\; c\\\\d", L"a, b; c\\d"},
        {L"one\\ntwo\\Nthree", L"one two three"},
        {L"raw\nbreak", L"raw break"},
        {L"\\x", L"x"},
        {L"end\\", L"end\\"},
        {L"", L""},
    };
    feedtest::ExpectEachMapsTo(korv::UnescapeICalText, cases);
}

TEST(ICalText, SplitKeepsEmptyFields) {
    using Fields = std::vector<std::wstring>;
    // The number of fields is the number of separators plus one. Empty text therefore gives one
    // empty field, not an empty list, and a trailing comma adds an empty field at the end.
    EXPECT_EQ(korv::SplitAtChar(L"a,b", L','), (Fields{L"a", L"b"}));
    EXPECT_EQ(korv::SplitAtChar(L"", L','), (Fields{L""}));
    EXPECT_EQ(korv::SplitAtChar(L"a,,b,", L','), (Fields{L"a", L"", L"b", L""}));
    // Upper-casing reaches beyond ASCII, here from U+00E4 to U+00C4.
    EXPECT_EQ(korv::ICalUpper(L"vEvent \u00e4"), L"VEVENT \u00c4");
}
