/*
 * Exercises the rule list of a configuration: creating, ordering, saving and duplicating rules,
 * judging their targets, assigning files and sweeping removal rules over tabs. Each test builds
 * its own configuration in memory, mostly from the same two areas, calls one operation after
 * another and reads the rules or tab items back, so later expectations in a test depend on the
 * calls before them. Only the sweep at the end touches real files, through a small stat function.
 * Tests that compare wording set the language first, because names and error texts follow it.
 */
#include "RulesTestSupport.h"
#include "support/TempDir.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "rules/RuleOps.h"

#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::Config;
using korv::RuleCfg;
using korv::RuleCond;
using rulestest::LanguageScope;
using rulestest::Leaf;
using rulestest::Narrow;

namespace {

// The rule starts out switched on, so a test that finds it off knows the operation did that. Two
// calls with the same arguments give equal rules, which the saving test uses to stand for an
// unchanged edit.
RuleCfg Rule(const std::wstring& id, const std::wstring& area = L"area-1", int tab = 0, int action = RuleCfg::kAssign) {
    RuleCfg r;
    r.id = id;
    r.name = L"Regel " + id;
    r.active = true;
    r.action = action;
    r.targetArea = area;
    r.targetTab = tab;
    r.when = Leaf(L"extension", L"pdf");
    return r;
}

// A non-empty portal folder is what makes the tab a portal; the default leaves a plain tab that
// holds items.
korv::AreaTab Tab(const std::wstring& title, std::vector<std::wstring> items = {}, const std::wstring& portal = L"") {
    korv::AreaTab t;
    t.title = title;
    t.items = std::move(items);
    t.portal = portal;
    return t;
}

// area-1: two plain tabs and a portal tab; area-2 a clock.
Config Fixture() {
    Config c;
    korv::AreaCfg a;
    a.id = L"area-1";
    a.title = L"Büro";
    // The tab positions matter to the tests: 0 already holds a file, 1 is an empty target and 2 is
    // the portal that target checks refuse.
    a.tabs = {Tab(L"Dokumente", {L"C:\\held.pdf"}), Tab(L"Bilder"), Tab(L"Ordner", {}, L"D:\\Ordner")};
    korv::AreaCfg clock;
    clock.id = L"area-2";
    clock.kind = L"clock";
    clock.EnsureTab();
    c.areas = {a, clock};
    c.EnsureDefaultProfile();
    return c;
}

// Keeps the order of the list, so comparing the result checks the position of every rule as well
// as its presence.
std::vector<std::wstring> Ids(const Config& c) {
    std::vector<std::wstring> ids;
    for (const RuleCfg& r : c.rules)
        ids.push_back(r.id);
    return ids;
}

using Ids_t = std::vector<std::wstring>;

}  // namespace

TEST(RuleOps, NewRuleIsOffWithTheNextId) {
    LanguageScope de(L"de");
    Config c = Fixture();
    // The gap is deliberate: the new id is the lowest free number, rule-2, and not one above the
    // highest, rule-4.
    c.rules = {Rule(L"rule-1"), Rule(L"rule-3")};
    const RuleCfg r = c.NewRule();
    EXPECT_EQ(r.id, L"rule-2");
    EXPECT_EQ(r.name, L"Neue Regel");
    EXPECT_FALSE(r.active);
    EXPECT_EQ(r.mode, RuleCfg::kSuggest);
    EXPECT_EQ(r.action, RuleCfg::kAssign);
    EXPECT_TRUE(r.when.IsEmptyGroup());
    // NewRule only hands back a draft; the list still has its two rules until the caller stores
    // it.
    EXPECT_EQ(c.rules.size(), 2u);
}

TEST(RuleOps, InsertRemoveMoveAndDisable) {
    Config c = Fixture();
    c.rules = {Rule(L"rule-1"), Rule(L"rule-2"), Rule(L"rule-3")};
    // A position beyond the end is not an error: 1000 on a list of three puts the rule last, at
    // index 3.
    EXPECT_TRUE(c.InsertRuleAt(Rule(L"rule-9"), 1000));
    EXPECT_EQ(Ids(c), (Ids_t{L"rule-1", L"rule-2", L"rule-3", L"rule-9"}));
    EXPECT_FALSE(c.rules[3].active);
    // An id that is already in the list is refused before anything is inserted, so ids stay
    // unique.
    EXPECT_FALSE(c.InsertRuleAt(Rule(L"rule-2"), 0));
    EXPECT_EQ(c.rules.size(), 4u);

    RuleCfg removed;
    // Starts at a value that no position here can have, so reading 1 afterwards proves that
    // RemoveRule wrote it.
    size_t index = 99;
    EXPECT_TRUE(c.RemoveRule(L"rule-2", &removed, &index));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(removed.id, L"rule-2");
    EXPECT_EQ(removed.when.key, L"extension");
    EXPECT_FALSE(c.RemoveRule(L"rule-2"));
    // Rule ids are compared with their case, so RULE-1 does not find rule-1.
    EXPECT_FALSE(c.RemoveRule(L"RULE-1"));
    EXPECT_TRUE(c.InsertRuleAt(removed, index));  // the undo of the deletion
    EXPECT_EQ(Ids(c), (Ids_t{L"rule-1", L"rule-2", L"rule-3", L"rule-9"}));
    // The undo restores content and position but not the switch: rule-2 was on when it was removed
    // and comes back off.
    EXPECT_FALSE(c.rules[1].active);

    // Moves that would change nothing report false: up from the first place, down from the last, a
    // step of zero, and an id that is not in the list.
    EXPECT_FALSE(c.MoveRule(L"rule-1", -1));
    EXPECT_FALSE(c.MoveRule(L"rule-9", 1));
    EXPECT_FALSE(c.MoveRule(L"rule-3", 0));
    EXPECT_FALSE(c.MoveRule(L"rule-7", 1));
    // Only the sign of the step counts. From index 3, -5 moves rule-9 up one place to index 2, not
    // to the top.
    EXPECT_TRUE(c.MoveRule(L"rule-9", -5));
    EXPECT_EQ(Ids(c), (Ids_t{L"rule-1", L"rule-2", L"rule-9", L"rule-3"}));
    // Likewise +2 takes rule-1 from index 0 to index 1 only.
    EXPECT_TRUE(c.MoveRule(L"rule-1", 2));
    EXPECT_EQ(Ids(c), (Ids_t{L"rule-2", L"rule-1", L"rule-9", L"rule-3"}));

    EXPECT_TRUE(c.DisableRule(L"rule-1"));
    // After the moves above rule-1 stands at index 1, and it was still on until this call.
    EXPECT_FALSE(c.rules[1].active);
    EXPECT_FALSE(c.DisableRule(L"rule-8"));
}

TEST(RuleOps, DuplicatesGoBelowSwitchedOff) {
    LanguageScope de(L"de");
    Config c = Fixture();
    c.rules = {Rule(L"rule-1"), Rule(L"rule-2")};
    std::wstring newId = L"x";
    // The copy goes directly below its source, not to the end, and takes the lowest free id: with
    // 1 and 2 in use that is rule-3.
    EXPECT_TRUE(c.DuplicateRule(L"rule-1", &newId));
    EXPECT_EQ(newId, L"rule-3");
    EXPECT_EQ(Ids(c), (Ids_t{L"rule-1", L"rule-3", L"rule-2"}));
    EXPECT_EQ(c.rules[1].name, L"Regel rule-1 (Kopie)");
    EXPECT_FALSE(c.rules[1].active);
    EXPECT_TRUE(c.rules[0].active);
    EXPECT_TRUE(c.DuplicateRule(L"rule-3", &newId));
    // The suffix is added to whatever name the source has, so copying a copy repeats it.
    EXPECT_EQ(c.rules[2].name, L"Regel rule-1 (Kopie) (Kopie)");
    EXPECT_FALSE(c.DuplicateRule(L"rule-7", &newId));
    // On failure the out id is emptied, so the id of the previous copy cannot be mistaken for a
    // new one.
    EXPECT_EQ(newId, L"");
    // The suffix is chosen when the copy is made; names already stored keep the wording they got.
    // The id pointer may be left out, as the next call shows.
    LanguageScope en(L"en");
    EXPECT_TRUE(c.DuplicateRule(L"rule-2"));
    EXPECT_EQ(c.rules.back().name, L"Regel rule-2 (copy)");
}

TEST(RuleOps, SavingKeepsActiveOnlyWhenNothingChanged) {
    Config c = Fixture();
    c.rules = {Rule(L"rule-1"), Rule(L"rule-2")};
    size_t index = 0;
    // Saving a rule equal to the stored one is no change, so the rule stays on and index reports
    // its place in the list.
    EXPECT_TRUE(c.SaveRule(Rule(L"rule-2"), &index));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(c.rules[1].active);
    RuleCfg off = Rule(L"rule-2");
    off.active = false;
    EXPECT_EQ(c.UpsertRule(off), 1u);  // the caller's flag is never taken over
    EXPECT_TRUE(c.rules[1].active);
    RuleCfg renamed = Rule(L"rule-2");
    // Any change of content, even the name alone, switches the stored rule off, so an edited rule
    // has to be switched on again.
    renamed.name = L"anders";
    EXPECT_EQ(c.UpsertRule(renamed), 1u);
    EXPECT_FALSE(c.rules[1].active);
    EXPECT_EQ(c.rules[1].name, L"anders");
    // An unknown id is appended, here at index 2, and stored off although the caller passed it
    // switched on.
    EXPECT_EQ(c.UpsertRule(Rule(L"rule-5")), 2u);
    EXPECT_FALSE(c.rules[2].active);
    // The two rules differ only in the active flag, and their canonical texts are equal. That is
    // what lets a comparison of texts ignore the switch.
    EXPECT_EQ(korv::CanonicalRuleText(Rule(L"rule-2")), korv::CanonicalRuleText(off));
    EXPECT_NE(korv::CanonicalRuleText(Rule(L"rule-2")), korv::CanonicalRuleText(renamed));
    // The text says active is false for a rule that is on as well, as the equality above shows.
    // The target tab 0 does not appear in it.
    EXPECT_EQ(korv::CanonicalRuleText(off),
              LR"({"id":"rule-2","name":"Regel rule-2","active":false,"mode":"suggest","action":"assign",)"
              LR"("targetArea":"area-1","when":{"c":"extension","v":"pdf"}})");
}

TEST(RuleOps, AFullListTakesNoNewRule) {
    Config c = Fixture();
    for (int i = 1; i <= 200; ++i)
        c.rules.push_back(Rule(L"rule-" + std::to_wstring(i)));
    // The id is free, so the refusal comes from the limit of 200 rules alone. The answer is
    // kNoRulePosition, not an index.
    EXPECT_EQ(c.UpsertRule(Rule(L"rule-201")), korv::kNoRulePosition);
    // Starts at 0, a valid position, so the check below proves that a failed save overwrites it.
    size_t index = 0;
    EXPECT_FALSE(c.SaveRule(Rule(L"rule-201"), &index));
    EXPECT_EQ(index, korv::kNoRulePosition);
    std::wstring newId = L"x";
    EXPECT_FALSE(c.DuplicateRule(L"rule-1", &newId));
    EXPECT_EQ(newId, L"");
    EXPECT_FALSE(c.InsertRuleAt(Rule(L"rule-201"), 0));
    EXPECT_EQ(c.rules.size(), 200u);
    // Stored rules can still change.
    RuleCfg changed = Rule(L"rule-7");
    changed.name = L"neu";
    // The limit applies to new rules only; rule-7 is replaced in place at index 6.
    EXPECT_EQ(c.UpsertRule(changed), 6u);
    EXPECT_EQ(c.rules[6].name, L"neu");
}

TEST(RuleOps, TargetChecks) {
    Config c = Fixture();
    // A move rule has no area to check, so the missing area-gone does not matter, nor does the
    // folder that is still empty here. RuleTargetValid judges the folder further down.
    RuleCfg move = Rule(L"rule-1", L"area-gone", 0, RuleCfg::kMove);
    EXPECT_EQ(c.CheckRuleTarget(move), korv::kTargetOk);
    EXPECT_EQ(c.CheckRuleTarget(Rule(L"r", L"area-9")), korv::kTargetNoArea);
    // Area ids are matched with their case, like rule ids.
    EXPECT_EQ(c.CheckRuleTarget(Rule(L"r", L"AREA-1")), korv::kTargetNoArea);
    EXPECT_EQ(c.CheckRuleTarget(Rule(L"r", L"area-2")), korv::kTargetNotItems);
    // area-1 has three tabs, so 0 to 2 exist; 3 and -1 both lie outside and give the same answer.
    EXPECT_EQ(c.CheckRuleTarget(Rule(L"r", L"area-1", 3)), korv::kTargetNoTab);
    EXPECT_EQ(c.CheckRuleTarget(Rule(L"r", L"area-1", -1)), korv::kTargetNoTab);
    EXPECT_EQ(c.CheckRuleTarget(Rule(L"r", L"area-1", 2)), korv::kTargetPortal);
    // Removal rules are held to the area and tab they sweep, just as assign rules are to the one
    // they fill.
    EXPECT_EQ(c.CheckRuleTarget(Rule(L"r", L"area-1", 1, RuleCfg::kRemove)), korv::kTargetOk);

    // A move folder must be a full path, either a drive with its root or a network share. D:Ablage
    // depends on the current folder of that drive and \Ablage on the current drive, so both could
    // mean different places at different times; the device prefixes are refused too.
    const struct {
        // Each part of the path counts, not just the last. Windows reserves device names in either
        // case and also with an extension, so nul.txt and com9 in the middle fail, while COM10 is
        // an ordinary name. Windows drops a dot or space at the end of a part, so sub. would end
        // up as sub.
        const wchar_t* folder;
        bool valid;
    } folders[] = {{L"D:\\Ablage", true},
                   {L"\\\\nas\\share", true},
                   {L"   ", false},
                   {L"", false},
                   {L"Ablage", false},
                   {L"D:Ablage", false},
                   {L"\\\\.\\D:\\x", false},
                   {L"\\\\?\\D:\\x", false},
                   {L"\\Ablage", false},
                   // A folder that is another place than it reads, or none.
                   {L"C:\\x\\NUL", false},
                   {L"C:\\x\\nul.txt", false},
                   {L"C:\\COM1", false},
                   {L"C:\\x\\com9\\y", false},
                   {L"C:\\x\\LPT1 .log", false},
                   {L"C:\\x\\COM\u00B9", false},
                   {L"C:\\x\\conout$", false},
                   {L"\\\\nas\\aux", false},
                   {L"C:\\x:ads", false},
                   {L"C:\\x\\y:ads:$DATA", false},
                   {L"C:\\x\\a*b", false},
                   {L"C:\\x\\a?b", false},
                   {L"C:\\x\\<a>", false},
                   {L"C:\\x\\a|b", false},
                   {L"C:\\x\\a\tb", false},
                   {L"C:\\x\\sub.", false},
                   {L"C:\\x\\sub \\y", false},
                   {L"C:\\x\\sub\\..\\..\\escaped", false},
                   {L"C:\\x\\..", false},
                   {L"C:/x/../y", false},
                   {L"C:\\x\\.\\y", false},
                   // Names that only look like those.
                   {L"C:\\x\\COM10", true},
                   {L"C:\\x\\Nullen", true},
                   {L"C:\\x\\CONSOLE", true},
                   {L"C:\\x\\..a\\b.c", true},
                   {L"C:\\x y\\z", true},
                   {L"D:\\Ablage\\", true},
                   {L"D:\\", true}};
    for (const auto& f : folders) {
        // One move rule serves for all rows; only its folder changes, so each answer depends on
        // the folder alone.
        move.moveTo = f.folder;
        EXPECT_EQ(c.RuleTargetValid(move), f.valid) << Narrow(f.folder);
    }
    EXPECT_TRUE(c.RuleTargetValid(Rule(L"r", L"area-1", 1)));
    EXPECT_FALSE(c.RuleTargetValid(Rule(L"r", L"area-1", 2)));
}

TEST(RuleOps, ValidationAndItsTexts) {
    LanguageScope de(L"de");
    Config c = Fixture();
    RuleCfg blank = Rule(L"rule-1");
    // Blank name and empty condition are both wrong here, and the answer is the name: the checks
    // run in a fixed order and the first failure is reported. A name of spaces counts as none.
    blank.name = L"   ";
    blank.when = RuleCond();
    EXPECT_EQ(c.ValidateRule(blank), korv::kRuleNoName);
    RuleCfg badTree = Rule(L"rule-1");
    // A known key with a value that is not a number makes the condition itself invalid.
    badTree.when = Leaf(L"minAgeDays", L"x");
    EXPECT_EQ(c.ValidateRule(badTree), korv::kRuleBadCondition);
    RuleCfg badRegex = Rule(L"rule-1");
    // A pattern that does not compile gets its own code, so the user can be told that the
    // expression is at fault rather than the condition.
    badRegex.when = Leaf(L"nameRegex", L"(");
    EXPECT_EQ(c.ValidateRule(badRegex), korv::kRuleBadRegex);
    RuleCfg move = Rule(L"rule-1", L"", 0, RuleCfg::kMove);
    move.moveTo = L"   ";
    EXPECT_EQ(c.ValidateRule(move), korv::kRuleBadTarget);
    move.moveTo = L"Unterordner";
    EXPECT_EQ(c.ValidateRule(move), korv::kRuleBadTarget);
    move.moveTo = L"D:\\Ablage";
    EXPECT_EQ(c.ValidateRule(move), korv::kRuleValid);
    EXPECT_EQ(c.ValidateRule(Rule(L"rule-1", L"area-9")), korv::kRuleBadTarget);

    EXPECT_EQ(korv::RuleErrorText(0), L"");
    EXPECT_EQ(korv::RuleErrorText(1), L"Bitte einen Namen eingeben.");
    EXPECT_EQ(korv::RuleErrorText(2), L"Die Bedingung ist unvollständig oder ungültig.");
    EXPECT_EQ(korv::RuleErrorText(3), L"Der reguläre Ausdruck ist ungültig.");
    EXPECT_EQ(korv::RuleErrorText(4), L"Das Ziel fehlt oder gibt es nicht mehr.");
    // A code without a text gives an empty string, the same as code 0.
    EXPECT_EQ(korv::RuleErrorText(7), L"");
    LanguageScope en(L"en");
    EXPECT_EQ(korv::RuleErrorText(3), L"The regular expression is invalid.");
    EXPECT_EQ(korv::RuleErrorText(4), L"The target is missing or no longer exists.");
    // Tabs and line breaks are trimmed at both ends as well as spaces; the space between the words
    // stays.
    EXPECT_EQ(korv::TrimSpaces(L" \t\r\nab c \n"), L"ab c");
    EXPECT_EQ(korv::TrimSpaces(L" \t "), L"");
}

TEST(RuleOps, AssignToAreaBothForms) {
    Config c = Fixture();
    const RuleCfg assign = Rule(L"rule-1", L"area-1", 1);
    // The action is checked before the path, so a move rule with an empty path reports the wrong
    // action and not the missing path.
    EXPECT_EQ(c.AssignToArea(Rule(L"r", L"area-1", 1, RuleCfg::kMove), L""), korv::kAssignNotAssignRule);
    EXPECT_EQ(c.AssignToArea(Rule(L"r", L"area-1", 1, RuleCfg::kRemove), L"C:\\a.pdf"), korv::kAssignNotAssignRule);
    EXPECT_EQ(c.AssignToArea(assign, L""), korv::kAssignNoPath);
    EXPECT_EQ(c.AssignToArea(Rule(L"r", L"area-1", 2), L"C:\\a.pdf"), korv::kAssignFailed);
    // The file lies in tab 0, not in the target tab 1, and is spelled differently. Placed
    // therefore means held by a plain tab anywhere, compared without case, and tab 1 stays empty.
    EXPECT_EQ(c.AssignToArea(assign, L"c:\\HELD.PDF"), korv::kAssignPlaced);
    EXPECT_TRUE(c.areas[0].tabs[1].items.empty());
    EXPECT_EQ(c.AssignToArea(assign, L"C:\\neu.pdf"), korv::kAssigned);
    EXPECT_EQ(c.areas[0].tabs[1].items, (Ids_t{L"C:\\neu.pdf"}));

    // Taken after the first assignment, so it already contains neu.pdf. This form looks files up
    // in the given set, which spares a caller with many files from collecting it again each time.
    std::set<std::wstring> placed = c.PlacedItemPaths();
    EXPECT_EQ(c.AssignToArea(Rule(L"r", L"area-1", 1, RuleCfg::kMove), L"", placed), korv::kAssignNotAssignRule);
    EXPECT_EQ(c.AssignToArea(assign, L"", placed), korv::kAssignNoPath);
    EXPECT_EQ(c.AssignToArea(Rule(L"r", L"area-9"), L"C:\\b.pdf", placed), korv::kAssignFailed);
    EXPECT_EQ(c.AssignToArea(assign, L"C:\\Neu.PDF", placed), korv::kAssignPlaced);
    EXPECT_EQ(c.AssignToArea(assign, L"C:\\Zwei.pdf", placed), korv::kAssigned);
    // The set is kept up to date by the assignment and holds paths in lower case. Without that,
    // the next call would add the same file twice.
    EXPECT_TRUE(placed.count(L"c:\\zwei.pdf"));
    EXPECT_EQ(c.AssignToArea(assign, L"c:\\zwei.PDF", placed), korv::kAssignPlaced);
    // The tab keeps the spelling it was given; only the comparison ignores case.
    EXPECT_EQ(c.areas[0].tabs[1].items, (Ids_t{L"C:\\neu.pdf", L"C:\\Zwei.pdf"}));
}

TEST(RuleOps, ActiveRulesAndCompiledSets) {
    Config c = Fixture();
    // The second rule targets the clock, which holds no items, so it cannot run although it is
    // switched on.
    c.rules = {Rule(L"rule-1"), Rule(L"rule-2", L"area-2"), Rule(L"rule-3", L"", 0, RuleCfg::kMove)};
    c.rules[2].moveTo = L"D:\\x";
    c.ruleCategories = {{L"md", L"code"}};
    const std::vector<RuleCfg> active = korv::CollectActiveRules(c);
    // The unusable rule is switched off in the copy instead of being dropped, so every rule keeps
    // the index it has in the configuration.
    ASSERT_EQ(active.size(), 3u);
    EXPECT_TRUE(active[0].active);
    EXPECT_FALSE(active[1].active);
    EXPECT_TRUE(active[2].active);
    EXPECT_TRUE(c.rules[1].active);  // the configuration is not touched
    const korv::RuleSet set = korv::CompileRuleSet(c, active, 0);
    EXPECT_EQ(set.categories, c.ruleCategories);
    EXPECT_EQ(set.utcOffsetMinutes, 0);
    EXPECT_EQ(set.rules.size(), 3u);
    // The expected offset is computed rather than written down, so the test holds in whatever time
    // zone the machine uses.
    EXPECT_EQ(korv::CompileRuleSet(c, active, 1715774400).utcOffsetMinutes, korv::LocalUtcOffsetMinutes(1715774400));
}

namespace {

// The rule host's stat function as far as the sweep needs it: what exists
// on disk, with its size.
bool StatOnDisk(const std::wstring& path, korv::FileInfo& out) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A missing file returns false and leaves out untouched, which is how the sweep learns that a
    // path is gone.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    // Win32 gives the size in two 32-bit halves. The cast comes before the shift because shifting
    // a 32-bit value by 32 is undefined; a high half of 1 and a low half of 0 give 4294967296.
    const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    out = korv::MakeFileInfo(path, size, 1, 1, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    return true;
}

TEST(RuleOps, AddRulesAppendsOffWithFreeIdsOrNothing) {
    Config c;
    c.rules = {Rule(L"rule-1"), Rule(L"rule-3")};
    // Only the first rule can keep its id. The empty id, the taken rule-1 and the repeated rule-7
    // get the lowest free numbers in turn: 2, then 4 because 3 is in use, then 5.
    std::vector<RuleCfg> added = {Rule(L"rule-7"), Rule(L""), Rule(L"rule-1"), Rule(L"rule-7")};
    int count = -1;
    ASSERT_EQ(c.AddRules(added, &count), 0);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(c.rules.size(), 6u);
    const wchar_t* ids[] = {L"rule-1", L"rule-3", L"rule-7", L"rule-2", L"rule-4", L"rule-5"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(c.rules[i].id, ids[i]) << i;
    for (size_t i = 2; i < 6; ++i)
        EXPECT_FALSE(c.rules[i].active) << i;
    EXPECT_TRUE(c.rules[0].active);  // the rules already there stay as they were

    // 200 in all is the limit; one more refuses the whole list.
    std::vector<RuleCfg> many(194, Rule(L""));
    EXPECT_EQ(c.AddRules(many, &count), 0);
    EXPECT_EQ(c.rules.size(), 200u);
    EXPECT_EQ(c.AddRules({Rule(L"")}, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(c.rules.size(), 200u);
    // An empty list succeeds even when the configuration is full, with a count of 0.
    EXPECT_EQ(c.AddRules({}, &count), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace

TEST(RuleOps, RemovalRulesSweepTheirTabs) {
    korvtest::TempDir dir;
    // Only a.tmp and keep.txt are written; b.tmp stays missing on purpose, although it matches the
    // removal condition.
    const std::wstring a = dir / L"a.tmp", b = dir / L"b.tmp", keep = dir / L"keep.txt";
    ASSERT_TRUE(korvtest::WriteBytes(a, "x"));
    ASSERT_TRUE(korvtest::WriteBytes(keep, "x"));
    Config c = Fixture();
    c.areas[0].tabs[1].items = {a, b, keep};
    c.areas[0].tabs[1].SetDisplayName(a, L"A");
    c.areas[0].tabs[2].items = {a};  // a portal tab: never swept
    RuleCfg first = Rule(L"rule-1", L"area-1", 1, RuleCfg::kRemove);
    first.when = Leaf(L"extension", L"tmp");
    // The same condition on the same tab, so both rules would take a.tmp. It must be reported
    // once, for the rule that stands first.
    RuleCfg second = first;
    second.id = L"rule-2";
    RuleCfg portal = first;
    portal.id = L"rule-3";
    portal.targetTab = 2;
    RuleCfg off = first;
    off.id = L"rule-4";
    off.active = false;
    // This rule would take keep.txt if it ran, so the file staying in the tab shows that the
    // switch is respected.
    off.when = Leaf(L"extension", L"txt");
    RuleCfg assign = Rule(L"rule-5", L"area-1", 1);
    assign.when = Leaf(L"extension", L"txt");
    c.rules = {portal, off, assign, first, second};

    EXPECT_TRUE(korv::ListTargetTabFiles(c, assign, StatOnDisk).empty());
    // Without a stat function nothing can be looked up, and the list is empty rather than a
    // failure.
    EXPECT_TRUE(korv::ListTargetTabFiles(c, first, nullptr).empty());
    EXPECT_TRUE(korv::ListTargetTabFiles(c, portal, StatOnDisk).empty());
    // The list holds a.tmp and keep.txt: it leaves out the missing file but does not apply the
    // condition of the rule.
    ASSERT_EQ(korv::ListTargetTabFiles(c, first, StatOnDisk).size(), 2u);

    // Collecting also takes the items out of the tab. That is why the tab is checked afterwards
    // and the second call at the end finds nothing.
    const std::vector<korv::IconRemoval> removed = korv::CollectIconRemovals(c, StatOnDisk, 1715774400);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].ruleId, L"rule-1");
    EXPECT_EQ(removed[0].areaId, L"area-1");
    EXPECT_EQ(removed[0].path, a);
    EXPECT_EQ(removed[0].tab, 1);
    // The missing file stays, and so does what no active removal rule takes.
    EXPECT_EQ(c.areas[0].tabs[1].items, (Ids_t{b, keep}));
    // The display name goes together with the item, so it cannot reappear if the same path is
    // added later.
    EXPECT_EQ(c.areas[0].tabs[1].DisplayName(a), L"");
    EXPECT_EQ(c.areas[0].tabs[2].items, (Ids_t{a}));
    EXPECT_TRUE(korv::CollectIconRemovals(c, StatOnDisk, 1715774400).empty());
}
