// The recurrence table and the calendar cases expanded by ours and by
// python-dateutil on the host, in local zones with and without summer time:
// the CTest step before this one writes dateutil's results (or the stated
// ones); both lists must agree, occurrence by occurrence.
#include "widgets/feeds/Recurrence.h"

#include "IcsSupport.h"
#include "support/HostPath.h"
#include "support/TempDir.h"
#include "widgets/feeds/ICalParser.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using icstest::Stamp;

// Splits at tabs. Empty fields between tabs are kept, but nothing is added after a final tab:
// "a\tb\t" gives two fields, not three. The column counts checked by the callers depend on this,
// so an empty last column needs a placeholder such as "-".
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, '\t');)
        fields.push_back(f);
    return fields;
}

// Widens each char by itself without decoding UTF-8, which is enough for ASCII dates and rules.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Reads a case file's date with a UTC conversion that shifts nothing, so the digits become the
// same clock time on every machine. A text that does not parse is reported but does not stop the
// test.
int64_t Time(const std::string& text) {
    int64_t t = 0;
    bool allDay = false;
    EXPECT_TRUE(korv::ParseICalDateTime(Wide(text), L"", t, allDay, icstest::InUtc())) << text;
    return t;
}

// The local zones of the comparison, by the oracle's names.
const std::map<std::string, TIME_ZONE_INFORMATION>& Zones() {
    // The keys must equal the zone column of the oracle files, since they become part of the
    // lookup key. The zeroed structure has no bias and no summer time.
    static const std::map<std::string, TIME_ZONE_INFORMATION> zones = {
        {"utc", TIME_ZONE_INFORMATION{}}, {"cet", korvtest::CentralEurope()}, {"ny", korvtest::NewYork()}};
    return zones;
}

// The result is compared as text; the source is only quoted when a comparison fails.
struct OracleLine {
    std::string source;
    std::string result;
};

// "name<TAB>zone" -> what the oracle says.
std::map<std::string, OracleLine> ReadOracle(const std::string& file) {
    const std::string text = korvtest::ReadBytes(korvtest::HostPathUnderWine(std::string(KORV_BUILD_DIR) + file));
    EXPECT_FALSE(text.empty()) << "no oracle: run the CTest step test_feeds_recurrence_oracle first";
    std::map<std::string, OracleLine> oracle;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> f = Fields(line);
        EXPECT_EQ(f.size(), 4u) << line;
        // A line with another number of fields is reported and then skipped, so that f[2] and f[3]
        // are not read past the end. A repeated key replaces the earlier entry.
        if (f.size() == 4) oracle[f[0] + "\t" + f[1]] = {f[2], f[3]};
    }
    return oracle;
}

std::string ReadSource(const std::string& name) {
    return korvtest::ReadBytes(korvtest::HostPathUnderWine(std::string(KORV_TESTS_DIR) + "/widgets/feeds/" + name));
}

}  // namespace

TEST(RecurrenceOracle, ExpansionAgreesWithDateutilInsideEachWindow) {
    const std::string table = ReadSource("recurrence_cases.tsv");
    ASSERT_FALSE(table.empty());
    const std::map<std::string, OracleLine> oracle = ReadOracle("/tests/recurrence_oracle.tsv");

    std::string ours;
    size_t cases = 0;
    std::stringstream rows(table);
    for (std::string row; std::getline(rows, row);) {
        if (row.empty() || row[0] == '#') continue;
        // The columns used are the name, start, rule, excluded dates separated by commas or "-",
        // and the window's start and end.
        const std::vector<std::string> f = Fields(row);
        ASSERT_EQ(f.size(), 7u) << row;
        for (const auto& [zoneName, zone] : Zones()) {
            ++cases;
            korv::ICalEvent event;
            event.dtStart = Time(f[1]);
            event.hasStart = true;
            event.rrule = Wide(f[2]);
            if (f[3] != "-") {
                std::stringstream list(f[3]);
                for (std::string ex; std::getline(list, ex, ',');)
                    event.exDates.insert(Time(ex));
            }
            std::vector<korv::AgendaEvent> out;
            // The zone enters only as the conversion of UTC times. The start, the excluded dates
            // and the window were read by Time() without a shift.
            korv::ExpandRecurrence(event, Time(f[4]), Time(f[5]), nullptr, out, icstest::InZone(zone));
            std::string starts;
            for (const korv::AgendaEvent& e : out)
                starts += (starts.empty() ? "" : ",") + Stamp(e.start);
            if (starts.empty()) starts = "-";
            ours += f[0] + "\t" + zoneName + "\t" + starts + "\n";

            const auto it = oracle.find(f[0] + "\t" + zoneName);
            ASSERT_NE(it, oracle.end()) << f[0] << " in " << zoneName << " is missing from the oracle";
            EXPECT_EQ(starts, it->second.result)
                << f[0] << " in " << zoneName << " (" << it->second.source << "): " << f[2];
        }
    }
    // The lookups above catch cases that the oracle lacks; the equal count catches oracle lines
    // that the table lacks.
    EXPECT_EQ(cases, oracle.size());
    // Beside the oracle, for a look at both lists.
    korvtest::WriteBytes(korvtest::HostPathUnderWine(std::string(KORV_BUILD_DIR) + "/tests/recurrence_ours.tsv"), ours);
}

// Starts and ends: each occurrence lasts as long as the oracle counts it.
TEST(RecurrenceOracle, CalendarsWithZonesAgreeWithDateutilFromBothSidesOfTheAtlantic) {
    const std::string source = ReadSource("calendar_cases.txt");
    ASSERT_FALSE(source.empty());
    const std::map<std::string, OracleLine> oracle = ReadOracle("/tests/calendar_oracle.tsv");

    std::string ours;
    size_t cases = 0;
    std::stringstream lines(source);
    std::string name, from, to, body;
    for (std::string line; std::getline(lines, line);) {
        // Blank lines and lines starting with "#" or "stated " are dropped even between "case" and
        // "end", so they never become part of a calendar.
        if (line.empty() || line[0] == '#' || line.rfind("stated ", 0) == 0) continue;
        // A header such as "case weekly 20240101T000000 20240201T000000" sets the name and the
        // window and starts a new body, which grows until the line "end".
        if (line.rfind("case ", 0) == 0) {
            std::stringstream head(line.substr(5));
            head >> name >> from >> to;
            body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
            continue;
        }
        if (line != "end") {
            body += line + "\r\n";
            continue;
        }
        body += "END:VCALENDAR\r\n";
        for (const std::string zoneName : {"cet", "ny"}) {
            ++cases;
            korv::ICalOptions options;
            options.utcToLocal = icstest::InZone(Zones().at(zoneName));
            // Fixing the current time at the window's start keeps the result independent of the
            // day the test runs.
            options.now = Time(from);
            std::vector<korv::AgendaEvent> out;
            korv::ICalReport report;
            ASSERT_TRUE(korv::ParseICalendar(body, Time(from), Time(to), out, nullptr, options, &report)) << name;
            // Without this check, a zone name that the parser does not know would show up only as
            // a puzzling difference in times.
            EXPECT_TRUE(report.unknownZones.empty()) << name;
            std::string rows;
            // Each occurrence becomes "start end title", joined by "|". Titles are narrowed char
            // by char, so the cases need ASCII titles.
            for (const korv::AgendaEvent& e : out)
                rows += (rows.empty() ? "" : "|") + Stamp(e.start) + " " + Stamp(e.end) + " " +
                        std::string(e.title.begin(), e.title.end());
            if (rows.empty()) rows = "-";
            ours += name + "\t" + zoneName + "\t" + rows + "\n";

            const auto it = oracle.find(name + "\t" + zoneName);
            ASSERT_NE(it, oracle.end()) << name << " in " << zoneName << " is missing from the oracle";
            EXPECT_EQ(rows, it->second.result) << name << " in " << zoneName << " (" << it->second.source << ")";
        }
    }
    EXPECT_EQ(cases, oracle.size());
    // Written only when the loop runs to its end: a failed ASSERT returns earlier, while failed
    // EXPECTs still leave the list to compare.
    korvtest::WriteBytes(korvtest::HostPathUnderWine(std::string(KORV_BUILD_DIR) + "/tests/calendar_ours.tsv"), ours);
}
