// The built-in templates applied to configurations with and without the
// areas and tabs they name; the Downloads folder comes through the
// known-folder seam.
#include "rules/RulesTestSupport.h"

#include "core/KnownFolders.h"
#include "core/Texts.h"
#include "rules/ui/RuleTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::AreaCfg;
using korv::AreaTab;
using korv::Config;
using korv::RuleCfg;
using korv::RuleTemplateCounts;
using rulestest::EnvironmentScope;
using rulestest::Json;
using rulestest::LanguageScope;
using rulestest::Narrow;

namespace {

// Checks how the built-in templates become rules: their texts per language, their conditions, the
// areas and tabs they find by title, and the ids they get. MakeTemplateRules builds rules against
// a configuration and leaves it unchanged; ApplyRuleTemplate also appends them, returning 0, or 1
// when they would not fit. Downloads lookups go through a seam object held in a local variable,
// and tests that depend on texts hold a language scope the same way, so results do not depend on
// the machine. Rules are checked by position, since a template yields them in a fixed order.
constexpr wchar_t kDownloads[] = L"C:\\Users\\Test\\Downloads";

// Downloads at kDownloads, or nowhere.
korv::KnownFolderSeam DownloadsAt(std::wstring folder) {
    // Other folder ids get an empty string too. The caller has to keep the returned object in a
    // named variable, as the replacement is meant to last for that scope.
    return korv::KnownFolderSeam(
        [folder](const KNOWNFOLDERID& id) { return IsEqualGUID(id, FOLDERID_Downloads) ? folder : std::wstring(); });
}

// With the portal left empty this is an ordinary tab; a tab with a portal text is passed over as a
// target in the cases below.
AreaTab Tab(const std::wstring& title, const std::wstring& portal = L"") {
    AreaTab t;
    t.title = title;
    t.portal = portal;
    return t;
}

// The kind keeps its default, which the target search accepts.
AreaCfg Area(const std::wstring& id, const std::wstring& title, std::vector<AreaTab> tabs) {
    AreaCfg a;
    a.id = id;
    a.title = title;
    a.tabs = std::move(tabs);
    return a;
}

// Comparing the JSON text checks a whole nested condition in one step, including the order of its
// children, and prints it readably on a mismatch.
std::wstring WhenText(const RuleCfg& r) { return korv::RuleCond::ToJson(r.when).ToString(); }

TEST(RuleTemplates, ListedInStoredOrderInTheUiLanguage) {
    {
        // The block ends the German scope before the English one starts.
        LanguageScope german(L"de");
        const std::vector<korv::RuleTemplateInfo> list = korv::ListRuleTemplates();
        // Stops the test here if the number differs, because the lines below index into the list.
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].id, L"office");
        EXPECT_EQ(list[0].name, L"Büro");
        EXPECT_EQ(list[0].description, L"PDFs, Office-Dateien, Rechnungen und Screenshots der Woche.");
        EXPECT_EQ(list[1].id, L"dev");
        EXPECT_EQ(list[1].name, L"Entwicklung");
        EXPECT_EQ(list[2].id, L"study");
        EXPECT_EQ(list[2].name, L"Studium");
        for (const auto& t : list)
            EXPECT_EQ(t.ruleCount, 4) << Narrow(t.id);
    }
    LanguageScope english(L"en");
    const std::vector<korv::RuleTemplateInfo> list = korv::ListRuleTemplates();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, L"Office");
    EXPECT_EQ(list[0].description, L"PDFs, office files, invoices and this week's screenshots.");
    EXPECT_EQ(list[1].description, L"Installers, archives, documentation, source code and screenshots.");
    EXPECT_EQ(list[2].description, L"Lecture slides, scripts, assignments and notes.");
}

TEST(RuleTemplates, EveryRuleIsMadeOffInSuggestModeWithItsCondition) {
    LanguageScope german(L"de");
    auto seam = DownloadsAt(kDownloads);
    // The path is placed inside JSON text, where each backslash has to be doubled; the raw path
    // would never match.
    const std::wstring dl = rulestest::JsonEscape(kDownloads);
    // The names are the German ones because of the scope above, and names and conditions stand in
    // the order in which the template makes its rules.
    struct Case {
        const wchar_t* id;
        std::vector<std::wstring> names;
        std::vector<std::wstring> whens;
    } cases[] = {
        {L"office",
         {L"PDFs aus Downloads", L"Office-Dateien", L"Rechnungen", L"Screenshots dieser Woche"},
         {L"{\"op\":\"and\",\"items\":[{\"c\":\"category\",\"v\":\"pdf\"},{\"c\":\"sourceFolder\",\"v\":\"" + dl +
              L"\"}]}",
          L"{\"c\":\"category\",\"v\":\"documents,tables,presentations\"}",
          L"{\"op\":\"and\",\"items\":[{\"c\":\"category\",\"v\":\"pdf\"},{\"op\":\"or\",\"items\":[{\"c\":"
          L"\"nameContains\",\"v\":\"Rechnung\"},{\"c\":\"nameContains\",\"v\":\"Invoice\"}]}]}",
          L"{\"op\":\"and\",\"items\":[{\"c\":\"screenshot\"},{\"c\":\"ageGroup\",\"v\":\"today,week\"}]}"}},
        {L"dev",
         {L"Installer und Archive aus Downloads", L"Dokumentation", L"Quellcode", L"Screenshots"},
         {L"{\"op\":\"and\",\"items\":[{\"op\":\"or\",\"items\":[{\"c\":\"category\",\"v\":\"archives\"},{\"c\":"
          L"\"category\",\"v\":\"programs\"}]},{\"c\":\"sourceFolder\",\"v\":\"" +
              dl + L"\"}]}",
          L"{\"c\":\"extension\",\"v\":\"md,rst,adoc\"}", L"{\"c\":\"category\",\"v\":\"code\"}",
          L"{\"c\":\"screenshot\"}"}},
        {L"study",
         {L"Vorlesungsfolien", L"Skripte aus Downloads", L"Abgaben", L"Mitschriften"},
         {L"{\"c\":\"category\",\"v\":\"presentations\"}",
          L"{\"op\":\"and\",\"items\":[{\"c\":\"category\",\"v\":\"pdf\"},{\"c\":\"sourceFolder\",\"v\":\"" + dl +
              L"\"}]}",
          L"{\"op\":\"and\",\"items\":[{\"c\":\"category\",\"v\":\"documents,pdf\"},{\"op\":\"or\",\"items\":[{\"c\":"
          L"\"nameContains\",\"v\":\"Abgabe\"},{\"c\":\"nameContains\",\"v\":\"Assignment\"},{\"c\":\"nameContains\","
          L"\"v\":\"Homework\"}]}]}",
          L"{\"c\":\"category\",\"v\":\"documents\"}"}},
    };
    for (const Case& c : cases) {
        // A fresh configuration per template, so that the ids start at rule-1 each time.
        Config config;
        RuleTemplateCounts counts;
        const std::vector<RuleCfg> rules = korv::MakeTemplateRules(c.id, config, counts);
        ASSERT_EQ(rules.size(), 4u) << Narrow(c.id);
        EXPECT_EQ(counts.made, 4);
        // There are no areas to search, so all four rules count as having no target.
        EXPECT_EQ(counts.withoutTarget, 4);
        for (size_t i = 0; i < rules.size(); ++i) {
            EXPECT_EQ(rules[i].id, L"rule-" + std::to_wstring(i + 1));
            EXPECT_EQ(rules[i].name, c.names[i]);
            EXPECT_EQ(WhenText(rules[i]), c.whens[i]) << Narrow(c.id) << i;
            // The condition is valid on its own, even though the rule still lacks a target.
            EXPECT_TRUE(korv::IsValidCondition(rules[i].when));
            EXPECT_FALSE(rules[i].active);
            EXPECT_EQ(rules[i].mode, RuleCfg::kSuggest);
            EXPECT_EQ(rules[i].action, RuleCfg::kAssign);
            // No target is expressed as an empty area id together with tab 0, so tab 0 alone says
            // nothing about whether a target was found.
            EXPECT_TRUE(rules[i].targetArea.empty());
            EXPECT_EQ(rules[i].targetTab, 0);
            EXPECT_TRUE(rules[i].moveTo.empty());
        }
        EXPECT_TRUE(config.rules.empty());  // making adds nothing
    }
    RuleTemplateCounts counts;
    // Template ids are matched with case: "Office" is not "office" and makes no rules.
    EXPECT_TRUE(korv::MakeTemplateRules(L"Office", Config(), counts).empty());
    EXPECT_EQ(counts.made, 0);
}

TEST(RuleTemplates, TargetsFoundByTitleInEitherLanguage) {
    auto seam = DownloadsAt(kDownloads);
    // The four places in targets and tabs belong to the office rules in order: PDFs, office files,
    // invoices, screenshots.
    struct Case {
        const wchar_t* name;
        std::vector<AreaCfg> areas;
        std::vector<std::wstring> targets;  // area id per rule, "" for none
        std::vector<int> tabs;
        // Equals the number of empty entries in targets, for example 1 for o, o, o and none.
        int without;
    } cases[] = {
        {L"office area with blanks and other case",
         {Area(L"o", L"OFFICE ", {Tab(L"Start"), Tab(L"documents")})},
         {L"o", L"o", L"o", L""},
         {1, 1, 0, 0},
         1},
        {L"invoices tab and pictures area",
         {Area(L"o", L"Büro", {Tab(L"Dokumente"), Tab(L"Invoices")}),
          Area(L"p", L"pictures", {Tab(L"x"), Tab(L"Screenshots")})},
         {L"o", L"o", L"o", L"p"},
         {0, 0, 1, 1},
         0},
        {L"the German title is tried first",
         {Area(L"e", L"Office", {Tab(L"Documents")}), Area(L"g", L"Büro", {Tab(L"Dokumente")})},
         {L"g", L"g", L"g", L""},
         {0, 0, 0, 0},
         1},
        {L"first tab a portal and no other tab matches",
         {Area(L"o", L"Büro", {Tab(L"Desktop", L"::unsorted"), Tab(L"Sonstiges")})},
         {L"", L"", L"", L""},
         {0, 0, 0, 0},
         4},
        {L"an area without tabs", {Area(L"o", L"Büro", {})}, {L"", L"", L"", L""}, {0, 0, 0, 0}, 4},
    };
    for (const Case& c : cases) {
        Config config;
        config.areas = c.areas;
        RuleTemplateCounts counts;
        const std::vector<RuleCfg> rules = korv::MakeTemplateRules(L"office", config, counts);
        ASSERT_EQ(rules.size(), 4u) << Narrow(c.name);
        for (size_t i = 0; i < 4; ++i) {
            // The title decides before the position does: in the third case the area titled Office
            // comes first, but Büro is tried earlier and g wins. In the first case "OFFICE "
            // matches despite its case and trailing blank, and the screenshots rule has no area to
            // go to.
            EXPECT_EQ(rules[i].targetArea, c.targets[i]) << Narrow(c.name) << " rule " << i;
            // A tab that is not found falls back to tab 0, as for the invoices in the first case,
            // where documents is tab 1. If tab 0 is a portal, the fallback is not available and
            // the rule gets no target at all.
            EXPECT_EQ(rules[i].targetTab, c.tabs[i]) << Narrow(c.name) << " rule " << i;
        }
        EXPECT_EQ(counts.withoutTarget, c.without) << Narrow(c.name);
    }

    // A non-items area of the right title is no target.
    Config config;
    config.areas = {Area(L"c", L"Studium", {Tab(L"Vorlesungen")})};
    // Only the kind differs between the two checks, so the kind alone decides whether the area
    // with the matching title is used.
    config.areas[0].kind = L"clock";
    RuleTemplateCounts counts;
    EXPECT_TRUE(korv::MakeTemplateRules(L"study", config, counts)[0].targetArea.empty());
    config.areas[0].kind = L"items";
    EXPECT_EQ(korv::MakeTemplateRules(L"study", config, counts)[0].targetArea, L"c");
}

TEST(RuleTemplates, EachTemplateFindsEveryTargetAndTwiceMakesNewIds) {
    LanguageScope german(L"de");
    auto seam = DownloadsAt(kDownloads);
    // The titles are English while the interface language is German, which shows that the search
    // does not depend on the language in use.
    struct Case {
        const wchar_t* id;
        std::vector<AreaCfg> areas;  // titled in English, a portal in front
        std::vector<std::wstring> targets;
        // Indexes count every tab, portals included: in the office case Inbox takes index 1, so
        // Invoices is tab 2.
        std::vector<int> tabs;
    } cases[] = {
        {L"office",
         {Area(L"o", L"Office", {Tab(L"Documents"), Tab(L"Inbox", L"C:\\In"), Tab(L"Invoices")}),
          Area(L"p", L"Pictures", {Tab(L"Screenshots")})},
         {L"o", L"o", L"o", L"p"},
         {0, 0, 2, 0}},
        {L"dev",
         {Area(L"d", L"development",
               {Tab(L"Source code"), Tab(L"Documentation"), Tab(L"Screenshots"), Tab(L"Downloads")})},
         {L"d", L"d", L"d", L"d"},
         {3, 1, 0, 2}},
        {L"study",
         {Area(L"s", L"Study", {Tab(L"Notes"), Tab(L"Lectures"), Tab(L"Scripts"), Tab(L"Assignments")})},
         {L"s", L"s", L"s", L"s"},
         {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        Config config;
        config.areas = c.areas;
        int added = 0;
        RuleTemplateCounts counts;
        ASSERT_EQ(korv::ApplyRuleTemplate(config, c.id, added, counts), 0);
        EXPECT_EQ(counts.withoutTarget, 0) << Narrow(c.id);
        // Applied to the same configuration again, so the second set has to avoid the ids of the
        // first and continues with rule-5.
        ASSERT_EQ(korv::ApplyRuleTemplate(config, c.id, added, counts), 0);
        ASSERT_EQ(config.rules.size(), 8u);
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(config.rules[i].id, L"rule-" + std::to_wstring(i + 1)) << Narrow(c.id);
            // The second set repeats the targets of the first: i = 6 is the third rule again and
            // is compared with entry 2.
            EXPECT_EQ(config.rules[i].targetArea, c.targets[i % 4]) << Narrow(c.id) << i;
            EXPECT_EQ(config.rules[i].targetTab, c.tabs[i % 4]) << Narrow(c.id) << i;
            // Only the ids are made unique; the names repeat.
            EXPECT_EQ(config.rules[i].name, config.rules[i % 4].name);
            // With a target and a valid condition the rule could be switched on, yet it is still
            // added switched off.
            EXPECT_TRUE(config.rules[i].IsComplete()) << Narrow(c.id) << i;
            EXPECT_FALSE(config.rules[i].active);
        }
    }
}

TEST(RuleTemplates, AppliedTwiceMakesASecondSetWithNewIds) {
    auto seam = DownloadsAt(kDownloads);
    Config config;
    config.areas = {Area(L"d", L"Development", {Tab(L"Downloads"), Tab(L"Source code")})};
    RuleCfg existing;
    // Takes an id from the middle of the range the template would use.
    existing.id = L"rule-2";
    existing.name = L"Eigene";
    existing.when = rulestest::Leaf(L"extension", L"txt");
    config.rules = {existing};

    int added = 0;
    RuleTemplateCounts counts;
    ASSERT_EQ(korv::ApplyRuleTemplate(config, L"dev", added, counts), 0);
    EXPECT_EQ(added, 4);
    EXPECT_EQ(counts.made, 4);
    EXPECT_EQ(counts.withoutTarget, 0);  // a tab that is not found is tab 0
    ASSERT_EQ(korv::ApplyRuleTemplate(config, L"dev", added, counts), 0);
    EXPECT_EQ(added, 4);
    ASSERT_EQ(config.rules.size(), 9u);
    // Each new rule gets the lowest free number: the first set becomes 1, 3, 4 and 5 because 2 is
    // taken, the second 6 to 9. The existing rule stays in front.
    const wchar_t* ids[] = {L"rule-2", L"rule-1", L"rule-3", L"rule-4", L"rule-5",
                            L"rule-6", L"rule-7", L"rule-8", L"rule-9"};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(config.rules[i].id, ids[i]) << i;
    EXPECT_EQ(config.rules[1].targetArea, L"d");
    EXPECT_EQ(config.rules[1].targetTab, 0);
    // The existing rule shifts the positions by one: index 3 is the third template rule, source
    // code, and index 7 is the same rule in the second set.
    EXPECT_EQ(config.rules[3].targetTab, 1);
    EXPECT_EQ(config.rules[7].targetTab, 1);
    for (const RuleCfg& r : config.rules)
        EXPECT_FALSE(r.active);
}

TEST(RuleTemplates, EnglishNamesAndTheGermanOneWhereEnglishIsMissing) {
    LanguageScope english(L"en");
    auto seam = DownloadsAt(kDownloads);
    RuleTemplateCounts counts;
    // The names do not depend on a target, so an empty configuration is enough.
    const std::vector<RuleCfg> rules = korv::MakeTemplateRules(L"office", Config(), counts);
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(rules[0].name, L"PDFs from Downloads");
    EXPECT_EQ(rules[3].name, L"Screenshots of this week");

    // The wanted language is used if it holds a non-empty string; otherwise the other one is
    // taken. A number in its place counts as missing, so de 7 gives "Seven". A plain string serves
    // both languages, and any other kind of value gives an empty text.
    struct Case {
        const wchar_t* json;
        bool english;
        const wchar_t* text;
    } cases[] = {
        {L"{\"de\":\"Nur Deutsch\",\"en\":\"\"}", true, L"Nur Deutsch"},
        {L"{\"de\":\"Nur Deutsch\"}", true, L"Nur Deutsch"},
        {L"{\"de\":\"\",\"en\":\"Only English\"}", false, L"Only English"},
        {L"{\"de\":\"Beide\",\"en\":\"Both\"}", false, L"Beide"},
        {L"{\"de\":\"Beide\",\"en\":\"Both\"}", true, L"Both"},
        {L"{\"de\":7,\"en\":\"Seven\"}", false, L"Seven"},
        {L"\"Eins für alle\"", true, L"Eins für alle"},
        {L"12", true, L""},
        {L"null", false, L""},
        {L"[\"x\"]", false, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::TemplateText(Json(c.json), c.english), c.text) << Narrow(c.json);

    EXPECT_EQ(korv::TemplateTitleCandidates(Json(L"{\"de\":\"Bilder\",\"en\":\"Pictures\"}")),
              (std::vector<std::wstring>{L"Bilder", L"Pictures"}));
    // The missing German title keeps its place as an empty entry, so the candidates remain German
    // first, English second. A plain string gives one candidate, a number none.
    EXPECT_EQ(korv::TemplateTitleCandidates(Json(L"{\"en\":\"Pictures\"}")),
              (std::vector<std::wstring>{L"", L"Pictures"}));
    EXPECT_EQ(korv::TemplateTitleCandidates(Json(L"\"Fotos\"")), (std::vector<std::wstring>{L"Fotos"}));
    EXPECT_TRUE(korv::TemplateTitleCandidates(Json(L"3")).empty());

    korv::JsonValue parsed;
    // Only an object is accepted at the top. An array is refused although it is valid JSON, and so
    // is text that breaks off.
    EXPECT_TRUE(korv::ParseTemplateJson(L"{}", parsed));
    EXPECT_FALSE(korv::ParseTemplateJson(L"[]", parsed));
    EXPECT_FALSE(korv::ParseTemplateJson(L"{\"id\":", parsed));
}

TEST(RuleTemplates, NothingIsAddedPast200Rules) {
    auto seam = DownloadsAt(kDownloads);
    Config config;
    // 197 + 4 would be 201, one above the limit.
    for (int i = 0; i < 197; ++i) {
        RuleCfg r;
        r.id = L"rule-" + std::to_wstring(i + 1);
        r.name = L"R";
        r.when = rulestest::Leaf(L"extension", L"txt");
        config.rules.push_back(r);
    }
    // Starts at a value the call would not produce, so the 0 below proves that it was written.
    int added = -1;
    RuleTemplateCounts counts;
    // The refusal covers the whole template: the three rules that would still fit are not added
    // either.
    EXPECT_EQ(korv::ApplyRuleTemplate(config, L"study", added, counts), 1);
    EXPECT_EQ(added, 0);
    // Counts the rules that were built, not those added, so it is 4 even when the set is refused.
    EXPECT_EQ(counts.made, 4);
    EXPECT_EQ(config.rules.size(), 197u);
    // 196 + 4 gives exactly 200, which is still allowed.
    config.rules.pop_back();
    EXPECT_EQ(korv::ApplyRuleTemplate(config, L"study", added, counts), 0);
    EXPECT_EQ(added, 4);
    EXPECT_EQ(config.rules.size(), 200u);
    // An unknown template makes nothing and is no refusal.
    EXPECT_EQ(korv::ApplyRuleTemplate(config, L"garden", added, counts), 0);
    // The previous call left 4 here, so this also shows that the count is reset.
    EXPECT_EQ(added, 0);
}

TEST(RuleTemplates, DownloadsFolderFromTheShellThenTheProfile) {
    {
        // The answer of the shell is taken as it is, without appending a folder name.
        auto seam = DownloadsAt(L"E:\\Geladen");
        EXPECT_EQ(korv::DownloadsFolder(), L"E:\\Geladen");
    }
    // Stays in force to the end of the test, so from here on only the profile variable can supply
    // the folder.
    auto none = DownloadsAt(L"");
    {
        EnvironmentScope profile(L"USERPROFILE", L"C:\\Users\\Ersatz");
        EXPECT_EQ(korv::DownloadsFolder(), L"C:\\Users\\Ersatz\\Downloads");
    }
    // With neither source the result is empty and not a bare "\Downloads", which would be a path
    // on the current drive.
    EnvironmentScope noProfile(L"USERPROFILE", nullptr);
    EXPECT_EQ(korv::DownloadsFolder(), L"");

    // Without a Downloads folder the source folders stay empty: those rules are
    // incomplete and cannot be switched on; the others are unaffected.
    LanguageScope german(L"de");
    Config config;
    config.areas = {Area(L"s", L"Studium", {Tab(L"Vorlesungen"), Tab(L"Skripte")})};
    RuleTemplateCounts counts;
    std::vector<RuleCfg> rules = korv::MakeTemplateRules(L"study", config, counts);
    ASSERT_EQ(rules.size(), 4u);
    // This is the scripts rule, an and-group of the pdf category and the source folder, so the
    // folder is its second child.
    EXPECT_EQ(rules[1].when.children[1].key, L"sourceFolder");
    EXPECT_EQ(rules[1].when.children[1].value, L"");
    // The target was found, so it is the empty folder alone that makes the rule incomplete.
    EXPECT_EQ(rules[1].targetArea, L"s");
    EXPECT_FALSE(korv::IsValidCondition(rules[1].when));
    EXPECT_FALSE(rules[1].IsComplete());
    // The lecture slides rule asks only for a category and does not need the folder.
    EXPECT_TRUE(rules[0].IsComplete());
}

TEST(RuleTemplates, DownloadsPlaceholderOnlyWhereWrittenExactly) {
    // The placeholder stands at the top level, in other case, below a not-group, and in a
    // condition that is not about folders.
    korv::RuleCond tree = rulestest::Group(
        korv::RuleCond::kOr,
        {rulestest::Leaf(L"sourceFolder", L"%DOWNLOADS%"), rulestest::Leaf(L"sourceFolder", L"%downloads%"),
         rulestest::Group(korv::RuleCond::kNot, {rulestest::Leaf(L"sourceFolder", L"%DOWNLOADS%")}),
         rulestest::Leaf(L"nameContains", L"%DOWNLOADS%")});
    // Changes the tree in place and goes down into groups. Only sourceFolder values that match
    // exactly, case included, are replaced; in nameContains the same text is an ordinary search
    // text.
    tree.ReplaceDownloadsPlaceholder(L"D:\\DL");
    EXPECT_EQ(tree.children[0].value, L"D:\\DL");
    EXPECT_EQ(tree.children[1].value, L"%downloads%");
    EXPECT_EQ(tree.children[2].children[0].value, L"D:\\DL");
    EXPECT_EQ(tree.children[3].value, L"%DOWNLOADS%");
}

}  // namespace
