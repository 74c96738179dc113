/*
 * Edits the configuration's rule list, checks rule targets and applies rules to area tabs. New or
 * changed rules come out inactive, and no function here switches one on. CheckRuleTarget is the
 * gate for the area functions: once it returns kTargetOk for a rule that is not a move, the area
 * and tab index can be used directly. For matching, CollectActiveRules copies the list and
 * CompileRuleSet turns the copy into a set; the sweep for removal rules then uses one index for
 * both, so their order must stay the same.
 */
#include "rules/RuleOps.h"

#include "core/FileUtil.h"
#include "core/Texts.h"

#include <algorithm>
#include <cwctype>
#include <utility>

namespace korv {

namespace {

std::vector<RuleCfg>::iterator FindIn(std::vector<RuleCfg>& rules, const std::wstring& id) {
    return std::find_if(rules.begin(), rules.end(), [&](const RuleCfg& r) { return r.id == id; });
}

}  // namespace

std::wstring RuleErrorText(int code) {
    switch (code) {
        case kRuleNoName:
            return Tr(981);
        case kRuleBadCondition:
            return Tr(982);
        case kRuleBadRegex:
            return Tr(984);
        case kRuleBadTarget:
            return Tr(983);
        default:
            return {};
    }
}

// Clearing the flag first means that switching a rule on or off does not change its text.
// UpsertRule and the preview code depend on this to detect real edits.
std::wstring CanonicalRuleText(const RuleCfg& rule) {
    RuleCfg copy = rule;
    copy.active = false;
    return RuleCfg::ToJson(copy).ToString(false);
}

// The rule is only built here, not added to the list; the caller stores it with one of the
// functions below.
RuleCfg Config::NewRule() const {
    RuleCfg r;
    r.id = NewRuleId(rules);
    r.name = Tr(971);
    return r;
}

bool Config::InsertRuleAt(const RuleCfg& rule, size_t index) {
    // Refuses an id that is already in the list, so restoring the same rule twice adds it once.
    if (FindRule(rule.id) || rules.size() >= kMaxRules) return false;
    RuleCfg copy = rule;
    copy.active = false;
    // An index past the end is clamped to the end, so a position remembered from a longer list
    // still works.
    rules.insert(rules.begin() + static_cast<std::ptrdiff_t>(std::min(index, rules.size())), std::move(copy));
    return true;
}

bool Config::RemoveRule(const std::wstring& id, RuleCfg* removed, size_t* index) {
    auto it = FindIn(rules, id);
    if (it == rules.end()) return false;
    // Position and content must be taken before the erase, which invalidates the iterator.
    // Together they are what InsertRuleAt needs to put the rule back, though it returns inactive.
    if (index) *index = static_cast<size_t>(it - rules.begin());
    if (removed) *removed = std::move(*it);
    rules.erase(it);
    return true;
}

bool Config::DuplicateRule(const std::wstring& id, std::wstring* newId) {
    // Cleared first, so on failure the caller finds an empty id.
    if (newId) newId->clear();
    auto it = FindIn(rules, id);
    if (it == rules.end() || rules.size() >= kMaxRules) return false;
    RuleCfg copy = *it;
    copy.id = NewRuleId(rules);
    copy.name += Tr(972);
    copy.active = false;
    if (newId) *newId = copy.id;
    // The copy goes directly behind its original, which places it next in rule order.
    rules.insert(it + 1, std::move(copy));
    return true;
}

bool Config::MoveRule(const std::wstring& id, int direction) {
    auto it = FindIn(rules, id);
    if (it == rules.end() || direction == 0) return false;
    const size_t at = static_cast<size_t>(it - rules.begin());
    // Only the sign of direction counts, and the rule moves by one place. At either end of the
    // list nothing changes and the result is false.
    if (direction < 0 ? at == 0 : at + 1 >= rules.size()) return false;
    std::swap(rules[at], rules[direction < 0 ? at - 1 : at + 1]);
    return true;
}

size_t Config::UpsertRule(RuleCfg rule) {
    auto it = FindIn(rules, rule.id);
    if (it == rules.end()) {
        if (rules.size() >= kMaxRules) return kNoRulePosition;
        rule.active = false;
        rules.push_back(std::move(rule));
        return rules.size() - 1;
    }
    // The caller's flag is ignored. An active rule stays active if its text is unchanged, while an
    // edit switches it off until it is activated again. The comparison must run before the stored
    // rule is overwritten.
    rule.active = CanonicalRuleText(*it) == CanonicalRuleText(rule) && it->active;
    *it = std::move(rule);
    return static_cast<size_t>(it - rules.begin());
}

bool Config::SaveRule(const RuleCfg& rule, size_t* index) {
    const size_t at = UpsertRule(rule);
    // Also written on failure, when it receives kNoRulePosition.
    if (index) *index = at;
    return at != kNoRulePosition;
}

bool Config::DisableRule(const std::wstring& id) {
    RuleCfg* r = FindRule(id);
    if (!r) return false;
    r->active = false;
    return true;
}

int Config::AddRules(const std::vector<RuleCfg>& added, int* addedCount) {
    if (addedCount) *addedCount = 0;
    // The reader drops every rule past 200, so a longer list would not survive a save.
    if (rules.size() + added.size() > kMaxRules) return 1;
    for (RuleCfg rule : added) {
        rule.active = false;
        // Each rule is appended before the next is checked, so two added rules sharing an id are
        // separated too: the first keeps it and the second gets a new one.
        if (rule.id.empty() || FindRule(rule.id)) rule.id = NewRuleId(rules);
        rules.push_back(std::move(rule));
    }
    if (addedCount) *addedCount = static_cast<int>(added.size());
    return 0;
}

int Config::ValidateRule(const RuleCfg& rule) const {
    // The first failing check decides the reported code, so a rule with several problems shows
    // them one at a time. The condition's structure is checked before its patterns are compiled.
    if (TrimSpaces(rule.name).empty()) return kRuleNoName;
    if (!IsValidCondition(rule.when)) return kRuleBadCondition;
    if (!rule.when.RegexesCompile()) return kRuleBadRegex;
    if (!RuleTargetValid(rule)) return kRuleBadTarget;
    return kRuleValid;
}

bool Config::RuleTargetValid(const RuleCfg& rule) const {
    // A folder that is no full path would resolve against the current folder.
    if (rule.action == RuleCfg::kMove) return !TrimSpaces(rule.moveTo).empty() && IsUsableMoveTarget(rule.moveTo);
    return CheckRuleTarget(rule) == kTargetOk;
}

int Config::CheckRuleTarget(const RuleCfg& rule) const {
    // Move rules have no area target and pass here without a look at their folder; RuleTargetValid
    // checks that.
    if (rule.action == RuleCfg::kMove) return kTargetOk;
    const AreaCfg* area = FindArea(rule.targetArea);
    if (!area) return kTargetNoArea;
    if (area->kind != L"items") return kTargetNotItems;
    // The negative test must come first, because the cast would turn -1 into a huge index.
    if (rule.targetTab < 0 || static_cast<size_t>(rule.targetTab) >= area->tabs.size()) return kTargetNoTab;
    if (!area->tabs[rule.targetTab].portal.empty()) return kTargetPortal;
    return kTargetOk;
}

int Config::AssignToArea(const RuleCfg& rule, const std::wstring& path) {
    if (rule.action != RuleCfg::kAssign) return kAssignNotAssignRule;
    if (path.empty()) return kAssignNoPath;
    if (CheckRuleTarget(rule) != kTargetOk) return kAssignFailed;
    // Paths are compared in lower case. The set of placed paths is collected anew on each call,
    // which suits single files; the overload below serves batches.
    if (PlacedItemPaths().count(ToLower(path))) return kAssignPlaced;
    return AddItemsToTab(rule.targetArea, rule.targetTab, {path}) > 0 ? kAssigned : kAssignFailed;
}

// Batch form: the caller supplies the set of placed paths, whose keys must be in lower case, and
// reuses it from file to file.
int Config::AssignToArea(const RuleCfg& rule, const std::wstring& path, std::set<std::wstring>& placed) {
    if (rule.action != RuleCfg::kAssign) return kAssignNotAssignRule;
    if (path.empty()) return kAssignNoPath;
    if (CheckRuleTarget(rule) != kTargetOk) return kAssignFailed;
    std::wstring key = ToLower(path);
    if (placed.count(key)) return kAssignPlaced;
    AreaCfg* area = FindArea(rule.targetArea);
    if (!area) return kAssignFailed;
    area->tabs[rule.targetTab].items.push_back(path);
    // Recording the path makes a second assignment in the same batch return kAssignPlaced.
    placed.insert(std::move(key));
    return kAssigned;
}

// Unusable rules are switched off rather than dropped, so positions in the copy equal those in
// config.rules.
std::vector<RuleCfg> CollectActiveRules(const Config& config) {
    std::vector<RuleCfg> list = config.rules;
    for (RuleCfg& r : list)
        if (config.CheckRuleTarget(r) != kTargetOk) r.active = false;
    return list;
}

RuleSet CompileRuleSet(const Config& config, const std::vector<RuleCfg>& rules, int64_t now) {
    RuleSet set = RuleSet::FromRules(rules);
    set.categories = config.ruleCategories;
    if (now > 0) set.utcOffsetMinutes = LocalUtcOffsetMinutes(now);
    return set;
}

std::vector<FileInfo> ListTargetTabFiles(const Config& config, const RuleCfg& rule, const StatFn& stat) {
    std::vector<FileInfo> files;
    if (rule.action != RuleCfg::kRemove || !stat || config.CheckRuleTarget(rule) != kTargetOk) return files;
    // Indexing is allowed because CheckRuleTarget has confirmed area and tab. The result is a
    // separate list, so the caller may remove items from the tab while walking it.
    for (const std::wstring& path : config.FindArea(rule.targetArea)->tabs[rule.targetTab].items) {
        FileInfo f;
        // An item that cannot be examined is left out, and the sweep therefore leaves it in its
        // tab.
        if (stat(path, f)) files.push_back(std::move(f));
    }
    return files;
}

std::vector<IconRemoval> CollectIconRemovals(Config& config, const StatFn& stat, int64_t now) {
    std::vector<IconRemoval> removals;
    const std::vector<RuleCfg> rules = CollectActiveRules(config);
    const RuleSet set = CompileRuleSet(config, rules, now);
    for (size_t i = 0; i < rules.size(); ++i) {
        const RuleCfg& r = rules[i];
        if (!r.active || r.action != RuleCfg::kRemove || !r.IsComplete() || !config.FindArea(r.targetArea)) continue;
        // The tab is read again for each rule, so an item taken by an earlier rule is not seen by
        // a later one and is reported once, under the earlier rule's id.
        for (const FileInfo& f : ListTargetTabFiles(config, r, stat)) {
            if (!set.Matches(static_cast<int>(i), f, now)) continue;
            AreaCfg* area = config.FindArea(r.targetArea);
            if (!area || r.targetTab < 0 || r.targetTab >= static_cast<int>(area->tabs.size())) continue;
            // The display name must be read before the removal. Both calls use f.path, so stat has
            // to fill it with the path the tab holds.
            const std::wstring name = area->tabs[static_cast<size_t>(r.targetTab)].DisplayName(f.path);
            if (area->RemoveItem(r.targetTab, f.path))
                removals.push_back(IconRemoval{r.id, r.targetArea, f.path, r.targetTab, name});
        }
    }
    return removals;
}

}  // namespace korv
