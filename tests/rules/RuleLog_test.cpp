// The rule log file: appends, state lines, retention with its slack, lenient
// reading, torn lines, a file that cannot be read at start, and queries.
#include "RulesTestSupport.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "rules/RuleLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::RuleLog;
using korv::RuleLogEntry;
using korv::RuleLogLimits;
using korvtest::ReadBytes;
using korvtest::TempDir;
using korvtest::WriteBytes;

namespace {

constexpr int64_t kNow = 1700000000;

// Leaves id for Append to hand out. A ts of 0 makes Append stamp the entry with the time it is
// given; 42, say, is stored as it is.
RuleLogEntry Entry(const std::wstring& path, int64_t ts = 0, const std::wstring& rule = L"rule-1") {
    RuleLogEntry e;
    e.ts = ts;
    e.rule = rule;
    e.name = L"Regel";
    e.path = path;
    e.target = L"D:\\Ablage";
    e.action = korv::kLogMove;
    return e;
}

int CountLines(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// Written by hand, so reading is tested apart from the writer. extra goes just before the closing
// brace and has to begin with a comma.
std::string AddLine(int id, int64_t ts, const std::string& extra = "") {
    return R"({"op":"add","id":)" + std::to_string(id) + R"(,"ts":)" + std::to_string(ts) +
           R"(,"rule":"rule-1","name":"R","path":"C:\\a.txt","target":"T")" + extra + "}\n";
}

}  // namespace

TEST(RuleLog, MissingFileStartsEmptyAndFirstAppendCreatesIt) {
    TempDir dir;
    const std::wstring path = dir / L"data\\rulelog.jsonl";
    RuleLog log;
    ASSERT_TRUE(log.Open(path, {}, kNow));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(korv::PathExists(path));
    RuleLogEntry e = Entry(L"C:\\a.txt");
    e.via = 1;
    e.journal = 12;
    EXPECT_EQ(log.Append(e, kNow), 1);
    EXPECT_EQ(ReadBytes(path), std::string(R"({"op":"add","id":1,"ts":1700000000,"rule":"rule-1","name":"Regel",)") +
                                   R"("path":"C:\\a.txt","target":"D:\\Ablage","action":"move","state":"done",)" +
                                   R"("via":"suggestion","journal":12})" + "\n");
    // An entry's own time is kept.
    EXPECT_EQ(log.Append(Entry(L"C:\\b.txt", 42), kNow), 2);
    EXPECT_EQ(log.Query({})[0].ts, 42);
}

TEST(RuleLog, StateLinesFoldIntoAddLinesOnRewrite) {
    TempDir dir;
    const std::wstring path = dir / L"rulelog.jsonl";
    // Of these lines only the adds for 7, 8 and 9 give entries. The state line for 99 has no entry
    // to change, and ids of 0 or below, an add without an id and text that is not JSON are passed
    // over.
    WriteBytes(path, AddLine(7, kNow) +
                         R"({"op":"state","id":7,"state":"undone"})"
                         "\n" +
                         R"({"op":"state","id":99,"state":"failed"})"
                         "\n" +
                         AddLine(0, kNow) + AddLine(-2, kNow) +
                         R"({"op":"add","ts":5})"
                         "\n" +
                         AddLine(8, kNow, R"(,"action":"assign")") + AddLine(9, kNow, R"(,"action":"teleport")") +
                         "garbage\n");
    RuleLog log;
    log.Open(path, {}, kNow);
    auto entries = log.Query({});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].id, 7);
    EXPECT_EQ(entries[2].state, korv::kLogUndone);
    EXPECT_EQ(entries[2].err, L"");
    EXPECT_EQ(entries[1].action, korv::kLogAssign);
    EXPECT_EQ(entries[0].action, korv::kLogAssign);
    EXPECT_FALSE(log.SetState(99, korv::kLogFailed, L"x"));
    ASSERT_TRUE(log.SetState(8, korv::kLogFailed, L"Zugriff verweigert"));
    // No entry has this rule, yet the call still rewrites the file. That turns the separate state
    // lines into fields of their add lines, leaving three lines for three entries.
    ASSERT_TRUE(log.RemoveRule(L"none"));
    const std::string text = ReadBytes(path);
    EXPECT_EQ(CountLines(text), 3);
    EXPECT_EQ(text.find(R"("op":"state")"), std::string::npos);
    EXPECT_NE(text.find(R"("state":"undone")"), std::string::npos);
    EXPECT_NE(text.find(R"("state":"failed","err":"Zugriff verweigert")"), std::string::npos);
    // Counting goes on after the highest entry id, 9. The stray state line for 99 must not push it
    // to 100.
    EXPECT_EQ(log.Append(Entry(L"C:\\n.txt"), kNow), 10);
}

TEST(RuleLog, CountLimitPrunesOnlyPastItsSlack) {
    TempDir dir;
    const std::wstring path = dir / L"rulelog.jsonl";
    RuleLog log;
    // The limits are days, entries and bytes in that order, and 0 turns one off.
    log.Open(path, {0, 5000, 0}, kNow);
    for (int i = 1; i <= 5501; ++i)
        ASSERT_EQ(log.Append(Entry(L"C:\\f.txt", kNow), kNow), i);
    EXPECT_EQ(log.Count(), 5501u);
    EXPECT_EQ(CountLines(ReadBytes(path)), 5501);
    // 5501 entries were tolerated; one more starts the pruning, which goes all the way down to
    // 5000. Dropping 502 of 5502 leaves ids 503 to 5502. The slack spares a full log a rewrite on
    // every append.
    EXPECT_EQ(log.Append(Entry(L"C:\\f.txt", kNow), kNow), 5502);
    EXPECT_EQ(log.Count(), 5000u);
    EXPECT_EQ(CountLines(ReadBytes(path)), 5000);
    EXPECT_EQ(log.Query({}).back().id, 503);
}

TEST(RuleLog, RetentionByAgeAndSize) {
    struct Case {
        const char* what;
        RuleLogLimits limits;
        int64_t now;
        size_t kept;
        bool rewritten;
    };
    const int64_t day = 86400;
    // Each file holds four lines of 95 bytes, entry 1 being 91 days old. The 90-day limit drops
    // that one, but a now of 0 gives no age to measure, so it stays. At 380 bytes the file exceeds
    // the limit of 300, and two whole entries remain.
    const std::vector<Case> cases = {
        {"old entry dropped", {90, 5000, 0}, kNow, 3, true},
        {"no age limit without now", {90, 5000, 0}, 0, 4, false},
        {"no age limit", {0, 5000, 0}, kNow, 4, false},
        {"count", {0, 2, 0}, kNow, 2, true},
        {"size drops whole entries", {0, 0, 300}, kNow, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::wstring path = dir / L"rulelog.jsonl";
        const std::string text =
            AddLine(1, kNow - 91 * day) + AddLine(2, kNow - day) + AddLine(3, kNow - 1) + AddLine(4, kNow);
        WriteBytes(path, text);
        RuleLog log;
        log.Open(path, c.limits, c.now);
        EXPECT_EQ(log.Count(), c.kept);
        // With nothing dropped, Open must leave the bytes alone, even though these lines lack the
        // action and state that Append writes.
        EXPECT_EQ(ReadBytes(path) != text, c.rewritten);
        if (c.limits.maxBytes > 0) {
            EXPECT_LE(static_cast<int64_t>(ReadBytes(path).size()), c.limits.maxBytes);
        }
    }
}

TEST(RuleLog, ClearKeepsCountingIds) {
    TempDir dir;
    const std::wstring path = dir / L"rulelog.jsonl";
    RuleLog log;
    log.Open(path, {}, kNow);
    log.Append(Entry(L"C:\\a.txt"), kNow);
    log.Append(Entry(L"C:\\b.txt"), kNow);
    ASSERT_TRUE(log.Clear());
    EXPECT_EQ(ReadBytes(path), "");
    // Ids 1 and 2 are not handed out again after Clear, so an id noted earlier cannot come to mean
    // a different entry.
    EXPECT_EQ(log.Append(Entry(L"C:\\c.txt"), kNow), 3);
}

TEST(RuleLog, AppendAfterTornLineStartsItsOwnLine) {
    TempDir dir;
    const std::wstring path = dir / L"rulelog.jsonl";
    // The second line breaks off without a newline. Appending straight after it would glue the new
    // entry to the fragment and lose both; as the fragment never became an entry, its id 2 is
    // still free.
    WriteBytes(path, AddLine(1, kNow) + R"({"op":"add","id":2,"ts":17)");
    RuleLog log;
    log.Open(path, {}, kNow);
    EXPECT_EQ(log.Append(Entry(L"C:\\n.txt"), kNow), 2);
    ASSERT_TRUE(log.SetState(2, korv::kLogUndone, L""));
    RuleLog again;
    again.Open(path, {}, kNow);
    const auto entries = again.Query({});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, L"C:\\n.txt");
    EXPECT_EQ(entries[0].state, korv::kLogUndone);
}

TEST(RuleLog, UnreadableAtStartKeepsItsHistory) {
    TempDir dir;
    const std::wstring path = dir / L"rulelog.jsonl";
    std::string text;
    for (int i = 1; i <= 5; ++i)
        text += AddLine(i, kNow - 200 * 86400);
    WriteBytes(path, text);
    RuleLog log;
    {
        // Share mode 0 locks out other opens, so the log finds a file that exists but cannot be
        // read. Open still succeeds, while Append gives 0 and SetLimits and Clear refuse: writing
        // now could replace history the log has not seen.
        fw::UniqueHandle held(
            CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        EXPECT_TRUE(log.Open(path, {}, kNow));
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(log.Append(Entry(L"C:\\n.txt"), kNow), 0);
        EXPECT_FALSE(log.SetLimits({}, kNow));
        EXPECT_FALSE(log.Clear());
    }
    EXPECT_EQ(ReadBytes(path), text);
    // Readable again: the history is there and ids go on after it.
    EXPECT_EQ(log.Append(Entry(L"C:\\n.txt"), kNow), 6);
    EXPECT_EQ(log.Count(), 6u);
}

TEST(RuleLog, QueryNewestFirstWithFilters) {
    TempDir dir;
    RuleLog log;
    log.Open(dir / L"rulelog.jsonl", {0, 0, 0}, kNow);
    for (int i = 0; i < 100; ++i) {
        // Entry i gets id i + 1. Even i has rule-1 and every tenth entry is failed, so the failed
        // ones all belong to rule-1.
        RuleLogEntry e =
            Entry(L"C:\\Eingang\\rechnung-" + std::to_wstring(i) + L".pdf", kNow + i, i % 2 ? L"rule-2" : L"rule-1");
        if (i % 10 == 0) e.state = korv::kLogFailed;
        log.Append(e, kNow);
    }
    korv::RuleLogFilter f;
    f.maxCount = 10;
    auto got = log.Query(f);
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got[0].id, 100);
    EXPECT_EQ(got[9].id, 91);

    f = {};
    f.search = L"RECHNUNG-4";
    EXPECT_EQ(log.Query(f).size(), 11u);  // 4 and 40..49
    f = {};
    f.rule = L"rule-1";
    // Both ends of the time range count: of i from 10 to 20 only 10 and 20 are failed, and leaving
    // out either end would drop one.
    f.from = kNow + 10;
    f.to = kNow + 20;
    f.failedOnly = true;
    got = log.Query(f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].ts, kNow + 20);

    RuleLogEntry latest;
    // Paths compare without regard to case. Once the only entry for this path, id 4, is undone,
    // nothing is left to find.
    ASSERT_TRUE(log.FindLatestForPath(L"c:\\EINGANG\\Rechnung-3.PDF", latest));
    EXPECT_EQ(latest.id, 4);
    log.SetState(4, korv::kLogUndone, L"");
    EXPECT_FALSE(log.FindLatestForPath(L"C:\\Eingang\\rechnung-3.pdf", latest));
}
