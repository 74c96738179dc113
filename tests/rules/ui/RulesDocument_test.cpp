// The rules document: written from one configuration, read into another whose
// areas have other ids, and every refusal of the reader.
#include "rules/RulesTestSupport.h"
#include "support/TempDir.h"

#include "core/FileUtil.h"
#include "core/PortablePath.h"
#include "core/Texts.h"
#include "rules/RuleOps.h"
#include "rules/ui/RulesDocument.h"
#include "rules/ui/TextFileBom.h"

#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::AreaCfg;
using korv::AreaTab;
using korv::Config;
using korv::JsonValue;
using korv::RuleCfg;
using korv::RuleImportCounts;
using korv::RuleImportResult;
using rulestest::EnvironmentScope;
using rulestest::Group;
using rulestest::Json;
using rulestest::LanguageScope;
using rulestest::Leaf;
using rulestest::Narrow;

namespace {

// An empty portal makes an ordinary tab. A non-empty one makes a portal tab, and the import tests
// expect no rule to be aimed at such a tab.
AreaTab Tab(const std::wstring& title, const std::wstring& portal = L"") {
    AreaTab t;
    t.title = title;
    t.portal = portal;
    return t;
}

// The kind defaults to "items" because the import tests expect a target only in areas of that
// kind. Another kind such as "clock" is passed to build an area that export may name but import
// must pass over.
AreaCfg Area(const std::wstring& id, const std::wstring& title, std::vector<AreaTab> tabs,
             const std::wstring& kind = L"items") {
    AreaCfg a;
    a.id = id;
    a.title = title;
    a.tabs = std::move(tabs);
    a.kind = kind;
    return a;
}

// The action keeps the default of RuleCfg, and the condition is a plain extension test so that the
// rule is not refused for its condition. The rule is switched on, which lets the import tests see
// that the switch does not travel with the document.
RuleCfg AssignRule(const std::wstring& id, const std::wstring& area, int tab, const std::wstring& name = L"") {
    RuleCfg r;
    r.id = id;
    // Without a name the id supplies one: "rule-1" gives "Regel rule-1". An empty name must not
    // get into a document, since the reader refuses it.
    r.name = name.empty() ? L"Regel " + id : name;
    r.active = true;
    r.targetArea = area;
    r.targetTab = tab;
    r.when = Leaf(L"extension", L"pdf");
    return r;
}

// Built on AssignRule with an empty area and tab 0, so the folder is the rule's one destination.
RuleCfg MoveRule(const std::wstring& id, const std::wstring& folder) {
    RuleCfg r = AssignRule(id, L"", 0);
    r.action = RuleCfg::kMove;
    r.moveTo = folder;
    return r;
}

// A context with profile C:\Users\Erika and the removable drive E: "STICK".
korv::PortableContext ErikasMachine() {
    // The two lookups are inverses: letter to label serves the export, label to drive serves the
    // import. An empty string means there is no such removable drive. With this context "E:\Scans"
    // is written as "[STICK]\Scans", and a path below the profile starts with %USERPROFILE%.
    korv::PortableContext ctx;
    ctx.userProfile = L"C:\\Users\\Erika";
    ctx.removableLabel = [](wchar_t letter) { return letter == L'E' ? std::wstring(L"STICK") : std::wstring(); };
    ctx.driveOfLabel = [](const std::wstring& label) { return label == L"STICK" ? std::wstring(L"E:") : L""; };
    return ctx;
}

// Another machine: profile D:\Profiles\Max, the same stick on F:.
korv::PortableContext MaxsMachine() {
    // The label matches Erika's while letter and profile differ, so a path that comes back right
    // must have gone through the label or the variable and cannot be a plain copy.
    korv::PortableContext ctx;
    ctx.userProfile = L"D:\\Profiles\\Max";
    ctx.removableLabel = [](wchar_t letter) { return letter == L'F' ? std::wstring(L"STICK") : std::wstring(); };
    ctx.driveOfLabel = [](const std::wstring& label) { return label == L"STICK" ? std::wstring(L"F:") : L""; };
    return ctx;
}

// Gathers the return value and both output arguments of one import, so a test can check them
// together.
struct Imported {
    RuleImportResult result;
    RuleImportCounts counts;
    std::vector<RuleCfg> rules;
};

// The default context is an empty one, with no profile and no drive lookups, which keeps the
// result independent of the machine that runs the tests. A test about folders passes its own.
Imported Import(const std::wstring& text, const Config& config,
                const korv::PortableContext& ctx = korv::PortableContext()) {
    Imported out;
    out.rules.push_back(RuleCfg());  // must be emptied on every code
    out.result = korv::ImportRulesJson(text, config, out.rules, out.counts, ctx);
    return out;
}

// A document around the given rule objects.
std::wstring Document(const std::wstring& rulesArray, const std::wstring& version = L"1") {
    // Both arguments are pasted in as raw JSON, not as values. That is what lets a case pass a
    // version such as "17.5", "1e300" or a quoted "\"1\"", or an object where the array belongs.
    return L"{\"format\":\"korvala-rules\",\"version\":" + version + L",\"rules\":" + rulesArray + L"}";
}

// Nothing is escaped here, so a name has to be valid inside a JSON string already, and extra must
// begin with its own comma. The id is the same for each object, so a document with several of them
// carries duplicate ids.
std::wstring RuleObject(const std::wstring& name, const std::wstring& extra = L"") {
    return L"{\"id\":\"rule-9\",\"name\":\"" + name + L"\",\"when\":{\"c\":\"extension\",\"v\":\"pdf\"}" + extra + L"}";
}

// Gives the names R0, R1 and so on, with a comma before each object but the first. A count of 0
// gives "[]".
std::wstring RuleArray(int count) {
    std::wstring out = L"[";
    for (int i = 0; i < count; ++i)
        out += (i ? L"," : L"") + RuleObject(L"R" + std::to_wstring(i));
    return out + L"]";
}

TEST(RulesExport, EmptyListWritesTheHeaderAndAnEmptyArray) {
    Config config;
    const std::wstring text = korv::ExportRulesJson(config, ErikasMachine());
    const JsonValue doc = Json(text);
    ASSERT_TRUE(doc.IsObject());
    // The members are read by index below, so this count has to hold first. It also shows that
    // nothing beyond the three keys is written.
    ASSERT_EQ(doc.Members().size(), 3u);
    EXPECT_EQ(doc.Members()[0].first, L"format");
    EXPECT_EQ(doc.Members()[0].second.AsString(), L"korvala-rules");
    EXPECT_EQ(doc.Members()[1].first, L"version");
    EXPECT_EQ(doc.Members()[1].second.Number(), 1.0);
    EXPECT_EQ(doc.Members()[2].first, L"rules");
    EXPECT_TRUE(doc.Members()[2].second.IsArray());
    EXPECT_TRUE(doc.Members()[2].second.Elements().empty());
    // Indented, two blanks a level.
    EXPECT_NE(text.find(L"\n  \"format\""), std::wstring::npos) << Narrow(text);

    // Import starts with one rule in the list, so an empty list here means the reader cleared it,
    // even though the document had nothing to put in its place.
    const Imported back = Import(text, config);
    EXPECT_EQ(back.result.code, korv::kImportRead);
    EXPECT_TRUE(back.rules.empty());
    EXPECT_EQ(back.counts.rules, 0);
    // Starting at -1 shows that AddRules writes the count itself, also when there is nothing to
    // add. Its return value 0 means success.
    int added = -1;
    EXPECT_EQ(config.AddRules(back.rules, &added), 0);
    EXPECT_EQ(added, 0);
}

TEST(RulesExport, RuleObjectsCarryTitlesAndPortableFolders) {
    Config config;
    // Two tabs give the valid indexes 0 and 1, so index 7 further down lies outside. The clock
    // area has no tabs at all, yet its title is still expected in the export.
    config.areas = {Area(L"a-1", L"Büro", {Tab(L"Dokumente"), Tab(L"Rechnungen")}),
                    Area(L"clock-1", L"Uhr", {}, L"clock")};
    RuleCfg sourceRule = AssignRule(L"rule-1", L"a-1", 1);
    // The folder conditions sit one group deeper than the extension, so the export has to walk the
    // whole tree to rewrite them. One lies below the profile, the other on the stick, which covers
    // both kinds of replacement.
    sourceRule.when = Group(
        korv::RuleCond::kAnd,
        {Leaf(L"extension", L"pdf"), Group(korv::RuleCond::kOr, {Leaf(L"sourceFolder", L"C:\\Users\\Erika\\Downloads"),
                                                                 Leaf(L"sourceFolder", L"E:\\Scans")})});
    config.rules = {sourceRule, AssignRule(L"rule-2", L"a-1", 7), AssignRule(L"rule-3", L"clock-1", 0),
                    AssignRule(L"rule-4", L"gone", 0), MoveRule(L"rule-5", L"C:\\Users\\Erika\\Archiv")};
    config.rules[4].targetArea = L"a-1";  // a move rule never names a title

    const JsonValue doc = Json(korv::ExportRulesJson(config, ErikasMachine()));
    const std::vector<JsonValue>& rules = doc.Find(L"rules")->Elements();
    ASSERT_EQ(rules.size(), 5u);
    // The order matters as well as the names: the rule's own keys come first and the two titles
    // are appended. The titles are what a reader with other area ids goes by.
    const std::vector<std::wstring> keys = {L"id",         L"name",      L"active", L"mode",      L"action",
                                            L"targetArea", L"targetTab", L"when",   L"areaTitle", L"tabTitle"};
    ASSERT_EQ(rules[0].Members().size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(rules[0].Members()[i].first, keys[i]) << i;
    EXPECT_EQ(rules[0].GetString(L"areaTitle", L""), L"Büro");
    EXPECT_EQ(rules[0].GetString(L"tabTitle", L""), L"Rechnungen");
    // Element 1 of the outer group is the inner "or" group. Its own items hold the two folders in
    // the order they were given.
    const JsonValue& folders = rules[0].Find(L"when")->Find(L"items")->Elements()[1];
    EXPECT_EQ(folders.Find(L"items")->Elements()[0].GetString(L"v", L""), L"%USERPROFILE%\\Downloads");
    EXPECT_EQ(folders.Find(L"items")->Elements()[1].GetString(L"v", L""), L"[STICK]\\Scans");
    // A tab index past the tabs: the area's title without a tab title.
    EXPECT_EQ(rules[1].GetString(L"areaTitle", L""), L"Büro");
    EXPECT_EQ(rules[1].Find(L"tabTitle"), nullptr);
    // Any kind of area is named; an unknown id names nothing.
    EXPECT_EQ(rules[2].GetString(L"areaTitle", L""), L"Uhr");
    EXPECT_EQ(rules[3].Find(L"areaTitle"), nullptr);
    EXPECT_EQ(rules[4].Find(L"areaTitle"), nullptr);
    EXPECT_EQ(rules[4].GetString(L"moveTo", L""), L"%USERPROFILE%\\Archiv");
    // The configuration keeps its own paths.
    EXPECT_EQ(config.rules[4].moveTo, L"C:\\Users\\Erika\\Archiv");
}

// Goes through the refusals that concern the document as a whole. The version is compared by its
// whole part: 1.9 is still read as version 1, 2 and above count as newer, and 0.9, 0 or a string
// are no version at all. A valid JSON text whose top level is not an object gets the same code as
// broken JSON.
TEST(RulesImport, DocumentsThatAreNotRulesDocumentsAreRefused) {
    // The error texts further down are compared word for word, so the language has to be fixed for
    // the test.
    LanguageScope english(L"en");
    Config config;
    // The two cases at the size limit pad an empty document with blanks. Blanks after the closing
    // brace are still valid JSON, so the single extra character is the one difference between
    // kImportRead and kImportTooLarge.
    struct Case {
        std::wstring text;
        int code;
    } cases[] = {
        {L"", korv::kImportNotJson},
        {L"{", korv::kImportNotJson},
        {L"[]", korv::kImportNotJson},
        {L"42", korv::kImportNotJson},
        {Document(L"[]") + L" x", korv::kImportNotJson},
        {L"{\"version\":1,\"rules\":[]}", korv::kImportNotRules},
        {L"{\"format\":\"Korvala-Rules\",\"version\":1,\"rules\":[]}", korv::kImportNotRules},
        {L"{\"format\":1,\"version\":1,\"rules\":[]}", korv::kImportNotRules},
        {Document(L"[]", L"2"), korv::kImportNewer},
        {Document(L"[]", L"17.5"), korv::kImportNewer},
        {Document(L"[]", L"1e300"), korv::kImportNewer},
        {Document(L"[]", L"0"), korv::kImportNotRules},
        {Document(L"[]", L"0.9"), korv::kImportNotRules},
        {Document(L"[]", L"-1"), korv::kImportNotRules},
        {Document(L"[]", L"\"1\""), korv::kImportNotRules},
        {L"{\"format\":\"korvala-rules\",\"rules\":[]}", korv::kImportNotRules},
        {L"{\"format\":\"korvala-rules\",\"version\":1}", korv::kImportNotRules},
        {Document(L"{}"), korv::kImportNotRules},
        {Document(L"[]", L"1.9"), korv::kImportRead},
        {Document(RuleArray(200)), korv::kImportRead},
        {Document(RuleArray(201)), korv::kImportTooMany},
        // A text past the limit is not parsed at all; one at the limit is.
        {Document(L"[]") + std::wstring(korv::kMaxRulesDocumentBytes - Document(L"[]").size(), L' '),
         korv::kImportRead},
        {Document(L"[]") + std::wstring(korv::kMaxRulesDocumentBytes - Document(L"[]").size() + 1, L' '),
         korv::kImportTooLarge},
        // The version is checked before the rules.
        {L"{\"format\":\"korvala-rules\",\"version\":3,\"rules\":7}", korv::kImportNewer},
    };
    for (const Case& c : cases) {
        const Imported got = Import(c.text, config);
        // The text is cut to 80 characters for the message because some cases are as long as the
        // size limit.
        EXPECT_EQ(got.result.code, c.code) << Narrow(c.text.substr(0, 80));
        // A rule number belongs to kImportBadRule. Each code in this table is about the whole
        // document, so the number stays 0.
        EXPECT_EQ(got.result.ruleNumber, 0);
        if (c.code != korv::kImportRead) {
            EXPECT_TRUE(got.rules.empty());
        }
    }
    // The loop checks just the code for 200 rules. Here the full number must also arrive in the
    // list and in the counts.
    const Imported all = Import(Document(RuleArray(200)), config);
    EXPECT_EQ(all.rules.size(), 200u);
    EXPECT_EQ(all.counts.rules, 200);

    EXPECT_EQ(korv::ImportErrorText({korv::kImportNotJson, 0}), L"The file is not a valid rules file (not JSON).");
    EXPECT_EQ(korv::ImportErrorText({korv::kImportNotRules, 0}), L"The file is not a rules file of this program.");
    EXPECT_EQ(korv::ImportErrorText({korv::kImportNewer, 0}), L"The file comes from a newer version of the program.");
    EXPECT_EQ(korv::ImportErrorText({korv::kImportTooMany, 0}), L"The file contains more than 200 rules.");
    // A text that is too large shares the message of a file that is no rules file, although the
    // codes differ.
    EXPECT_EQ(korv::ImportErrorText({korv::kImportTooLarge, 0}), L"The file is not a rules file of this program.");
    EXPECT_EQ(korv::ImportErrorText({korv::kImportBadRule, 3}), L"Rule 3 in the file is invalid.");
    EXPECT_EQ(korv::ImportErrorText({korv::kImportRead, 0}), L"");
    // 9 stands for a code without a message. It gives an empty text, the same as a successful
    // read.
    EXPECT_EQ(korv::ImportErrorText({9, 0}), L"");
    // This scope opens while the English one is still alive, and the later one decides the
    // language until it ends.
    LanguageScope german(L"de");
    EXPECT_EQ(korv::ImportErrorText({korv::kImportBadRule, 12}), L"Regel 12 in der Datei ist ungültig.");
}

// An overlong name is shortened instead of refused. The cut counts UTF-16 units, and it moves back
// by one where it would fall inside a surrogate pair.
TEST(RulesImport, ANameIsCutToWhatTheEditorTakes) {
    Config config;
    // One character outside the basic plane, which takes two wchar_t on Windows and so counts
    // twice towards kMaxRuleName.
    const std::wstring pair = L"\U0001F4C4";
    // With a limit of N, N-1 letters plus the pair make N+1 units. A cut at N would keep half the
    // pair, so the whole pair goes and N-1 letters stay. N-2 letters plus the pair make exactly N
    // and are kept whole.
    struct Case {
        std::wstring name;
        std::wstring kept;
    } cases[] = {
        {std::wstring(1000000, L'n'), std::wstring(korv::kMaxRuleName, L'n')},
        {std::wstring(korv::kMaxRuleName, L'n'), std::wstring(korv::kMaxRuleName, L'n')},
        // A pair of surrogates is not split at the cut.
        {std::wstring(korv::kMaxRuleName - 1, L'n') + pair, std::wstring(korv::kMaxRuleName - 1, L'n')},
        {std::wstring(korv::kMaxRuleName - 2, L'n') + pair, std::wstring(korv::kMaxRuleName - 2, L'n') + pair},
    };
    for (const Case& c : cases) {
        const Imported got = Import(Document(L"[" + RuleObject(c.name) + L"]"), config);
        ASSERT_EQ(got.result.code, korv::kImportRead) << c.name.size();
        ASSERT_EQ(got.rules.size(), 1u);
        EXPECT_EQ(got.rules[0].name, c.kept) << c.name.size();
    }
}

// One bad entry is enough to refuse everything, and the result names its position counted from 1.
// No rule from before the bad entry may be left in the list.
TEST(RulesImport, AnInvalidEntryRefusesTheWholeDocumentByItsPosition) {
    Config config;
    const std::wstring good = RuleObject(L"Gut");
    // Each entry breaks one thing: it is not an object, the name is empty or blank, the condition
    // is missing, empty or unknown, the move folder is missing or blank, or the expression does
    // not compile.
    const std::wstring cases[] = {
        L"7",
        L"[]",
        RuleObject(L""),
        RuleObject(L" \\t "),  // a tab written as JSON writes it
        L"{\"name\":\"Ohne Bedingung\"}",
        L"{\"name\":\"Leer\",\"when\":{\"op\":\"and\",\"items\":[]}}",
        L"{\"name\":\"Unbekannt\",\"when\":{\"c\":\"colour\",\"v\":\"red\"}}",
        RuleObject(L"Verschieben", L",\"action\":\"move\""),
        RuleObject(L"Verschieben", L",\"action\":\"move\",\"moveTo\":\"   \""),
        L"{\"name\":\"Ausdruck\",\"when\":{\"c\":\"nameRegex\",\"v\":\"(ab\"}}",
        // An expression is checked even where the folder would keep the rule incomplete.
        L"{\"name\":\"Ausdruck\",\"action\":\"move\",\"moveTo\":\"Archiv\",\"when\":{\"c\":\"nameRegex\",\"v\":\"[a\"}"
        L"}",
    };
    // The bad entry stands third of four, after two good ones and before another. A result of 3
    // therefore rules out counting from 0, and the empty list shows that the two rules already
    // read were dropped.
    for (const std::wstring& bad : cases) {
        const Imported got = Import(Document(L"[" + good + L"," + good + L"," + bad + L"," + good + L"]"), config);
        EXPECT_EQ(got.result.code, korv::kImportBadRule) << Narrow(bad);
        EXPECT_EQ(got.result.ruleNumber, 3) << Narrow(bad);
        EXPECT_TRUE(got.rules.empty());
        EXPECT_EQ(got.counts.rules, 0);
    }
    // A good expression passes.
    const Imported regex =
        Import(Document(L"[{\"name\":\"Ausdruck\",\"when\":{\"c\":\"nameRegex\",\"v\":\"^scan[0-9]+\"}}]"), config);
    EXPECT_EQ(regex.result.code, korv::kImportRead);
    // The same entry alone in the array is number 1, so the position follows the array and is no
    // constant.
    EXPECT_EQ(Import(Document(L"[" + cases[0] + L"]"), config).result.ruleNumber, 1);
}

// An import must not switch a rule on or reuse an id. Importing a configuration's own export makes
// both visible, since the originals are active and their ids are taken.
TEST(RulesImport, RulesArriveOffWithFreshIdsAfterTheExistingOnes) {
    Config config;
    config.areas = {Area(L"a-1", L"Büro", {Tab(L"Dokumente")})};
    // The gap between rule-1 and rule-3 is deliberate, because fresh ids fill gaps from the
    // bottom.
    config.rules = {AssignRule(L"rule-1", L"a-1", 0), AssignRule(L"rule-3", L"a-1", 0)};
    const std::wstring doc = korv::ExportRulesJson(config, ErikasMachine());
    Imported got = Import(doc, config);
    ASSERT_EQ(got.result.code, korv::kImportRead);
    ASSERT_EQ(got.rules.size(), 2u);
    // rule-1 is taken, so the first import gets rule-2. The second has to count that one as taken
    // too and step over rule-3, which leads to rule-4.
    EXPECT_EQ(got.rules[0].id, L"rule-2");
    EXPECT_EQ(got.rules[1].id, L"rule-4");
    for (const RuleCfg& r : got.rules) {
        EXPECT_FALSE(r.active);
        EXPECT_EQ(r.targetArea, L"a-1");
        EXPECT_EQ(r.targetTab, 0);
    }
    EXPECT_EQ(got.counts.rules, 2);
    EXPECT_EQ(got.counts.withoutTarget, 0);
    int added = 0;
    // The import leaves the configuration as it is. The rules join the list here, behind the
    // existing ones, and keep the ids chosen during the import.
    ASSERT_EQ(config.AddRules(got.rules, &added), 0);
    EXPECT_EQ(added, 2);
    ASSERT_EQ(config.rules.size(), 4u);
    EXPECT_EQ(config.rules[2].id, L"rule-2");
    EXPECT_EQ(config.rules[3].id, L"rule-4");
    EXPECT_EQ(config.rules[2].name, config.rules[0].name);

    // Ids and the switch of the document count for nothing; no two imported rules share an id.
    got = Import(Document(L"[" + RuleObject(L"A", L",\"active\":true") + L"," + RuleObject(L"B") + L"]"), config);
    // The configuration now holds rule-1 to rule-4, so the next free ids are 5 and 6. Both objects
    // in the document say "rule-9", which has no effect.
    ASSERT_EQ(got.rules.size(), 2u);
    EXPECT_EQ(got.rules[0].id, L"rule-5");
    EXPECT_EQ(got.rules[1].id, L"rule-6");
    EXPECT_FALSE(got.rules[0].active);
}

// Titles are compared without regard to case or to blanks at either end. Areas of another kind and
// portal tabs are passed over, and the first match in list order wins.
TEST(RulesImport, TargetsAreFoundByTitle) {
    Config config;
    // "büro" fits three areas here. u-1 is a clock and drops out, so b-1 is taken as the first
    // items area. "RECHNUNGEN " then fits its tab " rechnungen" at index 2.
    config.areas = {
        Area(L"u-1", L"Büro", {Tab(L"Dokumente")}, L"clock"),  // not an items area
        Area(L"b-1", L"  BÜRO ", {Tab(L"Ablage", L"C:\\Ablage"), Tab(L"Ablage"), Tab(L" rechnungen")}),
        Area(L"b-2", L"büro", {Tab(L"Dokumente")}),  // same title: the first wins
        Area(L"p-1", L"Portale", {Tab(L"Desktop", L"::unsorted"), Tab(L"Dokumente")}),
        Area(L"e-1", L"Leer", {}),
    };
    // No area has the id "x", so a row with that docArea can get its target just by title. The
    // rows with a real id test the fallback to the ids in the document.
    struct Case {
        const wchar_t* areaTitle;  // null: no key
        const wchar_t* tabTitle;
        const wchar_t* docArea;  // "targetArea" in the document
        int docTab;
        const wchar_t* area;  // expected
        int tab;
    } cases[] = {
        {L"büro", L"RECHNUNGEN ", L"x", 0, L"b-1", 2},
        {L"Büro", L"ablage", L"x", 0, L"b-1", 1},  // the portal tab of the same title is skipped
        {L"Büro", L"Fehlt", L"x", 0, L"", 0},      // tab 0 is a portal: no target
        {L"Büro", nullptr, L"x", 0, L"", 0},
        {L"portale", L"Nirgends", L"x", 0, L"", 0},  // tab 0 is a portal
        {L"portale", L"dokumente", L"x", 0, L"p-1", 1},
        {L"Leer", L"x", L"x", 0, L"", 0},  // no tabs
        // Not found by title: the document's own target where it still fits.
        {L"Anderswo", nullptr, L"b-2", 0, L"b-2", 0},
        {nullptr, nullptr, L"p-1", 1, L"p-1", 1},
        {nullptr, nullptr, L"p-1", 0, L"", 0},  // a portal
        {nullptr, nullptr, L"b-2", 4, L"", 0},  // no such tab
        {nullptr, nullptr, L"u-1", 0, L"", 0},  // not items
        {nullptr, nullptr, L"B-2", 0, L"", 0},  // ids compare exactly
        {L"   ", nullptr, L"", 0, L"", 0},
    };
    // Counted from the table while the document is built, so a new row cannot leave the expected
    // number behind. The rows as they stand give 9.
    int expectedWithout = 0;
    std::wstring list = L"[";
    for (const Case& c : cases) {
        std::wstring extra =
            L",\"targetArea\":\"" + std::wstring(c.docArea) + L"\",\"targetTab\":" + std::to_wstring(c.docTab);
        // A null pointer leaves the key out altogether, which is a different input from a key with
        // a blank title as in the last row.
        if (c.areaTitle) extra += L",\"areaTitle\":\"" + std::wstring(c.areaTitle) + L"\"";
        if (c.tabTitle) extra += L",\"tabTitle\":\"" + std::wstring(c.tabTitle) + L"\"";
        // The list begins as "[" with a length of 1, so a longer list means an object is already
        // there and a comma is due.
        list += (list.size() > 1 ? L"," : L"") + RuleObject(L"R", extra);
        if (!*c.area) ++expectedWithout;
    }
    // A remove rule needs a target as well; a move rule never does.
    list += L"," + RuleObject(L"Weg", L",\"action\":\"remove\",\"areaTitle\":\"nichts\"");
    // The area title exists, yet the rule must come back without a target area, because a move
    // rule goes by its folder. The backslash is escaped once for C++ and once for JSON, so the
    // folder reads D:\A.
    list += L"," + RuleObject(L"Ziehen", L",\"action\":\"move\",\"moveTo\":\"D:\\\\A\",\"areaTitle\":\"Büro\"");
    list += L"]";
    const Imported got = Import(Document(list), config);
    ASSERT_EQ(got.result.code, korv::kImportRead);
    ASSERT_EQ(got.rules.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(got.rules[i].targetArea, cases[i].area) << i;
        EXPECT_EQ(got.rules[i].targetTab, cases[i].tab) << i;
    }
    EXPECT_EQ(got.rules[std::size(cases)].targetArea, L"");
    EXPECT_EQ(got.rules[std::size(cases) + 1].targetArea, L"");
    // The additional one is the remove rule, whose title fits no area. The move rule has no target
    // area either but is not counted.
    EXPECT_EQ(got.counts.withoutTarget, expectedWithout + 1);
}

// Follows folders through both machines: "E:\Scans" becomes "[STICK]\Scans" in the document and
// "F:\Scans" on reading. G: has no label on Erika's machine, so that path travels unchanged.
TEST(RulesImport, FoldersComeBackExpandedOnTheImportingMachine) {
    Config erika;
    RuleCfg watch = AssignRule(L"rule-1", L"", 0);
    watch.when =
        Group(korv::RuleCond::kAnd, {Leaf(L"sourceFolder", L"C:\\Users\\Erika\\Downloads"),
                                     Leaf(L"sourceFolder", L"E:\\Scans"), Leaf(L"sourceFolder", L"G:\\Fremd")});
    erika.rules = {watch, MoveRule(L"rule-2", L"E:\\Archiv"), MoveRule(L"rule-3", L"C:\\Users\\Erika\\Belege")};
    const std::wstring doc = korv::ExportRulesJson(erika, ErikasMachine());

    Config max;
    const Imported got = Import(doc, max, MaxsMachine());
    ASSERT_EQ(got.result.code, korv::kImportRead);
    const std::vector<korv::RuleCond>& leaves = got.rules[0].when.children;
    EXPECT_EQ(leaves[0].value, L"D:\\Profiles\\Max\\Downloads");
    EXPECT_EQ(leaves[1].value, L"F:\\Scans");
    EXPECT_EQ(leaves[2].value, L"G:\\Fremd");
    EXPECT_EQ(got.rules[1].moveTo, L"F:\\Archiv");
    EXPECT_EQ(got.rules[2].moveTo, L"D:\\Profiles\\Max\\Belege");
    EXPECT_EQ(got.counts.withoutTarget, 1);  // the assign rule only

    // Without the stick the label stays as written.
    korv::PortableContext noStick = MaxsMachine();
    // An empty answer is what the lookup gives when no drive with that label is plugged in.
    noStick.driveOfLabel = [](const std::wstring&) { return std::wstring(); };
    EXPECT_EQ(Import(doc, max, noStick).rules[1].moveTo, L"[STICK]\\Archiv");
}

// No context is passed to the export or the import, so both use their default, which takes the
// profile from the process environment.
TEST(RulesImport, ProfileFolderOfTheProcessEnvironment) {
    Config config;
    std::wstring doc;
    {
        // The block ends this scope before the second one sets the same variable, so the document
        // is written under one profile and read under the other.
        EnvironmentScope profile(L"USERPROFILE", L"C:\\Users\\Erika");
        config.rules = {MoveRule(L"rule-1", L"C:\\Users\\Erika\\Archiv\\2024")};
        doc = korv::ExportRulesJson(config);
    }
    // The raw JSON text is searched, where a backslash is written twice. Each of those two needs
    // an escape of its own in the C++ literal.
    EXPECT_NE(doc.find(L"%USERPROFILE%\\\\Archiv\\\\2024"), std::wstring::npos) << Narrow(doc);
    EnvironmentScope other(L"USERPROFILE", L"D:\\Konten\\Max Müller");
    std::vector<RuleCfg> rules;
    RuleImportCounts counts;
    // Called directly because Import hands over a context in every case, and the default would
    // then not come into play.
    ASSERT_EQ(korv::ImportRulesJson(doc, Config(), rules, counts).code, korv::kImportRead);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].moveTo, L"D:\\Konten\\Max Müller\\Archiv\\2024");
    EXPECT_EQ(counts.withoutTarget, 0);
}

// A folder that is no full path does not refuse the document: the rule is imported but stays
// incomplete. Here the first two folders are a relative path and a path behind a variable that is
// not set, and the third is complete.
TEST(RulesImport, MoveFolderThatIsNoFullPathCannotBeSwitchedOn) {
    Config config;
    const std::wstring doc =
        Document(L"[" + RuleObject(L"Relativ", L",\"action\":\"move\",\"moveTo\":\"Archiv\\\\2024\"") + L"," +
                 RuleObject(L"Variable", L",\"action\":\"move\",\"moveTo\":\"%KORV_TEST_NOT_SET%\\\\x\"") + L"," +
                 RuleObject(L"Voll", L",\"action\":\"move\",\"moveTo\":\"D:\\\\Archiv\"") + L"]");
    const Imported got = Import(doc, config);
    ASSERT_EQ(got.result.code, korv::kImportRead);
    int added = 0;
    ASSERT_EQ(config.AddRules(got.rules, &added), 0);
    // Imported rules arrive switched off, so without this loop there would be no active rule to
    // compile.
    for (RuleCfg& r : config.rules)
        r.active = true;  // as if someone tried
    // The matcher leaves incomplete rules out, whatever their switch says.
    const korv::RuleSet set = korv::CompileRuleSet(config, korv::CollectActiveRules(config), 0);
    // All three rules are on, so skip has one entry for each and its indexes match those of
    // config.rules.
    ASSERT_EQ(set.skip.size(), 3u);
    EXPECT_TRUE(set.skip[0]);
    EXPECT_TRUE(set.skip[1]);
    EXPECT_FALSE(set.skip[2]);
    EXPECT_FALSE(config.rules[0].IsComplete());
    EXPECT_FALSE(config.rules[1].IsComplete());
    EXPECT_TRUE(config.rules[2].IsComplete());
    // Validation has to agree with the matcher: the two rules that are skipped are the ones
    // reported with a bad target.
    EXPECT_EQ(config.ValidateRule(config.rules[0]), korv::kRuleBadTarget);
    EXPECT_EQ(config.ValidateRule(config.rules[1]), korv::kRuleBadTarget);
    EXPECT_EQ(config.ValidateRule(config.rules[2]), korv::kRuleValid);
}

// The limit of 200 also holds for the list as a whole. 195 and 10 make 205, so AddRules returns 1
// and adds none of them, not even the 5 that would fit.
TEST(RulesImport, TooManyForTheListIsRefusedWhole) {
    Config config;
    for (int i = 0; i < 195; ++i)
        config.rules.push_back(AssignRule(L"rule-" + std::to_wstring(i + 1), L"", 0));
    const Imported got = Import(Document(RuleArray(10)), config);
    // The document with its 10 rules is fine by itself. The refusal comes later, from AddRules,
    // which knows the length of the list.
    ASSERT_EQ(got.result.code, korv::kImportRead);
    int added = -1;
    EXPECT_EQ(config.AddRules(got.rules, &added), 1);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(config.rules.size(), 195u);
    // 195 and 5 make exactly 200, which is still allowed. It also shows that the refused attempt
    // left the list usable.
    const Imported five = Import(Document(RuleArray(5)), config);
    EXPECT_EQ(config.AddRules(five.rules, &added), 0);
    EXPECT_EQ(added, 5);
    EXPECT_EQ(config.rules.size(), 200u);
}

// The document written in one data folder and read in another, whose areas
// were created anew with other ids.
TEST(RulesImport, DocumentMovedBetweenDataFoldersKeepsTargetsWithUniqueTitles) {
    korvtest::TempDir first;
    korvtest::TempDir second;
    Config home;
    home.areas = {Area(L"a-1", L"Büro", {Tab(L"Dokumente"), Tab(L"Rechnungen")}),
                  Area(L"a-2", L"Bilder", {Tab(L"Screenshots")}), Area(L"a-3", L"Doppelt", {Tab(L"Eins")})};
    home.rules = {AssignRule(L"rule-1", L"a-1", 1, L"Rechnungen 📄"), AssignRule(L"rule-2", L"a-2", 0),
                  AssignRule(L"rule-3", L"a-3", 0), MoveRule(L"rule-4", L"D:\\Ablage")};
    // With false as the last argument the file is written without a byte order mark. The next line
    // checks that by the first byte, which would be 0xEF in a UTF-8 mark.
    ASSERT_TRUE(korv::WriteTextFileBom(first / L"Regeln.json", korv::ExportRulesJson(home), false));
    EXPECT_NE(korvtest::ReadBytes(first / L"Regeln.json").substr(0, 1), "\xEF");
    ASSERT_TRUE(CopyFileW((first / L"Regeln.json").c_str(), (second / L"Regeln.json").c_str(), FALSE));

    Config away;
    // Ids, letter case and order all differ from the first folder. The tabs of "Büro" are swapped,
    // so "Rechnungen" moves from index 1 to 0 and a copied index would point to the wrong tab.
    away.areas = {Area(L"x-9", L"Doppelt", {Tab(L"Eins")}), Area(L"x-7", L"bilder", {Tab(L"screenshots")}),
                  Area(L"x-8", L"Büro", {Tab(L"Rechnungen"), Tab(L"Dokumente")}),
                  Area(L"x-6", L"Doppelt", {Tab(L"Eins")})};
    std::wstring text;
    ASSERT_TRUE(korv::ReadUtf8File(second / L"Regeln.json", text));
    const Imported got = Import(text, away, korv::SystemPortableContext());
    ASSERT_EQ(got.result.code, korv::kImportRead);
    int added = 0;
    ASSERT_EQ(away.AddRules(got.rules, &added), 0);
    // Saving and reading back shows that the new targets, the switch and a name with an emoji also
    // survive the configuration file, not just the import in memory.
    ASSERT_TRUE(away.Save(second / L"config.json"));

    std::wstring saved;
    ASSERT_TRUE(korv::ReadUtf8File(second / L"config.json", saved));
    Config reread;
    ASSERT_TRUE(Config::FromJson(Json(saved), reread));
    ASSERT_EQ(reread.rules.size(), 4u);
    EXPECT_EQ(reread.rules[0].name, L"Rechnungen 📄");
    EXPECT_EQ(reread.rules[0].targetArea, L"x-8");
    EXPECT_EQ(reread.rules[0].targetTab, 0);
    EXPECT_EQ(reread.rules[1].targetArea, L"x-7");
    // Two areas share the title: the first in the list, not necessarily the one meant.
    EXPECT_EQ(reread.rules[2].targetArea, L"x-9");
    EXPECT_EQ(reread.rules[3].moveTo, L"D:\\Ablage");
    for (const RuleCfg& r : reread.rules)
        EXPECT_FALSE(r.active);
}

// Replaces the first %d and leaves the rest of the text alone, including a second %d or a %s in
// front of it. Without a %d the value is dropped and the text comes back unchanged.
TEST(ReplaceIntPlaceholder, FirstPlaceholderOnly) {
    struct Case {
        const wchar_t* format;
        int value;
        const wchar_t* expected;
    } cases[] = {
        {L"Regel %d", 5, L"Regel 5"}, {L"%d von %d", 1, L"1 von %d"}, {L"%d", -12, L"-12"},
        {L"ohne", 3, L"ohne"},        {L"%s %d", 7, L"%s 7"},         {L"", 1, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::ReplaceIntPlaceholder(c.format, c.value), c.expected) << Narrow(c.format);
}

}  // namespace
