/*
 * Exercises a learner that counts how often files of one kind from one folder are filed to the
 * same place, and then offers a rule for it. ObserveAssign and ObserveMove create or count entries
 * in patterns, Suggestions picks one with enough counts and marks it offered, and Dismiss silences
 * one. Load and Save carry the patterns through a JSON text, with nextId kept above the ids held.
 * The tests pass in the time themselves, as seconds from kT0, so ageing does not depend on the
 * clock.
 */
#include "RulesTestSupport.h"
#include "support/RuleBuilders.h"

#include "core/config/Config.h"
#include "rules/FileInfo.h"
#include "rules/RuleLearner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using korv::Config;
using korv::FileInfo;
using korv::LearnPattern;
using korv::RuleLearner;
using rulestest::LanguageScope;
using rulestest::Narrow;

namespace {

constexpr int64_t kT0 = 1'700'000'000;
constexpr int64_t kDay = 86400;

// Entries differ in id, last and dismissed alone. Type, source and area are equal, yet Load is
// expected to keep them as separate patterns and not to merge them.
std::wstring PatternJson(int id, bool dismissed, int64_t last) {
    return L"{\"id\": " + std::to_wstring(id) +
           L", \"type\": \"ext:abc\", \"src\": \"C:\\\\In\", \"area\": \"area-1\"" + L", \"last\": " +
           std::to_wstring(last) + (dismissed ? L", \"dismissed\": true}" : L"}");
}

// Wraps comma-joined entries in the version 1 document that Load accepts. The documents it must
// refuse are written out in full in their own test.
std::wstring Store(const std::wstring& patterns) { return L"{\"version\": 1, \"patterns\": [" + patterns + L"]}"; }

Config OneAreaConfig() { return korvtest::OfficeConfig(); }

// Size and times are fixed, so two files made here differ in their path alone.
FileInfo File(const std::wstring& path) { return korv::MakeFileInfo(path, 10, kT0, kT0, false); }

TEST(RuleLearner, LoadKeepsTheFirst700AndPrunesInOrder) {
    struct Case {
        int active;     // the first ones in the file, last = id
        int dismissed;  // after them
        int firstKeptActive;
        size_t keptDismissed;
        int firstKeptDismissed;
    };
    // 800 in the file: 700 read. 300 active: the 100 oldest go. 150 active
    // and 650 dismissed: 550 read dismissed, the first 50 of them go.
    for (const Case c : {Case{300, 500, 101, 400, 301}, Case{150, 650, 1, 500, 201}}) {
        std::wstring list;
        // Ids run from 1 in file order. With 300 active ones, 301 to 800 are dismissed, and 701 to
        // 800 of those lie past the read limit.
        for (int id = 1; id <= c.active + c.dismissed; ++id)
            list += (id > 1 ? L"," : L"") + PatternJson(id, id > c.active, id);
        RuleLearner learner;
        ASSERT_TRUE(learner.Load(Store(list)));
        size_t dismissed = 0;
        int firstActive = 0, firstDismissed = 0;
        for (const LearnPattern& p : learner.patterns) {
            if (p.dismissed) {
                // The post-increment counts and tests in one step: the id is taken while the count
                // is still 0.
                if (!dismissed++) firstDismissed = p.id;
            } else if (!firstActive) {
                // 0 stands for "none found yet", which works because the ids start at 1.
                firstActive = p.id;
            }
        }
        EXPECT_EQ(learner.patterns.size() - dismissed, std::min<size_t>(200, c.active)) << c.active;
        EXPECT_EQ(firstActive, c.firstKeptActive);
        EXPECT_EQ(dismissed, c.keptDismissed);
        EXPECT_EQ(firstDismissed, c.firstKeptDismissed);
        // The highest id read is 700 in both cases. The unread 701 to 800 do not raise nextId.
        EXPECT_EQ(learner.nextId, 701);
    }
}

TEST(RuleLearner, LoadClampsAndSkips) {
    RuleLearner learner;
    // The first three entries are kept, two of them with clamped values. The others each fail one
    // condition: "cat:" has nothing after the colon, a move lacks its destination, an assignment
    // its area, an id is 0, a source is absent, "txt" is not an accepted type, and 7 and "text"
    // are not objects.
    ASSERT_TRUE(learner.Load(Store(
        L"{\"id\": 4, \"type\": \"ext:pdf\", \"src\": \"C:\\\\In\", \"area\": \"a\", \"count\": 0, \"tab\": 5000},"
        L"{\"id\": 9, \"type\": \"shot\", \"src\": \"C:\\\\In\", \"area\": \"a\", \"count\": 2000000, \"tab\": -3},"
        L"{\"id\": 2, \"move\": true, \"type\": \"cat:pdf\", \"src\": \"C:\\\\In\", \"dest\": \"D:\\\\Ziel\\\\\"},"
        L"{\"id\": 20, \"type\": \"cat:\", \"src\": \"C:\\\\In\", \"area\": \"a\"},"
        L"{\"id\": 21, \"move\": true, \"type\": \"shot\", \"src\": \"C:\\\\In\"},"
        L"{\"id\": 22, \"type\": \"shot\", \"src\": \"C:\\\\In\"},"
        L"{\"id\": 0, \"type\": \"shot\", \"src\": \"C:\\\\In\", \"area\": \"a\"},"
        L"{\"id\": 23, \"type\": \"shot\", \"area\": \"a\"},"
        L"{\"id\": 24, \"type\": \"txt\", \"src\": \"C:\\\\In\", \"area\": \"a\"},"
        L"7, \"text\"")));
    ASSERT_EQ(learner.patterns.size(), 3u);
    EXPECT_EQ(learner.patterns[0].count, 1);
    EXPECT_EQ(learner.patterns[0].tab, 1000);
    EXPECT_EQ(learner.patterns[1].count, 1000000);
    EXPECT_EQ(learner.patterns[1].tab, 0);
    // The keys are not read from the text but derived from dest and src: lower case, without the
    // trailing separators.
    EXPECT_EQ(learner.patterns[2].destKey, L"d:\\ziel");
    EXPECT_EQ(learner.patterns[2].srcKey, L"c:\\in");
    // Highest kept id, 9, plus 1. The skipped entries' ids 20 to 24 do not count, and neither does
    // file order, as the last kept entry has id 2.
    EXPECT_EQ(learner.nextId, 10);
}

TEST(RuleLearner, LoadRefusesOtherDocumentsAndKeepsTheStore) {
    for (const wchar_t* text : {L"", L"[1]", L"{\"version\": 2, \"patterns\": []}", L"{\"patterns\": []}",
                                L"{\"version\": 1, \"patterns\": {}}", L"{\"version\": 1}"}) {
        RuleLearner learner;
        // Gives the learner a pattern with id 1 beforehand, so that the checks after the refusal
        // show the old store untouched and not merely a false result.
        learner.ObserveAssign(Config(), File(L"C:\\In\\a.pdf"), L"area-1", 0, kT0);
        EXPECT_FALSE(learner.Load(text)) << Narrow(text);
        EXPECT_EQ(learner.patterns.size(), 1u);
        EXPECT_EQ(learner.nextId, 2);
    }
}

TEST(RuleLearner, SaveWritesOnlyTheMembersThatApplyAndReadsBackTheSame) {
    RuleLearner learner;
    learner.ObserveAssign(Config(), korv::MakeFileInfo(L"C:\\In\\noext", 1, kT0, kT0, false), L"area-1", 2, kT0);
    EXPECT_TRUE(learner.patterns.empty());  // no key for a file without extension
    learner.ObserveAssign(Config(), File(L"C:\\In\\a.pdf"), L"area-1", 2, kT0);
    learner.ObserveMove(Config(), File(L"C:\\In\\b.xyz"), L"D:\\Ziel", kT0 + 1);
    // Observing a pdf file would leave an ext to write. Clearing it shows that an empty one is
    // left out.
    learner.patterns[0].ext.clear();
    // The saved entry below must carry offered although Suggestions was never called, so
    // dismissing has to set that flag too.
    learner.Dismiss(learner.patterns[1].id);
    const std::wstring text = learner.Save();
    EXPECT_NE(text.find(L"\n  \"version\": 1"), std::wstring::npos);
    const korv::JsonValue json = rulestest::Json(text);
    const auto& list = json.Find(L"patterns")->Elements();
    ASSERT_EQ(list.size(), 2u);
    for (const wchar_t* absent : {L"move", L"dest", L"dismissed", L"offered", L"ext"})
        EXPECT_EQ(list[0].Find(absent), nullptr) << Narrow(absent);
    // The fallback -1 tells a missing tab from a stored one.
    EXPECT_EQ(list[0].GetInt(L"tab", -1), 2);
    EXPECT_EQ(list[1].Find(L"area"), nullptr);
    EXPECT_EQ(list[1].Find(L"tab"), nullptr);
    EXPECT_TRUE(list[1].GetBool(L"move", false));
    EXPECT_TRUE(list[1].GetBool(L"offered", false));
    EXPECT_EQ(list[1].GetString(L"ext", L""), L"xyz");

    RuleLearner again;
    ASSERT_TRUE(again.Load(text));
    // Comparing the whole text covers each saved member at once, including those the checks above
    // do not name.
    EXPECT_EQ(again.Save(), text);
    EXPECT_EQ(again.nextId, learner.nextId);
}

TEST(RuleLearner, CountsWithinThirtyDaysAndRestartsAfter) {
    struct Case {
        int64_t gap;
        int count;
        int64_t first;
    };
    // The limit is inclusive: after exactly 30 days the count goes to 2 and first stays, while
    // after 31 days the count starts again at 1 and first moves to the new filing.
    for (const Case c : {Case{30 * kDay, 2, kT0}, Case{31 * kDay, 1, kT0 + 31 * kDay}}) {
        RuleLearner learner;
        learner.ObserveAssign(Config(), File(L"C:\\In\\a.pdf"), L"area-1", 0, kT0);
        // Another file name and another spelling of the folder still hit the same pattern: the
        // kind of file and the folded source folder decide.
        learner.ObserveAssign(Config(), File(L"c:/in/B.pdf"), L"area-1", 0, kT0 + c.gap);
        ASSERT_EQ(learner.patterns.size(), 1u);
        EXPECT_EQ(learner.patterns[0].count, c.count);
        EXPECT_EQ(learner.patterns[0].first, c.first);
        EXPECT_EQ(learner.patterns[0].last, kT0 + c.gap);
    }
}

TEST(RuleLearner, FilingsThatDoNotCount) {
    RuleLearner learner;
    // One learner serves the whole list, so a single counted filing would show at the end. In
    // order: a move into the folder the file is already in, an empty destination, an empty area, a
    // negative tab, a directory, and a file name without a folder.
    learner.ObserveMove(Config(), File(L"C:\\Data\\Inbox\\a.pdf"), L"c:/data/inbox/", kT0);
    learner.ObserveMove(Config(), File(L"C:\\Data\\Inbox\\a.pdf"), L"", kT0);
    learner.ObserveAssign(Config(), File(L"C:\\Data\\Inbox\\a.pdf"), L"", 0, kT0);
    learner.ObserveAssign(Config(), File(L"C:\\Data\\Inbox\\a.pdf"), L"area-1", -1, kT0);
    learner.ObserveAssign(Config(), korv::MakeFileInfo(L"C:\\Data\\Ordner", 0, kT0, kT0, true), L"area-1", 0, kT0);
    learner.ObserveAssign(Config(), File(L"a.pdf"), L"area-1", 0, kT0);
    // Switched off last, because a disabled learner would hide a failure in the calls above.
    learner.enabled = false;
    learner.ObserveAssign(Config(), File(L"C:\\Data\\Inbox\\a.pdf"), L"area-1", 0, kT0);
    EXPECT_TRUE(learner.patterns.empty());
}

TEST(RuleLearner, DismissedPatternIsNeitherCountedNorSuggested) {
    RuleLearner learner;
    for (int i = 0; i < 4; ++i)
        learner.ObserveAssign(Config(), File(L"C:\\In\\a.pdf"), L"area-1", 0, kT0 + i);
    ASSERT_TRUE(learner.Dismiss(learner.patterns[0].id));
    EXPECT_FALSE(learner.Dismiss(99));
    learner.ObserveAssign(Config(), File(L"C:\\In\\a.pdf"), L"area-1", 0, kT0 + 9);
    // The fifth filing left the count at 4. That is enough for a suggestion elsewhere in these
    // tests, so it is the dismissal that holds it back.
    EXPECT_EQ(learner.patterns[0].count, 4);
    EXPECT_FALSE(learner.Suggestions(Config(), kT0 + 10).has_value());
}

TEST(RuleLearner, SuggestsTheHighestCountFirstAndEachOnce) {
    const Config config = OneAreaConfig();
    RuleLearner learner;
    for (int i = 0; i < 5; ++i)
        learner.ObserveAssign(config, File(L"C:\\In\\a.pdf"), L"area-1", 0, kT0 + i);
    for (int i = 0; i < 7; ++i)
        learner.ObserveMove(config, File(L"C:\\In\\a.zip"), L"D:\\Archiv", kT0 + i);
    for (int i = 0; i < 2; ++i)
        learner.ObserveAssign(config, File(L"C:\\In\\a.png"), L"area-1", 0, kT0 + i);
    // The zip pattern with 7 comes before the pdf pattern with 5, although the pdf one was learned
    // first.
    const auto first = learner.Suggestions(config, kT0 + 10);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->count, 7);
    EXPECT_EQ(first->proposal.rule.action, korv::RuleCfg::kMove);
    EXPECT_EQ(first->proposal.rule.moveTo, L"D:\\Archiv");
    // A move proposal fills moveTo and leaves the area empty; an assignment names the area
    // instead.
    EXPECT_TRUE(first->proposal.rule.targetArea.empty());
    const auto second = learner.Suggestions(config, kT0 + 10);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->count, 5);
    EXPECT_EQ(second->proposal.rule.targetArea, L"area-1");
    EXPECT_FALSE(learner.Suggestions(config, kT0 + 10).has_value());  // the png pattern has 2
}

TEST(RuleLearner, NoSuggestionWhereAnActiveRuleAlreadyFiles) {
    Config config = OneAreaConfig();
    korv::RuleCfg rule;
    rule.id = L"rule-1";
    rule.name = L"PDF";
    rule.active = true;
    rule.targetArea = L"area-1";
    rule.when = rulestest::Leaf(L"extension", L"pdf");
    config.rules.push_back(rule);
    RuleLearner learner;
    // Three filings are enough for a suggestion, as the German question below shows, so the rule
    // for pdf is what prevents it here.
    for (int i = 0; i < 3; ++i)
        learner.ObserveAssign(config, File(L"C:\\In\\a.pdf"), L"area-1", 0, kT0 + i);
    EXPECT_FALSE(learner.Suggestions(config, kT0 + 10).has_value());
    // A pattern held back by a rule is not marked as offered, so it has not used up its one
    // suggestion.
    EXPECT_FALSE(learner.patterns[0].offered);
}

TEST(RuleLearner, GermanQuestionForPdfFilesFromDownloads) {
    LanguageScope german(L"de");
    const Config config = OneAreaConfig();
    RuleLearner learner;
    // The entry has no last time and is still offered. A count of 3 is enough, where the png
    // pattern's 2 above was not.
    ASSERT_TRUE(
        learner.Load(Store(L"{\"id\": 1, \"type\": \"ext:pdf\", \"ext\": \"pdf\", \"src\": "
                           L"\"C:\\\\Data\\\\Downloads\", \"area\": \"area-1\", \"tab\": 0, \"count\": 3}")));
    const auto s = learner.Suggestions(config, kT0);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->text, L"PDF-Dateien aus „Downloads“ werden häufig nach Büro › Dokumente abgelegt. Regel erstellen?")
        << Narrow(s->text);
    EXPECT_TRUE(learner.patterns[0].offered);
}

TEST(RuleLearner, FindRemoveClear) {
    RuleLearner learner;
    learner.ObserveAssign(Config(), File(L"C:\\In\\a.pdf"), L"area-1", 0, kT0);
    learner.ObserveAssign(Config(), File(L"C:\\In\\a.zip"), L"area-1", 0, kT0);
    ASSERT_NE(learner.Find(2), nullptr);
    EXPECT_TRUE(learner.Remove(1));
    EXPECT_FALSE(learner.Remove(1));
    // Removing a pattern does not renumber the others; starting again at id 1 is left to Clear.
    EXPECT_EQ(learner.patterns[0].id, 2);
    learner.Clear();
    EXPECT_TRUE(learner.patterns.empty());
    EXPECT_EQ(learner.nextId, 1);
}

TEST(RuleLearner, SampleFileAndTemplate) {
    const FileInfo shot = korv::SamplePatternFile(L"shot", L"", L"C:\\Bilder\\", kT0);
    // The separator at the end of the folder is not doubled, and an empty extension becomes "dat".
    EXPECT_EQ(shot.path, L"C:\\Bilder\\Screenshot 1.dat");
    EXPECT_EQ(shot.size, 1u);
    EXPECT_EQ(korv::SamplePatternFile(L"ext:pdf", L"pdf", L"C:\\", kT0).path, L"C:\\datei.pdf");
    // Three values go in from left to right. A fourth placeholder stays as it is, and a value
    // without a placeholder is dropped.
    EXPECT_EQ(korv::FillTemplate3(L"%s-%s-%s-%s", L"a", L"b", L"c"), L"a-b-c-%s");
    EXPECT_EQ(korv::FillTemplate3(L"%s und %s", L"a", L"b", L"c"), L"a und b");
}

}  // namespace
