// The rule log's rows, summary and CSV: times across a summer-time change in
// a zone the test sets, the action and result texts, the correction rates,
// quoting and formula neutralising, and a saved file read back by Python.
#include "RulesTestSupport.h"

#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "core/Json.h"
#include "rules/RuleLogRows.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/TimeZones.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using korv::BuildRuleLogCsv;
using korv::CsvField;
using korv::RuleLog;
using korv::RuleLogEntry;
using korvtest::CentralEurope;
using rulestest::LanguageScope;
using rulestest::Narrow;

namespace {

// A complete entry whose rule, path and target stay the same, so a test varies just the members
// that choose the texts. The timestamp is left for the tests that need one.
RuleLogEntry Entry(int action, int state, int via = 0, const std::wstring& err = L"") {
    RuleLogEntry e;
    e.id = 1;
    e.rule = L"rule-1";
    e.name = L"Rechnungen";
    e.path = L"C:\\Users\\u\\Desktop\\a.pdf";
    e.target = L"D:\\Ablage";
    e.action = action;
    e.state = state;
    e.via = via;
    e.err = err;
    return e;
}

// Gives each rule id its own name, so that a summary row with a wrong name can be told from one
// with a wrong id.
RuleLogEntry Counted(const std::wstring& rule, int action, int state) {
    RuleLogEntry e = Entry(action, state);
    e.rule = rule;
    e.name = L"Name of " + rule;
    return e;
}

}  // namespace

TEST(RuleLogRows, TimeTexts) {
    EXPECT_EQ(korv::FormatLogTime(0, 0), L"1970-01-01 00:00");
    // Times before 1970 must round down: one second before the epoch belongs to 23:59 of the day
    // before, where cutting towards zero would give 00:00 of 1970-01-01.
    EXPECT_EQ(korv::FormatLogTime(-1, 0), L"1969-12-31 23:59");
    EXPECT_EQ(korv::FormatLogTime(0, 60), L"1970-01-01 01:00");
    EXPECT_EQ(korv::FormatLogTime(1709164800, 0), L"2024-02-29 00:00");
    // The LL suffix is needed, as 86400 * 365 * 100 is 3,153,600,000 and exceeds a 32-bit int.
    // Those 36,500 days are 24 leap days short of a century, which gives 1870-01-25 00:00, and the
    // offset of -30 minutes takes it to 23:30 the day before.
    EXPECT_EQ(korv::FormatLogTime(-86400LL * 365 * 100, -30), L"1870-01-24 23:30");
}

TEST(RuleLogRows, LocalTimesFollowSummerTimeOfEachInstant) {
    // Sets the zone for this scope, so the expected texts do not depend on the zone of the machine
    // that runs the test.
    korv::LocalZoneSeam zone(korvtest::CentralEurope());
    EXPECT_EQ(korv::LocalOffsetMinutes(1705320000), 60);   // 2024-01-15 12:00 UTC
    EXPECT_EQ(korv::LocalOffsetMinutes(1721044800), 120);  // 2024-07-15 12:00 UTC
    // 2024-03-31: the clocks go from 02:00 to 03:00 local, at 01:00 UTC.
    std::vector<RuleLogEntry> entries(3, Entry(korv::kLogMove, korv::kLogDone));
    // The first two entries are 60 seconds apart but their texts differ by 62 minutes, as the
    // offset goes from 60 to 120 between them. An offset taken once for the whole list would get
    // one of them wrong.
    entries[0].ts = 1711846740;  // 00:59 UTC
    entries[1].ts = 1711846800;  // 01:00 UTC
    entries[2].ts = 1729990800;  // 2024-10-27 01:00 UTC, back to 02:00 local
    // With the flag set, the last argument, 0, does not show in the rows: each one gets the offset
    // of its own instant.
    const auto rows = RuleLog::DisplayRows(entries, true, 0);
    EXPECT_EQ(rows[0].time, L"2024-03-31 01:59");
    EXPECT_EQ(rows[1].time, L"2024-03-31 03:00");
    EXPECT_EQ(rows[2].time, L"2024-10-27 02:00");
    EXPECT_EQ(korv::FormatLogTimeLocal(1711846800), L"2024-03-31 03:00");
    // Without the flag one offset serves every row.
    EXPECT_EQ(RuleLog::DisplayRows(entries, false, 0)[1].time, L"2024-03-31 01:00");
}

TEST(RuleLogRows, AHostileTimeHasNoOffsetAndStillATimeText) {
    korv::LocalZoneSeam zone(CentralEurope());
    // Each times 10,000,000 overflows; the third wraps round to a time in 1969.
    for (const int64_t ts : {INT64_MAX, INT64_MIN, int64_t{1844674407371}, int64_t{-1844674407371},
                             int64_t{922337203686}, int64_t{-922337203686}}) {
        // The last pair lies just past the limit: 922,337,203,686 times 10,000,000 is
        // 9,223,372,036,860,000,000, while an int64_t ends at 9,223,372,036,854,775,807. Such a
        // time gets offset 0 instead of one worked out from a wrapped product.
        EXPECT_EQ(korv::LocalOffsetMinutes(ts), 0) << ts;
        // Just that there is some text is required, not what it says. The offset of 120 minutes
        // matters, because adding it to INT64_MAX would overflow as well.
        EXPECT_FALSE(korv::FormatLogTime(ts, 120).empty()) << ts;
    }
    // An ordinary time keeps its offset.
    EXPECT_EQ(korv::LocalOffsetMinutes(0), 60);
    std::vector<RuleLogEntry> entries(1, Entry(korv::kLogMove, korv::kLogDone));
    // The same extreme time has to get through both ways of building rows, with an offset looked
    // up for the row and with a fixed one of 60 minutes.
    entries[0].ts = INT64_MAX;
    EXPECT_EQ(RuleLog::DisplayRows(entries, true, 0).size(), 1u);
    EXPECT_EQ(RuleLog::DisplayRows(entries, false, 60).size(), 1u);
}

TEST(RuleLogRows, ActionAndResultTexts) {
    LanguageScope english(L"en");
    struct Case {
        RuleLogEntry entry;
        const wchar_t* action;
        const wchar_t* result;
    };
    // Via 1 adds "(suggestion)" to a move or an assignment but gives an ignored entry a wording of
    // its own. The unknown action 7 falls back to "Assigned". The error text is appended for a
    // failed entry that has one; the undone entry with "x" does not show it.
    const std::vector<Case> cases = {
        {Entry(korv::kLogMove, korv::kLogDone), L"Moved", L"done"},
        {Entry(korv::kLogMove, korv::kLogDone, 1), L"Moved (suggestion)", L"done"},
        {Entry(korv::kLogAssign, korv::kLogDone, 1), L"Assigned (suggestion)", L"done"},
        {Entry(korv::kLogIgnore, korv::kLogDone, 1), L"Suggestion declined", L"done"},
        {Entry(7, korv::kLogDone), L"Assigned", L"done"},
        {Entry(korv::kLogMove, korv::kLogFailed, 0, L"Windows-Fehler 5"), L"Moved", L"failed: Windows-Fehler 5"},
        {Entry(korv::kLogMove, korv::kLogFailed), L"Moved", L"failed"},
        {Entry(korv::kLogMove, korv::kLogUndone, 0, L"x"), L"Moved", L"undone"},
    };
    for (const Case& c : cases) {
        // The row is copied, so the checks do not rely on how long the returned list lives.
        const auto row = RuleLog::DisplayRows({c.entry}, false, 0)[0];
        EXPECT_EQ(row.action, c.action);
        EXPECT_EQ(row.result, c.result);
        EXPECT_EQ(row.file, L"a.pdf");
        EXPECT_EQ(row.failed, c.entry.state == korv::kLogFailed);
        EXPECT_EQ(row.undone, c.entry.state == korv::kLogUndone);
    }
    // Takes over from the English scope while both are alive; the scopes end in reverse order.
    LanguageScope german(L"de");
    EXPECT_EQ(RuleLog::DisplayRows({Entry(korv::kLogMove, korv::kLogDone, 1)}, false, 0)[0].action,
              L"Verschoben (Vorschlag)");
}

TEST(RuleLogRows, SummaryRatesAndOrder) {
    std::vector<RuleLogEntry> entries;
    auto add = [&](const std::wstring& rule, int action, int state, int n) {
        for (int i = 0; i < n; ++i)
            entries.push_back(Counted(rule, action, state));
    };
    // Rule-a has 3 done, 1 undone and 1 declined, so its rate is (1 + 1) / 5 = 0.4.
    add(L"rule-a", korv::kLogMove, korv::kLogDone, 3);
    add(L"rule-a", korv::kLogMove, korv::kLogUndone, 1);
    add(L"rule-a", korv::kLogIgnore, korv::kLogDone, 1);
    add(L"rule-f", korv::kLogMove, korv::kLogFailed, 2);
    add(L"rule-b", korv::kLogMove, korv::kLogDone, 1);
    add(L"rule-b", korv::kLogMove, korv::kLogUndone, 1);
    add(L"rule-c", korv::kLogMove, korv::kLogDone, 2);
    // An ignored entry counts as declined even when its state is undone: the total of undone stays
    // at 2, from rule-a and rule-b.
    add(L"rule-c", korv::kLogIgnore, korv::kLogUndone, 2);
    // The last entry added belongs to rule-c, and its name is the one the summary row has to show.
    entries.back().name = L"Latest name";
    const korv::RuleLogSummary s = RuleLog::RuleSummary(entries);
    EXPECT_EQ(s.done, 6);
    EXPECT_EQ(s.undone, 2);
    EXPECT_EQ(s.declined, 3);
    EXPECT_EQ(s.failed, 2);
    // Undone and declined over done, undone and declined: (2 + 3) / (6 + 2 + 3). The two failed
    // entries are in neither number.
    EXPECT_DOUBLE_EQ(s.rate, 5.0 / 11.0);
    ASSERT_EQ(s.rows.size(), 4u);
    // Highest rate first; between equal rates the rule with more entries leads.
    EXPECT_EQ(s.rows[0].ruleId, L"rule-c");  // 0.5 over 4 entries
    EXPECT_EQ(s.rows[0].ruleName, L"Latest name");
    EXPECT_EQ(s.rows[1].ruleId, L"rule-b");  // 0.5 over 2
    EXPECT_EQ(s.rows[2].ruleId, L"rule-a");
    EXPECT_DOUBLE_EQ(s.rows[2].rate, 0.4);
    EXPECT_EQ(s.rows[3].ruleId, L"rule-f");
    // Rule-f has failed entries alone, so its rate would divide by zero. It has to come out as
    // 0.0, and the row is still listed.
    EXPECT_EQ(s.rows[3].done + s.rows[3].undone + s.rows[3].declined, 0);
    EXPECT_DOUBLE_EQ(s.rows[3].rate, 0.0);
}

TEST(RuleLogRows, CsvFieldQuotingAndFormulas) {
    struct Case {
        std::wstring in;
        std::wstring out;
    };
    // The apostrophe goes in before the quoting and so ends up inside the quotes: =a;"b" becomes
    // '=a;"b", then its quotes are doubled and the whole is wrapped. A leading tab gets just the
    // apostrophe, while a carriage return needs the quotes too.
    const std::vector<Case> cases = {
        {L"", L""},
        {L"plain", L"plain"},
        {L"=1+2", L"'=1+2"},
        {L"-5", L"'-5"},
        {L"+x", L"'+x"},
        {L"@SUM(A1)", L"'@SUM(A1)"},
        {L"\tx", L"'\tx"},
        {L"\rx", L"\"'\rx\""},
        {L"a;b", L"\"a;b\""},
        {L"say \"hi\"", L"\"say \"\"hi\"\"\""},
        {L"=a;\"b\"", L"\"'=a;\"\"b\"\"\""},
        {L"line\nbreak", L"\"line\nbreak\""},
        {L"a,b", L"a,b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvField(c.in, L';'), c.out) << Narrow(c.in);
    // Quoting depends on the separator passed in: the same text stays bare with a semicolon.
    EXPECT_EQ(CsvField(L"a,b", L','), L"\"a,b\"");
}

TEST(RuleLogRows, EmptyLogIsTheHeaderAlone) {
    LanguageScope german(L"de");
    // The header line ends in CRLF even when no row follows.
    EXPECT_EQ(BuildRuleLogCsv({}, L';', false, 0), L"Zeit;Datei;Regel;Aktion;Ziel;Ergebnis\r\n");
}

// The saved file (byte-order mark, CRLF lines) read by Python's csv module
// gives back every field, and no cell starts with a formula character.
TEST(RuleLogRows, SavedCsvReadsBackThroughPython) {
    korvtest::TempDir dir;
    const std::wstring csvPath = dir / L"Regelprotokoll.csv";
    const std::string unixCsv = korvtest::HostPathOf(csvPath);
    // Under Wine, drive Z: normally maps the host's root. Without a host path or that interpreter
    // the test is skipped, not failed.
    if (unixCsv.empty() || !korv::PathExists(L"Z:\\usr\\bin\\python3"))
        GTEST_SKIP() << "needs Wine's host paths and /usr/bin/python3";

    LanguageScope german(L"de");
    std::vector<RuleLogEntry> entries;
    const std::vector<std::wstring> nasty = {L"=HYPERLINK(\"http://x\")",
                                             L"+1",
                                             L"-2",
                                             L"@cmd",
                                             L"\tTab",
                                             L"\rCR",
                                             L"semi;colon",
                                             L"quote\"inside",
                                             L"Umlaut äöü €",
                                             L"new\nline"};
    for (size_t i = 0; i < nasty.size(); ++i) {
        // Entries 0, 3, 6 and 9 are failed, so that their error texts reach the result column as
        // well.
        RuleLogEntry e = Entry(korv::kLogMove, i % 3 == 0 ? korv::kLogFailed : korv::kLogDone, 0, nasty[i]);
        e.ts = 1700000000 + static_cast<int64_t>(i) * 60;
        e.name = nasty[i];
        // The target is the next text in the list, wrapping at the end, so name and target of one
        // row differ and swapped columns would show.
        e.target = nasty[(i + 1) % nasty.size()];
        e.path = L"C:\\in\\" + std::to_wstring(i) + L".pdf";
        entries.push_back(e);
    }
    const std::wstring csv = BuildRuleLogCsv(entries, L';', false, 0);
    // The byte-order mark is added by the caller here, as the CSV text itself begins with the
    // header. The next check sees it as the three bytes of its UTF-8 form.
    ASSERT_TRUE(korv::WriteFileAtomic(csvPath, L"\xFEFF" + csv));
    ASSERT_EQ(korvtest::ReadBytes(csvPath).substr(0, 3), "\xEF\xBB\xBF");

    const std::wstring script = dir / L"read.py";
    // The empty newline argument leaves line breaks inside quoted fields to the csv module, and
    // utf-8-sig removes the byte-order mark, which would otherwise stick to the first header cell.
    // The answer is written under a temporary name and then renamed, so the waiting test cannot
    // pick up a half-written file.
    korvtest::WriteBytes(script,
                         "import csv, json, os, sys\n"
                         "src = sys.argv[1]\n"
                         "with open(src, newline='', encoding='utf-8-sig') as f:\n"
                         "    rows = list(csv.reader(f, delimiter=';'))\n"
                         "with open(src + '.tmp', 'w', encoding='utf-8') as f:\n"
                         "    json.dump(rows, f)\n"
                         "os.replace(src + '.tmp', src + '.json')\n");
    ASSERT_TRUE(korvtest::StartHostPython(korvtest::HostPathOf(script), {unixCsv}));
    // Wine tells nothing of a host program's end: wait for its answer.
    const std::wstring answer = csvPath + L".json";
    korvtest::WaitForFile(answer, korvtest::kWaitLimitMs);
    std::wstring text;
    ASSERT_TRUE(korv::ReadUtf8File(answer, text)) << "python3 gave no answer";
    korv::JsonValue rows;
    ASSERT_TRUE(korv::JsonParse(text, rows));

    std::vector<std::vector<std::wstring>> expected = {{L"Zeit", L"Datei", L"Regel", L"Aktion", L"Ziel", L"Ergebnis"}};
    // The file column is compared with the full path, not with the short file name that a row also
    // holds.
    for (const korv::RuleLogRow& r : RuleLog::DisplayRows(entries, false, 0))
        expected.push_back({r.time, r.path, r.ruleName, r.action, r.target, r.result});
    // Header plus ten entries: a line break or semicolon inside a field that was badly quoted
    // would change the number of rows or cells.
    ASSERT_EQ(rows.Elements().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& got = rows.Elements()[i].Elements();
        ASSERT_EQ(got.size(), 6u) << i;
        for (size_t k = 0; k < 6; ++k) {
            const std::wstring& cell = got[k].AsString();
            const std::wstring& want = expected[i][k];
            // The first character alone decides: "-2" must read back as "'-2", while "semi;colon"
            // comes back unchanged.
            const bool risky = !want.empty() && std::wstring(L"=+-@\t\r").find(want[0]) != std::wstring::npos;
            EXPECT_EQ(cell, risky ? L"'" + want : want) << i << "," << k;
            // Checks the cell by itself, so it also holds if the expected rows were wrong.
            EXPECT_TRUE(cell.empty() || std::wstring(L"=+-@\t\r").find(cell[0]) == std::wstring::npos) << i;
        }
    }
}
