// Rule list helpers over a configuration: the rules prepared for matching,
// the removal rules' sweep over area tabs and the canonical text of a rule.
// The operations on the list itself are members of korv::Config.
#pragma once

#include "core/config/Config.h"
#include "rules/FileInfo.h"
#include "rules/RuleSet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv {

// One item a removal rule took out of an area tab.
struct IconRemoval {
    std::wstring ruleId;
    std::wstring areaId;
    std::wstring path;
    int tab = 0;
    std::wstring displayName;  // the item's own name in the tab, for undo
};

enum RuleTargetCheck : int {
    kTargetOk = 0,
    kTargetNoArea = 1,
    kTargetNotItems = 2,
    kTargetNoTab = 3,
    kTargetPortal = 4
};
enum RuleValidation : int {
    kRuleValid = 0,
    kRuleNoName = 1,
    kRuleBadCondition = 2,
    kRuleBadRegex = 3,
    kRuleBadTarget = 4
};
enum AssignResult : int {
    kAssigned = 0,
    kAssignPlaced = 1,
    kAssignFailed = 2,
    kAssignNotAssignRule = 3,
    kAssignNoPath = 4
};

// Fills the record for a path; false when the path cannot be examined.
using StatFn = std::function<bool(const std::wstring& path, FileInfo& out)>;

std::wstring RuleErrorText(int code);
// The rule with `active` cleared as compact JSON: equal texts, equal rules.
std::wstring CanonicalRuleText(const RuleCfg& rule);
// A copy of the list in which every rule with an unusable target is off.
std::vector<RuleCfg> CollectActiveRules(const Config& config);
// `now` above 0 sets the set's local offset from UTC for that moment.
RuleSet CompileRuleSet(const Config& config, const std::vector<RuleCfg>& rules, int64_t now);
std::vector<FileInfo> ListTargetTabFiles(const Config& config, const RuleCfg& rule, const StatFn& stat);
// Takes matching files out of the removal rules' tabs.
std::vector<IconRemoval> CollectIconRemovals(Config& config, const StatFn& stat, int64_t now);

}  // namespace korv
