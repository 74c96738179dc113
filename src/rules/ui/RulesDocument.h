// The rules document "Regeln.json" that carries rules between installations:
// folders in portable form, targets named by area and tab titles so that they
// are found again where the areas have other ids.
#pragma once

#include "core/PortablePath.h"
#include "core/config/Config.h"
#include "rules/model/RuleCfg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

enum RuleImportCode : int {
    kImportRead = 0,
    kImportNotJson = 1,
    kImportNotRules = 2,
    kImportNewer = 3,
    kImportTooMany = 4,
    kImportBadRule = 5,
    kImportTooLarge = 6,
};

// Far above what 200 rules of any use take; a larger text is not parsed.
constexpr uint64_t kMaxRulesDocumentBytes = 8u << 20;

struct RuleImportResult {
    int code = kImportRead;
    int ruleNumber = 0;  // 1-based position of the refused entry, for kImportBadRule
};

struct RuleImportCounts {
    int rules = 0;
    int withoutTarget = 0;  // assign and remove rules whose target area was not found
};

std::wstring ExportRulesJson(const Config& config);
std::wstring ExportRulesJson(const Config& config, const PortableContext& ctx);

// Only reads the configuration. On kImportRead `rules` holds the rules to
// append, switched off, with fresh ids; on a refusal it is empty.
RuleImportResult ImportRulesJson(const std::wstring& text, const Config& config, std::vector<RuleCfg>& rules,
                                 RuleImportCounts& counts);
RuleImportResult ImportRulesJson(const std::wstring& text, const Config& config, std::vector<RuleCfg>& rules,
                                 RuleImportCounts& counts, const PortableContext& ctx);

// The message of a refusal; empty for kImportRead and unknown codes.
std::wstring ImportErrorText(const RuleImportResult& result);

// The first "%d" of the format replaced by the number; unchanged without one.
std::wstring ReplaceIntPlaceholder(const std::wstring& format, int value);

}  // namespace korv
