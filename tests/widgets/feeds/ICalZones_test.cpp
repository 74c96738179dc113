// Zones of calendar times: the offsets of a zone over the years, the system's
// Windows zones and IANA names, a calendar's own VTIMEZONE, and the order in
// which a TZID is looked for.
#include "widgets/feeds/ICalZones.h"

#include "IcsSupport.h"
#include "widgets/feeds/SystemZones.h"
#include "widgets/feeds/ZoneOffsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using icstest::Local;
using icstest::Stamp;

constexpr int64_t kHour = 3600000;

std::vector<std::string> Changes(const korv::ZoneOffsets& zone) {
    std::vector<std::string> out;
    for (const korv::ZoneTransition& t : zone.Transitions())
        out.push_back(Stamp(t.utc) + " " + std::to_string(t.offset / 60000));
    return out;
}

korv::ContentLine Line(const std::wstring& text) {
    korv::ContentLine line;
    EXPECT_TRUE(korv::ParseContentLine(text, line)) << std::string(text.begin(), text.end());
    return line;
}

// A calendar zone read from VTIMEZONE lines.
korv::CalendarZone Zone(const std::vector<std::wstring>& lines) {
    korv::CalendarZoneReader reader;
    for (const std::wstring& l : lines)
        EXPECT_TRUE(reader.Take(Line(l)));
    EXPECT_FALSE(reader.InZone());
    EXPECT_EQ(reader.Zones().size(), 1u);
    return reader.Zones().empty() ? korv::CalendarZone{} : reader.Zones()[0];
}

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

}  // namespace

TEST(ZoneOffsets, SkippedAndRepeatedWallClockTimes) {
    // Central Europe in 2024: forward at 01:00 UTC on 31 March, back at 01:00 UTC on 27 October.
    const korv::ZoneOffsets zone(kHour, {{Local(2024, 10, 27, 1), kHour}, {Local(2024, 3, 31, 1), 2 * kHour}});
    struct Case {
        int64_t wall;
        int64_t utc;
    };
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
    EXPECT_EQ(Stamp(zone.UtcToWall(Local(2024, 3, 31, 0, 59))), "20240331T015900");
    EXPECT_EQ(Stamp(zone.UtcToWall(Local(2024, 3, 31, 1))), "20240331T030000");
    EXPECT_EQ(Stamp(zone.UtcToWall(Local(2024, 10, 27, 0, 59))), "20241027T025900");
    EXPECT_EQ(Stamp(zone.UtcToWall(Local(2024, 10, 27, 1))), "20241027T020000");
}

TEST(ZoneOffsets, WindowsRulesOfAYear) {
    // Summer from the first Sunday of October to the first Sunday of April.
    const TIME_ZONE_INFORMATION south = korvtest::SummerTimeZone(-600, 10, 1, 2, 4, 1, 3);
    TIME_ZONE_INFORMATION fixed = korvtest::CentralEurope();  // dates given for one year only
    fixed.DaylightDate.wYear = 2024;
    fixed.DaylightDate.wDay = 17;
    fixed.StandardDate.wYear = 2024;
    fixed.StandardDate.wDay = 20;
    struct Case {
        const char* name;
        TIME_ZONE_INFORMATION rule;
        int year;
        std::vector<std::string> changes;
        int64_t atYearStart;
    };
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
    const Case cases[] = {
        {L"+0100", true, 60}, {L"-0500", true, -300}, {L"+0530", true, 330}, {L"-000001", true, 0},
        {L"+0000 ", true, 0}, {L"0100", false, 0},    {L"+100", false, 0},   {L"+01:00", false, 0},
        {L"+0160", false, 0}, {L"", false, 0},
    };
    for (const Case& c : cases) {
        int64_t ms = 12345;
        ASSERT_EQ(korv::ParseUtcOffset(c.text, ms), c.ok) << std::string(c.text, c.text + wcslen(c.text));
        if (c.ok) {
            EXPECT_EQ(ms / 60000, c.minutes);
        }
    }
    int64_t ms = 0;
    ASSERT_TRUE(korv::ParseUtcOffset(L"-013045", ms));
    EXPECT_EQ(ms, -(kHour + 30 * 60000 + 45000));
}

TEST(ICalZones, ACalendarZoneExpandsItsRulesOverTheYears) {
    korv::ExpansionBudget budget;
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
    ASSERT_EQ(listed.observances.size(), 2u);
    const korv::ZoneOffsets custom = korv::CalendarZoneOffsets(listed, 2024, 2026, budget);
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
    EXPECT_EQ(Changes(ended),
              (std::vector<std::string>{"20220313T070000 -240", "20230312T070000 -240", "20231105T060000 -300"}));
}

TEST(ICalZones, WindowsZonesComeFromTheSystemAndIanaNamesMapToThem) {
    // Wine's registry holds the Time Zones key with its yearly rules.
    TIME_ZONE_INFORMATION rule{};
    ASSERT_TRUE(korv::SystemZoneRule(L"W. Europe Standard Time", 2024, rule));
    EXPECT_EQ(rule.Bias, -60);
    korv::ZoneOffsets zone;
    ASSERT_TRUE(korv::SystemZoneOffsets(L"Eastern Standard Time", 2024, 2024, zone));
    EXPECT_EQ(Changes(zone), (std::vector<std::string>{"20240310T070000 -240", "20241103T060000 -300"}));
    // Only a plain zone name reaches the registry.
    for (const wchar_t* name : {L"", L"W. Europe Standard Time\\Dynamic DST", L"..\\..\\Run", L"No Such Zone"})
        EXPECT_FALSE(korv::SystemZoneRule(name, 2024, rule)) << std::wstring(name).size();
    EXPECT_FALSE(korv::SystemZoneRule(std::wstring(200, L'x'), 2024, rule));

    EXPECT_EQ(korv::BuiltInWindowsZoneOfIana(L"europe/BERLIN"), L"W. Europe Standard Time");
    EXPECT_EQ(korv::BuiltInWindowsZoneOfIana(L"America/New_York"), L"Eastern Standard Time");
    EXPECT_EQ(korv::BuiltInWindowsZoneOfIana(L"Europe/Berlin2"), L"");
    EXPECT_EQ(korv::BuiltInWindowsZoneOfIana(L"Europe/Berli"), L"");
    // Without the system's ICU (Wine has none) the table answers.
    EXPECT_EQ(korv::WindowsZoneOfIana(L"Asia/Tokyo"), L"Tokyo Standard Time");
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
    korv::IanaZoneSeam iana(
        [](const std::wstring& name) { return name == L"Asia/Plus5" ? L"Plus Five Standard Time" : L""; });
    std::vector<std::wstring> lines = kBerlin;
    // The calendar's own zone of a system zone's name wins.
    lines[1] = L"TZID:Plus Five Standard Time";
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
    korv::ZoneResolver zones(std::move(reader.Zones()), 2024, 2024, budget);
    const int64_t noon = Local(2024, 7, 1, 12);
    struct Case {
        const wchar_t* tzid;
        int64_t utc;  // of noon on that wall clock; 0: not found
    };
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
    EXPECT_EQ(zones.Unknown(), (std::vector<std::wstring>{L"Atlantis/Capital"}));

    korv::ICalTime t;
    t.kind = korv::ICalTimeKind::kUtc;
    EXPECT_EQ(zones.ZoneOf(t), &korv::ZoneResolver::Utc());
    t.kind = korv::ICalTimeKind::kFloating;
    EXPECT_EQ(zones.ZoneOf(t), nullptr);
    t.kind = korv::ICalTimeKind::kZoned;
    t.tzid = L"Asia/Plus5";
    EXPECT_EQ(zones.ZoneOf(t), zones.Find(L"Asia/Plus5"));
    t.allDay = true;
    EXPECT_EQ(zones.ZoneOf(t), nullptr);  // dates are floating
}
