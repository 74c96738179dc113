// The rules keys of "config.json" survive reading and writing: documents in
// the documented form come back identically, and what the build that kept
// these keys as raw JSON saved loses no rule, condition or folder.
#include "RuleCorpus.h"
#include "RulesTestSupport.h"

#include "core/config/Config.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using korv::Config;
using korv::JsonValue;
using rulestest::Json;
using rulestest::kEveryKeyRules;
using rulestest::Narrow;

namespace {

// The values are raw JSON text, spliced in by Document(). An empty string means that the key is
// left out, which is not the same as an empty list: areas and profiles are written in any case and
// so have a default.
struct Doc {
    std::wstring areas = L"[]";
    std::wstring rules;
    std::wstring ruleInput;
    std::wstring ruleCategories;
    std::wstring profiles = LR"([{"id":"profile-1","name":"Standard"}])";
};

// An area as the area writer puts it, with two tabs.
std::wstring Area(const std::wstring& id) {
    // The area passes through the real writer, so its text has the form that a written document is
    // compared with. The active tab is set after both AddTab calls, so the result does not depend
    // on what those leave selected.
    korv::AreaCfg a;
    a.id = id;
    a.title = L"Büro";
    a.AddTab(L"Tab 1", L"");
    a.AddTab(L"Tab 2", L"");
    a.tabs[1].items = {L"C:\\x.pdf"};
    a.activeTab = 0;
    return korv::AreasToJson({a}).Elements()[0].ToString();
}

// The whole document in the writer's key order, the general settings at their
// defaults.
std::wstring Document(const Doc& d) {
    Config defaults;
    // Taking the keys from a default configuration keeps the expected document in step with the
    // writer: a new general setting shows up here by itself.
    const JsonValue base = defaults.ToJson();
    JsonValue out = JsonValue::MakeObject();
    for (const auto& [key, value] : base.Members()) {
        // The active profile is written right behind the profiles, and the one from the defaults
        // is skipped below, so the key appears once and names "profile-1".
        if (key == L"profiles") {
            out.Set(key, Json(d.profiles));
            out.Set(L"activeProfile", JsonValue::MakeString(L"profile-1"));
            continue;
        }
        if (key == L"activeProfile") continue;
        if (key != L"areas") {
            out.Set(key, value);
            continue;
        }
        // The three rules keys follow the areas directly and in this order. The tests compare
        // whole strings, so another order would fail even with equal content.
        out.Set(L"areas", Json(d.areas));
        if (!d.rules.empty()) out.Set(L"rules", Json(d.rules));
        if (!d.ruleInput.empty()) out.Set(L"ruleInput", Json(d.ruleInput));
        if (!d.ruleCategories.empty()) out.Set(L"ruleCategories", Json(d.ruleCategories));
    }
    return out.ToString(true);
}

// A failed read is reported but does not stop the test; the configuration is returned as it
// stands, and later checks may fail as a consequence.
Config Read(const std::wstring& text) {
    Config c;
    std::wstring error;
    EXPECT_TRUE(Config::FromJson(Json(text), c, &error)) << Narrow(error);
    return c;
}

std::wstring Pretty(const Config& c) { return c.ToJson().ToString(true); }

}  // namespace

TEST(RulesNoLoss, DocumentedDocumentsWriteBackIdentically) {
    std::vector<Doc> corpus;
    {
        Doc d;
        d.areas = L"[" + Area(L"area-1") + L"]";
        d.rules = kEveryKeyRules;
        corpus.push_back(d);
    }
    {
        Doc d;
        d.areas = L"[" + Area(L"area-1") + L"]";
        // A move rule without a target area, with a network folder. It must come back without a
        // target being added.
        d.rules =
            LR"([{"id":"rule-1","name":"x","active":true,"mode":"auto","action":"move","moveTo":"\\\\nas\\ablage",)"
            LR"("when":{"c":"nameGlob","v":"*"}}])";
        d.ruleInput = LR"({"desktop":false,"folders":["D:\\Eingang","\\\\nas\\scan","C:\\"]})";
        // An empty category is a value of its own and must survive, as must an extension that
        // contains a dot.
        d.ruleCategories = LR"({"heic":"","log":"documents","md":"code","tar.gz":"archives"})";
        corpus.push_back(d);
    }
    {
        Doc d;
        d.ruleInput = LR"({"desktop":true,"folders":["E:\\Ablage"]})";
        corpus.push_back(d);
    }
    {
        // Stored configurations with rules of their own, and area ids the
        // reader once repaired: the document stays as it is.
        Doc d;
        // The ids leave a gap on purpose: area-2 and area-4 belong to the second configuration.
        // Since no id occurs twice, nothing needs repair. The outer brackets of the shared rule
        // list are cut off below so that its rules can be placed in a new list.
        d.areas = L"[" + Area(L"area-1") + L"," + Area(L"area-3") + L"]";
        d.rules =
            LR"([{"id":"rule-1","name":"a","active":true,"mode":"suggest","action":"assign","targetArea":"area-3",)"
            LR"("when":{"c":"extension","v":"pdf"}}])";
        d.profiles =
            L"[{\"id\":\"profile-1\",\"name\":\"Standard\"},{\"id\":\"profile-2\",\"name\":\"Arbeit\",\"areas\":[" +
            Area(L"area-2") + L"," + Area(L"area-4") + LR"(],"rules":[)" +
            std::wstring(kEveryKeyRules).substr(1, std::wstring(kEveryKeyRules).size() - 2) + L"]}]";
        corpus.push_back(d);
    }
    for (size_t i = 0; i < corpus.size(); ++i) {
        const std::wstring doc = Document(corpus[i]);
        const Config c = Read(doc);
        EXPECT_EQ(Pretty(c), doc) << "corpus " << i;
        // The second round feeds the writer its own output, so a value that drifts with each save
        // would show up here.
        EXPECT_EQ(Pretty(Read(Pretty(c))), doc) << "corpus " << i;
    }
}

TEST(RulesNoLoss, RepairedAreaIdsTakeTheirRulesAlongOnce) {
    Doc d;
    d.areas = L"[" + Area(L"area-1") + L"]";
    // Both configurations use "area-1". The second one has to give way, and its rule must follow,
    // or it would point at an area of the other configuration.
    d.profiles = L"[{\"id\":\"profile-1\",\"name\":\"Standard\"},{\"id\":\"profile-2\",\"name\":\"Zwei\",\"areas\":[" +
                 Area(L"area-1") +
                 LR"(],"rules":[{"id":"rule-1","name":"r","active":true,"mode":"auto",)"
                 LR"("action":"assign","targetArea":"area-1","when":{"c":"screenshot"}}]}])";
    const Config first = Read(Document(d));
    ASSERT_EQ(first.profiles.at(1).areas.size(), 1u);
    const std::wstring renamed = first.profiles[1].areas[0].id;
    EXPECT_NE(renamed, L"area-1");
    EXPECT_EQ(first.profiles[1].rules.at(0).targetArea, renamed);
    // The repair must not switch the rule off: its target was renamed, not lost.
    EXPECT_TRUE(first.profiles[1].rules[0].active);
    const std::wstring once = Pretty(first);
    // After the first write the ids are distinct, so reading again finds nothing to repair.
    // Otherwise the ids would change at each start.
    EXPECT_EQ(Pretty(Read(once)), once);
}

TEST(RulesNoLoss, RawKeptDocumentLosesNoRuleConditionOrFolder) {
    // What the build that kept the rules keys as raw JSON wrote: whatever the
    // user's document held, including conditions of a later version.
    const std::wstring longFolder = L"D:\\" + std::wstring(620, L'a') + L"\\Ziel";
    std::vector<std::wstring> whens;
    std::wstring rules = L"[";
    for (int i = 0; i < 200; ++i) {
        std::wstring when;
        std::wstring extra;
        // Six forms of condition take turns over the 200 rules: an unknown key, a leaf inside nine
        // nested groups, a plain group, a move to the long folder, a number where the other values
        // are strings, and a plain pattern.
        switch (i % 6) {
            case 0:
                when = LR"({"c":"fileOwner","v":"me"})";
                break;
            case 1:
                when = LR"({"c":"screenshot"})";
                for (int k = 0; k < 9; ++k)
                    when = LR"({"op":"or","items":[)" + when + L"]}";
                break;
            case 2:
                when = LR"({"op":"and","items":[{"c":"extension","v":"pdf"},{"c":"nameContains","v":"x"}]})";
                break;
            case 3:
                when = LR"({"c":"extension","v":"jpg"})";
                extra = LR"("action":"move","moveTo":")" + rulestest::JsonEscape(longFolder) + L"\",";
                break;
            case 4:
                when = LR"({"op":"and","items":[{"c":"minAgeDays","v":7}]})";
                break;
            case 5:
                when = LR"({"c":"nameGlob","v":"*.iso"})";
                break;
        }
        whens.push_back(when);
        // Damaged ids are mixed in at a different rhythm, so they meet all six forms. Rule 3 has
        // no id, rule 4 repeats the "rule-1" of rule 0, and the pattern recurs every seven rules.
        const std::wstring id = i % 7 == 3 ? L"" : i % 7 == 4 ? L"rule-1" : L"rule-" + std::to_wstring(i + 1);
        rules += (i ? L"," : L"") + std::wstring(LR"({"id":")") + id + LR"(","name":"R)" + std::to_wstring(i) +
                 LR"(","active":true,)" + extra + LR"("targetArea":"area-1","when":)" + when + L"}";
    }
    rules += L"]";
    const std::wstring raw = LR"({"areas":[)" + Area(L"area-1") + LR"(],"rules":)" + rules +
                             LR"(,"ruleInput":{"folders":["D:\\In\\",")" + rulestest::JsonEscape(longFolder) +
                             LR"(","Scans"]},"ruleCategories":{".MD":"Code"}})";

    const Config c = Read(raw);
    ASSERT_EQ(c.rules.size(), 200u);
    for (size_t i = 0; i < c.rules.size(); ++i) {
        const JsonValue written = korv::RuleCfg::ToJson(c.rules[i]);
        // The condition is compared as JSON, so unknown keys, the nesting and the number 7 must
        // return in their original form and not as a simplified equivalent.
        EXPECT_EQ(written.Find(L"when")->ToString(), Json(whens[i]).ToString()) << i;
        EXPECT_EQ(c.rules[i].name, L"R" + std::to_wstring(i));
        if (i % 6 == 3) {
            EXPECT_EQ(c.rules[i].moveTo, longFolder) << i;
        }
        // Forms 0, 1, 3 and 4 were stored as active but come back switched off: the content is
        // kept, the rule does not run. Nothing is asserted about the other two forms.
        if (i % 6 != 2 && i % 6 != 5) {
            EXPECT_FALSE(c.rules[i].active) << i;
        }
    }
    std::set<std::wstring> ids;
    for (const auto& r : c.rules)
        ids.insert(r.id);
    // Missing and repeated ids have been replaced, so each rule can be addressed by its own id.
    EXPECT_EQ(ids.size(), 200u);
    // Folders lose a trailing backslash, and a relative one is kept as well. Category keys lose
    // their leading dot, and both sides become lower case.
    EXPECT_EQ(c.ruleInput.folders, (std::vector<std::wstring>{L"D:\\In", longFolder, L"Scans"}));
    EXPECT_EQ(c.ruleCategories, (korv::RuleCategoryMap{{L"md", L"code"}}));

    // A second pass changes nothing.
    const std::wstring once = Pretty(c);
    EXPECT_EQ(Pretty(Read(once)), once);
}

TEST(RulesNoLoss, RulesStoredUnderTheActiveConfigurationJoinLikeReadOnes) {
    // Both lists full: the joined list keeps 200 rules with distinct ids, so
    // the next start reads exactly what was written.
    auto list = [](int from) {
        // Gives 200 rules with ids counting up from the argument. The calls with 1 and 150 overlap
        // in rule-150 to rule-200, so the join meets both the limit and 51 repeated ids.
        std::wstring s = L"[";
        for (int i = 0; i < 200; ++i)
            s += (i ? L"," : L"") + std::wstring(LR"({"id":"rule-)") + std::to_wstring(from + i) +
                 LR"(","name":"","active":false,"mode":"suggest","action":"assign","targetArea":"area-1",)"
                 LR"("when":{"c":"screenshot"}})";
        return s + L"]";
    };
    const std::wstring raw = LR"({"areas":[)" + Area(L"area-1") + LR"(],"rules":)" + list(1) +
                             LR"(,"profiles":[{"id":"profile-1","name":"Standard","rules":)" + list(150) +
                             LR"(}],"activeProfile":"profile-1"})";
    const Config c = Read(raw);
    ASSERT_EQ(c.rules.size(), 200u);
    // The rules of the active configuration live in the top-level list after reading. Leaving a
    // second copy here would join them again at the next start.
    EXPECT_TRUE(c.profiles.at(0).rules.empty());
    const std::wstring once = Pretty(c);
    EXPECT_EQ(Pretty(Read(once)), once);

    const Config half = Read(
        LR"({"rules":[{"id":"rule-1","when":{"c":"screenshot"}}],)"
        LR"("profiles":[{"id":"profile-1","name":"S","rules":[{"id":"rule-1","name":"b",)"
        LR"("when":{"c":"screenshot"}}]}],"activeProfile":"profile-1"})");
    // Below the limit nothing is dropped. The top-level rule keeps its place and id, and the
    // joined one is appended and moves from rule-1 to the free rule-2.
    ASSERT_EQ(half.rules.size(), 2u);
    EXPECT_EQ(half.rules[1].id, L"rule-2");
    EXPECT_EQ(half.rules[1].name, L"b");
}
