// The simple rule form as far as a rule proposed for one file needs it: the
// form and its condition, the automatic name and the proposal itself.
// Record work only: no window, no file, no change of the configuration.
#pragma once

#include "core/config/Config.h"
#include "rules/FileInfo.h"

#include <string>

namespace korv {

struct SimpleRuleForm {
    std::wstring type;  // empty any, "screenshot" or a category id
    std::wstring nameContains;
    int ageKind = 0;  // 0 none, 1 newer than, 2 older than, 3 day groups
    int ageDays = 7;
    std::wstring ageGroups;
    std::wstring sourceFolder;
};

struct ProposedRule {
    RuleCfg rule;
    bool simple = false;  // the condition fits the form
    SimpleRuleForm form;
};

struct ItemTabRef {
    std::wstring areaId;
    int tab = 0;
    bool found = false;
};

RuleCond ConditionFromForm(const SimpleRuleForm& form);
// False, with the form untouched, for a condition the form cannot show.
bool FormFromRule(const RuleCfg& rule, SimpleRuleForm& form);
std::wstring AutoRuleName(const SimpleRuleForm& form);
RuleCfg RuleFromForm(const Config& config, const SimpleRuleForm& form, const std::wstring& areaId, int tab,
                     const std::wstring& name);
// Trailing separators dropped while longer than 3, then the last part; a
// drive root such as C:\ stays as it is.
std::wstring FolderDisplayName(const std::wstring& path);
// Trailing "\" and "/" removed while the text is longer than 3 characters.
std::wstring TrimFolderSeparators(std::wstring path);
// Extensions shown as names ("PDF"): the locale plays no part.
std::wstring UpperExtension(std::wstring ext);
ItemTabRef FindItemTab(const Config& config, const std::wstring& path);
ProposedRule ProposeRuleForFile(const Config& config, const FileInfo& file, const std::wstring& areaId, int tab);

}  // namespace korv
