/*
 * Checks how conditions and rules are read from JSON, judged and written back. Text is parsed with
 * Json and handed to RuleCond::FromJson, RuleCfg::FromJson or ReadRulesJson; the tests then look
 * at the fields or at the text ToJson gives. Conditions are read strictly, so one bad node refuses
 * the whole tree. Rules are read leniently: odd values fall back or are limited, and a rule that
 * cannot work is kept but switched off. Each condition tree is read with a counter that starts at
 * 0 and is shared by its nodes.
 */
#include "RulesTestSupport.h"

#include "core/heap/SmallBlockHeap.h"
#include "rules/model/RuleCfg.h"
#include "rules/model/RuleCond.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::JsonValue;
using korv::RuleCfg;
using korv::RuleCond;
using rulestest::Json;
using rulestest::Narrow;

namespace {

struct CondCase {
    const wchar_t* json;
    bool valid;
};

// A group of `levels` nested "and" groups around one leaf.
std::wstring Nested(int levels) {
    std::wstring s = LR"({"c":"screenshot"})";
    // Starts at 1 because the leaf is a level too: Nested(1) is the bare leaf and Nested(8) is
    // seven groups around it.
    for (int i = 1; i < levels; ++i)
        s = LR"({"op":"and","items":[)" + s + L"]}";
    return s;
}

// One "or" group holding `leaves` leaves.
std::wstring Wide(int leaves) {
    // The group is a node as well, so Wide(63) makes 64 nodes and Wide(64) makes 65.
    std::wstring s = LR"({"op":"or","items":[)";
    for (int i = 0; i < leaves; ++i)
        s += std::wstring(i ? L"," : L"") + LR"({"c":"nameContains","v":"x"})";
    return s + L"]}";
}

bool ReadsCondition(const std::wstring& text) {
    RuleCond node;
    int counter = 0;
    return RuleCond::FromJson(Json(text), node, 1, counter);
}

}  // namespace

TEST(RuleModel, ConditionKeysInTheirOrder) {
    EXPECT_EQ(korv::ConditionKeys(),
              (std::vector<std::wstring>{L"extension", L"category", L"nameContains", L"nameGlob", L"nameRegex",
                                         L"sourceFolder", L"minAgeDays", L"maxAgeDays", L"minSizeKb", L"maxSizeKb",
                                         L"screenshot", L"ageGroup"}));
    EXPECT_TRUE(korv::IsConditionKey(L"nameGlob"));
    EXPECT_FALSE(korv::IsConditionKey(L"NameGlob"));
    EXPECT_TRUE(korv::IsNumericConditionKey(L"maxSizeKb"));
    EXPECT_FALSE(korv::IsNumericConditionKey(L"ageGroup"));
    EXPECT_FALSE(korv::ConditionNeedsValue(L"screenshot"));
    EXPECT_TRUE(korv::ConditionNeedsValue(L"extension"));
}

TEST(RuleModel, ConditionsReadAndCheck) {
    const std::wstring long500(500, L'a');
    const std::wstring long501(501, L'a');
    // Numbers have to be strings of one to twelve digits, so leading zeros pass and a sign, a
    // fraction or a JSON number does not. An extension value may have up to 500 characters.
    // screenshot takes no value, "not" takes exactly one item, and a bad node inside a group
    // refuses the whole tree.
    const std::vector<std::pair<std::wstring, bool>> cases = {
        {LR"({"c":"minAgeDays","v":7})", false},
        {LR"({"c":"minAgeDays","v":"7"})", true},
        {LR"({"c":"minAgeDays","v":"0007"})", true},
        {LR"({"c":"minAgeDays","v":"1234567890123"})", false},
        {LR"({"c":"maxSizeKb","v":"123456789012"})", true},
        {LR"({"c":"minSizeKb","v":"1.5"})", false},
        {LR"({"c":"minSizeKb","v":"-1"})", false},
        {LR"({"c":"screenshot","v":"1"})", false},
        {LR"({"c":"screenshot"})", true},
        {LR"({"c":"extension"})", false},
        {LR"({"c":"extension","v":")" + long500 + LR"("})", true},
        {LR"({"c":"extension","v":")" + long501 + LR"("})", false},
        {LR"({"c":"laterKey","v":"x"})", false},
        {LR"({"c":5,"v":"x"})", false},
        {LR"({"op":"and","items":[]})", false},
        {LR"({"op":"or","items":[]})", false},
        {LR"({"op":"not","items":[{"c":"screenshot"},{"c":"screenshot"}]})", false},
        {LR"({"op":"not","items":[{"c":"screenshot"}]})", true},
        {LR"({"op":"AND","items":[{"c":"screenshot"}]})", false},
        {LR"({"op":"and"})", false},
        {LR"({"op":"and","items":{}})", false},
        {LR"({"c":"screenshot","op":"and","items":[]})", true},  // a leaf, whatever else it holds
        {LR"({"op":"or","items":[{"c":"screenshot"},{"op":"and","items":[]}]})", false},
        {LR"("screenshot")", false},
        {LR"({"c":"ageGroup","v":"today,,week"})", true},
        {LR"({"c":"ageGroup","v":"Week; OLDER"})", true},
        {LR"({"c":"ageGroup","v":" ,;"})", false},
        {LR"({"c":"ageGroup","v":"yesterday"})", false},
        {LR"({"c":"ageGroup","v":"today\tweek"})", false},
        {Nested(8), true},
        {Nested(9), false},
        {Wide(63), true},
        {Wide(64), false},  // 65 nodes with the group
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(ReadsCondition(text), valid) << Narrow(text);
        if (!valid) continue;
        RuleCond node;
        int counter = 0;
        // Read again because ReadsCondition throws its node away. What the reader accepts must
        // also pass the separate validity check.
        ASSERT_TRUE(RuleCond::FromJson(Json(text), node, 1, counter));
        EXPECT_TRUE(korv::IsValidCondition(node));
    }
}

TEST(RuleModel, ALongItemListIsRefusedBeforeRoomIsTakenForIt) {
    for (const size_t count : {size_t{65}, size_t{100000}}) {
        std::wstring text = LR"({"op":"or","items":[)";
        for (size_t i = 0; i < count; ++i)
            text += i ? LR"(,{"c":"screenshot"})" : LR"({"c":"screenshot"})";
        text += L"]}";
        // Parsed before the watch begins, so the memory of the JSON itself does not count.
        const korv::JsonValue json = Json(text);
        RuleCond node;
        int counter = 0;
        const korv::LargeBlockWatch watch;
        EXPECT_FALSE(RuleCond::FromJson(json, node, 1, counter)) << count;
        // The list alone exceeds the limit of 64 nodes, so its length is enough to refuse it.
        // Reserving room for even 64 conditions first would fail this bound.
        EXPECT_LT(watch.Largest(), 64 * sizeof(RuleCond)) << count;
    }
}

TEST(RuleModel, AgeGroupLists) {
    // A list needs at least one known word. Empty pieces between separators are passed over, but
    // one unknown word spoils it.
    EXPECT_TRUE(korv::IsValidAgeGroupList(L"today,,week"));
    EXPECT_TRUE(korv::IsValidAgeGroupList(L"Week; OLDER"));
    EXPECT_TRUE(korv::IsValidAgeGroupList(L"month"));
    EXPECT_FALSE(korv::IsValidAgeGroupList(L""));
    EXPECT_FALSE(korv::IsValidAgeGroupList(L",;, "));
    EXPECT_FALSE(korv::IsValidAgeGroupList(L"yesterday"));
    EXPECT_FALSE(korv::IsValidAgeGroupList(L"today\tweek"));
}

TEST(RuleModel, ConditionsWriteInTheirForm) {
    const std::wstring text =
        LR"({"op":"or","items":[{"c":"screenshot"},{"op":"not","items":[{"c":"nameGlob","v":"*.tmp"}]}]})";
    RuleCond node;
    int counter = 0;
    ASSERT_TRUE(RuleCond::FromJson(Json(text), node, 1, counter));
    EXPECT_EQ(RuleCond::ToJson(node).ToString(), text);
    EXPECT_EQ(RuleCond::ToJson(RuleCond()).ToString(), LR"({"op":"and","items":[]})");
}

TEST(RuleModel, RuleKeysReadLeniently) {
    struct Case {
        const wchar_t* json;
        int targetTab;
        bool active;
        int mode;
        int action;
    };
    const std::wstring when = LR"("when":{"c":"screenshot"})";
    // Tabs are cut to whole numbers and held to 0 to 1000. 1e300 has to be limited while still a
    // double, as converting it to int first is undefined. Wrong types and unknown or differently
    // cased words fall back to defaults, but active given as a number becomes false.
    const Case cases[] = {
        {LR"("targetTab":2.9)", 2, true, 0, 0},
        {LR"("targetTab":-3)", 0, true, 0, 0},
        {LR"("targetTab":5000)", 1000, true, 0, 0},
        {LR"("targetTab":1e300)", 1000, true, 0, 0},
        {LR"("targetTab":"3")", 0, true, 0, 0},
        {LR"("active":1)", 0, false, 0, 0},
        {LR"("mode":"auto")", 0, true, 1, 0},
        {LR"("mode":"Auto")", 0, true, 0, 0},
        {LR"("mode":1)", 0, true, 0, 0},
        {LR"("action":"remove")", 0, true, 0, 2},
        {LR"("action":"MOVE")", 0, true, 0, 0},
        {LR"("action":"move")", 0, false, 0, 1},  // no folder
        {LR"("action":"move","moveTo":"D:\\Ziel")", 0, true, 0, 1},
    };
    for (const Case& c : cases) {
        // The text already says active is true, so the case with active 1 holds the key twice and
        // relies on the later one winning.
        const std::wstring text =
            std::wstring(LR"({"id":"rule-1","active":true,"targetArea":"area-1",)") + c.json + L"," + when + L"}";
        bool error = false;
        const RuleCfg r = RuleCfg::FromJson(Json(text), &error);
        // The flag is for conditions that cannot be read; neither a repaired key nor a move
        // without a folder sets it.
        EXPECT_FALSE(error) << Narrow(text);
        EXPECT_EQ(r.targetTab, c.targetTab) << Narrow(text);
        EXPECT_EQ(r.active, c.active) << Narrow(text);
        EXPECT_EQ(r.mode, c.mode) << Narrow(text);
        EXPECT_EQ(r.action, c.action) << Narrow(text);
    }
}

TEST(RuleModel, RulesThatCannotWorkAreKeptSwitchedOff) {
    struct Case {
        const wchar_t* json;
        bool active;
        bool error;
    };
    // Two kinds of trouble are told apart. An empty id, a missing area or a relative folder just
    // switches the rule off; a missing, invalid or empty condition also sets the error flag.
    const Case cases[] = {
        {LR"({"id":"rule-1","active":true,"targetArea":"a","when":{"c":"screenshot"}})", true, false},
        {LR"({"id":"","active":true,"targetArea":"a","when":{"c":"screenshot"}})", false, false},
        {LR"({"id":"rule-1","active":true,"when":{"c":"screenshot"}})", false, false},
        {LR"({"id":"rule-1","active":true,"targetArea":"a"})", false, true},
        {LR"({"id":"rule-1","active":true,"targetArea":"a","when":{"c":"screenshot","v":"1"}})", false, true},
        {LR"({"id":"rule-1","active":true,"targetArea":"a","when":{"op":"and","items":[]}})", false, true},
        {LR"({"id":"rule-1","active":true,"action":"move","moveTo":"Ziel","when":{"c":"screenshot"}})", false, false},
    };
    for (const Case& c : cases) {
        bool error = false;
        const RuleCfg r = RuleCfg::FromJson(Json(c.json), &error);
        EXPECT_EQ(r.active, c.active) << Narrow(c.json);
        EXPECT_EQ(error, c.error) << Narrow(c.json);
    }
}

TEST(RuleModel, RuleWritesItsKeysInOrder) {
    RuleCfg r;
    EXPECT_EQ(
        RuleCfg::ToJson(r).ToString(),
        LR"({"id":"","name":"","active":false,"mode":"suggest","action":"assign","when":{"op":"and","items":[]}})");
    r.id = L"rule-4";
    r.name = L"Bilder";
    r.active = true;
    r.mode = RuleCfg::kAuto;
    r.action = RuleCfg::kMove;
    r.targetArea = L"area-2";
    r.targetTab = 3;
    r.moveTo = L"D:\\Bilder";
    r.when.op = RuleCond::kLeaf;
    r.when.key = L"screenshot";
    EXPECT_EQ(RuleCfg::ToJson(r).ToString(),
              LR"({"id":"rule-4","name":"Bilder","active":true,"mode":"auto","action":"move","targetArea":"area-2",)"
              LR"("targetTab":3,"moveTo":"D:\\Bilder","when":{"c":"screenshot"}})");
    // A missing condition is written as the empty group, which fails again.
    const RuleCfg back = RuleCfg::FromJson(Json(LR"({"id":"rule-1","active":true,"targetArea":"a"})"));
    EXPECT_EQ(RuleCfg::ToJson(back).Find(L"when")->ToString(), LR"({"op":"and","items":[]})");
}

TEST(RuleModel, CompletenessNeedsIdConditionAndTarget) {
    RuleCfg r = RuleCfg::FromJson(Json(LR"({"id":"rule-1","targetArea":"a","when":{"c":"screenshot"}})"));
    EXPECT_TRUE(r.IsComplete());
    r.targetTab = -1;
    EXPECT_FALSE(r.IsComplete());
    r.targetTab = 0;
    r.action = RuleCfg::kMove;
    EXPECT_FALSE(r.IsComplete());
    // Full paths pass with either slash: a drive with a root, or a server with a share.
    for (const wchar_t* folder : {L"D:\\Ziel", L"d:/ziel", L"\\\\server\\share\\x", L"C:\\"}) {
        r.moveTo = folder;
        EXPECT_TRUE(r.IsComplete()) << Narrow(folder);
    }
    for (const wchar_t* folder : {L"Ziel", L"C:Ziel", L"\\Ziel", L"\\\\.\\C:\\x", L"\\\\?\\C:\\x", L"\\\\server",
                                  L"\\\\\\share", L" C:\\x", L"..\\x"}) {
        r.moveTo = folder;
        EXPECT_FALSE(r.IsComplete()) << Narrow(folder);
    }
    // 3 + 497 makes exactly 500 characters, the longest folder allowed; one more is refused.
    r.moveTo = L"C:\\" + std::wstring(497, L'a');
    EXPECT_TRUE(r.IsComplete());
    r.moveTo += L'a';
    EXPECT_FALSE(r.IsComplete());
}

TEST(RuleModel, NewRuleIdTakesTheSmallestFreeNumber) {
    std::vector<RuleCfg> rules(3);
    rules[0].id = L"rule-2";
    rules[1].id = L"Rule-1";
    rules[2].id = L"rule-01";
    // Ids compare exactly, so Rule-1 and rule-01 leave rule-1 free. Once that is taken too, 1 and
    // 2 are used and 3 is next.
    EXPECT_EQ(korv::NewRuleId(rules), L"rule-1");
    rules[1].id = L"rule-1";
    EXPECT_EQ(korv::NewRuleId(rules), L"rule-3");
    EXPECT_EQ(korv::NewRuleId({}), L"rule-1");
}

TEST(RuleModel, RuleListReadsAtMost200AndRepairsIds) {
    std::wstring arr = L"[";
    for (int i = 0; i < 250; ++i)
        arr += (i ? L"," : L"") + std::wstring(LR"({"id":"rule-)") + std::to_wstring(i + 2) +
               LR"(","targetArea":"a","when":{"c":"screenshot"}})";
    arr += L"]";
    std::vector<RuleCfg> rules;
    int errors = 0;
    const JsonValue json = Json(arr);
    korv::ReadRulesJson(&json, rules, &errors);
    EXPECT_EQ(rules.size(), 200u);
    // The list stops at 200, and each of the other 50 counts as an error instead of vanishing
    // quietly.
    EXPECT_EQ(errors, 50);

    const JsonValue mixed = Json(
        LR"([{"id":"rule-2","when":{"c":"screenshot"}}, 7, {"id":"rule-2","when":{"c":"screenshot"}},)"
        LR"( {"when":{"c":"x"}}, null, {"id":"rule-9","when":{"c":"screenshot"}}])");
    rules.clear();
    errors = 0;
    korv::ReadRulesJson(&mixed, rules, &errors);
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(rules[0].id, L"rule-2");
    EXPECT_EQ(rules[1].id, L"rule-1");  // repeated id: the smallest free one
    // This one had no id. 2 is in the file and 1 has just been handed out, so it gets 3.
    EXPECT_EQ(rules[2].id, L"rule-3");
    EXPECT_EQ(rules[3].id, L"rule-9");
    EXPECT_EQ(errors, 3);  // two non-objects and one unreadable condition

    rules.clear();
    errors = 0;
    const JsonValue notArray = Json(LR"({"id":"rule-1"})");
    korv::ReadRulesJson(&notArray, rules, &errors);
    korv::ReadRulesJson(nullptr, rules, &errors);
    EXPECT_TRUE(rules.empty());
    // No list at all, whether another JSON type or a null pointer, means no rules and is not an
    // error.
    EXPECT_EQ(errors, 0);
}

TEST(RuleModel, UnreadableConditionIsWrittenBackUntilReplaced) {
    const std::vector<std::wstring> kept = {
        LR"({"c":"laterKey","v":"x"})",
        Nested(9),
        Wide(70),
        LR"({"op":"xor","items":[{"c":"screenshot"}],"later":true})",
        LR"("text")",
    };
    for (const std::wstring& when : kept) {
        const std::wstring text =
            LR"({"id":"rule-1","name":"n","active":true,"mode":"auto","action":"assign",)"
            LR"("targetArea":"a","when":)" +
            when + L"}";
        bool error = false;
        RuleCfg r = RuleCfg::FromJson(Json(text), &error);
        EXPECT_TRUE(error);
        EXPECT_FALSE(r.active);
        // The rule itself sees an empty group, which matches no file, while the condition's JSON
        // is kept beside it for writing.
        EXPECT_TRUE(r.when.IsEmptyGroup());
        EXPECT_FALSE(r.IsComplete());
        // Written back as read (active now false), again and again.
        const std::wstring expected = Json(text).ToString();
        std::wstring written = RuleCfg::ToJson(r).ToString();
        // Swaps the first true for false. That is the one after active, as the other one, in the
        // xor case, comes further on.
        EXPECT_EQ(written,
                  expected.substr(0, expected.find(L"true")) + L"false" + expected.substr(expected.find(L"true") + 4))
            << Narrow(when);
        // The second pass starts from active false, so nothing may change any more.
        EXPECT_EQ(RuleCfg::ToJson(RuleCfg::FromJson(Json(written))).ToString(), written);

        // A new condition replaces it.
        r.when.op = RuleCond::kLeaf;
        r.when.key = L"screenshot";
        EXPECT_EQ(RuleCfg::ToJson(r).Find(L"when")->ToString(), LR"({"c":"screenshot"})");
    }
}

TEST(RuleModel, LongFolderIsKeptWholeAndTheRuleOff) {
    const std::wstring folder = L"D:\\" + std::wstring(600, L'x');
    const std::wstring text = LR"({"id":"rule-1","active":true,"action":"move","moveTo":")" +
                              rulestest::JsonEscape(folder) + LR"(","when":{"c":"screenshot"}})";
    bool error = false;
    const RuleCfg r = RuleCfg::FromJson(Json(text), &error);
    // 603 characters exceed the limit of 500. Cutting the path would name a different folder, so
    // it is kept whole and the rule is switched off, without an error.
    EXPECT_EQ(r.moveTo, folder);
    EXPECT_FALSE(r.active);
    EXPECT_FALSE(error);
    EXPECT_EQ(RuleCfg::ToJson(r).GetString(L"moveTo", L""), folder);
}

TEST(RuleModel, SourceFoldersMappedAtAnyDepth) {
    RuleCond tree = rulestest::Group(
        RuleCond::kAnd,
        {rulestest::Leaf(L"sourceFolder", L"a"), rulestest::Leaf(L"nameContains", L"a"),
         rulestest::Group(RuleCond::kOr, {rulestest::Group(RuleCond::kNot, {rulestest::Leaf(L"sourceFolder", L"b")}),
                                          rulestest::Leaf(L"sourceFolder", L"")})});
    // Only sourceFolder leaves change: nameContains keeps its a, and an empty value is passed to
    // the function like the others.
    tree.MapSourceFolders([](const std::wstring& v) { return L"[" + v + L"]"; });
    EXPECT_EQ(tree.children[0].value, L"[a]");
    EXPECT_EQ(tree.children[1].value, L"a");
    EXPECT_EQ(tree.children[2].children[0].children[0].value, L"[b]");
    EXPECT_EQ(tree.children[2].children[1].value, L"[]");
    RuleCond leaf = rulestest::Leaf(L"sourceFolder", L"x");
    // A leaf at the root is mapped too, not just those inside groups.
    leaf.MapSourceFolders([](const std::wstring&) { return std::wstring(L"y"); });
    EXPECT_EQ(leaf.value, L"y");
}
