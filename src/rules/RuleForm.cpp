/*
 * Turns the simple form's fields into choice lists, a validity check, a match count and a list of
 * unwatched source folders. The age combo rests on one table: AgeOptions lists it, ApplyAgeCode
 * writes a row into the form, and AgeCodeOfForm finds the way back. Validity and counting both go
 * through ConditionFromForm, so the preview tests the condition that the form stands for.
 */
#include "rules/RuleForm.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "rules/RuleOps.h"
#include "rules/RuleText.h"
#include "rules/model/RuleCategories.h"
#include "rules/model/RuleInput.h"

#include <set>
#include <utility>

namespace korv {

namespace {

struct AgeCode {
    const wchar_t* code;
    int kind;
    // A row leaves the form's other age fields as they are, so choosing "none" keeps the days and
    // groups entered before.
    int days;               // 0: unchanged
    const wchar_t* groups;  // null: unchanged
};

// The age combo's entries in their order.
constexpr AgeCode kAgeCodes[] = {
    {L"none", 0, 0, nullptr},
    {L"new:7", 1, 7, nullptr},
    {L"new:30", 1, 30, nullptr},
    {L"old:30", 2, 30, nullptr},
    {L"grp:today", 3, 0, L"today"},
    {L"grp:week", 3, 0, L"today,week"},
    {L"grp:month", 3, 0, L"today,week,month"},
    {L"grp:older", 3, 0, L"older"},
};

std::wstring AgeCodeText(const AgeCode& a) {
    switch (a.kind) {
        case 0:
            return Tr(992);
        case 1:
            return FillTemplate(Tr(993), {std::to_wstring(a.days)});
        case 2:
            return FillTemplate(Tr(994), {std::to_wstring(a.days)});
        default:
            break;
    }
    // Reached only by kind 3, whose rows must have groups, as a wstring cannot be built from null.
    // A group list not named below gets the last text.
    const std::wstring groups = a.groups;
    if (groups == L"today") return Tr(1040);
    if (groups == L"today,week") return Tr(1041);
    if (groups == L"today,week,month") return Tr(1042);
    return Tr(1043);
}

// Gathers pointers into the condition tree, depth first, so the tree must outlive them. The op of
// an inner node makes no difference.
void CollectSourceFolders(const RuleCond& node, std::vector<const std::wstring*>& out) {
    if (node.op == RuleCond::kLeaf) {
        if (node.key == L"sourceFolder" && !node.value.empty()) out.push_back(&node.value);
        return;
    }
    for (const RuleCond& child : node.children)
        CollectSourceFolders(child, out);
}

}  // namespace

bool IsFormComplete(const SimpleRuleForm& form) { return IsValidCondition(ConditionFromForm(form)); }

std::wstring AgeCodeOfForm(const SimpleRuleForm& form) {
    if (form.ageKind == 0) return L"none";
    // The day codes are spelled out here apart from the table, so a new row with days needs its
    // code added here too. Seven days give "new:7", fourteen give no code.
    if (form.ageKind == 1) return form.ageDays == 7 ? L"new:7" : form.ageDays == 30 ? L"new:30" : L"";
    if (form.ageKind == 2) return form.ageDays == 30 ? L"old:30" : L"";
    const std::wstring groups = TrimSpaces(form.ageGroups);
    // Groups are compared as one text after trimming: "today,week" is found, "week,today" is not.
    for (const AgeCode& a : kAgeCodes)
        if (a.groups && groups == a.groups) return a.code;
    return {};
}

bool ApplyAgeCode(SimpleRuleForm& form, const std::wstring& code) {
    for (const AgeCode& a : kAgeCodes) {
        if (code != a.code) continue;
        form.ageKind = a.kind;
        if (a.days > 0) form.ageDays = a.days;
        if (a.groups) form.ageGroups = a.groups;
        return true;
    }
    return false;
}

std::vector<FormOption> TypeOptions() {
    std::vector<FormOption> list = {{L"", Tr(988)}, {L"screenshot", Tr(989)}};
    for (const std::wstring& id : BuiltinCategoryIds())
        list.push_back({id, CategoryDisplayName(id)});
    return list;
}

std::vector<FormOption> AgeOptions() {
    std::vector<FormOption> list;
    for (const AgeCode& a : kAgeCodes)
        list.push_back({a.code, AgeCodeText(a)});
    return list;
}

std::vector<FormOption> OriginOptions(const std::vector<std::wstring>& folders) {
    std::vector<FormOption> list = {{L"", Tr(996)}};
    for (const std::wstring& folder : folders)
        list.push_back({folder, FolderDisplayName(folder)});
    return list;
}

FormMatchSummary CountFormMatches(const SimpleRuleForm& form, const std::vector<FileInfo>& files, int64_t now,
                                  size_t limit, const Config* config) {
    FormMatchSummary summary;
    if (!IsFormComplete(form)) return summary;
    summary.valid = true;
    // Id and target are only there so that the set does not skip the rule.
    RuleCfg probe;
    probe.id = L"wizard";
    probe.name = L"wizard";
    probe.active = true;
    probe.targetArea = L"-";
    probe.when = ConditionFromForm(form);
    RuleSet set = RuleSet::FromRules({probe});
    if (config) set.categories = config->ruleCategories;
    if (now > 0) set.utcOffsetMinutes = LocalUtcOffsetMinutes(now);
    for (const FileInfo& file : files) {
        // The limit counts files looked at, not matches, and examined tells the caller how far the
        // count went.
        if (static_cast<uint64_t>(summary.examined) >= limit) break;
        ++summary.examined;
        // The set holds just the probe rule, hence index 0.
        if (!set.Matches(0, file, now)) continue;
        ++summary.matched;
        if (summary.examples.size() < kFormMatchExamples) summary.examples.push_back(file.name);
    }
    return summary;
}

std::wstring MatchExampleText(const FormMatchSummary& summary) {
    if (summary.valid && summary.matched > 0 && !summary.examples.empty())
        return FillTemplate(Tr(998), {summary.examples.front()});
    return Tr(999);
}

std::wstring SourceFolderKey(const std::wstring& folder) { return FolderKey(NormaliseFolderPath(folder)); }

std::vector<std::wstring> UnwatchedSourceFolders(const RuleCond& condition, const std::vector<std::wstring>& folders) {
    std::set<std::wstring> seen;
    for (const std::wstring& f : folders)
        seen.insert(SourceFolderKey(f));
    std::vector<const std::wstring*> values;
    CollectSourceFolders(condition, values);
    std::vector<std::wstring> out;
    // The watched keys already fill the set, so one insert rejects both watched folders and
    // repeats. With "c:\data" watched, the values "C:/Data/", "D:\In" and "d:\in" leave only
    // "D:\In".
    for (const std::wstring* value : values)
        if (seen.insert(SourceFolderKey(*value)).second) out.push_back(*value);
    return out;
}

}  // namespace korv
