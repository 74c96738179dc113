/*
 * Pins the German and English wording that describes a rule, from a single filled template up to
 * the finished rows of a rule list. The tests climb in the order the texts are built: one
 * condition, nested groups, the whole sentence with its target, and last the rows with status,
 * match count and overlap notes. Office() supplies the configuration and Rule() makes rules that
 * point into it, so a test breaks a rule by changing a field or two. The UI language is shared
 * state, so the tests that check wording hold a LanguageScope while they compare.
 */
#include "RulesTestSupport.h"

#include "rules/RuleText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::Config;
using korv::RuleCfg;
using korv::RuleCond;
using rulestest::Group;
using rulestest::LanguageScope;
using rulestest::Leaf;
using rulestest::Narrow;

namespace {

// The id "area-1" and the two tabs are what Rule() relies on: tab 0 reads "Büro › Dokumente", tab
// 1 "Büro › Bilder", and any higher index points past the end.
Config Office() {
    Config c;
    korv::AreaCfg a;
    a.id = L"area-1";
    a.title = L"Büro";
    a.tabs.resize(2);
    a.tabs[0].title = L"Dokumente";
    a.tabs[1].title = L"Bilder";
    c.areas = {a};
    c.EnsureDefaultProfile();
    return c;
}

// Action and mode stay at the defaults of RuleCfg. The expected texts below depend on that: an
// untouched rule reads as an assignment, and its mode as "Vorschlag".
RuleCfg Rule(const std::wstring& id, const std::wstring& name, RuleCond when, int tab = 0) {
    RuleCfg r;
    r.id = id;
    r.name = name;
    r.active = true;
    r.targetArea = L"area-1";
    r.targetTab = tab;
    r.when = std::move(when);
    return r;
}

}  // namespace

// Too few arguments leave a gap and surplus ones are dropped, so a template and its arguments may
// disagree without an error. A percent sign that is not followed by "s" is ordinary text, even at
// the very end.
TEST(RuleText, FillTemplate) {
    EXPECT_EQ(korv::FillTemplate(L"%s und %s", {L"a", L"b"}), L"a und b");
    EXPECT_EQ(korv::FillTemplate(L"%s und %s", {L"a"}), L"a und ");
    EXPECT_EQ(korv::FillTemplate(L"%s", {L"a", L"b", L"c"}), L"a");
    EXPECT_EQ(korv::FillTemplate(L"50% von %s", {L"x"}), L"50% von x");
    EXPECT_EQ(korv::FillTemplate(L"ende %", {}), L"ende %");
    // An inserted value is not scanned again. A file name or pattern that contains "%s" therefore
    // reaches the sentence unchanged.
    EXPECT_EQ(korv::FillTemplate(L"%s", {L"%s%d"}), L"%s%d");
}

TEST(RuleText, LeafConditionsInBothLanguages) {
    // Values are trimmed, and the singular needs exactly "1": " 01 " becomes "01" but still takes
    // the plural. Age groups that run from today without a gap collapse to the widest one, so
    // "week,today" reads as this week. With a gap, as in "today month", the groups are listed, in
    // a fixed order whatever the input order, and duplicates count once. An unknown group leaves
    // the list empty inside its sentence, while an unknown key gives no text at all.
    const struct {
        const wchar_t* key;
        const wchar_t* value;
        const wchar_t* de;
        const wchar_t* en;
    } cases[] = {
        {L"extension", L" pdf, docx ", L"die Endung pdf, docx hat", L"has the extension pdf, docx"},
        {L"category", L"pdf; Tables ,Rechnungen", L"zur Kategorie PDF, Tabellen, Rechnungen gehört",
         L"belongs to the category PDF, Spreadsheets, Rechnungen"},
        {L"nameContains", L"Rechnung", L"einen Namen mit „Rechnung“ hat", L"has a name containing “Rechnung”"},
        {L"nameGlob", L"*.pdf", L"einen Namen nach dem Muster *.pdf hat", L"has a name matching *.pdf"},
        {L"nameRegex", L"^inv", L"einen Namen nach dem Ausdruck ^inv hat", L"has a name matching the expression ^inv"},
        {L"sourceFolder", L"D:\\Downloads\\Sehr\\Tief", L"aus dem Ordner D:\\Downloads\\Sehr\\Tief stammt",
         L"comes from the folder D:\\Downloads\\Sehr\\Tief"},
        {L"minAgeDays", L"1", L"mindestens 1 Tag alt ist", L"is at least 1 day old"},
        {L"maxAgeDays", L"1", L"höchstens 1 Tag alt ist", L"is at most 1 day old"},
        {L"minAgeDays", L" 01 ", L"mindestens 01 Tage alt ist", L"is at least 01 days old"},
        {L"maxAgeDays", L"30", L"höchstens 30 Tage alt ist", L"is at most 30 days old"},
        {L"minSizeKb", L"1024", L"mindestens 1024 KB groß ist", L"is at least 1024 KB"},
        {L"maxSizeKb", L"5", L"höchstens 5 KB groß ist", L"is at most 5 KB"},
        {L"screenshot", L"", L"ein Screenshot ist", L"is a screenshot"},
        {L"ageGroup", L"week,today", L"diese Woche angekommen ist", L"arrived this week"},
        {L"ageGroup", L"TODAY", L"heute angekommen ist", L"arrived today"},
        {L"ageGroup", L"today week;month", L"diesen Monat angekommen ist", L"arrived this month"},
        {L"ageGroup", L"older older", L"vor diesem Monat angekommen ist", L"arrived before this month"},
        {L"ageGroup", L"today month", L"in der Gruppe heute / früher in diesem Monat angekommen ist",
         L"arrived in the group today / earlier this month"},
        {L"ageGroup", L"older week", L"in der Gruppe früher in dieser Woche / älter angekommen ist",
         L"arrived in the group earlier this week / older"},
        {L"ageGroup", L"gestern", L"in der Gruppe  angekommen ist", L"arrived in the group "},
        {L"laterKey", L"x", L"", L""},
    };
    for (const auto& c : cases) {
        {
            // The inner block ends the German scope before the English one starts, so each
            // condition is described once per language and the language found at the start is back
            // after every case.
            LanguageScope de(L"de");
            EXPECT_EQ(korv::DescribeLeafCondition(Leaf(c.key, c.value)), c.de)
                << Narrow(c.key) << " " << Narrow(c.value);
        }
        LanguageScope en(L"en");
        EXPECT_EQ(korv::DescribeLeafCondition(Leaf(c.key, c.value)), c.en) << Narrow(c.key) << " " << Narrow(c.value);
    }
}

TEST(RuleText, GroupsJoinAndBracket) {
    LanguageScope de(L"de");
    const RuleCond pdf = Leaf(L"extension", L"pdf");
    const RuleCond invoice = Leaf(L"nameContains", L"Rechnung");
    EXPECT_EQ(korv::DescribeCondition(Group(RuleCond::kAnd, {pdf, invoice})),
              L"die Endung pdf hat und einen Namen mit „Rechnung“ hat");
    // A nested group with two parts gets brackets, since "und" and "oder" side by side would be
    // ambiguous. With one part, as in the next check, there is nothing to separate and the
    // brackets go.
    EXPECT_EQ(korv::DescribeCondition(Group(RuleCond::kAnd, {pdf, Group(RuleCond::kOr, {invoice, pdf})})),
              L"die Endung pdf hat und (einen Namen mit „Rechnung“ hat oder die Endung pdf hat)");
    EXPECT_EQ(korv::DescribeCondition(Group(RuleCond::kAnd, {pdf, Group(RuleCond::kOr, {invoice})})),
              L"die Endung pdf hat und einen Namen mit „Rechnung“ hat");
    // The unknown leaf has no text and drops out of the "or", which leaves one part and no joining
    // word. The brackets seen here belong to the negation, which keeps them even around a single
    // condition.
    EXPECT_EQ(korv::DescribeCondition(Group(RuleCond::kOr, {Group(RuleCond::kNot, {pdf}), Leaf(L"laterKey", L"x")})),
              L"nicht (die Endung pdf hat)");
    // A negation keeps its frame when its child has no text. With two children, or for a group
    // with an unknown op such as 9, the whole text is empty instead.
    EXPECT_EQ(korv::DescribeCondition(Group(RuleCond::kNot, {Leaf(L"laterKey")})), L"nicht ()");
    EXPECT_EQ(korv::DescribeCondition(Group(RuleCond::kNot, {pdf, pdf})), L"");
    EXPECT_EQ(korv::DescribeCondition(Group(RuleCond::kAnd, {})), L"");
    EXPECT_EQ(korv::DescribeCondition(Group(9, {pdf})), L"");
    EXPECT_EQ(Group(RuleCond::kAnd, {pdf, invoice}).Describe(),
              korv::DescribeCondition(Group(RuleCond::kAnd, {pdf, invoice})));
    // Opened while the German scope is still alive. Locals are destroyed in reverse order, so this
    // one puts German back first and the outer one then restores the language from before the
    // test.
    LanguageScope en(L"en");
    EXPECT_EQ(korv::DescribeCondition(Group(RuleCond::kOr, {pdf, Group(RuleCond::kAnd, {invoice, pdf})})),
              L"has the extension pdf or (has a name containing “Rechnung” and has the extension pdf)");
}

TEST(RuleText, SentencesAndTargets) {
    const Config c = Office();
    // The base rule for the copies below. Each copy changes just the fields its case needs, so a
    // difference in the text comes from those fields.
    RuleCfg assign =
        Rule(L"rule-1", L"R", Group(RuleCond::kAnd, {Leaf(L"extension", L"pdf"), Leaf(L"nameContains", L"Rechnung")}));
    RuleCfg remove = assign;
    remove.action = RuleCfg::kRemove;
    remove.targetTab = 1;
    RuleCfg move = assign;
    move.action = RuleCfg::kMove;
    move.moveTo = L"D:\\Ablage\\Rechnungen";
    // No area has this id. The target text is then empty, and with it the whole sentence, because
    // an assignment without a target cannot be worded.
    RuleCfg gone = assign;
    gone.targetArea = L"area-9";
    // Index 5 with two tabs: the area is still known, so the target text falls back to the area
    // title alone.
    RuleCfg badTab = assign;
    badTab.targetTab = 5;
    {
        LanguageScope de(L"de");
        EXPECT_EQ(korv::RuleTargetText(c, assign), L"Büro › Dokumente");
        EXPECT_EQ(korv::RuleTargetText(c, remove), L"Büro › Bilder");
        EXPECT_EQ(korv::RuleTargetText(c, badTab), L"Büro");
        EXPECT_EQ(korv::RuleTargetText(c, gone), L"");
        EXPECT_EQ(
            korv::DescribeRule(c, assign),
            L"Wenn die Datei die Endung pdf hat und einen Namen mit „Rechnung“ hat, ordne sie Büro › Dokumente zu.");
        // A move names its folder in the sentence. The area and tab that the copy still carries do
        // not appear.
        EXPECT_EQ(korv::DescribeRule(c, move),
                  L"Wenn die Datei die Endung pdf hat und einen Namen mit „Rechnung“ "
                  L"hat, verschiebe sie nach D:\\Ablage\\Rechnungen.");
        EXPECT_EQ(korv::DescribeRule(c, remove),
                  L"Wenn die Datei die Endung pdf hat und einen Namen mit „Rechnung“ "
                  L"hat, entferne ihr Symbol aus Büro › Bilder.");
        EXPECT_EQ(korv::DescribeRule(c, gone), L"");
        // "x" is not a number of days, so the condition is invalid and the sentence is empty
        // although the target is fine.
        RuleCfg invalid = assign;
        invalid.when = Leaf(L"minAgeDays", L"x");
        EXPECT_EQ(korv::DescribeRule(c, invalid), L"");
        // An unknown action is worded as an assignment. In the same way an unknown mode, 5 below,
        // reads as a suggestion and not as automatic.
        EXPECT_EQ(korv::FormatRuleSentence(L"a", L"b", 7), L"Wenn die Datei a, ordne sie b zu.");
        EXPECT_EQ(korv::RuleModeText(1), L"Automatisch");
        EXPECT_EQ(korv::RuleModeText(0), L"Vorschlag");
        EXPECT_EQ(korv::RuleModeText(5), L"Vorschlag");
    }
    LanguageScope en(L"en");
    EXPECT_EQ(
        korv::DescribeRule(c, assign),
        L"If the file has the extension pdf and has a name containing “Rechnung”, assign it to Büro › Dokumente.");
    EXPECT_EQ(korv::DescribeRule(c, move),
              L"If the file has the extension pdf and has a name containing “Rechnung”, move it to "
              L"D:\\Ablage\\Rechnungen.");
    EXPECT_EQ(korv::RuleModeText(1), L"Automatic");
}

TEST(RuleText, CategoryNames) {
    LanguageScope de(L"de");
    // The lookup ignores case and outer spaces for known categories. A name it does not know comes
    // back untouched, spaces included, so a caller that wants it trimmed has to split the value
    // first.
    EXPECT_EQ(korv::CategoryDisplayName(L" CODE "), L"Quellcode");
    EXPECT_EQ(korv::CategoryDisplayName(L" Rechnungen "), L" Rechnungen ");
    // Commas and semicolons separate, spaces do not: "a b" stays one value. Empty parts vanish,
    // while duplicates and the input order are kept.
    EXPECT_EQ(korv::SplitCategoryValues(L"a b;, c ;a"), (std::vector<std::wstring>{L"a b", L"c", L"a"}));
    LanguageScope en(L"en");
    EXPECT_EQ(korv::CategoryDisplayName(L"tables"), L"Spreadsheets");
}

TEST(RuleText, RowsCarryStatusMatchesAndOverlaps) {
    LanguageScope de(L"de");
    Config c = Office();
    // An area that exists but is of the kind "clock". Rule-6 points at it and must get "Ziel
    // fehlt", so finding the id is not enough for a valid target.
    korv::AreaCfg clock;
    clock.id = L"area-2";
    clock.kind = L"clock";
    c.areas.push_back(clock);
    const RuleCond pdf = Leaf(L"extension", L"pdf");
    RuleCfg first = Rule(L"rule-1", L"Erste", pdf, 0);
    RuleCfg middle = Rule(L"rule-2", L"Mitte", pdf, 1);
    middle.active = false;
    RuleCfg last = Rule(L"rule-3", L"Letzte", Leaf(L"nameContains", L"b"), 0);
    last.targetTab = 1;
    RuleCfg badCond = Rule(L"rule-4", L"Kaputt", Leaf(L"minSizeKb", L"x"));
    // This rule has two defects, a pattern that does not compile and an unknown area. The expected
    // status 4 shows that the pattern is reported before the target. Rule-7 shows the same for an
    // incomplete condition, status 2, and an empty target.
    RuleCfg badRegex = Rule(L"rule-5", L"Ausdruck", Leaf(L"nameRegex", L"("));
    badRegex.targetArea = L"area-9";
    RuleCfg noTarget = Rule(L"rule-6", L"Ziel", Leaf(L"extension", L"zip"));
    noTarget.targetArea = L"area-2";
    RuleCfg badBoth = badCond;
    badBoth.id = L"rule-7";
    badBoth.targetArea = L"";
    // rule-8 is higher than rule-9 and lower than rule-1 on the same files.
    RuleCfg between = Rule(L"rule-8", L"Zwischen", Leaf(L"nameGlob", L"*.pdf"), 1);
    RuleCfg lowest = Rule(L"rule-9", L"Unten", Leaf(L"nameGlob", L"b*"), 0);
    c.rules = {first, middle, last, badCond, badRegex, noTarget, badBoth, between, lowest};
    const std::vector<korv::FileInfo> files = {korv::MakeFileInfo(L"C:\\in\\a.pdf", 1, 1, 1, false),
                                               korv::MakeFileInfo(L"C:\\in\\b.pdf", 1, 1, 1, false),
                                               korv::MakeFileInfo(L"C:\\in\\c.txt", 1, 1, 1, false)};
    const std::vector<korv::RuleRow> rows = korv::BuildRuleRows(c, files, 1715774400);
    // Must stop the test on failure, because the loop below indexes the nine-element tables with
    // the row number.
    ASSERT_EQ(rows.size(), 9u);
    const int statuses[] = {0, 1, 0, 2, 4, 3, 2, 0, 0};
    const wchar_t* const texts[] = {L"Bereit",
                                    L"Aus",
                                    L"Bereit",
                                    L"Bedingung unvollständig",
                                    L"Ungültiger Ausdruck",
                                    L"Ziel fehlt",
                                    L"Bedingung unvollständig",
                                    L"Bereit",
                                    L"Bereit"};
    // Rule-2 is switched off and still counts its two PDFs, so the number tells what it would
    // match if turned on. Rules with a broken condition or target count 0. Of the three names only
    // b.pdf contains "b", which gives rule-3 its single match.
    const int matches[] = {2, 2, 1, 0, 0, 0, 0, 2, 1};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].status, statuses[i]) << i;
        EXPECT_EQ(rows[i].statusText, texts[i]) << i;
        EXPECT_EQ(rows[i].matches, matches[i]) << i;
        EXPECT_EQ(rows[i].id, c.rules[i].id);
        EXPECT_EQ(rows[i].name, c.rules[i].name);
        EXPECT_EQ(rows[i].active, c.rules[i].active);
        EXPECT_EQ(rows[i].modeText, L"Vorschlag");
    }
    EXPECT_EQ(rows[0].target, L"Büro › Dokumente");
    // With a target that cannot be used the row shows neither sentence nor target, although the
    // condition itself could be described.
    EXPECT_EQ(rows[5].sentence, L"");
    EXPECT_EQ(rows[5].target, L"");
    // rule-1 (tab 0) overlaps rule-3 and rule-8 (tab 1), not rule-9 (tab 0); the
    // notes come in the order the pairs were first found.
    EXPECT_EQ(rows[0].overlapText,
              L"Überholt die Regel „Zwischen“ weiter unten (z. B. a.pdf). "
              L"Überholt die Regel „Letzte“ weiter unten (z. B. b.pdf).");
    EXPECT_TRUE(rows[0].hasOverlap);
    EXPECT_FALSE(rows[1].hasOverlap);  // off: never a match in the batch
    // Rule-8 loses both PDFs to rule-1, but the pair is noted once, with the first file it was
    // found on. It shares tab 1 with rule-3, so that pair gives no note.
    EXPECT_EQ(rows[7].overlapText,
              L"Wird von der Regel „Erste“ überholt, die weiter oben steht (z. B. a.pdf). "
              L"Überholt die Regel „Unten“ weiter unten (z. B. b.pdf).");
    EXPECT_EQ(rows[8].overlapText,
              L"Wird von der Regel „Letzte“ überholt, die weiter oben steht (z. B. b.pdf). "
              L"Wird von der Regel „Zwischen“ überholt, die weiter oben steht (z. B. b.pdf).");
    EXPECT_EQ(rows[2].overlapText,
              L"Wird von der Regel „Erste“ überholt, die weiter oben steht (z. B. b.pdf). "
              L"Überholt die Regel „Unten“ weiter unten (z. B. b.pdf).");
    EXPECT_TRUE(rows[4].overlapText.empty());
}

TEST(RuleRows, ARuleWithASearchGivenUpSaysSoInItsStatus) {
    LanguageScope en(L"en");
    Config c = Office();
    // The back reference \2 rules out a plain automaton, so this pattern needs a backtracking
    // search. On 200 times "a" without a following "x" the number of ways to split the run
    // explodes and the search is given up. On "aax" it succeeds quickly: the group takes the first
    // "a", \2 the second, then "x" follows.
    RuleCfg hostile = Rule(L"rule-1", L"Doppelt", Leaf(L"nameRegex", L"^((a+)+\\2)x"));
    RuleCfg off = hostile;
    off.id = L"rule-2";
    off.active = false;
    RuleCfg nested = Rule(L"rule-3", L"Verschachtelt", Leaf(L"nameRegex", L"^(a+)+\\.pdf$"));
    c.rules = {hostile, off, nested};
    const std::vector<korv::FileInfo> files = {
        korv::MakeFileInfo(L"C:\\in\\" + std::wstring(200, L'a') + L".pdf", 1, 1, 1, false),
        korv::MakeFileInfo(L"C:\\in\\aax", 1, 1, 1, false)};
    const std::vector<korv::RuleRow> rows = korv::BuildRuleRows(c, files, 1715774400);
    // Both copies of the pattern report status 5, so giving up a search outranks the "off" status
    // that an inactive rule otherwise shows. The match on the other file is still counted.
    ASSERT_EQ(rows.size(), 3u);
    // Too complex on the long name, a match on the short one; off or on.
    for (size_t i : {size_t{0}, size_t{1}}) {
        EXPECT_EQ(rows[i].status, 5) << i;
        EXPECT_EQ(rows[i].statusText, L"Too complex") << i;
        EXPECT_EQ(rows[i].matches, 1) << i;
    }
    // Nested as well, but answered by the automaton.
    EXPECT_EQ(rows[2].status, 0);
    EXPECT_EQ(rows[2].matches, 1);
}
