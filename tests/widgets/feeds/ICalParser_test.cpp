/*
 * Feeds iCalendar texts to korv::ParseICalendar and checks the sorted AgendaEvent occurrences that
 * come back for a time window. Most texts are lists of content lines wrapped by Calendar. Parse
 * runs them with the usual expectations, and tests that need a failure result, a report, a fixed
 * now or a period budget call the parser directly. Rows then turns occurrences into short strings,
 * so that one comparison covers count, order, start and title. Times are milliseconds on the local
 * clock, so the expected values depend on the utcToLocal converter handed in. The tests share no
 * state and can run in any order.
 */
#include "widgets/feeds/ICalParser.h"

#include "IcsSupport.h"
#include "support/TimeZones.h"
#include "widgets/feeds/ICalEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using icstest::Calendar;
using icstest::Local;
using icstest::Stamp;
using korv::AgendaEvent;

// Half-open range [from, to) in milliseconds, by default the whole of 2024. A test whose events
// lie in other years has to pass its own window, or the events are dropped without any error.
struct Window {
    int64_t from = Local(2024, 1, 1);
    int64_t to = Local(2025, 1, 1);
};

// Runs the parser for texts that must succeed and returns the occurrences. With the default zone,
// UTC times keep their digits, so 08:30Z is compared as 08:30.
std::vector<AgendaEvent> Parse(const std::string& ics, Window w = {}, const korv::UtcToLocal& zone = icstest::InUtc()) {
    std::vector<AgendaEvent> out;
    std::wstring error;
    korv::ICalOptions options;
    options.utcToLocal = zone;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
    // After a failure the caller still gets the list, and the streamed text shows which input was
    // at fault.
    EXPECT_TRUE(korv::ParseICalendar(ics, w.from, w.to, out, &error, options)) << ics;
    EXPECT_TRUE(error.empty());
    return out;
}

// "start title", one per occurrence, in the order given.
std::vector<std::string> Rows(const std::vector<AgendaEvent>& events) {
    // The title is narrowed character by character, which is exact for ASCII only. Tests with
    // other characters compare the wide title directly.
    std::vector<std::string> rows;
    for (const AgendaEvent& e : events)
        rows.push_back(Stamp(e.start) + " " + std::string(e.title.begin(), e.title.end()));
    return rows;
}

using Strings = std::vector<std::string>;

}  // namespace

// What decides between failure and success is the calendar wrapper, not the events: a complete
// VEVENT on its own fails, while a calendar holding only a name succeeds with an empty list.
TEST(ICalParser, NoCalendarFailsAndAnEmptyOneSucceeds) {
    for (const char* body :
         {"", "\r\n\r\n", "BEGIN:VEVENT\r\nDTSTART:20240101T090000\r\nEND:VEVENT\r\n", "<html>not a calendar</html>"}) {
        // The list starts with one stale element, so the emptiness check below proves that a
        // failing call also clears it.
        std::vector<AgendaEvent> out(1);
        std::wstring error;
        EXPECT_FALSE(korv::ParseICalendar(body, 0, Local(3000, 1, 1), out, &error)) << body;
        EXPECT_EQ(error, L"Keine Kalenderdaten");
        EXPECT_TRUE(out.empty());
        // The error pointer is optional, even when the call fails.
        EXPECT_FALSE(korv::ParseICalendar(body, 0, 1, out, nullptr));
    }
    EXPECT_TRUE(Parse(Calendar({"X-WR-CALNAME:Empty"})).empty());
    // A byte-order mark in front, and lower-case names.
    const std::string lower =
        "\xEF\xBB\xBF"
        "begin:vcalendar\nbegin:vevent\ndtstart:20240105T090000\nsummary:Klein\n"
        "end:vevent\nend:vcalendar\n";
    // The text above ends its lines with a bare line feed, and the title keeps its capital
    // although the property names are lower case.
    EXPECT_EQ(Rows(Parse(lower)), Strings{"20240105T090000 Klein"});
}

// Only properties directly inside a VEVENT belong to the event. The DTSTART lines in the time zone
// and at calendar level, and the alarm's SUMMARY and DESCRIPTION, must not reach it.
TEST(ICalParser, FoldsParametersAndNestedComponents) {
    const std::string ics = Calendar({
        "BEGIN:VTIMEZONE",
        "TZID:Europe/Berlin",
        "BEGIN:STANDARD",
        "DTSTART:19701025T030000",
        "END:STANDARD",
        "END:VTIMEZONE",
        "DTSTART:20240101T000000",
        "BEGIN:VEVENT",
        "DTSTART;TZID=\"Europe/Berlin\":20240110T093000",
        "SUMMARY:Fol",
        "\tded",
        "",
        "  title",
        "LOCATION;ALTREP=\"https://maps.example/a:b;c\";LANGUAGE=de:Raum 1",
        "DESCRIPTION:Event text",
        "BEGIN:VALARM",
        "DESCRIPTION:Alarm https://zoom.us/j/1",
        "SUMMARY:Alarm",
        "END:VALARM",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240111T093000",
        "SUMMARY:Still open",
    });
    const std::vector<AgendaEvent> out = Parse(ics);
    // The second event has no END:VEVENT and is therefore not delivered.
    ASSERT_EQ(out.size(), 1u);
    // The calendar's zone gives no offsets, so the system's Europe/Berlin
    // counts: 09:30 there in winter is 08:30 UTC.
    EXPECT_EQ(out[0].start, Local(2024, 1, 10, 8, 30));
    // Unfolding removes exactly one blank or tab per continuation line: "Fol" + "ded" + " title".
    // The second of the two blanks stays as the space between the words, and the empty line in
    // between does not end the property.
    EXPECT_EQ(out[0].title, L"Folded title");
    // Colons and semicolons inside the quoted ALTREP value do not separate anything, so the value
    // starts after LANGUAGE=de.
    EXPECT_EQ(out[0].location, L"Raum 1");
    EXPECT_EQ(out[0].link, L"");  // the alarm's address is not the event's
}

// Lines must be joined as bytes before UTF-8 is decoded. Here C3|BC (ü) and E2 82|AC (€) are split
// by folds, and decoding line by line would ruin both characters.
TEST(ICalParser, MultiByteCharactersCutByAFold) {
    const std::string ics = Calendar({"BEGIN:VEVENT", "DTSTART:20240110T093000", "SUMMARY:Gr\xC3", " \xBC\xC3\x9F",
                                      "\t\xE2\x82", " \xAC", "END:VEVENT"});
    const std::vector<AgendaEvent> out = Parse(ics);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].title, L"Gr\u00FC\u00DF\u20AC");
}

// Covers both changes of clocks in 2024. In "Autumn", 00:30Z and 01:30Z both read 02:30 on the
// local clock, so converting the end by itself would give length zero. The expected end is the
// start plus the real hour.
TEST(ICalParser, UtcStartsLandInTheLocalZoneAcrossSummerTime) {
    const std::string ics = Calendar({
        "BEGIN:VEVENT",
        "DTSTART:20240331T005900Z",
        "DTEND:20240331T013000Z",
        "SUMMARY:Before",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240331T010000Z",
        "DURATION:PT30M",
        "SUMMARY:After",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20241027T003000Z",
        "DTEND:20241027T013000Z",
        "SUMMARY:Autumn",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART;TZID=Asia/Tokyo:20240715T120000",
        "SUMMARY:Tokyo",
        "END:VEVENT",
    });
    // Clocks jump from 02:00 to 03:00 at 01:00Z, so 00:59Z is 01:59 and 01:00Z is already 03:00.
    // "Before" lasts 31 real minutes, but its end 01:30Z reads 03:30, which is 91 minutes after
    // its start on the local clock.
    const std::vector<AgendaEvent> out = Parse(ics, {}, icstest::InZone(korvtest::CentralEurope()));
    ASSERT_EQ(out.size(), 4u);
    // Tokyo's noon (UTC+9) is 05:00 of Central European summer time.
    EXPECT_EQ(Rows(out), (Strings{"20240331T015900 Before", "20240331T030000 After", "20240715T050000 Tokyo",
                                  "20241027T023000 Autumn"}));
    // Ends are converted alike: the change of clocks lies inside "Before".
    EXPECT_EQ(out[0].end, Local(2024, 3, 31, 3, 30));
    // This end comes from DURATION: 03:00 plus 30 minutes.
    EXPECT_EQ(out[1].end, Local(2024, 3, 31, 3, 30));
    // 02:30 summer time to 02:30 winter time: the hour it lasts follows its start.
    EXPECT_EQ(out[3].end, Local(2024, 10, 27, 3, 30));
}

// Table of start and end rules, one event per row.
TEST(ICalParser, LengthsOfDatesAndTimes) {
    struct Case {
        std::vector<std::string> lines;
        int64_t start;
        int64_t end;
        bool allDay;
    };
    const int64_t d = Local(2024, 5, 10);
    const int64_t h = 3600000;
    // A date without an end lasts one day and a time without an end lasts nothing. A date's DTEND
    // is exclusive: 10 to 13 May covers three days. Out-of-range fields carry over instead of
    // failing: hour 25 becomes 01:00 on the next day, and 31 April becomes 1 May.
    const Case cases[] = {
        {{"DTSTART;VALUE=DATE:20240510"}, d, d + korv::kMsPerDay, true},
        {{"DTSTART:20240510", "DTEND:20240511"}, d, d + korv::kMsPerDay, true},
        {{"DTSTART:20240510", "DTEND:20240513"}, d, d + 3 * korv::kMsPerDay, true},
        {{"DTSTART:20240510T090000"}, d + 9 * h, d + 9 * h, false},
        {{"DTSTART:20240510T090000", "DURATION:PT1H30M"}, d + 9 * h, d + 10 * h + h / 2, false},
        // DTEND wins over DURATION, wherever the lines stand.
        {{"DTEND:20240510T100000", "DURATION:PT5H", "DTSTART:20240510T090000"}, d + 9 * h, d + 10 * h, false},
        // Negative lengths give a zero-length occurrence.
        {{"DTSTART:20240510T090000", "DTEND:20240510T080000"}, d + 9 * h, d + 9 * h, false},
        {{"DTSTART:20240510T090000", "DURATION:-PT15M"}, d + 9 * h, d + 9 * h, false},
        // A duration that does not parse is no duration; a date end that does
        // not parse is no end.
        {{"DTSTART:20240510T090000", "DURATION:P1M"}, d + 9 * h, d + 9 * h, false},
        {{"DTSTART:20240510", "DTEND:2024-05-12"}, d, d + korv::kMsPerDay, true},
        {{"DTSTART:20240510T250000"}, d + 25 * h, d + 25 * h, false},
        {{"DTSTART:20240431T090000"}, Local(2024, 5, 1, 9), Local(2024, 5, 1, 9), false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = {"BEGIN:VEVENT", "SUMMARY:E"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        lines.push_back("END:VEVENT");
        const std::vector<AgendaEvent> out = Parse(Calendar(lines));
        // ASSERT, since the lines below read out[0] and an empty list would make that undefined.
        ASSERT_EQ(out.size(), 1u) << c.lines[0];
        EXPECT_EQ(out[0].start, c.start) << c.lines[0];
        EXPECT_EQ(out[0].end, c.end) << c.lines[0];
        EXPECT_EQ(out[0].allDay, c.allDay) << c.lines[0];
    }
}

// Each row holds an event that must vanish without making the parse fail. STATUS is compared
// without regard to case, and the last one counts, so CONFIRMED followed by Cancelled hides the
// event.
TEST(ICalParser, EventsThatGiveNothing) {
    // Every row has three slots, and unused ones hold "", which the loop below skips.
    const char* cases[][3] = {
        {"DTSTART:20240510T0900", "SUMMARY:Without seconds", ""},
        {"DTSTART: 20240510T090000", "SUMMARY:Blank after the colon", ""},
        {"DTSTART:nonsense", "STATUS:CONFIRMED", "SUMMARY:Bad start"},
        {"DTSTART:20240510T090000", "STATUS:cancelled", "SUMMARY:Cancelled"},
        {"STATUS:CONFIRMED", "STATUS:Cancelled", "DTSTART:20240510T090000"},
        // No start at all: the series would start in 1970 and fill every day.
        {"RRULE:FREQ=DAILY", "SUMMARY:No start", ""},
        {"SUMMARY:No start, no rule", "", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = {"BEGIN:VEVENT"};
        for (const char* l : c)
            if (*l) lines.push_back(l);
        lines.push_back("END:VEVENT");
        // The window starts at 0 rather than in 2024, so an event whose missing start was taken as
        // zero would show up here.
        EXPECT_TRUE(Parse(Calendar(lines), {0, Local(2030, 1, 1)}).empty()) << c[0] << " " << c[1];
    }
    // A later STATUS replaces an earlier one.
    EXPECT_EQ(Parse(Calendar({"BEGIN:VEVENT", "DTSTART:20240510T090000", "STATUS:CANCELLED", "STATUS:CONFIRMED",
                              "END:VEVENT"}))
                  .size(),
              1u);
}

// The series runs from 1 to 6 June. Only the exceptions for 2 and 4 June remove something:
// "20240603" has no time, and the blank in front of 20240605T090000 spoils that entry. Removed
// days still use up COUNT, so the series ends on 6 June and not on 8 June.
TEST(ICalParser, ExceptionDatesMustMatchExactly) {
    const std::string ics = Calendar({
        "BEGIN:VEVENT",
        "SUMMARY:Daily",
        "DTSTART:20240601T090000",
        "RRULE:FREQ=DAILY;COUNT=6",
        "EXDATE:20240602T090000,20240603",
        "EXDATE:20240604T090000, 20240605T090000",
        "END:VEVENT",
    });
    EXPECT_EQ(Rows(Parse(ics)), (Strings{"20240601T090000 Daily", "20240603T090000 Daily", "20240605T090000 Daily",
                                         "20240606T090000 Daily"}));
}

// The doubled backslashes are C++ escapes, so the calendar contains "\,", "\;", "\n" and "\N".
// Both forms of the line break turn into a blank, which keeps titles and places on one line.
TEST(ICalParser, TextsAreUnescaped) {
    const std::string ics = Calendar({
        "BEGIN:VEVENT",
        "DTSTART:20240601T090000",
        "SUMMARY:Plan\\, Bau\\; Test\\nZwei",
        "LOCATION:Haus\\NB",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240601T100000",
        "SUMMARY:",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240601T110000",
        "END:VEVENT",
    });
    const std::vector<AgendaEvent> out = Parse(ics);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].title, L"Plan, Bau; Test Zwei");
    EXPECT_EQ(out[0].location, L"Haus B");
    // An empty SUMMARY and a missing one give the same placeholder, so every occurrence in this
    // list has a title.
    EXPECT_EQ(out[1].title, L"(?)");
    EXPECT_EQ(out[2].title, L"(?)");
}

// An override replaces an instance when both its UID and its RECURRENCE-ID match. The weekly
// series has starts on 3, 10, 17 and 24 June, all at 09:00.
TEST(ICalParser, OverridesMoveOrCancelSingleInstances) {
    const std::string ics = Calendar({
        "BEGIN:VEVENT",
        "UID:series-1",
        "SUMMARY:Weekly",
        "DTSTART:20240603T090000",
        "RRULE:FREQ=WEEKLY;COUNT=4",
        "END:VEVENT",
        // Moved: the instance of 10 June shows on 11 June at 14:00 instead.
        "BEGIN:VEVENT",
        "UID:series-1",
        "RECURRENCE-ID:20240610T090000",
        "SUMMARY:Weekly (moved)",
        "DTSTART:20240611T140000",
        "END:VEVENT",
        // Cancelled: the instance of 17 June goes, nothing shows instead.
        "BEGIN:VEVENT",
        "UID:series-1",
        "RECURRENCE-ID:20240617T090000",
        "STATUS:CANCELLED",
        "DTSTART:20240617T090000",
        "SUMMARY:Weekly",
        "END:VEVENT",
        // Another series' override and a RECURRENCE-ID that matches no start
        // change nothing here.
        "BEGIN:VEVENT",
        "UID:series-2",
        "RECURRENCE-ID:20240624T090000",
        "DTSTART:20240625T090000",
        "SUMMARY:Other",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:series-1",
        "RECURRENCE-ID:20240624T100000",
        "STATUS:CANCELLED",
        "END:VEVENT",
        // A series without UID is never overridden.
        "BEGIN:VEVENT",
        "SUMMARY:No uid",
        "DTSTART:20240610T090000",
        "RRULE:FREQ=DAILY;COUNT=1",
        "END:VEVENT",
    });
    // 24 June stays, because the last cancellation names 10:00 and not 09:00. "Other" appears
    // although the text has no series for its UID: an override with a start is an occurrence in
    // its own right.
    EXPECT_EQ(Rows(Parse(ics)),
              (Strings{"20240603T090000 Weekly", "20240610T090000 No uid", "20240611T140000 Weekly (moved)",
                       "20240624T090000 Weekly", "20240625T090000 Other"}));
}

// The file order is deliberately not the expected order, so the result depends on the parser's
// sorting.
TEST(ICalParser, OrderAndWindow) {
    const std::string ics = Calendar({
        "BEGIN:VEVENT",
        "DTSTART:20240601T000000",
        "SUMMARY:b",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240601T000000",
        "SUMMARY:B",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240601T000000",
        "SUMMARY:Ba",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240601",
        "SUMMARY:z all day",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240531T220000",
        "DTEND:20240601T010000",
        "SUMMARY:Overlaps",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240531T220000",
        "DTEND:20240601T000000",
        "SUMMARY:Ends at from",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240602T000000",
        "SUMMARY:Starts at to",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240601T235959",
        "SUMMARY:A",
        "END:VEVENT",
    });
    // Starts come first, then all-day before timed, then titles by character code, which puts "Ba"
    // before "b". An event that ends at from is outside, yet one of zero length starting at from
    // is inside. An event starting at to is outside.
    EXPECT_EQ(Rows(Parse(ics, {Local(2024, 6, 1), Local(2024, 6, 2)})),
              (Strings{"20240531T220000 Overlaps", "20240601T000000 z all day", "20240601T000000 B",
                       "20240601T000000 Ba", "20240601T000000 b", "20240601T235959 A"}));
}

TEST(ICalParser, LinksOfOccurrences) {
    const std::string ics = Calendar({
        "BEGIN:VEVENT",
        "DTSTART:20240601T090000",
        "SUMMARY:Meeting",
        "URL:https://intranet.example/e/1",
        "DESCRIPTION:Join: <https://acme.zoom.us/j/1?pwd=x>.",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240601T100000",
        "SUMMARY:Place",
        "LOCATION:https://room.example/4",
        "END:VEVENT",
    });
    const std::vector<AgendaEvent> out = Parse(ics);
    ASSERT_EQ(out.size(), 2u);
    // The meeting address in the description is preferred to the URL property. The angle brackets
    // and the closing full stop are left off, while the query string is kept.
    EXPECT_EQ(out[0].link, L"https://acme.zoom.us/j/1?pwd=x");
    // Without a meeting address or a URL property, an address in LOCATION serves as the link.
    EXPECT_EQ(out[1].link, L"https://room.example/4");
    EXPECT_EQ(out[0].source, 0);
}

TEST(ICalParser, LimitsOfDescriptionsAndOccurrences) {
    // An address beyond the first 20,000 characters of a description is not read.
    const std::string pad(korv::kMaxDescriptionChars - 10, 'x');
    const std::string ics = Calendar({
        "BEGIN:VEVENT",
        "DTSTART:20240601T090000",
        "SUMMARY:Late",
        "DESCRIPTION:" + pad + " https://zoom.us/j/1",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20240601T090000",
        "SUMMARY:Early",
        "DESCRIPTION:" + pad.substr(20) + " https://zoom.us/j/2",
        "END:VEVENT",
    });
    const std::vector<AgendaEvent> out = Parse(ics);
    ASSERT_EQ(out.size(), 2u);
    // Both events start at the same time, so the title decides and "Early" comes first, although
    // it stands second in the text.
    EXPECT_EQ(out[0].title, L"Early");
    EXPECT_EQ(out[0].link, L"https://zoom.us/j/2");
    EXPECT_EQ(out[1].link, L"");

    // Two daily series over 30,000 days: the list keeps the 20,000 nearest to
    // now, from both series alike, and says that some were left out.
    const std::string many = Calendar({
        "BEGIN:VEVENT",
        "DTSTART:20000101T080000",
        "SUMMARY:One",
        "RRULE:FREQ=DAILY",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "DTSTART:20000101T090000",
        "SUMMARY:Two",
        "RRULE:FREQ=DAILY",
        "END:VEVENT",
    });
    std::vector<AgendaEvent> capped;
    korv::ICalOptions options;
    options.utcToLocal = icstest::InUtc();
    // A fixed now keeps the result independent of the day the test runs. Noon lies after both
    // daily starts, which the expected edges below rely on.
    options.now = Local(2040, 1, 1, 12);
    korv::ICalReport report;
    ASSERT_TRUE(korv::ParseICalendar(many, Local(2000, 1, 1), Local(2082, 1, 1), capped, nullptr, options, &report));
    ASSERT_EQ(capped.size(), korv::kMaxCalendarOccurrences);
    EXPECT_TRUE(report.leftOut);
    // Today's two have begun; of each further day the coming ones are nearer
    // than the past ones, so the future reaches one day further.
    const int64_t today = Local(2040, 1, 1);
    // Keeping 20,000 of two series means 10,000 days: 4,999 past ones, today and 5,000 coming
    // ones. At the edge, 08:00 in k days is 24k - 4 hours from noon, but 08:00 k days ago is 24k +
    // 4, so the future day wins.
    EXPECT_EQ(Stamp(capped.front().start), Stamp(today - 4999 * korv::kMsPerDay + 8 * 3600000LL));
    EXPECT_EQ(Stamp(capped.back().start), Stamp(today + 5000 * korv::kMsPerDay + 9 * 3600000LL));
    EXPECT_EQ(std::count_if(capped.begin(), capped.end(), [](const AgendaEvent& e) { return e.title == L"One"; }),
              10000);
    EXPECT_TRUE(std::is_sorted(capped.begin(), capped.end(), korv::AgendaOrderLess));

    // Below the cap nothing is left out.
    ASSERT_TRUE(korv::ParseICalendar(many, Local(2040, 1, 1), Local(2041, 1, 1), capped, nullptr, options, &report));
    // 2040 is a leap year. The list still held 20,000 entries from the call before, so the count
    // also shows that it is replaced and not extended.
    EXPECT_EQ(capped.size(), 2u * 366);
    // The same report was true after the first call, so it has to be reset by the parser.
    EXPECT_FALSE(report.leftOut);
}

// Zones can only be resolved once the whole text is known, since the definition of "Eastern"
// follows its use. Each instance needs its own offset: New York changes on 10 March 2024 and
// Central Europe on 31 March.
TEST(ICalParser, TimesOfAZoneLandOnTheLocalClockOnTheirOwnDates) {
    // A VTIMEZONE after the events that name it; New York's rules.
    const std::string ics = Calendar({
        "BEGIN:VEVENT",
        "UID:ny",
        "DTSTART;TZID=Eastern:20240305T090000",
        "DTEND;TZID=Eastern:20240305T100000",
        "RRULE:FREQ=WEEKLY;COUNT=4",
        "SUMMARY:Ostkueste",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:unknown",
        "DTSTART;TZID=Atlantis/Capital:20240306T090000",
        "DTEND;TZID=Atlantis/Capital:20240306T091500",
        "SUMMARY:Atlantis",
        "END:VEVENT",
        "BEGIN:VTIMEZONE",
        "TZID:Eastern",
        "BEGIN:DAYLIGHT",
        "DTSTART:20070311T020000",
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU",
        "TZOFFSETFROM:-0500",
        "TZOFFSETTO:-0400",
        "END:DAYLIGHT",
        "BEGIN:STANDARD",
        "DTSTART:20071104T020000",
        "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU",
        "TZOFFSETFROM:-0400",
        "TZOFFSETTO:-0500",
        "END:STANDARD",
        "END:VTIMEZONE",
    });
    std::vector<AgendaEvent> out;
    korv::ICalOptions options;
    options.utcToLocal = icstest::InZone(korvtest::CentralEurope());
    korv::ICalReport report;
    ASSERT_TRUE(korv::ParseICalendar(ics, Local(2024, 3, 1), Local(2024, 5, 1), out, nullptr, options, &report));
    // 09:00 in New York is 15:00 in Berlin, but 14:00 while only New York has summer time.
    EXPECT_EQ(Rows(out), (Strings{"20240305T150000 Ostkueste", "20240306T090000 Atlantis", "20240312T140000 Ostkueste",
                                  "20240319T140000 Ostkueste", "20240326T140000 Ostkueste"}));
    EXPECT_EQ(out[0].end, Local(2024, 3, 5, 16));
    EXPECT_EQ(out[2].end, Local(2024, 3, 12, 15));
    // A zone found nowhere is read as local time, and named.
    EXPECT_EQ(out[1].end, Local(2024, 3, 6, 9, 15));
    // The zone is used by both DTSTART and DTEND but is listed once.
    EXPECT_EQ(report.unknownZones, (std::vector<std::wstring>{L"Atlantis/Capital"}));
    EXPECT_FALSE(report.leftOut);
}

// Exceptions and RECURRENCE-IDs are matched as moments, not as digits. The series has starts on 5,
// 12, 19 and 26 March and on 2 and 9 April. 04:00 in New York on 19 March is 08:00Z and so 09:00
// in Berlin, which moves that instance. 07:00Z on 9 April is also 09:00 there, by then in summer
// time.
TEST(ICalParser, ExceptionsAndOverridesInEveryFormNameTheirInstance) {
    // A series at 09:00 Berlin time; the override comes before it in the file.
    const std::string ics = Calendar({
        "BEGIN:VEVENT",
        "UID:s",
        "RECURRENCE-ID;TZID=America/New_York:20240319T040000",
        "DTSTART;TZID=Europe/Berlin:20240320T110000",
        "SUMMARY:Moved",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:s",
        "DTSTART;TZID=Europe/Berlin:20240305T090000",
        "RRULE:FREQ=WEEKLY;COUNT=6",
        "EXDATE:20240312T080000Z",
        "EXDATE:20240326T090000",                     // no zone: the series' own clock
        "EXDATE;TZID=Europe/Berlin:20240402T080000",  // names no instance
        "SUMMARY:Series",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:s",
        "RECURRENCE-ID:20240409T070000Z",
        "STATUS:CANCELLED",
        "DTSTART;TZID=Europe/Berlin:20240409T090000",
        "SUMMARY:Series",
        "END:VEVENT",
    });
    // The same instances must be hit whatever the local zone is. If matching used local digits,
    // one of the two runs would go wrong.
    for (const TIME_ZONE_INFORMATION& zone : {korvtest::CentralEurope(), korvtest::NewYork()}) {
        std::vector<AgendaEvent> out;
        korv::ICalOptions options;
        options.utcToLocal = icstest::InZone(zone);
        ASSERT_TRUE(korv::ParseICalendar(ics, Local(2024, 3, 1), Local(2024, 5, 1), out, nullptr, options));
        // Bias is the number of minutes added to local time to get UTC, so Central Europe has -60.
        const bool berlin = zone.Bias == -60;
        EXPECT_EQ(Rows(out),
                  berlin ? (Strings{"20240305T090000 Series", "20240320T110000 Moved", "20240402T090000 Series"})
                         : (Strings{"20240305T030000 Series", "20240320T060000 Moved", "20240402T030000 Series"}))
            << zone.Bias;
    }
}

// A cap that cut in document order would lose "Tomorrow", which is the last event in the text.
// Keeping the nearest to now saves it.
TEST(ICalParser, FortyOpenEndedDailySeriesLeaveRoomForTomorrow) {
    std::vector<std::string> lines;
    for (int n = 0; n < 40; ++n) {
        char start[32];
        // Four series per hour: n = 0 starts at 06:00, n = 39 at 15:45. Distinct times make it
        // clear which occurrence is dropped last.
        std::snprintf(start, sizeof(start), "DTSTART:20250101T%02d%02d00", 6 + n / 4, n % 4 * 15);
        lines.insert(lines.end(), {"BEGIN:VEVENT", "UID:daily-" + std::to_string(n), start, "RRULE:FREQ=DAILY",
                                   "SUMMARY:Daily " + std::to_string(n), "END:VEVENT"});
    }
    lines.insert(lines.end(),
                 {"BEGIN:VEVENT", "UID:once", "DTSTART:20260212T180000", "SUMMARY:Tomorrow", "END:VEVENT"});
    // The loader's window around 11 February 2026: 40 series give 20,800 occurrences.
    const int64_t today = Local(2026, 2, 11);
    korv::ICalOptions options;
    options.utcToLocal = icstest::InUtc();
    options.now = today + 10 * 3600000LL;
    std::vector<AgendaEvent> out;
    korv::ICalReport report;
    ASSERT_TRUE(korv::ParseICalendar(Calendar(lines), today - 120 * korv::kMsPerDay, today + 400 * korv::kMsPerDay, out,
                                     nullptr, options, &report));
    EXPECT_EQ(out.size(), korv::kMaxCalendarOccurrences);
    EXPECT_TRUE(report.leftOut);
    EXPECT_NE(std::find_if(out.begin(), out.end(), [](const AgendaEvent& e) { return e.title == L"Tomorrow"; }),
              out.end());
    // What went is the farthest: the last twenty days of the window, and one more.
    EXPECT_LT(out.front().start, today - 119 * korv::kMsPerDay);
    // 520 days times 40, plus "Tomorrow", is 20,801, so 801 must go. Days +380 to +399 account for
    // 800, and the last one is 15:45 on day +379, which leaves 15:30 as the end.
    EXPECT_EQ(Stamp(out.back().start), Stamp(today + 379 * korv::kMsPerDay + (15 * 60 + 30) * 60000LL));
}

// The budget is shared by the events of a document, not granted to each. COUNT makes the walk
// long, because instances before the window have to be counted to know where the series ends.
TEST(ICalParser, OneBudgetOfPeriodsServesTheWholeDocument) {
    // Series that count from 1950 walk about 27,000 periods each to reach 2024.
    std::vector<std::string> lines;
    for (int n = 0; n < 6; ++n)
        lines.insert(lines.end(), {"BEGIN:VEVENT", "UID:long-" + std::to_string(n), "DTSTART:19500101T090000",
                                   "RRULE:FREQ=DAILY;COUNT=100000", "SUMMARY:Long " + std::to_string(n), "END:VEVENT"});
    lines.insert(lines.end(),
                 {"BEGIN:VEVENT", "UID:single", "DTSTART:20240601T090000", "SUMMARY:Single", "END:VEVENT"});
    korv::ICalOptions options;
    options.utcToLocal = icstest::InUtc();
    options.now = Local(2024, 6, 1);
    // Two walks of about 27,200 days come to about 54,400 periods, and a third would pass 60,000.
    // The series are served in document order, so 0 and 1 are the ones that show.
    options.periodBudget = 60000;
    std::vector<AgendaEvent> out;
    korv::ICalReport report;
    ASSERT_TRUE(
        korv::ParseICalendar(Calendar(lines), Local(2024, 6, 1), Local(2024, 6, 2), out, nullptr, options, &report));
    // Two series fit the budget, the rest are left out; single events still show.
    EXPECT_EQ(Rows(out), (Strings{"20240601T090000 Long 0", "20240601T090000 Long 1", "20240601T090000 Single"}));
    EXPECT_TRUE(report.leftOut);
}

// Guards the cost of rules that yield no date, with leftOut as the measure: it stays false only if
// the budget was enough for every event.
TEST(ICalParser, RulesThatNeverMatchCostNoMoreThanTheWindow) {
    // 1,000 BYDAY entries that name the 30th of February: their distinct values
    // are walked, and only up to the end of the window.
    std::string rule = "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30;BYDAY=";
    // The list repeats one weekday, so walking each entry separately would multiply the work by
    // 1,000.
    for (int n = 0; n < 1000; ++n)
        rule += std::string(n ? "," : "") + "MO";
    std::vector<std::string> lines = {"BEGIN:VEVENT",  "UID:never",     "DTSTART:20240101T090000",
                                      "RRULE:" + rule, "SUMMARY:Never", "END:VEVENT"};
    for (int n = 0; n < 1000; ++n)
        lines.insert(lines.end(), {"BEGIN:VEVENT", "UID:n" + std::to_string(n), "DTSTART:20240101T090000",
                                   "RRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30", "SUMMARY:N", "END:VEVENT"});
    korv::ICalOptions options;
    options.utcToLocal = icstest::InUtc();
    options.now = Local(2024, 6, 1);
    // About 520 periods for each event: far below 600 each.
    options.periodBudget = 1001 * 600;
    std::vector<AgendaEvent> out;
    korv::ICalReport report;
    ASSERT_TRUE(
        korv::ParseICalendar(Calendar(lines), Local(2024, 1, 1), Local(2025, 6, 1), out, nullptr, options, &report));
    // An empty list alone would prove little, since an exhausted budget looks the same. The check
    // of leftOut tells the two apart.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(report.leftOut);
}

// The event itself on 1 June and four valid period starts give five occurrences. A bad end affects
// the length and never removes the occurrence.
TEST(ICalParser, RDatePeriodsThatGiveNoLength) {
    // A period's end that does not parse leaves the event's own length; a
    // negative duration and an end before the start give no length.
    const std::string ics = Calendar({
        "BEGIN:VEVENT",
        "UID:p",
        "DTSTART:20240601T090000Z",
        "DURATION:PT30M",
        "RDATE;VALUE=PERIOD:20240602T090000Z/garbage,20240603T090000Z/-PT1H,20240604T090000Z/20240604T080000Z",
        "RDATE;VALUE=PERIOD:20240605T090000Z/PT",
        "SUMMARY:P",
        "END:VEVENT",
    });
    const std::vector<AgendaEvent> out = Parse(ics);
    ASSERT_EQ(out.size(), 5u);
    const int64_t minutes = 60000;
    // Order follows the dates: out[0] is DTSTART with its 30 minutes, and out[1] is the "garbage"
    // period, which falls back to them.
    EXPECT_EQ(out[0].end - out[0].start, 30 * minutes);
    EXPECT_EQ(out[1].end - out[1].start, 30 * minutes);
    // These ends parse but lie before the start, so the length is cut to zero and the event's 30
    // minutes are not used.
    EXPECT_EQ(out[2].end, out[2].start);
    EXPECT_EQ(out[3].end, out[3].start);
    // "PT" names no amount and does not parse as a duration, so it is treated like "garbage" and
    // not as zero.
    EXPECT_EQ(out[4].end - out[4].start, 30 * minutes);
}
