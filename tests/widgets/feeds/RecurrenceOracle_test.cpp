// The recurrence table expanded by ours and by python-dateutil on the host:
// the CTest step before this one writes dateutil's starts (or the table's
// stated ones); both lists must agree inside each case's window.
#include "widgets/feeds/Recurrence.h"

#include "IcsSupport.h"
#include "support/HostPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using icstest::Stamp;

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, '\t');)
        fields.push_back(f);
    return fields;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

int64_t Time(const std::string& text) {
    int64_t t = 0;
    bool allDay = false;
    EXPECT_TRUE(korv::ParseICalDateTime(Wide(text), L"", t, allDay, icstest::InUtc())) << text;
    return t;
}

}  // namespace

TEST(RecurrenceOracle, ExpansionAgreesWithDateutilInsideEachWindow) {
    const std::string tests = KORV_TESTS_DIR;
    const std::string build = KORV_BUILD_DIR;
    const std::string table =
        korvtest::ReadBytes(korvtest::HostPathUnderWine(tests + "/widgets/feeds/recurrence_cases.tsv"));
    const std::string oracleText =
        korvtest::ReadBytes(korvtest::HostPathUnderWine(build + "/tests/recurrence_oracle.tsv"));
    ASSERT_FALSE(table.empty());
    ASSERT_FALSE(oracleText.empty()) << "no oracle: run the CTest step test_feeds_recurrence_oracle first";

    std::map<std::string, std::pair<std::string, std::string>> oracle;  // name -> (source, starts)
    std::stringstream oracleLines(oracleText);
    for (std::string line; std::getline(oracleLines, line);) {
        const std::vector<std::string> f = Fields(line);
        ASSERT_EQ(f.size(), 3u) << line;
        oracle[f[0]] = {f[1], f[2]};
    }

    std::string ours;
    size_t cases = 0;
    std::stringstream rows(table);
    for (std::string row; std::getline(rows, row);) {
        if (row.empty() || row[0] == '#') continue;
        const std::vector<std::string> f = Fields(row);
        ASSERT_EQ(f.size(), 7u) << row;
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
        korv::ExpandRecurrence(event, Time(f[4]), Time(f[5]), nullptr, out, icstest::InUtc());
        std::string starts;
        for (const korv::AgendaEvent& e : out)
            starts += (starts.empty() ? "" : ",") + Stamp(e.start);
        if (starts.empty()) starts = "-";
        ours += f[0] + "\t" + starts + "\n";

        const auto it = oracle.find(f[0]);
        ASSERT_NE(it, oracle.end()) << f[0] << " is missing from the oracle";
        EXPECT_EQ(starts, it->second.second) << f[0] << " (" << it->second.first << "): " << f[2];
    }
    EXPECT_EQ(cases, oracle.size());
    // Beside the oracle, for a look at both lists.
    korvtest::WriteBytes(korvtest::HostPathUnderWine(build + "/tests/recurrence_ours.tsv"), ours);
}
