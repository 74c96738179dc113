// Zones of calendar times: the offsets of a zone over the years, the system's
// Windows zones and IANA names, a calendar's own VTIMEZONE, and the order in
// which a TZID is looked for.
#include "widgets/feeds/ICalZones.h"

#include "IcsSupport.h"
#include "widgets/feeds/IanaZoneTable.h"
#include "widgets/feeds/SystemZones.h"
#include "widgets/feeds/ZoneOffsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using icstest::Local;
using icstest::Stamp;

// Times and offsets in these tests are in milliseconds; dividing by 60000 gives the minutes used
// in the expected texts.
constexpr int64_t kHour = 3600000;

// Writes a change as its UTC moment and the offset in minutes that holds from then on, such as
// "20240331T010000 120". Comparing such texts makes a failure readable, where raw millisecond
// counts would not be.
std::vector<std::string> Changes(const korv::ZoneOffsets& zone) {
    std::vector<std::string> out;
    for (const korv::ZoneTransition& t : zone.Transitions())
        out.push_back(Stamp(t.utc) + " " + std::to_string(t.offset / 60000));
    return out;
}

// Uses EXPECT rather than ASSERT because GoogleTest's ASSERT macros can stand only in functions
// that return void. A line that does not parse marks the test as failed, and the caller still gets
// a ContentLine to go on with.
korv::ContentLine Line(const std::wstring& text) {
    korv::ContentLine line;
    EXPECT_TRUE(korv::ParseContentLine(text, line)) << std::string(text.begin(), text.end());
    return line;
}

// A calendar zone read from VTIMEZONE lines.
korv::CalendarZone Zone(const std::vector<std::wstring>& lines) {
    // The reader keeps its place between calls, so the lines have to come in their order. Each of
    // them must be taken as part of the zone, and after END:VTIMEZONE the reader must be outside
    // it again with one finished zone.
    korv::CalendarZoneReader reader;
    for (const std::wstring& l : lines)
        EXPECT_TRUE(reader.Take(Line(l)));
    EXPECT_FALSE(reader.InZone());
    EXPECT_EQ(reader.Zones().size(), 1u);
    // The expectations above do not stop the function, so an empty list is caught here before its
    // first element is read. The zone is returned by value because the reader ends with this
    // function.
    return reader.Zones().empty() ? korv::CalendarZone{} : reader.Zones()[0];
}

// An onset is written in the wall clock that holds before it: 02:00 at +0100 and 03:00 at +0200
// are both 01:00 UTC. The TZID has to stay the second entry, because the lookup test below
// replaces it by index to make a zone with the same rules and another name.
const std::vector<std::wstring> kBerlin = {
    L"BEGIN:VTIMEZONE",
    L"TZID:Europe/Berlin",
    L"X-LIC-LOCATION:Europe/Berlin",
    L"BEGIN:DAYLIGHT",
    L"TZOFFSETFROM:+0100",
    L"TZOFFSETTO:+0200",
    L"TZNAME:CEST",
    L"DTSTART:19700329T020000",
    L"RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU",
    L"END:DAYLIGHT",
    L"BEGIN:STANDARD",
    L"TZOFFSETFROM:+0200",
    L"TZOFFSETTO:+0100",
    L"TZNAME:CET",
    L"DTSTART:19701025T030000",
    L"RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU",
    L"END:STANDARD",
    L"END:VTIMEZONE",
};

// The time zone ids of a Windows registry (its Time Zones key).
// clang-format off
const std::set<std::wstring> kWindowsZoneIds = {
    L"AUS Central Standard Time", L"AUS Eastern Standard Time", L"Afghanistan Standard Time",
    L"Alaskan Standard Time", L"Aleutian Standard Time", L"Altai Standard Time", L"Arab Standard Time",
    L"Arabian Standard Time", L"Arabic Standard Time", L"Argentina Standard Time", L"Astrakhan Standard Time",
    L"Atlantic Standard Time", L"Aus Central W. Standard Time", L"Azerbaijan Standard Time", L"Azores Standard Time",
    L"Bahia Standard Time", L"Bangladesh Standard Time", L"Belarus Standard Time", L"Bougainville Standard Time",
    L"Canada Central Standard Time", L"Cape Verde Standard Time", L"Caucasus Standard Time",
    L"Cen. Australia Standard Time", L"Central America Standard Time", L"Central Asia Standard Time",
    L"Central Brazilian Standard Time", L"Central Europe Standard Time", L"Central European Standard Time",
    L"Central Pacific Standard Time", L"Central Standard Time", L"Central Standard Time (Mexico)",
    L"Chatham Islands Standard Time", L"China Standard Time", L"Cuba Standard Time", L"Dateline Standard Time",
    L"E. Africa Standard Time", L"E. Australia Standard Time", L"E. Europe Standard Time",
    L"E. South America Standard Time", L"Easter Island Standard Time", L"Eastern Standard Time",
    L"Eastern Standard Time (Mexico)", L"Egypt Standard Time", L"Ekaterinburg Standard Time", L"FLE Standard Time",
    L"Fiji Standard Time", L"GMT Standard Time", L"GTB Standard Time", L"Georgian Standard Time",
    L"Greenland Standard Time", L"Greenwich Standard Time", L"Haiti Standard Time", L"Hawaiian Standard Time",
    L"India Standard Time", L"Iran Standard Time", L"Israel Standard Time", L"Jordan Standard Time",
    L"Kaliningrad Standard Time", L"Korea Standard Time", L"Libya Standard Time", L"Line Islands Standard Time",
    L"Lord Howe Standard Time", L"Magadan Standard Time", L"Magallanes Standard Time", L"Marquesas Standard Time",
    L"Mauritius Standard Time", L"Middle East Standard Time", L"Montevideo Standard Time", L"Morocco Standard Time",
    L"Mountain Standard Time", L"Mountain Standard Time (Mexico)", L"Myanmar Standard Time",
    L"N. Central Asia Standard Time", L"Namibia Standard Time", L"Nepal Standard Time", L"New Zealand Standard Time",
    L"Newfoundland Standard Time", L"Norfolk Standard Time", L"North Asia East Standard Time",
    L"North Asia Standard Time", L"North Korea Standard Time", L"Omsk Standard Time", L"Pacific SA Standard Time",
    L"Pacific Standard Time", L"Pacific Standard Time (Mexico)", L"Pakistan Standard Time", L"Paraguay Standard Time",
    L"Qyzylorda Standard Time", L"Romance Standard Time", L"Russia Time Zone 10", L"Russia Time Zone 11",
    L"Russia Time Zone 3", L"Russian Standard Time", L"SA Eastern Standard Time", L"SA Pacific Standard Time",
    L"SA Western Standard Time", L"SE Asia Standard Time", L"Saint Pierre Standard Time", L"Sakhalin Standard Time",
    L"Samoa Standard Time", L"Sao Tome Standard Time", L"Saratov Standard Time", L"Singapore Standard Time",
    L"South Africa Standard Time", L"South Sudan Standard Time", L"Sri Lanka Standard Time", L"Sudan Standard Time",
    L"Syria Standard Time", L"Taipei Standard Time", L"Tasmania Standard Time", L"Tocantins Standard Time",
    L"Tokyo Standard Time", L"Tomsk Standard Time", L"Tonga Standard Time", L"Transbaikal Standard Time",
    L"Turkey Standard Time", L"Turks And Caicos Standard Time", L"US Eastern Standard Time",
    L"US Mountain Standard Time", L"UTC", L"UTC+12", L"UTC+13", L"UTC-02", L"UTC-08", L"UTC-09", L"UTC-11",
    L"Ulaanbaatar Standard Time", L"Venezuela Standard Time", L"Vladivostok Standard Time",
    L"Volgograd Standard Time", L"W. Australia Standard Time", L"W. Central Africa Standard Time",
    L"W. Europe Standard Time", L"W. Mongolia Standard Time", L"West Asia Standard Time", L"West Bank Standard Time",
    L"West Pacific Standard Time", L"Yakutsk Standard Time", L"Yukon Standard Time",
};
// clang-format on

std::wstring Wide(const char* s) { return std::wstring(s, s + std::strlen(s)); }

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, and a plain char may be negative.
std::string Lower(const char* s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// The two changes are passed in with October before March, so the results also depend on the zone
// putting them in order of time.
TEST(ZoneOffsets, SkippedAndRepeatedWallClockTimes) {
    // Central Europe in 2024: forward at 01:00 UTC on 31 March, back at 01:00 UTC on 27 October.
    const korv::ZoneOffsets zone(kHour, {{Local(2024, 10, 27, 1), kHour}, {Local(2024, 3, 31, 1), 2 * kHour}});
    struct Case {
        int64_t wall;
        int64_t utc;
    };
    // In the skipped hour, 02:30 less the earlier offset of one hour is 01:30 UTC, a moment the
    // changed clock shows as 03:30. In the repeated hour 02:30 could be 00:30 or 01:30 UTC; the
    // summer offset of two hours gives the first.
    const Case cases[] = {
        {Local(2024, 1, 15, 12), Local(2024, 1, 15, 11)},
        {Local(2024, 3, 31, 1, 59), Local(2024, 3, 31, 0, 59)},
        // Skipped by the change forward: read with the offset before it.
        {Local(2024, 3, 31, 2, 30), Local(2024, 3, 31, 1, 30)},
        {Local(2024, 3, 31, 3), Local(2024, 3, 31, 1)},
        // Repeated by the change back: the first of the two moments.
        {Local(2024, 10, 27, 2, 30), Local(2024, 10, 27, 0, 30)},
        {Local(2024, 10, 27, 3), Local(2024, 10, 27, 2)},
        {Local(2030, 7, 1), Local(2030, 6, 30, 23)},  // after the last change its offset holds
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stamp(zone.WallToUtc(c.wall)), Stamp(c.utc)) << Stamp(c.wall);
    // From UTC to the wall clock there is no gap or doubt. A new offset applies from the very
    // moment of its change, so the minute before and the minute of the change are checked on both
    // dates.
    EXPECT_EQ(Stamp(zone.UtcToWall(Local(2024, 3, 31, 0, 59))), "20240331T015900");
    EXPECT_EQ(Stamp(zone.UtcToWall(Local(2024, 3, 31, 1))), "20240331T030000");
    EXPECT_EQ(Stamp(zone.UtcToWall(Local(2024, 10, 27, 0, 59))), "20241027T025900");
    EXPECT_EQ(Stamp(zone.UtcToWall(Local(2024, 10, 27, 1))), "20241027T020000");
}

TEST(ZoneOffsets, WindowsRulesOfAYear) {
    // Summer from the first Sunday of October to the first Sunday of April.
    const TIME_ZONE_INFORMATION south = korvtest::SummerTimeZone(-600, 10, 1, 2, 4, 1, 3);
    // In a Windows rule a year of 0 makes wDay a week count, with 5 for the last one in the month.
    // With a year set, wDay is the day of the month and the change happens once, so 17 and 20 here
    // are dates.
    TIME_ZONE_INFORMATION fixed = korvtest::CentralEurope();  // dates given for one year only
    fixed.DaylightDate.wYear = 2024;
    fixed.DaylightDate.wDay = 17;
    fixed.StandardDate.wYear = 2024;
    fixed.StandardDate.wDay = 20;
    // The expected changes are texts of a UTC moment and an offset in minutes, and atYearStart is
    // in minutes too. It is checked apart from the changes because it holds before the first of
    // them.
    struct Case {
        const char* name;
        TIME_ZONE_INFORMATION rule;
        int year;
        std::vector<std::string> changes;
        int64_t atYearStart;
    };
    // Windows gives a change in the local time before it: 02:00 in New York on 10 March at -300
    // minutes is 07:00 UTC, and 02:00 on 3 November at -240 is 06:00. In the southern zone the
    // year begins in summer time, so it starts at 660 and the first change goes back to 600. The
    // dates fixed to 2024 give no change in 2025, and standard time holds.
    const Case cases[] = {
        {"Central Europe", korvtest::CentralEurope(), 2024, {"20240331T010000 120", "20241027T010000 60"}, 60},
        {"New York", korvtest::NewYork(), 2024, {"20240310T070000 -240", "20241103T060000 -300"}, -300},
        {"southern summer", south, 2024, {"20240406T160000 600", "20241005T160000 660"}, 660},
        {"fixed dates", fixed, 2024, {"20240317T010000 120", "20241020T010000 60"}, 60},
        {"fixed dates, another year", fixed, 2025, {}, 60},
        {"no summer time", korvtest::FixedZone(-330), 2024, {}, 330},
    };
    for (const Case& c : cases) {
        std::vector<std::string> changes;
        for (const korv::ZoneTransition& t : korv::RuleTransitionsOfYear(c.rule, c.year))
            changes.push_back(Stamp(t.utc) + " " + std::to_string(t.offset / 60000));
        EXPECT_EQ(changes, c.changes) << c.name;
        EXPECT_EQ(korv::RuleOffsetAtYearStart(c.rule, c.year), c.atYearStart * 60000) << c.name;
    }
}

TEST(ICalZones, UtcOffsets) {
    struct Case {
        const wchar_t* text;
        bool ok;
        int64_t minutes;
    };
    // A sign and two-digit hours and minutes are required, seconds may follow, and a blank at the
    // end is ignored. Minutes stop at 59, so +0160 is refused. The row "-000001" is one second
    // before UTC, which the division into minutes below cuts to 0.
    const Case cases[] = {
        {L"+0100", true, 60},
        {L"-0500", true, -300},
        {L"+0530", true, 330},
        {L"-000001", true, 0},
        {L"+0000 ", true, 0},
        {L"0100", false, 0},
        {L"+100", false, 0},
        {L"+01:00", false, 0},
        {L"+0160", false, 0},
        {L"", false, 0},
        {L"+2359", true, 1439},
        {L"-2300", true, -1380},
        // Hours beyond 23 would move an event by days.
        {L"+2400", false, 0},
        {L"+9959", false, 0},
        {L"-995959", false, 0},
    };
    for (const Case& c : cases) {
        int64_t ms = 12345;
        ASSERT_EQ(korv::ParseUtcOffset(c.text, ms), c.ok) << std::string(c.text, c.text + wcslen(c.text));
        if (c.ok) {
            EXPECT_EQ(ms / 60000, c.minutes);
        }
    }
    // The table compares whole minutes and would miss lost seconds, so this value is checked in
    // full: one hour, 30 minutes and 45 seconds, with the sign applied to the sum, make -5445000.
    int64_t ms = 0;
    ASSERT_TRUE(korv::ParseUtcOffset(L"-013045", ms));
    EXPECT_EQ(ms, -(kHour + 30 * 60000 + 45000));
}

TEST(ICalZones, ACalendarZoneExpandsItsRulesOverTheYears) {
    korv::ExpansionBudget budget;
    // The span takes in both years it names, so two rules give four changes. Earlier changes are
    // not listed but decide the initial offset.
    const korv::ZoneOffsets berlin = korv::CalendarZoneOffsets(Zone(kBerlin), 2024, 2025, budget);
    EXPECT_EQ(Changes(berlin), (std::vector<std::string>{"20240331T010000 120", "20241027T010000 60",
                                                         "20250330T010000 120", "20251026T010000 60"}));
    EXPECT_EQ(berlin.Initial(), kHour);  // the change of October 2023 holds when the span begins

    // Onsets by RDATE, a zone without summer time, and parts that are not
    // the zone's (an unknown component inside an observance) left alone.
    const korv::CalendarZone listed = Zone({
        L"BEGIN:VTIMEZONE",
        L"TZID:Custom",
        L"BEGIN:STANDARD",
        L"DTSTART:20000101T000000",
        L"TZOFFSETFROM:+0300",
        L"TZOFFSETTO:+0300",
        L"BEGIN:X-NOTE",
        L"DTSTART:20240101T000000",
        L"TZOFFSETTO:+0900",
        L"END:X-NOTE",
        L"END:STANDARD",
        L"BEGIN:DAYLIGHT",
        L"DTSTART:20240505T020000",
        L"RDATE:20250504T020000,20260503T020000/PT1H",
        L"TZOFFSETFROM:+0300",
        L"TZOFFSETTO:+0400",
        L"END:DAYLIGHT",
        L"END:VTIMEZONE",
    });
    // The nested X-NOTE must neither count as a third observance nor write into the one around it.
    // If its lines were taken, the standard offset would be +0900 and the initial offset checked
    // below would be nine hours.
    ASSERT_EQ(listed.observances.size(), 2u);
    const korv::ZoneOffsets custom = korv::CalendarZoneOffsets(listed, 2024, 2026, budget);
    // The start and the two RDATE entries are wall times at +0300, so 02:00 on 5 May 2024 is 23:00
    // UTC the evening before. Of the entry with a period, its start counts and the PT1H does not
    // matter. Nothing switches back in between, yet a change to the offset already in force is
    // still listed.
    EXPECT_EQ(Changes(custom),
              (std::vector<std::string>{"20240504T230000 240", "20250503T230000 240", "20260502T230000 240"}));
    EXPECT_EQ(custom.Initial(), 3 * kHour);

    // An observance rule with a UTC UNTIL ends there; the next one takes over.
    const korv::ZoneOffsets ended = korv::CalendarZoneOffsets(
        Zone({L"BEGIN:VTIMEZONE", L"TZID:Ended", L"BEGIN:DAYLIGHT", L"DTSTART:20200308T020000",
              L"RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU;UNTIL=20230312T070000Z", L"TZOFFSETFROM:-0500",
              L"TZOFFSETTO:-0400", L"END:DAYLIGHT", L"BEGIN:STANDARD", L"DTSTART:20231105T020000",
              L"TZOFFSETFROM:-0400", L"TZOFFSETTO:-0500", L"END:STANDARD", L"END:VTIMEZONE"}),
        2022, 2025, budget);
    // UNTIL is a UTC moment and has to be compared with the onset in UTC. The second Sunday of
    // March 2023 is the 12th, and 02:00 at -0500 is 07:00 UTC, exactly the UNTIL, which still
    // counts. From November 2023 the single standard onset holds, so 2024 and 2025 add no changes.
    EXPECT_EQ(Changes(ended),
              (std::vector<std::string>{"20220313T070000 -240", "20230312T070000 -240", "20231105T060000 -300"}));
}

TEST(ICalZones, RulesFromLongAgoAreWalkedFromJustBeforeTheSpan) {
    // Rules since 1970: a year before the span is walked, not the decades between.
    korv::ExpansionBudget budget;
    const korv::ZoneOffsets berlin = korv::CalendarZoneOffsets(Zone(kBerlin), 2024, 2025, budget);
    EXPECT_EQ(Changes(berlin).size(), 4u);
    // Two rules walked from 1970 to 2025 would pass more than a hundred onsets. A bound of 20
    // leaves room for the few around the span and fails if the walk starts at DTSTART again.
    EXPECT_LT(budget.Spent(), 20);

    // A zone that kept its summer time: the last change before the span is
    // the rule's final one, in spring 2016, long before the span.
    const korv::ZoneOffsets kept = korv::CalendarZoneOffsets(
        Zone({L"BEGIN:VTIMEZONE", L"TZID:Kept", L"BEGIN:DAYLIGHT", L"DTSTART:19700329T030000",
              L"RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU;UNTIL=20160327T010000Z", L"TZOFFSETFROM:+0200",
              L"TZOFFSETTO:+0300", L"END:DAYLIGHT", L"BEGIN:STANDARD", L"DTSTART:19701025T040000",
              L"RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU;UNTIL=20151025T010000Z", L"TZOFFSETFROM:+0300",
              L"TZOFFSETTO:+0200", L"END:STANDARD", L"END:VTIMEZONE"}),
        2024, 2025, budget);
    // Both rules end before the span, the autumn one in October 2015 and the spring one in March
    // 2016. Looking back just one year from 2024 would find neither, so the last onset of an ended
    // rule has to be found as well. The later of the two is the spring one, which leaves the zone
    // at three hours.
    EXPECT_TRUE(kept.Transitions().empty());
    EXPECT_EQ(kept.Initial(), 3 * kHour);
}

TEST(ICalZones, WindowsZonesComeFromTheSystemAndIanaNamesMapToThem) {
    // Wine's registry holds the Time Zones key with its yearly rules.
    TIME_ZONE_INFORMATION rule{};
    ASSERT_TRUE(korv::SystemZoneRule(L"W. Europe Standard Time", 2024, rule));
    // The bias is what has to be added to local time to reach UTC, so a zone one hour ahead has
    // -60, the opposite sign of the offsets elsewhere in these tests.
    EXPECT_EQ(rule.Bias, -60);
    korv::ZoneOffsets zone;
    ASSERT_TRUE(korv::SystemZoneOffsets(L"Eastern Standard Time", 2024, 2024, zone));
    EXPECT_EQ(Changes(zone), (std::vector<std::string>{"20240310T070000 -240", "20241103T060000 -300"}));
    // Only a plain zone name reaches the registry.
    for (const wchar_t* name : {L"", L"W. Europe Standard Time\\Dynamic DST", L"..\\..\\Run", L"No Such Zone"})
        EXPECT_FALSE(korv::SystemZoneRule(name, 2024, rule)) << std::wstring(name).size();
    // A very long name must fail like an unknown one, with false.
    EXPECT_FALSE(korv::SystemZoneRule(std::wstring(200, L'x'), 2024, rule));

    // Letter case does not matter, but the whole name has to match: one letter more or one less
    // finds nothing and gives an empty string.
    EXPECT_EQ(korv::BuiltInWindowsZoneOfIana(L"europe/BERLIN"), L"W. Europe Standard Time");
    EXPECT_EQ(korv::BuiltInWindowsZoneOfIana(L"America/New_York"), L"Eastern Standard Time");
    EXPECT_EQ(korv::BuiltInWindowsZoneOfIana(L"Europe/Berlin2"), L"");
    EXPECT_EQ(korv::BuiltInWindowsZoneOfIana(L"Europe/Berli"), L"");
    // Without the system's ICU (Wine has none) the table answers.
    EXPECT_EQ(korv::WindowsZoneOfIana(L"Asia/Tokyo"), L"Tokyo Standard Time");
    // The made-up name shows who answers: with the lookup replaced, its reply of UTC is taken. The
    // object is named so that it lives until the check after it.
    korv::IanaZoneSeam icu([](const std::wstring& iana) { return iana == L"Mars/Olympus" ? L"UTC" : L""; });
    EXPECT_EQ(korv::WindowsZoneOfIana(L"Mars/Olympus"), L"UTC");
}

TEST(ICalZones, ATzidIsLookedForInTheCalendarThenTheSystemThenAsIanaName) {
    // A system with one zone of its own: UTC+5 all year.
    korv::SystemZoneSeam system([](const std::wstring& id, int, TIME_ZONE_INFORMATION& rule) {
        if (id != L"Plus Five Standard Time") return false;
        rule = korvtest::FixedZone(-300);
        return true;
    });
    // This maps an IANA name to the one zone the system above knows, so the last step of the
    // search can succeed without real zone data.
    korv::IanaZoneSeam iana(
        [](const std::wstring& name) { return name == L"Asia/Plus5" ? L"Plus Five Standard Time" : L""; });
    // A copy of the Berlin lines, so that the calendar has a zone with a system zone's name but
    // Berlin's offsets. The result then shows which of the two was used: two hours in July, or
    // five.
    std::vector<std::wstring> lines = kBerlin;
    // The calendar's own zone of a system zone's name wins.
    lines[1] = L"TZID:Plus Five Standard Time";
    // One reader takes three zones in a row; what it kept of a finished zone must not leak into
    // the next.
    korv::CalendarZoneReader reader;
    for (const std::wstring& l : kBerlin)
        reader.Take(Line(l));
    for (const std::wstring& l : lines)
        reader.Take(Line(l));
    // A zone of the calendar that gives no offsets is looked for elsewhere.
    for (const wchar_t* l : {L"BEGIN:VTIMEZONE", L"TZID:Asia/Plus5", L"BEGIN:STANDARD", L"DTSTART:19700101T000000",
                             L"END:STANDARD", L"END:VTIMEZONE"})
        reader.Take(Line(l));
    korv::ExpansionBudget budget;
    // The zones are moved out of the reader, so it must not be asked for them after this.
    korv::ZoneResolver zones(std::move(reader.Zones()), 2024, 2024, budget);
    const int64_t noon = Local(2024, 7, 1, 12);
    struct Case {
        const wchar_t* tzid;
        int64_t utc;  // of noon on that wall clock; 0: not found
    };
    // Noon in July is 10:00 UTC with Berlin's rules and 07:00 with the system's five hours. "Plus
    // Five Standard Time" gives 10:00 because the calendar's zone comes first. "Asia/Plus5" has no
    // usable offsets in the calendar, so it goes by its IANA name to the system zone and gives
    // 07:00, although the calendar also has a zone of that Windows name.
    const Case cases[] = {
        {L"Europe/Berlin", Local(2024, 7, 1, 10)},
        {L"EUROPE/BERLIN", Local(2024, 7, 1, 10)},
        {L"Plus Five Standard Time", Local(2024, 7, 1, 10)},
        {L"Asia/Plus5", Local(2024, 7, 1, 7)},
        {L"Atlantis/Capital", 0},
        {L"atlantis/capital", 0},
    };
    for (const Case& c : cases) {
        const korv::ZoneOffsets* zone = zones.Find(c.tzid);
        ASSERT_EQ(zone != nullptr, c.utc != 0) << std::wstring(c.tzid).size();
        if (zone) {
            EXPECT_EQ(Stamp(zone->WallToUtc(noon)), Stamp(c.utc));
        }
    }
    // Two spellings were looked up and missed, but they differ only in case, so one entry is kept,
    // in the spelling that came first.
    EXPECT_EQ(zones.Unknown(), (std::vector<std::wstring>{L"Atlantis/Capital"}));

    korv::ICalTime t;
    t.kind = korv::ICalTimeKind::kUtc;
    // Compared by address: UTC times share one zone object. A null result below means that the
    // time has no zone of its own and is floating.
    EXPECT_EQ(zones.ZoneOf(t), &korv::ZoneResolver::Utc());
    t.kind = korv::ICalTimeKind::kFloating;
    EXPECT_EQ(zones.ZoneOf(t), nullptr);
    t.kind = korv::ICalTimeKind::kZoned;
    t.tzid = L"Asia/Plus5";
    EXPECT_EQ(zones.ZoneOf(t), zones.Find(L"Asia/Plus5"));
    // The kind is still zoned and the id still set, so this shows that the all-day flag is what
    // decides.
    t.allDay = true;
    EXPECT_EQ(zones.ZoneOf(t), nullptr);  // dates are floating
}

TEST(ICalZones, AZoneWhoseOffsetsAreOutOfRangeGivesNone) {
    // Both parts name hours beyond 23: the zone gives no offsets and is looked
    // for elsewhere (nowhere here), so its times are read as local time.
    korv::SystemZoneSeam system([](const std::wstring&, int, TIME_ZONE_INFORMATION&) { return false; });
    // With both the system and the IANA lookup answering nothing, the result does not depend on
    // the zones of the machine running the test.
    korv::IanaZoneSeam iana([](const std::wstring&) { return std::wstring(); });
    korv::CalendarZoneReader reader;
    for (const wchar_t* l :
         {L"BEGIN:VTIMEZONE", L"TZID:Far", L"BEGIN:STANDARD", L"DTSTART:19700101T000000", L"TZOFFSETFROM:+9959",
          L"TZOFFSETTO:+9959", L"END:STANDARD", L"BEGIN:DAYLIGHT", L"DTSTART:19700329T020000", L"TZOFFSETFROM:+2400",
          L"TZOFFSETTO:+2500", L"END:DAYLIGHT", L"END:VTIMEZONE"})
        reader.Take(Line(l));
    // The reader still keeps the zone under its name. What it lacks is a usable observance, and
    // that is what sends the resolver on to the other sources.
    ASSERT_EQ(reader.Zones().size(), 1u);
    EXPECT_FALSE(korv::HasObservances(reader.Zones()[0]));
    korv::ExpansionBudget budget;
    korv::ZoneResolver zones(std::move(reader.Zones()), 2024, 2024, budget);
    EXPECT_EQ(zones.Find(L"Far"), nullptr);
    // The name is reported as unknown even though the calendar did define a zone with it, because
    // no offsets could be found for it.
    EXPECT_EQ(zones.Unknown(), (std::vector<std::wstring>{L"Far"}));
}

TEST(ICalZones, TheNameTableIsSortedWithoutCaseAndEachNameOnce) {
    const std::span<const korv::IanaZoneName> names = korv::IanaZoneNames();
    // Without a lower bound an empty or cut-off table would pass the loop below unnoticed.
    ASSERT_GT(names.size(), 500u);
    // Strictly less checks two things at once: the order without case, and that no name occurs
    // twice, not even in another letter case. A search that halves the table depends on both.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(Lower(names[i - 1].iana), Lower(names[i].iana)) << names[i].iana;
    // An index past the end of the Windows names gives null instead of reading beyond them.
    EXPECT_EQ(korv::WindowsZoneName(65535), nullptr);
}

TEST(ICalZones, EveryIanaNameOfTheTableFindsAZoneOfTheSystem) {
    // Zone data of a system whose registry holds the Windows zones; each
    // answers with a rule of its own, so a lookup shows which one it reached.
    std::vector<std::wstring> asked;
    // The id is recorded before it is checked, so failed requests show up in the list too. The
    // rule's offset is the id's position in the sorted set, in minutes: "AUS Eastern Standard
    // Time" is at position 1, gets a bias of -1 and so an offset of +1 minute. These offsets are
    // not real, but no two ids share one.
    korv::SystemZoneSeam system([&](const std::wstring& id, int, TIME_ZONE_INFORMATION& rule) {
        asked.push_back(id);
        if (!kWindowsZoneIds.contains(id)) return false;
        rule =
            korvtest::FixedZone(-static_cast<LONG>(std::distance(kWindowsZoneIds.begin(), kWindowsZoneIds.find(id))));
        return true;
    });
    // Works out the same position again, this time as an offset with a positive sign, to compare
    // with what the resolver found.
    const auto minutesOf = [](const std::wstring& id) {
        return static_cast<int64_t>(std::distance(kWindowsZoneIds.begin(), kWindowsZoneIds.find(id)));
    };
    korv::ExpansionBudget budget;
    // No calendar zones are passed, so a name can be found only through the system. One resolver
    // serves the whole loop, which lets its list of unknown names be checked once at the end.
    korv::ZoneResolver zones({}, 2024, 2024, budget);
    size_t count = 0;
    for (const korv::IanaZoneName& name : korv::IanaZoneNames()) {
        const std::wstring iana = Wide(name.iana);
        const std::wstring windows = korv::BuiltInWindowsZoneOfIana(iana);
        ASSERT_TRUE(kWindowsZoneIds.contains(windows)) << name.iana;
        // Cleared for each name so that the list tells about this lookup alone. Its last entry is
        // the one compared, since the IANA name may itself be tried as a system zone before the
        // Windows id is.
        asked.clear();
        const korv::ZoneOffsets* zone = zones.Find(iana);
        ASSERT_NE(zone, nullptr) << name.iana;
        // A rule without summer time has no changes, so the initial offset is the zone's one
        // offset and identifies the Windows zone that was reached.
        EXPECT_EQ(zone->Initial(), minutesOf(windows) * 60000) << name.iana;
        EXPECT_EQ(asked.back(), windows) << name.iana;
        ++count;
    }
    EXPECT_TRUE(zones.Unknown().empty());
    EXPECT_EQ(count, korv::IanaZoneNames().size());
}

TEST(ICalZones, IanaNamesAndTheirAliasesWithoutTheSystemsIcu) {
    struct Case {
        const wchar_t* iana;
        const wchar_t* windows;
    };
    // Old and new spellings of a place have to give the same zone, as with Calcutta and Kolkata or
    // Kiev and Kyiv. The sign in the Etc names is reversed: Etc/GMT+5 is five hours behind UTC,
    // hence SA Pacific. The near misses show that a blank at the end is not trimmed and that a
    // letter outside ASCII matches nothing.
    const Case cases[] = {
        {L"Pacific/Chatham", L"Chatham Islands Standard Time"},
        {L"Asia/Kathmandu", L"Nepal Standard Time"},
        {L"Asia/Katmandu", L"Nepal Standard Time"},
        {L"Australia/Hobart", L"Tasmania Standard Time"},
        {L"Asia/Kolkata", L"India Standard Time"},
        {L"Asia/Calcutta", L"India Standard Time"},
        {L"US/Eastern", L"Eastern Standard Time"},
        {L"america/argentina/buenos_aires", L"Argentina Standard Time"},
        {L"Etc/GMT+5", L"SA Pacific Standard Time"},
        {L"Etc/UTC", L"UTC"},
        {L"Europe/Kiev", L"FLE Standard Time"},
        {L"Europe/Kyiv", L"FLE Standard Time"},
        {L"EUROPE/BERLIN", L"W. Europe Standard Time"},
        // Near misses name nothing.
        {L"Europe/Berli", L""},
        {L"Europe/Berlin2", L""},
        {L"Europe/Berlin ", L""},
        {L"Europe/Z\u00FCrich", L""},
        {L"", L""},
    };
    // The built-in table is asked directly here, so the results are the same on systems with and
    // without ICU.
    for (const Case& c : cases)
        EXPECT_EQ(korv::BuiltInWindowsZoneOfIana(c.iana), c.windows) << std::wstring(c.iana).size();
}
