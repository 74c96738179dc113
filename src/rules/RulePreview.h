// What a rule would do to a set of files, told without changing anything, and
// the two follow-ups a preview offers: switching the rule on as previewed and
// applying the shown matches (members of korv::Config, defined here).
#pragma once

#include "core/config/Config.h"
#include "rules/FileInfo.h"
#include "rules/MatchFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// A file the previewed rule matches too but an earlier rule takes.
struct ShadowedFile {
    FileInfo file;
    int ruleIndex = -1;  // the earlier rule
};

struct RegexError {
    std::wstring ruleId;
    std::wstring pattern;
};

struct PreviewResult {
    std::vector<RuleMatch> matches;  // in file order; any rule of the list may decide
    std::vector<ShadowedFile> shadowed;
    std::vector<RegexError> regexErrors;
    std::vector<std::wstring> tooComplex;  // ids of rules with a search given up on some file
    int64_t examined = 0;
    std::wstring ruleId;
    std::wstring canonicalText;  // lets a later activation refuse an edited rule
};

enum PreviewActivation : int {
    kActivated = 0,
    kActivateNoRule = 1,
    kActivateIncomplete = 2,
    kActivateBadTarget = 3,
    kActivateChanged = 4
};

// What became of one match when the preview's matches were applied.
enum PreviewApplyOutcome : int {
    kApplyNotChosen = -1,
    kApplyAssigned = 0,
    kApplyRemoved = 1,
    kApplyPlaced = 2,
    kApplyFailed = 3,
    kApplySkipped = 4
};

struct PreviewApplyCounts {
    int assigned = 0;
    int placed = 0;  // already in an area
    int failed = 0;
    int skipped = 0;
    int removed = 0;
    // One per match, kApplyNotChosen for those not chosen; a match chosen
    // twice keeps its last outcome.
    std::vector<int> outcomes;
};

// `rules` holds the previewed rule already; `ruleId` empty: no shadowed files.
PreviewResult PreviewInRuleOrder(const Config& config, const std::vector<RuleCfg>& rules,
                                 const std::vector<FileInfo>& files, int64_t now, const std::wstring& ruleId);
// A remove rule alone over the given files (its tab's items).
PreviewResult PreviewSingleRule(const Config& config, const RuleCfg& rule, const std::vector<FileInfo>& files,
                                int64_t now);
// The rule as if it were on, in its place among the configured rules (a new
// rule last); a remove rule alone.
PreviewResult PreviewRule(const Config& config, const RuleCfg& rule, const std::vector<FileInfo>& files, int64_t now);

}  // namespace korv
