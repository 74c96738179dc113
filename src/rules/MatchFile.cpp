/*
 * Asks the rule set for the first matching rule and derives one status from it; without a match
 * the result keeps its defaults.
 */
#include "rules/MatchFile.h"

#include "core/FileUtil.h"

namespace korv {

RuleMatch MatchFile(const RuleSet& set, const Config& config, const std::set<std::wstring>& placed,
                    const FileInfo& file, int64_t now) {
    RuleMatch match;
    const int index = set.FirstMatch(file, now);
    if (index < 0) return match;
    match.found = true;
    match.file = file;
    match.ruleIndex = index;
    match.rule = set.rules[static_cast<size_t>(index)];
    // The order ranks the answers: a move rule skips the target check, and a missing target
    // outranks "placed".
    if (match.rule.action == RuleCfg::kMove)
        match.status = RuleMatch::kMoves;
    else if (config.CheckRuleTarget(match.rule) != 0)
        match.status = RuleMatch::kTargetMissing;
    else if (placed.count(ToLower(file.path)))
        match.status = RuleMatch::kPlaced;
    return match;
}

}  // namespace korv
