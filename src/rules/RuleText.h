// A rule as a German or English sentence, and the rows of the rules list.
#pragma once

#include "core/config/Config.h"
#include "rules/FileInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct RuleRow {
    std::wstring id;
    std::wstring name;
    std::wstring sentence;
    std::wstring target;
    std::wstring modeText;
    std::wstring statusText;
    std::wstring overlapText;
    bool active = false;
    int status = 0;   // 0 ready, 1 off, 2 condition incomplete, 3 target missing, 4 invalid expression,
                      // 5 a search too complex
    int matches = 0;  // sample files the rule matches on its own
    bool hasOverlap = false;
};

// Each "%s" takes the next text; one without a text left disappears.
std::wstring FillTemplate(const wchar_t* pattern, const std::vector<std::wstring>& texts);
std::wstring RuleModeText(int mode);
std::wstring CategoryDisplayName(const std::wstring& category);
std::vector<std::wstring> SplitCategoryValues(const std::wstring& value);
std::wstring DescribeAgeGroups(const std::wstring& value);
std::wstring DescribeLeafCondition(const RuleCond& leaf);
std::wstring DescribeCondition(const RuleCond& node);
std::wstring FormatRuleSentence(const std::wstring& condition, const std::wstring& target, int action);
std::wstring RuleTargetText(const Config& config, const RuleCfg& rule);
// Empty when the rule cannot be described (invalid tree, no target).
std::wstring DescribeRule(const Config& config, const RuleCfg& rule);
std::vector<RuleRow> BuildRuleRows(const Config& config, const std::vector<FileInfo>& files, int64_t now);

}  // namespace korv
