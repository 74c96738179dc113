/*
 * Checks the way from a file to a rule: a rule proposed from the file's path, its condition turned
 * into the simple form and back, and the status a file gets once rules exist. TwoTabs and File
 * build the configuration and the file records in memory for these tests. An extension condition
 * links two of them: a proposal that uses one is not simple, and FormFromRule refuses to read one.
 */
#include "RulesTestSupport.h"

#include "core/config/Config.h"
#include "rules/MatchFile.h"
#include "rules/RuleOps.h"
#include "rules/RuleProposal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

using korv::Config;
using korv::RuleCfg;
using korv::RuleCond;
using korv::RuleMatch;
using rulestest::LanguageScope;
using rulestest::Leaf;
using rulestest::Narrow;

namespace {

// Serves as both file times and as the time handed to MatchFile, so no result depends on the
// clock.
constexpr int64_t kT0 = 1'700'000'000;

// The second tab holds one item and the first none, so a result of tab 1 cannot come from a
// default of 0.
Config TwoTabs() {
    Config c;
    korv::AreaCfg a;
    a.id = L"area-1";
    a.title = L"Büro";
    korv::AreaTab first, second;
    first.title = L"Eins";
    second.title = L"Zwei";
    second.items = {L"C:\\Users\\u\\Downloads\\held.xyz"};
    a.tabs = {first, second};
    c.areas = {a};
    return c;
}

korv::FileInfo File(const std::wstring& path, bool dir = false) {
    return korv::MakeFileInfo(path, dir ? 0 : 10, kT0, kT0, dir);
}

TEST(ProposeRuleForFile, ConditionAndNameByKindOfFile) {
    // The expected names contain translated words such as "Images" and "from", so the language is
    // pinned for the whole test.
    LanguageScope english(L"en");
    struct Case {
        const wchar_t* path;
        bool dir;
        const wchar_t* firstKey;
        const wchar_t* name;
        bool simple;
    };
    // The first two rows are both .png files: a screenshot name must win over the image category.
    // An extension without a category falls back to the extension itself, a folder to its name.
    const Case cases[] = {
        {L"C:\\Users\\u\\Desktop\\Screenshot 2024-01-01 101010.png", false, L"screenshot", L"Screenshot from Desktop",
         true},
        {L"C:\\Users\\u\\Downloads\\bild.png", false, L"category", L"Images from Downloads", true},
        {L"C:\\Users\\u\\Downloads\\notes.xyz", false, L"extension", L"XYZ from Downloads", false},
        {L"C:\\Users\\u\\Downloads\\Projekt", true, L"nameContains", L"Projekt from Downloads", true},
    };
    for (const Case& k : cases) {
        const korv::ProposedRule p = korv::ProposeRuleForFile(TwoTabs(), File(k.path, k.dir), L"area-1", 0);
        const RuleCond& root = p.rule.when;
        ASSERT_EQ(root.op, RuleCond::kAnd) << Narrow(k.path);
        // Fatal, because the lines below index both children.
        ASSERT_EQ(root.children.size(), 2u) << Narrow(k.path);
        EXPECT_EQ(root.children[0].key, k.firstKey) << Narrow(k.path);
        EXPECT_EQ(root.children[1].key, L"sourceFolder");
        EXPECT_EQ(p.rule.name, k.name) << Narrow(p.rule.name);
        EXPECT_EQ(p.simple, k.simple) << Narrow(k.path);
        // A proposal must not act by itself: it starts inactive and only suggests.
        EXPECT_FALSE(p.rule.active);
        EXPECT_EQ(p.rule.mode, RuleCfg::kSuggest);
        EXPECT_EQ(p.rule.action, RuleCfg::kAssign);
    }
}

TEST(ProposeRuleForFile, ItemOnATabTargetsThatTab) {
    // The path differs from the stored item in case, and the arguments name another area and tab
    // 0. The place where the item already lies must win over both.
    const auto p = korv::ProposeRuleForFile(TwoTabs(), File(L"c:\\users\\u\\downloads\\HELD.xyz"), L"other", 0);
    EXPECT_EQ(p.rule.targetArea, L"area-1");
    EXPECT_EQ(p.rule.targetTab, 1);
}

TEST(SimpleRuleForm, ConditionAndFormAgree) {
    korv::SimpleRuleForm form;
    form.sourceFolder = L" C:\\In ";
    // Surrounding blanks are trimmed, and a lone condition comes back as a leaf, not as a group of
    // one.
    RuleCond single = korv::ConditionFromForm(form);
    EXPECT_EQ(single.op, RuleCond::kLeaf);
    EXPECT_EQ(single.value, L"C:\\In");
    form.ageKind = 1;
    form.ageDays = 5000;
    const RuleCond two = korv::ConditionFromForm(form);
    ASSERT_EQ(two.children.size(), 2u);
    // 5000 days are capped at 3650, and the age condition comes before the folder.
    EXPECT_EQ(two.children[0].value, L"3650");
    EXPECT_TRUE(korv::ConditionFromForm(korv::SimpleRuleForm()).IsEmptyGroup());

    RuleCfg rule;
    korv::SimpleRuleForm read;
    // The lower end of the same range: 0 days in a rule are read as 1.
    rule.when = Leaf(L"maxAgeDays", L"0");
    ASSERT_TRUE(korv::FormFromRule(rule, read));
    EXPECT_EQ(read.ageDays, 1);
    // A refused rule must leave the caller's form as it was, which the preset name shows.
    for (RuleCond bad : {Leaf(L"extension", L"pdf"), RuleCond()}) {
        rule.when = bad;
        korv::SimpleRuleForm untouched;
        untouched.nameContains = L"keep";
        EXPECT_FALSE(korv::FormFromRule(rule, untouched));
        EXPECT_EQ(untouched.nameContains, L"keep");
    }
    // A drive root has no last folder name, so the whole path is shown.
    EXPECT_EQ(korv::FolderDisplayName(L"C:\\"), L"C:\\");
    EXPECT_EQ(korv::FolderDisplayName(L"C:\\Users\\u\\Desktop\\"), L"Desktop");
}

TEST(MatchFile, StatusOfTheFirstMatchingRule) {
    Config c = TwoTabs();
    RuleCfg move;
    move.id = L"rule-1";
    move.name = L"m";
    move.active = true;
    move.action = RuleCfg::kMove;
    move.moveTo = L"D:\\Ziel";
    move.when = Leaf(L"extension", L"zip");
    // Copying keeps the rule active; only the fields that differ are set below.
    RuleCfg assign = move;
    assign.id = L"rule-2";
    assign.action = RuleCfg::kAssign;
    assign.moveTo.clear();
    assign.targetArea = L"area-1";
    assign.when = Leaf(L"extension", L"xyz");
    RuleCfg gone = assign;
    gone.id = L"rule-3";
    // No area has this id, so the rule matches .txt files but has nowhere to put them.
    gone.targetArea = L"area-9";
    gone.when = Leaf(L"extension", L"txt");
    c.rules = {move, assign, gone};
    const korv::RuleSet set = korv::RuleSet::FromRules(c.rules);
    const std::set<std::wstring> placed = c.PlacedItemPaths();
    struct Case {
        const wchar_t* path;
        bool found;
        int status;
        int index;
    };
    // held.xyz and a.xyz meet the same rule, index 1; only the set of placed paths tells kPlaced
    // from kAssignable. Without a match the status is 0 and the index -1.
    for (const Case k :
         {Case{L"C:\\a.zip", true, RuleMatch::kMoves, 0}, Case{L"C:\\a.xyz", true, RuleMatch::kAssignable, 1},
          Case{L"C:\\Users\\u\\Downloads\\held.xyz", true, RuleMatch::kPlaced, 1},
          Case{L"C:\\a.txt", true, RuleMatch::kTargetMissing, 2}, Case{L"C:\\a.doc", false, 0, -1}}) {
        const RuleMatch m = korv::MatchFile(set, c, placed, File(k.path), kT0);
        EXPECT_EQ(m.found, k.found) << Narrow(k.path);
        EXPECT_EQ(m.status, k.status) << Narrow(k.path);
        EXPECT_EQ(m.ruleIndex, k.index) << Narrow(k.path);
    }
}

}  // namespace
