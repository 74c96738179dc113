// The simple rule form on rule records: the mapping both ways, what makes a
// condition advanced, the age codes, the choice lists, the automatic name and
// the editor's match count.
#include "RuleCorpus.h"
#include "RulesTestSupport.h"

#include "core/config/Config.h"
#include "rules/RuleForm.h"
#include "rules/RuleOps.h"
#include "rules/RuleProposal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using korv::RuleCfg;
using korv::RuleCond;
using korv::SimpleRuleForm;
using rulestest::Group;
using rulestest::LanguageScope;
using rulestest::Leaf;
using rulestest::Narrow;

namespace {

// A fixed clock, so ages never depend on the day the tests run. NamedFiles dates its files one
// hour before it, which makes them match "newer than 7 days" at kNow and no longer at kNow plus 8
// days.
constexpr int64_t kNow = 1'715'774'400;  // a Wednesday, 12:00 UTC

// Conditions are compared as JSON text, so the order of the leaves and the nesting count as well
// as the values. It also gives a failed check something readable to print.
std::wstring Text(const RuleCond& c) { return RuleCond::ToJson(c).ToString(false); }

// FormFromRule takes a whole rule but these tests are about its condition, so all other fields
// keep their defaults.
RuleCfg WithCondition(RuleCond when) {
    RuleCfg r;
    r.when = std::move(when);
    return r;
}

// The arguments follow the order type, name, age kind, age days, age groups, source. Age kind 0
// means no age, 1 writes maxAgeDays, 2 minAgeDays and 3 ageGroup. Cases without an age pass 7
// days, because that is the value a form has after reading a rule with no day count.
SimpleRuleForm Form(std::wstring type, std::wstring name, int ageKind, int ageDays, std::wstring groups,
                    std::wstring source) {
    SimpleRuleForm f;
    f.type = std::move(type);
    f.nameContains = std::move(name);
    f.ageKind = ageKind;
    f.ageDays = ageDays;
    f.ageGroups = std::move(groups);
    f.sourceFolder = std::move(source);
    return f;
}

// The form writes at most one leaf per field, in the fixed order type, name, age, source. A single
// leaf stands alone, two or more are wrapped in an "and", and none at all gives an "and" with no
// items.
TEST(RuleForm, ConditionFromFormTable) {
    struct Case {
        const char* label;
        SimpleRuleForm form;
        const wchar_t* json;
        // Checked apart from the JSON because the two can disagree: the age group "yesterday" is
        // still written into the condition, yet the form does not count as complete.
        bool complete;
    };
    // Name, groups and source are trimmed, and a field holding just blanks, tabs or line breaks
    // gives no leaf. Days are limited to 1 through 3650 on writing: 0 and -5 both become "1", 5000
    // becomes "3650". With age kind 0 neither the 99 days nor the group "older" reaches the
    // condition.
    const Case cases[] = {
        {"empty", Form(L"", L"", 0, 7, L"", L""), LR"({"op":"and","items":[]})", false},
        {"blank fields", Form(L"", L"  \t", 3, 7, L" ", L"\r\n"), LR"({"op":"and","items":[]})", false},
        {"origin alone", Form(L"", L"", 0, 7, L"", L" D:\\Scans\\ "), LR"({"c":"sourceFolder","v":"D:\\Scans\\"})",
         true},
        {"name trimmed", Form(L"", L"  Rechnung ", 0, 7, L"", L""), LR"({"c":"nameContains","v":"Rechnung"})", true},
        {"screenshot", Form(L"screenshot", L"", 0, 7, L"", L""), LR"({"c":"screenshot"})", true},
        {"category untrimmed", Form(L"pdf", L"", 0, 7, L"", L""), LR"({"c":"category","v":"pdf"})", true},
        {"age 0", Form(L"", L"", 1, 0, L"", L""), LR"({"c":"maxAgeDays","v":"1"})", true},
        {"age negative", Form(L"", L"", 2, -5, L"", L""), LR"({"c":"minAgeDays","v":"1"})", true},
        {"age 5000", Form(L"", L"", 1, 5000, L"", L""), LR"({"c":"maxAgeDays","v":"3650"})", true},
        {"groups", Form(L"", L"", 3, 7, L" today,week ", L""), LR"({"c":"ageGroup","v":"today,week"})", true},
        {"groups invalid", Form(L"", L"", 3, 7, L"yesterday", L""), LR"({"c":"ageGroup","v":"yesterday"})", false},
        {"kind 0 ignores days", Form(L"", L"x", 0, 99, L"older", L""), LR"({"c":"nameContains","v":"x"})", true},
        {"all four in order", Form(L"images", L"IMG", 2, 30, L"", L"C:\\In"),
         LR"({"op":"and","items":[{"c":"category","v":"images"},{"c":"nameContains","v":"IMG"},)"
         LR"({"c":"minAgeDays","v":"30"},{"c":"sourceFolder","v":"C:\\In"}]})",
         true},
    };
    for (const Case& k : cases) {
        const RuleCond c = korv::ConditionFromForm(k.form);
        EXPECT_EQ(Text(c), k.json) << k.label << ": " << Narrow(Text(c));
        // Works on the form itself, not on the condition built above, so both functions have to
        // agree on what counts as blank.
        EXPECT_EQ(korv::IsFormComplete(k.form), k.complete) << k.label;
    }
}

// The way back from a stored condition. The name and the source folder arrive exactly as stored,
// blanks included, while category and age groups are trimmed. Fields whose leaf is absent hold the
// defaults of an empty form.
TEST(RuleForm, FormFromRuleReadsSimpleShapes) {
    struct Case {
        const char* label;
        RuleCond when;
        SimpleRuleForm form;
    };
    // Days are limited on reading too, so a stored "99999" shows as 3650. Text that is no number
    // reads as 0 and is then raised to 1. In the last case the leaves come as source, age, name,
    // category, which shows that their order inside the "and" does not matter.
    const Case cases[] = {
        {"single leaf", Leaf(L"nameContains", L"  Angebot "), Form(L"", L"  Angebot ", 0, 7, L"", L"")},
        {"stored 0 clamped", Leaf(L"maxAgeDays", L"0"), Form(L"", L"", 1, 1, L"", L"")},
        {"stored 99999 clamped", Leaf(L"minAgeDays", L"99999"), Form(L"", L"", 2, 3650, L"", L"")},
        {"no number reads 0", Leaf(L"minAgeDays", L"abc"), Form(L"", L"", 2, 1, L"", L"")},
        {"14 days", Leaf(L"maxAgeDays", L"14"), Form(L"", L"", 1, 14, L"", L"")},
        {"groups trimmed", Leaf(L"ageGroup", L" week "), Form(L"", L"", 3, 7, L"week", L"")},
        {"screenshot value ignored", Leaf(L"screenshot", L"x"), Form(L"screenshot", L"", 0, 7, L"", L"")},
        {"category trimmed", Leaf(L"category", L" pdf "), Form(L"pdf", L"", 0, 7, L"", L"")},
        {"own category", Leaf(L"category", L"Steuer"), Form(L"Steuer", L"", 0, 7, L"", L"")},
        {"origin unchanged", Leaf(L"sourceFolder", L" C:/In/ "), Form(L"", L"", 0, 7, L"", L" C:/In/ ")},
        {"and of all four, any order",
         Group(RuleCond::kAnd, {Leaf(L"sourceFolder", L"D:\\x"), Leaf(L"ageGroup", L"today"),
                                Leaf(L"nameContains", L"a"), Leaf(L"category", L"code")}),
         Form(L"code", L"a", 3, 7, L"today", L"D:\\x")},
    };
    for (const Case& k : cases) {
        // A fresh form for each case, so that a field left over from the case before cannot pass
        // for one that was read.
        SimpleRuleForm f;
        // An assertion rather than an expectation: if the rule is refused, the field checks below
        // would just compare defaults. It ends the whole test, so later cases do not run.
        ASSERT_TRUE(korv::FormFromRule(WithCondition(k.when), f)) << k.label;
        EXPECT_EQ(f.type, k.form.type) << k.label;
        EXPECT_EQ(f.nameContains, k.form.nameContains) << k.label;
        EXPECT_EQ(f.ageKind, k.form.ageKind) << k.label;
        EXPECT_EQ(f.ageDays, k.form.ageDays) << k.label;
        EXPECT_EQ(f.ageGroups, k.form.ageGroups) << k.label;
        EXPECT_EQ(f.sourceFolder, k.form.sourceFolder) << k.label;
    }
}

// A condition the form cannot show in full must be refused as a whole, with the caller's form left
// as it was. Showing a part of it would lose the rest on the next save.
TEST(RuleForm, AdvancedConditionsLeaveTheFormUntouched) {
    struct Case {
        const char* label;
        RuleCond when;
    };
    // Refusal has three causes here. The shape is wrong: an "or", a "not", a nested group or an
    // empty "and", even though ConditionFromForm writes that last one for an empty form. Or two
    // leaves compete for one field: category and screenshot both need the type, maximum age and
    // age groups both need the age kind. Or a leaf has no field, such as extension, glob, regex or
    // size, or its category is blank or has a separator inside.
    const Case cases[] = {
        {"empty and", Group(RuleCond::kAnd, {})},
        {"or root", Group(RuleCond::kOr, {Leaf(L"nameContains", L"a")})},
        {"not root", Group(RuleCond::kNot, {Leaf(L"nameContains", L"a")})},
        {"group inside",
         Group(RuleCond::kAnd, {Leaf(L"category", L"pdf"), Group(RuleCond::kOr, {Leaf(L"nameContains", L"a")})})},
        {"two categories", Group(RuleCond::kAnd, {Leaf(L"category", L"pdf"), Leaf(L"category", L"images")})},
        {"category and screenshot", Group(RuleCond::kAnd, {Leaf(L"category", L"images"), Leaf(L"screenshot")})},
        {"max age and groups", Group(RuleCond::kAnd, {Leaf(L"maxAgeDays", L"7"), Leaf(L"ageGroup", L"today")})},
        {"two names", Group(RuleCond::kAnd, {Leaf(L"nameContains", L"a"), Leaf(L"nameContains", L"b")})},
        {"two origins", Group(RuleCond::kAnd, {Leaf(L"sourceFolder", L"C:\\a"), Leaf(L"sourceFolder", L"C:\\b")})},
        {"category with blank", Leaf(L"category", L"pdf images")},
        {"category with comma", Leaf(L"category", L"pdf,images")},
        {"category with semicolon", Leaf(L"category", L"pdf;images")},
        {"blank category", Leaf(L"category", L"  ")},
        {"extension", Leaf(L"extension", L"pdf")},
        {"extension beside simple leaves",
         Group(RuleCond::kAnd, {Leaf(L"nameContains", L"a"), Leaf(L"extension", L"pdf")})},
        {"glob", Leaf(L"nameGlob", L"*.pdf")},
        {"regex", Leaf(L"nameRegex", L"^a")},
        {"size", Leaf(L"minSizeKb", L"5")},
        {"size max", Leaf(L"maxSizeKb", L"5")},
    };
    for (const Case& k : cases) {
        // Filled with values that no case contains and that differ from the defaults. In "two
        // categories" the first leaf alone would fit, so an early write of "pdf" before the second
        // leaf is refused would show up here.
        SimpleRuleForm f = Form(L"keep", L"keep", 2, 42, L"keep", L"keep");
        EXPECT_FALSE(korv::FormFromRule(WithCondition(k.when), f)) << k.label;
        EXPECT_EQ(f.type, L"keep") << k.label;
        EXPECT_EQ(f.nameContains, L"keep") << k.label;
        EXPECT_EQ(f.ageKind, 2) << k.label;
        EXPECT_EQ(f.ageDays, 42) << k.label;
        EXPECT_EQ(f.sourceFolder, L"keep") << k.label;
    }
}

// Every stored rule and template that the form can show comes back through
// the form exactly as it was stored.
TEST(RuleForm, CorpusRulesReadBackUnchangedWhenSimple) {
    // Three sources are gathered into one list: stored rules, templates, and conditions the form
    // wrote itself. The loop further down treats them all alike.
    std::vector<RuleCond> corpus;
    const korv::JsonValue list = rulestest::Json(rulestest::kEveryKeyRules);
    std::vector<RuleCfg> rules;
    korv::ReadRulesJson(&list, rules);
    // Without this count a rule dropped while reading would just make the corpus smaller, and the
    // test would still pass.
    ASSERT_EQ(rules.size(), 4u);
    for (const RuleCfg& r : rules)
        corpus.push_back(r.when);
    for (const wchar_t* text : rulestest::kTemplateConditions) {
        RuleCond c;
        int counter = 0;
        // Stops at a template that does not parse, since a half-read condition in the corpus would
        // make the later comparison meaningless.
        ASSERT_TRUE(RuleCond::FromJson(rulestest::Json(text), c, 0, counter)) << Narrow(text);
        corpus.push_back(c);
    }
    // What the proposals and the form itself produce.
    for (const SimpleRuleForm& f : {Form(L"pdf", L"", 0, 7, L"", L"%DOWNLOADS%"),
                                    Form(L"screenshot", L"", 3, 7, L"today,week", L"C:\\Users\\u\\Desktop"),
                                    Form(L"", L"Rechnung", 1, 30, L"", L""), Form(L"archives", L"", 2, 3650, L"", L"")})
        corpus.push_back(korv::ConditionFromForm(f));

    // Counts the conditions that were really compared. The loop skips what the form refuses, so if
    // FormFromRule refused everything there would be no failed check without this number.
    int simple = 0;
    for (const RuleCond& when : corpus) {
        SimpleRuleForm f;
        // Being advanced is no failure here; the condition just has no form to come back from.
        if (!korv::FormFromRule(WithCondition(when), f)) continue;
        ++simple;
        // Condition to form to condition must give the same text. This holds as long as the corpus
        // has its leaves in the form's order and its values already trimmed and within range; a
        // stored "99999" days, for example, would come back as "3650".
        EXPECT_EQ(Text(korv::ConditionFromForm(f)), Text(when));
        EXPECT_TRUE(korv::IsFormComplete(f)) << Narrow(Text(when));
    }
    // Four of the templates (one category, or pdf from Downloads) and the four
    // forms; every stored rule of the list is advanced.
    EXPECT_EQ(simple, 8);
}

// The age list offers a few fixed choices, each with a code. A form whose age lies between them
// has no code and gives an empty string, which is different from "none", the code for no age at
// all.
TEST(RuleForm, AgeCodes) {
    struct Case {
        int kind;
        int days;
        const wchar_t* groups;
        const wchar_t* code;
    };
    // Days must hit a choice exactly: 7 and 30 exist for "new", just 30 for "old", so 14 gives
    // nothing. Groups are cumulative: "today,week" is the week and "today,week,month" the month,
    // while "week" alone matches no choice. Blanks around the list are dropped, but a blank after
    // the comma or a capital letter is not accepted. A kind outside 0 to 3, here 9, is read like
    // groups.
    const Case cases[] = {
        {0, 99, L"x", L"none"},
        {1, 7, L"", L"new:7"},
        {1, 30, L"", L"new:30"},
        {1, 14, L"", L""},
        {2, 30, L"", L"old:30"},
        {2, 7, L"", L""},
        {3, 7, L"today", L"grp:today"},
        {3, 7, L" today,week ", L"grp:week"},
        {3, 7, L"today,week,month", L"grp:month"},
        {3, 7, L"older", L"grp:older"},
        {3, 7, L"week", L""},
        {3, 7, L"Today", L""},
        {3, 7, L"today, week", L""},
        {9, 7, L"today", L"grp:today"},
    };
    for (const Case& k : cases) {
        SimpleRuleForm f;
        f.ageKind = k.kind;
        f.ageDays = k.days;
        f.ageGroups = k.groups;
        EXPECT_EQ(korv::AgeCodeOfForm(f), k.code) << k.kind << " " << k.days << " " << Narrow(k.groups);
    }

    // Each code sets its own fields and keeps the others; its form gives the
    // code back.
    for (const korv::FormOption& option : korv::AgeOptions()) {
        // Starts with every field set, so that each option has something to overwrite by mistake.
        // The days are 42, which no option uses.
        SimpleRuleForm f = Form(L"pdf", L"n", 2, 42, L"older", L"C:\\x");
        ASSERT_TRUE(korv::ApplyAgeCode(f, option.value)) << Narrow(option.value);
        // The round trip ties the list to both functions: an option added to AgeOptions must be
        // understood by ApplyAgeCode and recognised by AgeCodeOfForm.
        EXPECT_EQ(korv::AgeCodeOfForm(f), option.value);
        EXPECT_EQ(f.type, L"pdf");
        EXPECT_EQ(f.nameContains, L"n");
        EXPECT_EQ(f.sourceFolder, L"C:\\x");
        // Neither "none" nor the group codes carry a day count, so the 42 entered before survives
        // a switch to them. "new:7" on the other hand replaces it with 7.
        if (f.ageKind == 3 || f.ageKind == 0) {
            EXPECT_EQ(f.ageDays, 42) << Narrow(option.value);
        }
        // The counterpart for groups: a choice by days, or none, keeps the groups although they no
        // longer take part in the condition.
        if (f.ageKind != 3) {
            EXPECT_EQ(f.ageGroups, L"older") << Narrow(option.value);
        }
    }
    // Codes are compared exactly. "old:7" looks right but is not among the choices, "NONE" differs
    // in case and "new:7 " by its trailing blank. None of them may change the age that was set.
    for (const wchar_t* unknown : {L"old:7", L"", L"NONE", L"new:7 ", L"grp:year"}) {
        SimpleRuleForm f = Form(L"", L"", 2, 42, L"older", L"");
        EXPECT_FALSE(korv::ApplyAgeCode(f, unknown)) << Narrow(unknown);
        EXPECT_EQ(f.ageKind, 2);
        EXPECT_EQ(f.ageDays, 42);
        EXPECT_EQ(f.ageGroups, L"older");
    }
}

// Values are what rules store, so they have to be the same in both languages. The texts alone
// follow the language.
TEST(RuleForm, ChoiceListsInBothLanguages) {
    for (const wchar_t* lang : {L"de", L"en"}) {
        // Has to exist before the options are built, as their texts and the Tr calls they are
        // compared with both depend on the current language.
        LanguageScope scope(lang);
        const auto types = korv::TypeOptions();
        // Eleven entries: any type, screenshot, then nine categories. The tests look at the first
        // and the last category, whose texts 960 and 968 are eight apart just like the indexes 2
        // and 10.
        ASSERT_EQ(types.size(), 11u);
        EXPECT_EQ(types[0].value, L"");
        EXPECT_EQ(types[0].text, korv::Tr(988));
        EXPECT_EQ(types[1].value, L"screenshot");
        EXPECT_EQ(types[1].text, korv::Tr(989));
        EXPECT_EQ(types[2].value, L"documents");
        EXPECT_EQ(types[2].text, korv::Tr(960));
        EXPECT_EQ(types[10].value, L"code");
        EXPECT_EQ(types[10].text, korv::Tr(968));

        const auto ages = korv::AgeOptions();
        ASSERT_EQ(ages.size(), 8u);
        // The position in the list matters as well as the content, since the text checks below
        // pick entries by index.
        const wchar_t* codes[] = {L"none",      L"new:7",    L"new:30",    L"old:30",
                                  L"grp:today", L"grp:week", L"grp:month", L"grp:older"};
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(ages[i].value, codes[i]);
        EXPECT_EQ(ages[0].text, korv::Tr(992));
        EXPECT_EQ(ages[4].text, korv::Tr(1040));
        EXPECT_EQ(ages[7].text, korv::Tr(1043));
    }
    // The loop's scopes have ended, so the literal English texts below need a language of their
    // own.
    LanguageScope english(L"en");
    const auto ages = korv::AgeOptions();
    EXPECT_EQ(ages[1].text, L"newer than 7 days");
    EXPECT_EQ(ages[2].text, L"newer than 30 days");
    EXPECT_EQ(ages[3].text, L"older than 30 days");
    EXPECT_EQ(ages[5].text, L"this week");

    // The first entry has an empty value and stands for no restriction. Each folder follows in the
    // given order, keeps its path unchanged as value, trailing separator included, and shows its
    // last part as text.
    const auto origins = korv::OriginOptions({L"C:\\Users\\u\\Desktop\\", L"D:\\", L"\\\\nas\\scan"});
    ASSERT_EQ(origins.size(), 4u);
    EXPECT_EQ(origins[0].value, L"");
    EXPECT_EQ(origins[0].text, L"all sources");
    EXPECT_EQ(origins[1].value, L"C:\\Users\\u\\Desktop\\");
    EXPECT_EQ(origins[1].text, L"Desktop");
    // A drive root has no last part, so its full path is shown instead of an empty entry.
    EXPECT_EQ(origins[2].text, L"D:\\");
    EXPECT_EQ(origins[3].text, L"scan");
    // Several trailing separators are dropped, and forward slashes count as separators too.
    EXPECT_EQ(korv::FolderDisplayName(L"D:\\Photos//"), L"Photos");
}

// The name is put together from type, name text and origin. Without type and name text it starts
// with "New rule", to which an origin can still be added. The age plays no part, as the screenshot
// case with "today" shows.
TEST(RuleForm, AutoRuleNameInBothLanguages) {
    struct Case {
        SimpleRuleForm form;
        const wchar_t* en;
        const wchar_t* de;
    };
    // A built-in type appears under its display name, so "images" becomes "Images" or "Bilder",
    // whereas the user's own category "Steuer" is used as it stands. The name text is trimmed, and
    // a source of blanks counts as no source.
    const Case cases[] = {
        {Form(L"pdf", L"2024", 0, 7, L"", L""), L"PDF 2024", L"PDF 2024"},
        {Form(L"", L"", 0, 7, L"", L"D:\\Scans\\"), L"New rule from Scans", L"Neue Regel aus Scans"},
        {Form(L"images", L"", 0, 7, L"", L"C:\\Users\\u\\Downloads"), L"Images from Downloads",
         L"Bilder aus Downloads"},
        {Form(L"", L" invoice ", 0, 7, L"", L""), L"invoice", L"invoice"},
        {Form(L"", L"", 0, 7, L"", L""), L"New rule", L"Neue Regel"},
        {Form(L"screenshot", L"", 3, 7, L"today", L"C:\\Users\\u\\Desktop"), L"Screenshot from Desktop",
         L"Screenshot aus Desktop"},
        {Form(L"Steuer", L"", 0, 7, L"", L""), L"Steuer", L"Steuer"},
        {Form(L"", L"", 0, 7, L"", L"  "), L"New rule", L"Neue Regel"},
    };
    for (const Case& k : cases) {
        {
            // The braces end this scope before the German one begins, so the two never overlap.
            LanguageScope scope(L"en");
            EXPECT_EQ(korv::AutoRuleName(k.form), k.en) << Narrow(k.en);
        }
        LanguageScope scope(L"de");
        EXPECT_EQ(korv::AutoRuleName(k.form), k.de) << Narrow(k.de);
    }
}

// Builds the records in memory; nothing exists on disk. The number is appended to the stem, so
// index 2 with "rechnung-" gives "rechnung-2.pdf", and both times are one hour before kNow.
std::vector<korv::FileInfo> NamedFiles(int count, const std::wstring& stem) {
    std::vector<korv::FileInfo> files;
    for (int i = 0; i < count; ++i)
        files.push_back(
            korv::MakeFileInfo(L"C:\\In\\" + stem + std::to_wstring(i) + L".pdf", 10, kNow - 3600, kNow - 3600, false));
    return files;
}

TEST(RuleForm, CountFormMatches) {
    // More files than the limit of 5000, so that the cut can be seen.
    std::vector<korv::FileInfo> files = NamedFiles(7000, L"rechnung-");
    // One file that the name search must miss. The record holds name and path separately, so both
    // are changed to keep them consistent.
    files[1].name = L"brief.pdf";
    files[1].path = L"C:\\In\\brief.pdf";
    const SimpleRuleForm pdf = Form(L"pdf", L"", 0, 7, L"", L"");
    // Files past the limit are not looked at: examined stops at 5000 although all 7000 would
    // match. The examples are the first three matches in list order, however many there are.
    const korv::FormMatchSummary all = korv::CountFormMatches(pdf, files, kNow, korv::kFormMatchLimit, nullptr);
    EXPECT_TRUE(all.valid);
    EXPECT_EQ(all.examined, 5000);
    EXPECT_EQ(all.matched, 5000);
    EXPECT_EQ(all.examples, (std::vector<std::wstring>{L"rechnung-0.pdf", L"brief.pdf", L"rechnung-2.pdf"}));

    // Name and source folder are compared without regard to case: "RECHNUNG" finds
    // "rechnung-0.pdf" and "c:\in\" covers files in "C:\In". Of the ten files examined,
    // "brief.pdf" fails on its name, which leaves nine and makes "rechnung-2.pdf" the second
    // example.
    const SimpleRuleForm named = Form(L"", L"RECHNUNG", 1, 7, L"", L"c:\\in\\");
    const korv::FormMatchSummary some = korv::CountFormMatches(named, files, kNow, 10, nullptr);
    EXPECT_EQ(some.examined, 10);
    EXPECT_EQ(some.matched, 9);
    EXPECT_EQ(some.examples[1], L"rechnung-2.pdf");

    // Too old for "newer than 7 days" with this clock.
    EXPECT_EQ(korv::CountFormMatches(named, files, kNow + 8 * 86400, 10, nullptr).matched, 0);

    // An empty form is incomplete, so nothing is examined. The summary is marked invalid, which
    // tells it apart from a valid search that found nothing.
    const korv::FormMatchSummary none = korv::CountFormMatches(SimpleRuleForm(), files, kNow, 5000, nullptr);
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.examined, 0);
    EXPECT_EQ(none.matched, 0);
    EXPECT_TRUE(none.examples.empty());

    // A category the user defined counts only with the configuration.
    korv::Config c;
    // Maps the extension "pdf" to the category "steuer". The configuration is an optional
    // argument: with it all 100 examined files belong to the category, with a null pointer
    // "steuer" matches none.
    c.ruleCategories[L"pdf"] = L"steuer";
    const SimpleRuleForm own = Form(L"steuer", L"", 0, 7, L"", L"");
    EXPECT_EQ(korv::CountFormMatches(own, files, kNow, 100, &c).matched, 100);
    EXPECT_EQ(korv::CountFormMatches(own, files, kNow, 100, nullptr).matched, 0);
}

// An example is shown for a valid summary with matches, and it is the first one. Each step below
// changes one part of the same summary.
TEST(RuleForm, MatchExampleText) {
    LanguageScope english(L"en");
    korv::FormMatchSummary s;
    EXPECT_EQ(korv::MatchExampleText(s), L"no matching file");
    s.valid = true;
    EXPECT_EQ(korv::MatchExampleText(s), L"no matching file");
    s.matched = 2;
    s.examples = {L"a.pdf", L"b.pdf"};
    EXPECT_EQ(korv::MatchExampleText(s), L"e.g. a.pdf");
    // The matches and examples are still there, but an invalid summary must not show them.
    s.valid = false;
    EXPECT_EQ(korv::MatchExampleText(s), L"no matching file");
}

// Lists the folders a condition names that no watched folder covers, as a rule for such a folder
// would never be given its files by the watch.
TEST(RuleForm, UnwatchedSourceFolders) {
    struct Case {
        const char* label;
        RuleCond when;
        std::vector<std::wstring> watched;
        std::vector<std::wstring> unwatched;
    };
    // For the comparison, case, the kind of slash and trailing separators do not count, but a
    // drive root keeps its separator: "D:" means the current folder on that drive, not "D:\". The
    // result keeps the spelling of the condition, and of two spellings of one folder the first is
    // listed. Leaves under "or" and "not" are collected too, depth first, so "F:\b\" comes before
    // "F:\a".
    const Case cases[] = {
        {"case and trailing separator", Leaf(L"sourceFolder", L"C:\\Data\\"), {L"c:\\data"}, {}},
        {"slashes name the same folder", Leaf(L"sourceFolder", L"C:/Data/"), {L"C:\\Data"}, {}},
        {"watched with slashes", Leaf(L"sourceFolder", L"c:\\DATA"), {L"C:/Data//"}, {}},
        {"drive root keeps its separator", Leaf(L"sourceFolder", L"D:\\"), {L"D:"}, {L"D:\\"}},
        {"named twice, listed once",
         Group(RuleCond::kOr,
               {Leaf(L"sourceFolder", L"E:\\In"), Group(RuleCond::kNot, {Leaf(L"sourceFolder", L"e:/in/")})}),
         {},
         {L"E:\\In"}},
        {"tree order, as written",
         Group(RuleCond::kAnd, {Leaf(L"sourceFolder", L"F:\\b\\"),
                                Group(RuleCond::kOr, {Leaf(L"nameContains", L"x"), Leaf(L"sourceFolder", L"F:\\a")}),
                                Leaf(L"sourceFolder", L"C:\\Data")}),
         {L"C:\\Data"},
         {L"F:\\b\\", L"F:\\a"}},
        {"no folder leaves", Group(RuleCond::kAnd, {Leaf(L"category", L"pdf")}), {}, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(korv::UnwatchedSourceFolders(k.when, k.watched), k.unwatched) << k.label;
}

}  // namespace

namespace {

// A rule made for an area item: proposed with no target area, and stored as
// a new rule that is switched off until its preview.
TEST(RuleForm, RuleForAnItemIsStoredSwitchedOff) {
    // The proposed names are compared as English text.
    LanguageScope english(L"en");
    korv::Config c;
    korv::AreaCfg a;
    a.id = L"area-1";
    a.tabs.resize(2);
    // The file sits in the second tab. ProposeRuleForFile is called with an empty area and tab 0,
    // so the expected "area-1" and tab 1 have to come from this configuration.
    a.tabs[1].items = {L"C:\\Users\\u\\Downloads\\Bericht.pdf"};
    c.areas = {a};
    c.rules = {RuleCfg()};
    // Takes the first number, so the proposal has to get "rule-2" and be stored at index 1.
    c.rules[0].id = L"rule-1";
    struct Case {
        const wchar_t* path;
        const wchar_t* area;
        int tab;
        const wchar_t* name;
    };
    const Case cases[] = {
        {L"C:\\Users\\u\\Downloads\\Bericht.pdf", L"area-1", 1, L"PDF from Downloads"},
        {L"D:\\Scans\\scan.xyz", L"", 0, L"XYZ from Scans"},
    };
    for (const Case& k : cases) {
        // SaveRule adds to the configuration, so every case works on a copy. On a shared one the
        // second case would find two rules and no longer get "rule-2".
        korv::Config config = c;
        const korv::FileInfo file = korv::MakeFileInfo(k.path, 10, kNow, kNow, false);
        RuleCfg rule = korv::ProposeRuleForFile(config, file, L"", 0).rule;
        EXPECT_EQ(rule.id, L"rule-2");
        EXPECT_EQ(rule.targetArea, k.area);
        EXPECT_EQ(rule.targetTab, k.tab);
        EXPECT_EQ(rule.name, k.name);
        rule.active = true;  // whatever the editor hands back
        // An index that cannot result here, so a SaveRule that leaves it unwritten is noticed.
        size_t at = 99;
        ASSERT_TRUE(config.SaveRule(rule, &at));
        EXPECT_EQ(at, 1u);
        ASSERT_EQ(config.rules.size(), 2u);
        EXPECT_FALSE(config.rules[1].active);
        // Apart from being switched off, the rule must be stored as it was handed in.
        EXPECT_EQ(korv::CanonicalRuleText(config.rules[1]), korv::CanonicalRuleText(rule));
    }
}

}  // namespace
