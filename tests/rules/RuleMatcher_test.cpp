/*
 * Checks how a file or folder is described and then matched against rules, from value lists and
 * globs up to the choice of the first matching rule. The usual path builds a FileInfo with File or
 * Folder, puts a condition into a rule with Rule, and asks the RuleSet that FromRules makes of it.
 * FromRules compiles the patterns and marks rules to skip, so nameRegex conditions depend on it
 * having run. The current time is handed in, mostly as kNow, which keeps ages independent of the
 * machine's clock. Matching also leaves a trace in the set: tooComplex remembers rules whose
 * pattern search was given up.
 */
#include "RulesTestSupport.h"
#include "support/TempDir.h"

#include "core/CivilDate.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "rules/RuleSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::FileInfo;
using korv::MakeFileInfo;
using korv::RuleCfg;
using korv::RuleCond;
using korv::RuleSet;
using rulestest::Group;
using rulestest::Leaf;
using rulestest::Narrow;

namespace {

constexpr int64_t kDay = 86400;

// Seconds since 1970 of a UTC date and time.
int64_t At(int y, int m, int d, int hour = 12, int minute = 0) {
    return korv::DaysFromCivil(y, m, d) * kDay + hour * 3600 + minute * 60;
}

const int64_t kNow = At(2024, 5, 15);  // a Wednesday

RuleCfg Rule(const std::wstring& id, RuleCond when, const std::wstring& area = L"area-1", int tab = 0) {
    RuleCfg r;
    r.id = id;
    r.active = true;
    r.targetArea = area;
    r.targetTab = tab;
    r.when = std::move(when);
    return r;
}

// A time of 0 means unknown. With both at 0 the age conditions have nothing to measure and do not
// match.
FileInfo File(const std::wstring& path, uint64_t size = 100, int64_t created = 0, int64_t modified = 0) {
    return MakeFileInfo(path, size, created, modified, false);
}

FileInfo Folder(const std::wstring& path, int64_t created = 0) { return MakeFileInfo(path, 0, created, 0, true); }

// Sends the leaf through FromRules, because that fills the pattern cache nameRegex reads. The skip
// check matters for cases expecting no match: a rejected leaf would also give false and pass for
// the wrong reason. The offset can be set after building, as it is read when matching.
bool LeafMatches(const RuleCond& leaf, const FileInfo& f, int64_t now = kNow, int offset = 0) {
    RuleSet set = RuleSet::FromRules({Rule(L"rule-1", leaf)});
    set.utcOffsetMinutes = offset;
    EXPECT_FALSE(set.skip[0]) << Narrow(leaf.key) << " " << Narrow(leaf.value);
    return set.Matches(0, f, now);
}

struct LeafCase {
    const wchar_t* key;
    const wchar_t* value;
    FileInfo file;
    bool match;
};

}  // namespace

// The extension is what follows the last dot, in lower case and beyond ASCII too, while name and
// folder keep their spelling and slashes. A trailing dot gives an empty one, .gitignore has
// gitignore as its extension, and a folder has none however its name looks.
TEST(RuleMatcher, FileInfoFromPath) {
    const struct {
        const wchar_t* path;
        bool dir;
        const wchar_t* name;
        const wchar_t* ext;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\Docs\\report.final.PDF", false, L"report.final.PDF", L"pdf", L"C:\\Docs"},
        {L"C:\\a\\archive.tar.gz", false, L"archive.tar.gz", L"gz", L"C:\\a"},
        {L"C:\\a\\name.", false, L"name.", L"", L"C:\\a"},
        {L"C:\\a\\photos.2024", true, L"photos.2024", L"", L"C:\\a"},
        {L"C:/a/.gitignore", false, L".gitignore", L"gitignore", L"C:/a"},
        {L"plain", false, L"plain", L"", L""},
        {L"C:\\a\\ÄRGER.ÖL", false, L"ÄRGER.ÖL", L"öl", L"C:\\a"},
    };
    for (const auto& c : cases) {
        const FileInfo f = MakeFileInfo(c.path, 5, 7, 9, c.dir);
        EXPECT_EQ(f.name, c.name) << Narrow(c.path);
        EXPECT_EQ(f.ext, c.ext) << Narrow(c.path);
        EXPECT_EQ(f.folder, c.folder) << Narrow(c.path);
        EXPECT_EQ(f.path, c.path);
        EXPECT_EQ(f.isDir, c.dir);
        EXPECT_EQ(f.size, 5u);
        EXPECT_EQ(f.created, 7);
        EXPECT_EQ(f.modified, 9);
    }
}

TEST(RuleMatcher, ValueListsAndFolderKeys) {
    // Commas, semicolons and spaces separate values, and a leading *. or . is cut off.
    EXPECT_EQ(korv::SplitValueList(L"*.PDF, .docx;txt"), (std::vector<std::wstring>{L"pdf", L"docx", L"txt"}));
    // The pieces *. and . shrink to nothing and are dropped. A tab is no separator, so the last
    // piece keeps it and stays one value.
    EXPECT_EQ(korv::SplitValueList(L" ,;*. . pdf pdf\tx"), (std::vector<std::wstring>{L"pdf", L"pdf\tx"}));
    EXPECT_EQ(korv::SplitValueList(L"**.x"), (std::vector<std::wstring>{L"**.x"}));
    EXPECT_EQ(korv::FolderMatchKey(L"D:/Downloads\\\\"), L"d:\\downloads");
    EXPECT_EQ(korv::FolderMatchKey(L"C:\\"), L"c:");
}

// A pattern has to cover the whole name: * takes zero or more characters and ? exactly one. In
// a*b?c against aXXbYc the star takes XX and ? takes Y, while abc fails since nothing lies between
// b and c. Folding goes character by character, so ß does not equal SS.
TEST(RuleMatcher, GlobMatchesLikeFnmatchOnFoldedNames) {
    // Expected values from Python's fnmatch on lower-cased pattern and name.
    const struct {
        const wchar_t* pattern;
        const wchar_t* name;
        bool match;
    } cases[] = {
        {L"*.pdf", L"Scan.PDF", true},
        {L"*.pdf", L"scan.pdf.bak", false},
        {L"a?c", L"ABC", true},
        {L"a?c", L"ac", false},
        {L"*", L"anything.txt", true},
        {L"*", L"", true},
        {L"", L"", true},
        {L"", L"a", false},
        {L"?", L"", false},
        {L"?", L"x", true},
        {L"**", L"abc", true},
        {L"a**b", L"ab", true},
        {L"a***b*c", L"axxbyyc", true},
        {L"*a*a*a*", L"aaa", true},
        {L"*a*a*a*", L"aa", false},
        {L"??*", L"ab", true},
        {L"??*", L"a", false},
        {L"*?", L"", false},
        {L"*x", L"xxxx", true},
        {L"x*x", L"x", false},
        {L"ÄRGER*.txt", L"ärger-2024.TXT", true},
        {L"*ü*", L"MÜLL", true},
        {L"straße", L"STRASSE", false},
        {L"*.tar.gz", L"backup.TAR.GZ", true},
        {L"a*b?c", L"aXXbYc", true},
        {L"a*b?c", L"abc", false},
        {L"*b", L"ab b", true},
        {L"report*final*", L"Report-2024-FINAL.docx", true},
        {L"*.", L"file.", true},
        {L"*.", L"file", false},
        {L" *", L"  x", true},
        {L"a.b", L"aXb", false},
        {L"]", L"]", true},
        // Brackets are plain characters here, unlike fnmatch's classes.
        {L"[ab].txt", L"a.txt", false},
        {L"[ab].txt", L"[AB].txt", true},
        {L"file[1]", L"file[1]", true},
        {L"file[1]", L"file1", false},
        {L"[!x]*", L"y", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korv::GlobMatch(c.pattern, c.name), c.match) << Narrow(c.pattern) << " / " << Narrow(c.name);
}

TEST(RuleMatcher, EveryKeyOnFilesAndFolders) {
    const FileInfo pdf = File(L"C:\\Users\\me\\Desktop\\Rechnung-04.pdf", 2048, At(2024, 5, 1), 0);
    // Without a created time, its age comes from the modified one and is exactly one day; its size
    // is exactly 1 KB. Both kinds of limit include their end value.
    const FileInfo letter = File(L"D:\\Post\\letter.DOCX", 1024, 0, At(2024, 5, 14));
    const FileInfo noExt = File(L"D:\\Post\\README", 0, 0, 0);
    // Created four hours before kNow. minAgeDays 0 holds but maxAgeDays 0 does not, because the
    // age is compared in full and not cut to whole days. The dot in the name gives no extension,
    // and size conditions do not match a folder even at 0.
    const FileInfo dir = Folder(L"D:\\Downloads\\photos.2024", At(2024, 5, 15, 8));
    const LeafCase cases[] = {
        {L"extension", L"PDF; *.docx", pdf, true},
        {L"extension", L"PDF; *.docx", letter, true},
        {L"extension", L"pdf", noExt, false},
        {L"extension", L"2024", dir, false},
        {L"category", L"pdf", pdf, true},
        {L"category", L"documents,images", letter, true},
        {L"category", L"documents", noExt, false},
        {L"category", L"images", Folder(L"D:\\x.png"), false},
        {L"nameContains", L"RECHNUNG", pdf, true},
        {L"nameContains", L"photos", dir, true},
        {L"nameContains", L"Rechnung-04.pdf-", pdf, false},
        {L"nameGlob", L"*.PDF", pdf, true},
        {L"nameGlob", L"photos.*", dir, true},
        {L"nameRegex", L"^rech", pdf, true},
        {L"nameRegex", L"voice", pdf, false},
        {L"nameRegex", L"\\d{4}$", dir, true},
        {L"sourceFolder", L"c:/users/ME/desktop/", pdf, true},
        {L"sourceFolder", L"D:\\Downloads\\", dir, true},
        {L"sourceFolder", L"D:\\", dir, true},
        {L"sourceFolder", L"D:\\Down", dir, false},
        {L"minSizeKb", L"2", pdf, true},
        {L"minSizeKb", L"3", pdf, false},
        {L"minSizeKb", L"1", letter, true},
        {L"maxSizeKb", L"0", noExt, true},
        {L"maxSizeKb", L"0", letter, false},
        {L"maxSizeKb", L"5", dir, false},
        {L"minSizeKb", L"0", dir, false},
        {L"screenshot", L"", dir, false},
        {L"minAgeDays", L"0", noExt, false},
        {L"minAgeDays", L"14", pdf, true},
        {L"minAgeDays", L"15", pdf, false},
        {L"maxAgeDays", L"1", letter, true},
        {L"maxAgeDays", L"0", letter, false},
        {L"maxAgeDays", L"0", dir, false},
        {L"minAgeDays", L"0", dir, true},
        {L"ageGroup", L"today", dir, true},
        {L"ageGroup", L"week", letter, true},
        {L"ageGroup", L"today week", pdf, false},
        {L"ageGroup", L"MONTH", pdf, true},
        {L"ageGroup", L"older", noExt, false},
    };
    for (const LeafCase& c : cases)
        EXPECT_EQ(LeafMatches(Leaf(c.key, c.value), c.file), c.match)
            << Narrow(c.key) << " " << Narrow(c.value) << " on " << Narrow(c.file.path);
}

TEST(RuleMatcher, AgesCountFromCreatedThenModified) {
    // Created wins when set; a file time after now is age 0.
    const FileInfo both = File(L"C:\\x.txt", 1, At(2024, 5, 5), At(2024, 5, 14));
    EXPECT_TRUE(LeafMatches(Leaf(L"minAgeDays", L"10"), both));
    const FileInfo future = File(L"C:\\x.txt", 1, At(2024, 6, 1), 0);
    EXPECT_TRUE(LeafMatches(Leaf(L"maxAgeDays", L"0"), future));
    EXPECT_FALSE(LeafMatches(Leaf(L"minAgeDays", L"1"), future));
    EXPECT_TRUE(LeafMatches(Leaf(L"ageGroup", L"today"), future));
    const FileInfo exact = File(L"C:\\x.txt", 1, kNow - 3 * kDay, 0);
    EXPECT_TRUE(LeafMatches(Leaf(L"minAgeDays", L"3"), exact));
    EXPECT_TRUE(LeafMatches(Leaf(L"maxAgeDays", L"3"), exact));
    // Twelve nines of days are about 8.6e16 seconds, which fits 64 bits; 32-bit arithmetic would
    // overflow.
    EXPECT_TRUE(LeafMatches(Leaf(L"maxAgeDays", L"999999999999"), exact));
}

// Both times are shifted by the offset before their days are compared. The nearest group wins,
// with weeks starting on Monday: on Wednesday May 1, Monday April 29 is still this week, though in
// another month, while Sunday April 28 is in neither and counts as older.
TEST(RuleMatcher, AgeGroupsFollowTheLocalDayAndWeek) {
    // At 60 minutes, 23:30 on May 14 becomes 00:30 on May 15, today; at 0 it is yesterday. At
    // -300, 03:00 on May 15 falls back to 22:00 the day before. The 1969 row has a negative time,
    // -43200, where plain integer division would round to day 0 and wrongly give today.
    const struct {
        int64_t time;
        int64_t now;
        int offset;
        int group;
    } cases[] = {
        {At(2024, 5, 14, 23, 30), At(2024, 5, 15, 8), 60, korv::kAgeToday},
        {At(2024, 5, 14, 23, 30), At(2024, 5, 15, 8), 0, korv::kAgeWeek},
        {At(2024, 5, 15, 3), At(2024, 5, 15, 12), -300, korv::kAgeWeek},
        {At(2024, 5, 12), At(2024, 5, 13), 0, korv::kAgeMonth},  // Sunday before a Monday
        {At(2024, 6, 30), At(2024, 7, 1), 0, korv::kAgeOlder},   // the same across a month
        {At(2024, 4, 29), At(2024, 5, 1), 0, korv::kAgeWeek},    // Wednesday the 1st
        {At(2024, 4, 28), At(2024, 5, 1), 0, korv::kAgeOlder},
        {At(2024, 5, 13, 0, 0), At(2024, 5, 19, 23, 59), 0, korv::kAgeWeek},
        {At(2024, 5, 12, 23, 59), At(2024, 5, 19, 23, 59), 0, korv::kAgeMonth},
        {At(2024, 5, 20), At(2024, 5, 19), 0, korv::kAgeToday},
        {At(1969, 12, 31), At(1970, 1, 1), 0, korv::kAgeWeek},  // the Wednesday before a Thursday
        {At(2023, 5, 2), At(2024, 5, 30), 0, korv::kAgeOlder},  // same month, another year
    };
    for (const auto& c : cases)
        EXPECT_EQ(korv::AgeGroupOf(c.time, c.now, c.offset), c.group) << c.time << " " << c.now << " " << c.offset;
    EXPECT_STREQ(korv::AgeGroupName(2), L"month");
    EXPECT_STREQ(korv::AgeGroupName(7), L"older");
    EXPECT_TRUE(korv::IsAgeGroupWord(L"week"));
    EXPECT_FALSE(korv::IsAgeGroupWord(L"Week"));
    // The leaf uses the set's offset.
    const FileInfo late = File(L"C:\\x.txt", 1, At(2024, 5, 14, 23, 30), 0);
    EXPECT_TRUE(LeafMatches(Leaf(L"ageGroup", L"today"), late, At(2024, 5, 15, 8), 60));
    EXPECT_FALSE(LeafMatches(Leaf(L"ageGroup", L"today"), late, At(2024, 5, 15, 8), 0));
}

TEST(RuleMatcher, GroupsAndSkippedRules) {
    const FileInfo f = File(L"C:\\in\\scan.pdf");
    const RuleCond yes = Leaf(L"extension", L"pdf");
    const RuleCond no = Leaf(L"extension", L"txt");
    RuleSet set;
    EXPECT_TRUE(set.EvalNode(Group(RuleCond::kAnd, {yes, yes}), f, kNow));
    EXPECT_FALSE(set.EvalNode(Group(RuleCond::kAnd, {yes, no}), f, kNow));
    // An empty group is false, not true as an empty "and" would be in logic. A condition that
    // cannot be read becomes such a group and would otherwise match every file.
    EXPECT_FALSE(set.EvalNode(Group(RuleCond::kAnd, {}), f, kNow));
    EXPECT_TRUE(set.EvalNode(Group(RuleCond::kOr, {no, yes}), f, kNow));
    EXPECT_FALSE(set.EvalNode(Group(RuleCond::kOr, {}), f, kNow));
    EXPECT_TRUE(set.EvalNode(Group(RuleCond::kNot, {no}), f, kNow));
    EXPECT_FALSE(set.EvalNode(Group(RuleCond::kNot, {no, no}), f, kNow));
    EXPECT_FALSE(set.EvalNode(Group(7, {yes}), f, kNow));
    EXPECT_FALSE(set.EvalLeaf(Leaf(L"laterKey", L"x"), f, kNow));
    // A pattern not in the cache is false.
    EXPECT_FALSE(set.EvalLeaf(Leaf(L"nameRegex", L"scan"), f, kNow));

    RuleCfg off = Rule(L"rule-1", yes);
    off.active = false;
    RuleCfg remove = Rule(L"rule-2", yes);
    remove.action = RuleCfg::kRemove;
    // Its "or" would hold through the pdf leaf alone, but one broken pattern takes the whole rule
    // out.
    RuleCfg badRegex = Rule(L"rule-3", Group(RuleCond::kOr, {yes, Leaf(L"nameRegex", L"(")}));
    RuleCfg incomplete = Rule(L"rule-4", yes, L"");
    RuleCfg later = Rule(L"rule-5", yes);
    const RuleSet rules = RuleSet::FromRules({off, remove, badRegex, incomplete, later});
    // skip marks rules that cannot work, through a broken pattern or a missing target. Being
    // inactive or a remove rule is a separate matter that FirstMatch and MatchingRules weigh
    // themselves, so although all five conditions name pdf, only the last rule is returned.
    EXPECT_EQ(rules.skip, (std::vector<bool>{false, false, true, true, false}));
    ASSERT_EQ(rules.regexErrors.size(), 1u);
    EXPECT_EQ(rules.regexErrors[0].ruleId, L"rule-3");
    EXPECT_EQ(rules.regexErrors[0].pattern, L"(");
    EXPECT_FALSE(rules.regexErrors[0].message.empty());
    EXPECT_EQ(rules.FirstMatch(f, kNow), 4);
    EXPECT_EQ(rules.MatchingRules(f, kNow), (std::vector<int>{4}));
    EXPECT_TRUE(rules.Matches(0, f, kNow));  // off, yet its condition holds
    EXPECT_TRUE(rules.Matches(1, f, kNow));
    EXPECT_FALSE(rules.Matches(2, f, kNow));
    EXPECT_FALSE(rules.Matches(5, f, kNow));
    EXPECT_FALSE(rules.Matches(-1, f, kNow));
}

TEST(RuleMatcher, PatternsCompileOncePerSetAndFailPerRule) {
    const RuleCond shared = Leaf(L"nameRegex", L"^a");
    const RuleCond bad = Leaf(L"nameRegex", L"[");
    const RuleSet set = RuleSet::FromRules(
        {Rule(L"rule-1", shared), Rule(L"rule-2", shared), Rule(L"rule-3", bad), Rule(L"rule-4", bad)});
    // Two rules share the one compiled pattern. The broken one is not cached, and each rule using
    // it gets an error of its own, so both can be reported.
    EXPECT_EQ(set.regexCache.size(), 1u);
    ASSERT_EQ(set.regexErrors.size(), 2u);
    EXPECT_EQ(set.regexErrors[1].ruleId, L"rule-4");
    EXPECT_TRUE(shared.RegexesCompile());
    EXPECT_FALSE(Group(RuleCond::kNot, {bad}).RegexesCompile());
    EXPECT_TRUE(RuleCond().RegexesCompile());
}

TEST(RuleMatcher, OverlapsArePairsWithDifferentTargets) {
    const RuleCond pdf = Leaf(L"extension", L"pdf");
    RuleCfg moveA = Rule(L"rule-4", pdf);
    moveA.action = RuleCfg::kMove;
    // Differs from moveB's folder only in case, slashes and the trailing backslash, so both name
    // one target and do not conflict.
    moveA.moveTo = L"D:\\Ablage\\";
    RuleCfg moveB = moveA;
    moveB.id = L"rule-5";
    moveB.moveTo = L"d:/ablage";
    const RuleSet set = RuleSet::FromRules({Rule(L"rule-1", pdf, L"area-1", 0), Rule(L"rule-2", pdf, L"area-1", 0),
                                            Rule(L"rule-3", pdf, L"area-1", 1), moveA, moveB});
    EXPECT_TRUE(korv::SameRuleTarget(set.rules[3], set.rules[4]));
    EXPECT_FALSE(korv::SameRuleTarget(set.rules[0], set.rules[3]));
    const std::vector<FileInfo> files = {File(L"C:\\a.txt"), File(L"C:\\b.pdf"), File(L"C:\\c.pdf")};
    const std::vector<korv::RuleOverlap> overlaps = korv::FindRuleOverlaps(set, files, kNow);
    // Five rules make ten pairs; (0, 1) and (3, 4) share a target and drop out.
    const std::vector<std::pair<int, int>> expected = {{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}};
    ASSERT_EQ(overlaps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(overlaps[i].earlier, expected[i].first);
        EXPECT_EQ(overlaps[i].later, expected[i].second);
        // Each pair is reported once, with the first file that matches both: a.txt matches neither
        // rule and c.pdf comes later.
        EXPECT_EQ(overlaps[i].path, L"C:\\b.pdf");
    }
}

TEST(RuleMatcher, Screenshots) {
    const struct {
        const wchar_t* path;
        bool dir;
        int test;
    } cases[] = {
        {L"C:\\p\\Screenshot 2024-05-01 101010.png", false, 2},
        {L"C:\\p\\screenshot.jpeg", false, 2},
        {L"C:\\p\\Screenshot (1).png", false, 1},
        {L"C:\\p\\Capture.PNG", false, 2},
        {L"C:\\p\\Bildschirmfoto vom 3. Mai.png", false, 2},
        {L"C:\\p\\snippet.png", false, 2},
        {L"C:\\p\\captured-chart.png", false, 2},
        {L"C:\\p\\Screenshot2024.png", false, 0},
        {L"C:\\Captures\\Screenshot2024.png", false, 3},
        {L"C:\\p\\IMG 2024_05_01 10_20_30.jpg", false, 3},
        {L"C:\\p\\2024-05-01 10-20-30.jpg", false, 0},
        {L"C:\\Bilder\\Screenshots\\holiday.png", false, 4},
        {L"C:\\Bilder\\Screenshots\\2024\\holiday.png", false, 0},
        {L"C:\\p\\screenshot (1).svg", false, 0},
        {L"C:\\p\\Screenshot (1).png", true, 0},
        {L"C:\\p\\screenshot.png.txt", false, 0},
        {L"C:\\Bildschirmfotos\\a.heic", false, 4},
    };
    for (const auto& c : cases) {
        const FileInfo f = MakeFileInfo(c.path, 10, 1, 1, c.dir);
        EXPECT_EQ(korv::DetectScreenshot(f), c.test) << Narrow(c.path);
        EXPECT_EQ(f.IsScreenshot(), c.test != 0);
    }
    EXPECT_TRUE(LeafMatches(Leaf(L"screenshot"), File(L"C:\\p\\Screenshot (2).png")));
}

TEST(RuleMatcher, CategoriesOfTheSetOverrideTheBuiltinOnes) {
    RuleSet set = RuleSet::FromRules(
        {Rule(L"rule-1", Leaf(L"category", L"code")), Rule(L"rule-2", Leaf(L"category", L"documents"))});
    // Read at match time, so it can be set after FromRules. An entry here decides before the
    // built-in table: md is code and not documents, txt with an empty category belongs to none,
    // and odt, not listed, keeps its built-in one.
    set.categories = {{L"md", L"code"}, {L"txt", L""}};
    EXPECT_TRUE(set.Matches(0, File(L"C:\\a\\notes.MD"), kNow));
    EXPECT_FALSE(set.Matches(1, File(L"C:\\a\\notes.md"), kNow));
    EXPECT_FALSE(set.Matches(1, File(L"C:\\a\\notes.txt"), kNow));
    EXPECT_TRUE(set.Matches(1, File(L"C:\\a\\notes.odt"), kNow));
}

TEST(RuleMatcher, LocalOffsetIsAWholeNumberOfMinutes) {
    // Whatever the machine's zone: within a day, and 0 where no conversion
    // exists.
    const int offset = korv::LocalUtcOffsetMinutes(At(2024, 5, 15));
    EXPECT_GT(offset, -24 * 60);
    EXPECT_LT(offset, 24 * 60);
    EXPECT_EQ(korv::LocalUtcOffsetMinutes(INT64_MAX), 0);
}

TEST(RuleMatcher, AFileHasOneStepBudgetAcrossTheWholeSet) {
    // Each of these backreference patterns would spend a budget of its own
    // on a long run of one letter.
    const std::wstring run(200, L'a');
    // Ends in 11, so rule-2's pattern would match if its search were allowed to run.
    const FileInfo f = File(L"C:\\in\\" + run + L"11.pdf");
    const RuleSet set = RuleSet::FromRules({
        Rule(L"rule-1", Group(RuleCond::kOr, {Leaf(L"nameRegex", L"^((a+)+\\2)x"), Leaf(L"nameRegex", L"^((a+)+\\2)y"),
                                              Leaf(L"nameRegex", L"^((a+)+\\2)z")})),
        Rule(L"rule-2", Leaf(L"nameRegex", L"(\\d)\\1")),
        // Nested too, but without backreferences: always a definite answer.
        Rule(L"rule-3", Leaf(L"nameRegex", L"^(a+)+\\.pdf$")),
        Rule(L"rule-4", Leaf(L"nameRegex", L"^(a+)+\\d+\\.pdf$")),
    });
    // rule-3 fails for certain, since 11 stands between the letters and .pdf, and rule-4 matches.
    // Neither has a backreference, so both are answered although the budget is gone.
    EXPECT_EQ(set.FirstMatch(f, kNow), 3);
    // The first rule spent the budget: the second one's search is given up.
    EXPECT_EQ(set.tooComplex, (std::vector<bool>{true, true, false, false}));
    // On its own, the second rule has a budget of its own and matches.
    const RuleSet alone = RuleSet::FromRules(set.rules);
    EXPECT_TRUE(alone.Matches(1, f, kNow));
    EXPECT_EQ(alone.tooComplex, (std::vector<bool>(4, false)));
    // The next file starts afresh.
    EXPECT_EQ(set.FirstMatch(File(L"C:\\in\\x22.pdf"), kNow), 1);
    EXPECT_EQ(set.MatchingRules(f, kNow), (std::vector<int>{3}));
}

TEST(RuleMatcher, ARuleTooComplexIsLoggedOncePerSet) {
    korvtest::TempDir dir;
    const std::wstring log = dir / L"app.log";
    korv::Log::Init(log, korv::Log::kInfo, 1 << 20);
    const FileInfo f = File(L"C:\\in\\" + std::wstring(200, L'a') + L".pdf");
    for (int pass = 0; pass < 2; ++pass) {
        // A new set in each pass starts with no rule flagged. Three files per set give one line,
        // so two sets give two; a line per file would make six.
        const RuleSet set = RuleSet::FromRules({Rule(L"rule-1", Leaf(L"nameRegex", L"^((a+)+\\2)x"))});
        for (int file = 0; file < 3; ++file)
            EXPECT_EQ(set.FirstMatch(f, kNow), -1);
    }
    // The log is shared by the whole process. Switching it off keeps later tests from writing to a
    // file in a folder that is about to be removed.
    korv::Log::SetLevel(korv::Log::kOff);
    std::wstring text;
    ASSERT_TRUE(korv::ReadUtf8File(log, text));
    int lines = 0;
    for (size_t at = text.find(L"(rule-1)"); at != std::wstring::npos; at = text.find(L"(rule-1)", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2);
    EXPECT_NE(text.find(L"^((a+)+\\\\2)x"), std::wstring::npos);  // the pattern, escaped as JSON
}
