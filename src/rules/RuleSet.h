// A rule list compiled for matching files, and the pieces of its conditions.
#pragma once

#include "rules/FileInfo.h"
#include "rules/model/RuleCategories.h"
#include "rules/model/RuleCfg.h"
#include "rules/regex/RuleRegex.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korv {

struct RuleRegexError {
    std::wstring ruleId;
    std::wstring pattern;
    std::wstring message;
};

struct RuleOverlap {
    int earlier = 0;
    int later = 0;
    std::wstring path;  // the first file on which both matched
};

// Built once per run over files, only read afterwards. `now` is seconds since
// 1970 UTC everywhere: the caller's clock, never the matcher's.
//
// The patterns that backtrack share one step budget per evaluation of a file
// (FirstMatch, MatchingRules, Matches): however many rules and leaves test
// the file, it costs at most one budget. A search given up as too complex
// counts as no match, marks its rule in tooComplex and is logged once per set.
struct RuleSet {
    std::vector<RuleCfg> rules;
    std::vector<bool> skip;  // incomplete, or a pattern that does not compile
    std::map<std::wstring, std::shared_ptr<const RuleRegex>> regexCache;
    std::vector<RuleRegexError> regexErrors;
    RuleCategoryMap categories;
    int utcOffsetMinutes = 0;
    // Set while the set is used: the rules with a search given up as too complex.
    mutable std::vector<bool> tooComplex;

    static RuleSet FromRules(const std::vector<RuleCfg>& rules);
    void CompileRegexes(const RuleCond& node, const RuleCfg& rule, bool& errorFlag);
    bool EvalNode(const RuleCond& node, const FileInfo& file, int64_t now) const;
    bool EvalLeaf(const RuleCond& leaf, const FileInfo& file, int64_t now) const;
    // Active, not a remove rule, not skipped, condition true; -1 when none.
    int FirstMatch(const FileInfo& file, int64_t now) const;
    std::vector<int> MatchingRules(const FileInfo& file, int64_t now) const;
    // The condition alone: active and action are the caller's business.
    bool Matches(int index, const FileInfo& file, int64_t now) const;

private:
    friend class RuleEvaluation;
    void NoteTooComplex(const std::wstring& pattern) const;

    // The evaluation under way: its budget (none outside one: each search
    // then has a budget of its own) and the rule it is at.
    mutable RegexBudget* m_budget = nullptr;
    mutable int m_rule = -1;
};

std::vector<RuleOverlap> FindRuleOverlaps(const RuleSet& set, const std::vector<FileInfo>& files, int64_t now);
bool SameRuleTarget(const RuleCfg& a, const RuleCfg& b);
// "*" and "?" over the whole name, case-folded; no escapes, no brackets.
bool GlobMatch(const std::wstring& pattern, const std::wstring& name);
// Lower-cased tokens, a leading "*." or "." dropped.
std::vector<std::wstring> SplitValueList(const std::wstring& value);
// "/" as "\", lower-cased, trailing "\" dropped.
std::wstring FolderMatchKey(const std::wstring& path);
// Local time minus UTC at that moment; 0 when it cannot be worked out.
int LocalUtcOffsetMinutes(int64_t unixSeconds);

enum AgeGroup : int { kAgeToday = 0, kAgeWeek = 1, kAgeMonth = 2, kAgeOlder = 3 };
int AgeGroupOf(int64_t time, int64_t now, int offsetMinutes);
const wchar_t* AgeGroupName(int group);
bool IsAgeGroupWord(const std::wstring& text);

}  // namespace korv
