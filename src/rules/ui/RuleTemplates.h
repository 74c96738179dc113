// The built-in rule templates: ready-made sets of rules in German and English
// at once, created switched off with their targets found by area and tab
// titles.
#pragma once

#include "core/Json.h"
#include "core/config/Config.h"
#include "rules/model/RuleCfg.h"

#include <string>
#include <vector>

namespace korv {

struct RuleTemplateInfo {
    std::wstring id;
    std::wstring name;         // in the UI language
    std::wstring description;  // in the UI language
    int ruleCount = 0;
};

struct RuleTemplateCounts {
    int made = 0;
    int withoutTarget = 0;
};

// In stored order; a stored text that does not parse is left out.
std::vector<RuleTemplateInfo> ListRuleTemplates();
// The template's rules for this configuration with fresh ids; nothing is added.
std::vector<RuleCfg> MakeTemplateRules(const std::wstring& templateId, const Config& config,
                                       RuleTemplateCounts& counts);
// 0, or the refusal of Config::AddRules with nothing added. Does not save.
int ApplyRuleTemplate(Config& config, const std::wstring& templateId, int& added, RuleTemplateCounts& counts);

// True when the text is one JSON object.
bool ParseTemplateJson(const std::wstring& text, JsonValue& out);
// A string as it is; of a {"de", "en"} object the UI language's text, the
// other one when that is empty.
std::wstring TemplateText(const JsonValue& value, bool english);
// The "de" and then the "en" text of an object; a string alone.
std::vector<std::wstring> TemplateTitleCandidates(const JsonValue& value);
// The user's Downloads folder; empty when it cannot be determined.
std::wstring DownloadsFolder();

}  // namespace korv
