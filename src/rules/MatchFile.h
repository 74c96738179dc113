// Which rule takes a file and what it would do: shared by the engine and the
// rules dialogs' preview, so that both always name the same rule.
#pragma once

#include "core/config/Config.h"
#include "rules/FileInfo.h"
#include "rules/RuleSet.h"

#include <cstdint>
#include <set>
#include <string>

namespace korv {

struct RuleMatch {
    enum Status : int { kAssignable = 0, kPlaced = 1, kTargetMissing = 2, kMoves = 3, kRemoves = 4 };
    FileInfo file;
    int ruleIndex = -1;
    RuleCfg rule;
    int status = kAssignable;
    bool found = false;
};

RuleMatch MatchFile(const RuleSet& set, const Config& config, const std::set<std::wstring>& placed,
                    const FileInfo& file, int64_t now);

}  // namespace korv
