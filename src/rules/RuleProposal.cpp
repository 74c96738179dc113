/*
 * Proposes a rule for one file and translates between the flat form and a condition tree in both
 * directions. ProposeRuleForFile settles the target tab first, then either fills a form and lets
 * RuleFromForm build the rule, or builds a tree itself and asks FormFromRule whether the form can
 * show it. ConditionFromForm and FormFromRule have to know the same keys: a key that is written
 * but not read back makes the rule unfit for the form. The configuration is only read, and no
 * state is kept between calls.
 */
#include "rules/RuleProposal.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "rules/RuleText.h"
#include "rules/model/RuleCategories.h"

#include <algorithm>
#include <cwctype>
#include <utility>
#include <vector>

namespace korv {

namespace {

// Both directions clamp to this range, so a leaf with 5000 days reads into the form as 3650.
constexpr int kMinAgeDays = 1;
constexpr int kMaxAgeDays = 3650;

RuleCond MakeLeaf(const std::wstring& key, const std::wstring& value) {
    RuleCond leaf;
    leaf.op = RuleCond::kLeaf;
    leaf.key = key;
    leaf.value = value;
    return leaf;
}

// A decimal integer at the start of the text; 0 when there is none.
int ReadDays(const std::wstring& text) {
    // The bound is tested before a digit is added, so n ends at 999,999,999 at most and fits an
    // int with either sign. "12 days" gives 12, "-3" gives -3 and "abc" gives 0.
    long long n = 0;
    size_t i = 0;
    const std::wstring t = TrimSpaces(text);
    const bool negative = !t.empty() && t[0] == L'-';
    if (negative || (!t.empty() && t[0] == L'+')) i = 1;
    for (; i < t.size() && iswdigit(t[i]) && n < 100000000; ++i)
        n = n * 10 + (t[i] - L'0');
    return static_cast<int>(negative ? -n : n);
}

}  // namespace

std::wstring TrimFolderSeparators(std::wstring path) {
    // "D:\Scans\" becomes "D:\Scans", while "C:\" keeps its separator: a bare "C:" would mean the
    // current folder of that drive, not its root.
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

std::wstring UpperExtension(std::wstring ext) {
    for (wchar_t& c : ext)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return ext;
}

RuleCond ConditionFromForm(const SimpleRuleForm& form) {
    // A blank field adds no leaf. A form with all fields blank therefore yields an And group
    // without children, which FormFromRule refuses to read back.
    std::vector<RuleCond> leaves;
    if (form.type == L"screenshot")
        leaves.push_back(MakeLeaf(L"screenshot", L""));
    else if (!form.type.empty())
        leaves.push_back(MakeLeaf(L"category", form.type));
    const std::wstring name = TrimSpaces(form.nameContains);
    if (!name.empty()) leaves.push_back(MakeLeaf(L"nameContains", name));
    if (form.ageKind == 3) {
        const std::wstring groups = TrimSpaces(form.ageGroups);
        if (!groups.empty()) leaves.push_back(MakeLeaf(L"ageGroup", groups));
    } else if (form.ageKind == 1 || form.ageKind == 2) {
        const int days = std::clamp(form.ageDays, kMinAgeDays, kMaxAgeDays);
        leaves.push_back(MakeLeaf(form.ageKind == 1 ? L"maxAgeDays" : L"minAgeDays", std::to_wstring(days)));
    }
    const std::wstring source = TrimSpaces(form.sourceFolder);
    if (!source.empty()) leaves.push_back(MakeLeaf(L"sourceFolder", source));
    // A single leaf is returned bare, without a group around it; FormFromRule accepts both shapes.
    if (leaves.size() == 1) return leaves[0];
    RuleCond root;
    root.op = RuleCond::kAnd;
    root.children = std::move(leaves);
    return root;
}

bool FormFromRule(const RuleCfg& rule, SimpleRuleForm& form) {
    std::vector<const RuleCond*> leaves;
    const RuleCond& root = rule.when;
    if (root.op == RuleCond::kLeaf) {
        leaves.push_back(&root);
    } else if (root.op == RuleCond::kAnd && !root.children.empty()) {
        // The form is a flat list of demands that must all hold, so a nested group or a Not among
        // the children ends the attempt.
        for (const RuleCond& child : root.children) {
            if (child.op != RuleCond::kLeaf) return false;
            leaves.push_back(&child);
        }
    } else {
        return false;
    }
    // Filled apart and moved into the caller's form at the very end, so that an early return
    // leaves that form as it was.
    SimpleRuleForm read;
    // The form has one field per kind, so a second leaf of a kind does not fit. Both age limits
    // and the day groups share one field: "older than 3 and newer than 10 days" is refused.
    bool haveType = false, haveName = false, haveAge = false, haveSource = false;
    for (const RuleCond* leaf : leaves) {
        const std::wstring& key = leaf->key;
        if (key == L"screenshot" || key == L"category") {
            if (haveType) return false;
            haveType = true;
            if (key == L"screenshot") {
                read.type = L"screenshot";
            } else {
                const std::wstring value = TrimSpaces(leaf->value);
                // The form holds a single category id. A list such as "a,b", or a value with an
                // inner space, would be cut down if it were accepted.
                if (value.empty() || value.find_first_of(L",; ") != std::wstring::npos) return false;
                read.type = value;
            }
        } else if (key == L"nameContains") {
            if (haveName) return false;
            haveName = true;
            read.nameContains = leaf->value;
        } else if (key == L"ageGroup" || key == L"maxAgeDays" || key == L"minAgeDays") {
            if (haveAge) return false;
            haveAge = true;
            if (key == L"ageGroup") {
                read.ageKind = 3;
                read.ageGroups = TrimSpaces(leaf->value);
            } else {
                read.ageKind = key == L"maxAgeDays" ? 1 : 2;
                // Text without a leading number reads as 0 and is raised to 1.
                read.ageDays = std::clamp(ReadDays(leaf->value), kMinAgeDays, kMaxAgeDays);
            }
        } else if (key == L"sourceFolder") {
            if (haveSource) return false;
            haveSource = true;
            read.sourceFolder = leaf->value;
        } else {
            return false;
        }
    }
    form = std::move(read);
    return true;
}

std::wstring AutoRuleName(const SimpleRuleForm& form) {
    std::wstring name;
    if (form.type == L"screenshot")
        name = Tr(989);
    else if (!form.type.empty())
        name = CategoryDisplayName(form.type);
    const std::wstring contains = TrimSpaces(form.nameContains);
    if (!contains.empty()) name = name.empty() ? contains : name + L" " + contains;
    // Reached when the form has neither a type nor a name text. The age is not part of the name,
    // so a form with just an age gets this general text.
    if (name.empty()) name = Tr(971);
    const std::wstring source = TrimSpaces(form.sourceFolder);
    if (!source.empty()) name = FillTemplate(Tr(1002), {name, FolderDisplayName(source)});
    return name;
}

RuleCfg RuleFromForm(const Config& config, const SimpleRuleForm& form, const std::wstring& areaId, int tab,
                     const std::wstring& name) {
    // NewRule supplies the fields not set below; a blank name falls back to the automatic one.
    RuleCfg rule = config.NewRule();
    const std::wstring trimmed = TrimSpaces(name);
    rule.name = trimmed.empty() ? AutoRuleName(form) : trimmed;
    rule.when = ConditionFromForm(form);
    rule.targetArea = areaId;
    rule.targetTab = tab;
    return rule;
}

std::wstring FolderDisplayName(const std::wstring& path) {
    const std::wstring stripped = TrimFolderSeparators(path);
    const std::wstring last = FileNameOf(stripped);
    return last.empty() ? stripped : last;
}

ItemTabRef FindItemTab(const Config& config, const std::wstring& path) {
    // Both sides are lower-cased, so case does not matter, but the spelling of separators does. If
    // several tabs hold the path, the first in area and tab order wins.
    const std::wstring key = ToLower(path);
    for (const AreaCfg& area : config.areas)
        for (size_t t = 0; t < area.tabs.size(); ++t) {
            const AreaTab& tab = area.tabs[t];
            // Portal tabs are passed over but still counted by t, so the returned number stays a
            // valid index into area.tabs.
            if (!tab.portal.empty()) continue;
            for (const std::wstring& item : tab.items)
                if (ToLower(item) == key) return {area.id, static_cast<int>(t), true};
        }
    return {};
}

ProposedRule ProposeRuleForFile(const Config& config, const FileInfo& file, const std::wstring& areaId, int tab) {
    ProposedRule out;
    // A file that already lies in a tab proposes that tab; the area and tab passed in count only
    // for a file not held yet.
    std::wstring area = areaId;
    const ItemTabRef held = FindItemTab(config, file.path);
    if (held.found) {
        area = held.areaId;
        tab = held.tab;
    }
    const std::wstring category = file.isDir ? std::wstring() : CategoryOfExtension(file.ext, &config.ruleCategories);
    const bool screenshot = file.IsScreenshot();
    // The screenshot test comes before the category, so a screenshot whose extension also has a
    // category gets the narrower type.
    if (screenshot || !category.empty()) {
        out.simple = true;
        out.form.type = screenshot ? std::wstring(L"screenshot") : category;
        out.form.sourceFolder = file.folder;
        out.rule = RuleFromForm(config, out.form, area, tab, L"");
        return out;
    }
    // A folder, or a file without an extension, is recognised by its full name instead.
    const bool byExtension = !file.isDir && !file.ext.empty();
    RuleCond root;
    root.op = RuleCond::kAnd;
    root.children.push_back(byExtension ? MakeLeaf(L"extension", file.ext) : MakeLeaf(L"nameContains", file.name));
    if (!file.folder.empty()) root.children.push_back(MakeLeaf(L"sourceFolder", file.folder));
    out.rule = config.NewRule();
    out.rule.when = std::move(root);
    out.rule.targetArea = area;
    out.rule.targetTab = tab;
    std::wstring name = byExtension ? UpperExtension(file.ext) : file.name;
    if (!file.folder.empty()) name = FillTemplate(Tr(1002), {name, FolderDisplayName(file.folder)});
    out.rule.name = name;
    // "extension" is no key of the form, so such a proposal ends with simple false and an
    // untouched default form. One built on nameContains, with or without a source folder, does
    // fit.
    out.simple = FormFromRule(out.rule, out.form);
    return out;
}

}  // namespace korv
