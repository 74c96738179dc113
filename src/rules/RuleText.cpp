/*
 * Puts rules into words and builds the rows of the rules list. DescribeCondition walks the tree
 * and hands leaves to DescribeLeafCondition, which picks a text number by key; DescribeRule joins
 * the result with the target. An empty string means "no description" on the way up: And and Or
 * groups leave such a part out, and DescribeRule returns empty if the whole condition or the
 * target is empty. The numbers passed to Tr are tied to the text table, so both have to change
 * together. BuildRuleRows adds what a run over sample files shows: counts, overlaps and problems.
 */
#include "rules/RuleText.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "rules/RuleOps.h"

#include <algorithm>
#include <set>

namespace korv {

namespace {

// The position in BuiltinCategoryIds is added to this, so the texts must follow the order of the
// ids. There is room for nine: a tenth would land on 969, which RuleModeText uses.
constexpr int kCategoryTextBase = 960;

std::wstring Join(const std::vector<std::wstring>& parts, const std::wstring& glue) {
    std::wstring out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? glue : std::wstring()) + parts[i];
    return out;
}

bool IsJoiningGroup(const RuleCond& n) { return n.op == RuleCond::kAnd || n.op == RuleCond::kOr; }

// Gives 0 for a key without a text here. "ageGroup" is absent because DescribeLeafCondition
// handles it before asking.
int LeafTextOf(const std::wstring& key) {
    static const std::pair<const wchar_t*, int> kTexts[] = {
        {L"extension", 949}, {L"category", 950},     {L"nameContains", 951}, {L"nameGlob", 952},
        {L"nameRegex", 953}, {L"sourceFolder", 954}, {L"minAgeDays", 955},   {L"maxAgeDays", 956},
        {L"minSizeKb", 957}, {L"maxSizeKb", 958},    {L"screenshot", 959},
    };
    for (const auto& [k, text] : kTexts)
        if (key == k) return text;
    return 0;
}

}  // namespace

std::wstring FillTemplate(const wchar_t* pattern, const std::vector<std::wstring>& t) {
    // The rule texts hold at most two placeholders; four leave room.
    const std::wstring none;
    auto at = [&](size_t i) -> const std::wstring& { return i < t.size() ? t[i] : none; };
    // The length of a braced list is fixed when compiling, hence one call per count. Texts after
    // the fourth are dropped.
    switch (t.size()) {
        case 0:
            return fw::FormatText(pattern, {});
        case 1:
            return fw::FormatText(pattern, {at(0)});
        case 2:
            return fw::FormatText(pattern, {at(0), at(1)});
        case 3:
            return fw::FormatText(pattern, {at(0), at(1), at(2)});
        default:
            return fw::FormatText(pattern, {at(0), at(1), at(2), at(3)});
    }
}

std::wstring RuleModeText(int mode) { return Tr(mode == RuleCfg::kAuto ? 970 : 969); }

std::wstring CategoryDisplayName(const std::wstring& category) {
    const std::wstring key = ToLower(TrimSpaces(category));
    const std::vector<std::wstring>& ids = BuiltinCategoryIds();
    const auto it = std::find(ids.begin(), ids.end(), key);
    // A category that is not built in is returned just as it was passed, with its case and outer
    // spaces.
    return it == ids.end() ? category : Tr(kCategoryTextBase + static_cast<int>(it - ids.begin()));
}

std::vector<std::wstring> SplitCategoryValues(const std::wstring& value) {
    std::vector<std::wstring> pieces;
    size_t from = 0;
    while (from <= value.size()) {
        // Without a further separator the cut falls at the end of the text. "image; video" is cut
        // at 5 and then at 12; from becomes 13, past the size of 12, and the loop ends. Spaces do
        // not separate, so a category name may contain them.
        const size_t cut = std::min(value.find_first_of(L",;", from), value.size());
        std::wstring piece = TrimSpaces(value.substr(from, cut - from));
        if (!piece.empty()) pieces.push_back(std::move(piece));
        from = cut + 1;
    }
    return pieces;
}

std::wstring DescribeAgeGroups(const std::wstring& value) {
    // A set makes order and repetition irrelevant: "week" before "today" gets the same text as the
    // other way round.
    std::set<std::wstring> groups;
    for (const std::wstring& piece : SplitAtListSeparators(value))
        groups.insert(ToLower(piece));
    using Set = std::set<std::wstring>;
    if (groups == Set{L"today"}) return Tr(1031);
    if (groups == Set{L"today", L"week"}) return Tr(1032);
    if (groups == Set{L"today", L"week", L"month"}) return Tr(1033);
    if (groups == Set{L"older"}) return Tr(1034);
    std::vector<std::wstring> names;
    // Other combinations are listed in this fixed order, not as written, and unknown words drop
    // out. "older" with "today" gives texts 1036 and 1039, joined by " / ".
    const wchar_t* const kWords[] = {L"today", L"week", L"month", L"older"};
    for (int i = 0; i < 4; ++i)
        if (groups.count(kWords[i])) names.push_back(Tr(1036 + i));
    return FillTemplate(Tr(1035), {Join(names, L" / ")});
}

std::wstring DescribeLeafCondition(const RuleCond& leaf) {
    std::wstring value = TrimSpaces(leaf.value);
    if (leaf.key == L"category") {
        std::vector<std::wstring> names;
        for (const std::wstring& piece : SplitCategoryValues(value))
            names.push_back(CategoryDisplayName(piece));
        value = Join(names, L", ");
    }
    if (leaf.key == L"ageGroup") return DescribeAgeGroups(value);
    // The value 1 has texts of its own, without a number to fill in. The comparison is by
    // characters, so "01" takes the general text.
    if (value == L"1" && leaf.key == L"minAgeDays") return Tr(1030);
    if (value == L"1" && leaf.key == L"maxAgeDays") return Tr(1029);
    const int text = LeafTextOf(leaf.key);
    return text ? FillTemplate(Tr(text), {value}) : std::wstring();
}

std::wstring DescribeCondition(const RuleCond& node) {
    switch (node.op) {
        case RuleCond::kLeaf:
            return DescribeLeafCondition(node);
        case RuleCond::kAnd:
        case RuleCond::kOr: {
            std::vector<std::wstring> parts;
            for (const RuleCond& child : node.children) {
                std::wstring text = DescribeCondition(child);
                if (text.empty()) continue;
                // Brackets keep the grouping readable: an And of A and an Or of B and C becomes "A
                // and (B or C)". A group with one child needs none, as no joining word appears in
                // it.
                if (IsJoiningGroup(child) && child.children.size() > 1) text = L"(" + text + L")";
                parts.push_back(std::move(text));
            }
            return Join(parts, std::wstring(L" ") + Tr(node.op == RuleCond::kAnd ? 945 : 946) + L" ");
        }
        case RuleCond::kNot:
            // A Not applies to exactly one child; with none or several there is no description.
            return node.children.size() == 1 ? FillTemplate(Tr(947), {DescribeCondition(node.children[0])})
                                             : std::wstring();
        default:
            return {};
    }
}

std::wstring RuleCond::Describe() const { return DescribeCondition(*this); }

std::wstring FormatRuleSentence(const std::wstring& condition, const std::wstring& target, int action) {
    const int text = action == RuleCfg::kMove ? 944 : action == RuleCfg::kRemove ? 1155 : 943;
    return FillTemplate(Tr(text), {condition, target});
}

std::wstring RuleTargetText(const Config& config, const RuleCfg& rule) {
    if (rule.action == RuleCfg::kMove) return rule.moveTo;
    if (rule.targetArea.empty()) return {};
    const AreaCfg* area = config.FindArea(rule.targetArea);
    if (!area) return {};
    // A tab number outside the area's tabs still yields the area title alone, so the rule keeps a
    // target text. An area that cannot be found yields none.
    if (rule.targetTab < 0 || static_cast<size_t>(rule.targetTab) >= area->tabs.size()) return area->title;
    return FillTemplate(Tr(948), {area->title, area->tabs[rule.targetTab].title});
}

std::wstring DescribeRule(const Config& config, const RuleCfg& rule) {
    const std::wstring condition = DescribeCondition(rule.when);
    const std::wstring target = RuleTargetText(config, rule);
    if (condition.empty() || target.empty() || !IsValidCondition(rule.when)) return {};
    return FormatRuleSentence(condition, target, rule.action);
}

std::vector<RuleRow> BuildRuleRows(const Config& config, const std::vector<FileInfo>& files, int64_t now) {
    // The indices of this set are used for config.rules below, in tooComplex as well as in the
    // overlaps, so both lists must have the same order and length.
    const RuleSet set = CompileRuleSet(config, config.rules, now);
    const std::vector<RuleOverlap> overlaps = FindRuleOverlaps(set, files, now);
    std::vector<RuleRow> rows;
    rows.reserve(config.rules.size());
    for (size_t i = 0; i < config.rules.size(); ++i) {
        const RuleCfg& r = config.rules[i];
        RuleRow row;
        row.id = r.id;
        row.name = r.name;
        row.active = r.active;
        row.sentence = DescribeRule(config, r);
        row.target = RuleTargetText(config, r);
        row.modeText = RuleModeText(r.mode);
        const bool badRegex = std::any_of(set.regexErrors.begin(), set.regexErrors.end(),
                                          [&](const RuleRegexError& e) { return e.ruleId == r.id; });
        // Has to run before the status is chosen, because Matches is what fills tooComplex for
        // rules that are off or remove files; the overlap search passes those over. Rules that are
        // off get a count too, while skipped ones stay at 0.
        for (const FileInfo& f : files)
            row.matches += set.Matches(static_cast<int>(i), f, now) ? 1 : 0;
        const bool targetOk = config.RuleTargetValid(r);
        // The first problem found wins: a rule with both an invalid expression and a missing
        // target shows 4, not 3. Being off shows only when nothing else is wrong.
        if (!IsValidCondition(r.when))
            row.status = 2;
        else if (badRegex)
            row.status = 4;
        else if (set.tooComplex[i])
            row.status = 5;  // its count leaves out the names given up
        else if (targetOk)
            row.status = r.active ? 0 : 1;
        else
            row.status = 3;
        // Indexed by status, and the texts are not in numeric order: status 1 takes 978, status 2
        // takes 974. A new status needs its entry at the matching position.
        static const int kStatusTexts[] = {973, 978, 974, 975, 976, 977};
        row.statusText = Tr(kStatusTexts[row.status]);
        // Each overlap shows up in two rows, naming the other rule and the sample file. For the
        // pair (0,2), row 0 gets text 980 with the name of rule 2, and row 2 gets text 979 with
        // the name of rule 0.
        for (const RuleOverlap& o : overlaps) {
            std::wstring note;
            if (o.later == static_cast<int>(i))
                note = FillTemplate(Tr(979), {config.rules[o.earlier].name, FileNameOf(o.path)});
            else if (o.earlier == static_cast<int>(i))
                note = FillTemplate(Tr(980), {config.rules[o.later].name, FileNameOf(o.path)});
            else
                continue;
            row.overlapText += (row.overlapText.empty() ? L"" : L" ") + note;
            row.hasOverlap = true;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace korv
