// One rule of the configuration, its JSON object and the rule list's reader
// and writer.
#pragma once

#include "core/Json.h"
#include "core/PortablePath.h"
#include "rules/model/RuleCond.h"

#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxRules = 200;
constexpr int kMaxTargetTab = 1000;
constexpr size_t kMaxMoveTo = 500;
// What the editor's name field takes.
constexpr size_t kMaxRuleName = 32767;

struct RuleCfg {
    enum Mode : int { kSuggest = 0, kAuto = 1 };
    enum Action : int { kAssign = 0, kMove = 1, kRemove = 2 };

    std::wstring id;
    std::wstring name;
    bool active = false;
    int mode = kSuggest;
    int action = kAssign;
    std::wstring targetArea;
    int targetTab = 0;
    std::wstring moveTo;
    RuleCond when;
    // A stored condition this version cannot read (a later key, a tree beyond
    // the limits), written back as it was while `when` is the empty group, so
    // that a save does not destroy it. The rule stays off meanwhile.
    JsonValue keptWhen;

    static RuleCfg FromJson(const JsonValue& json, bool* errorFlag = nullptr);
    static JsonValue ToJson(const RuleCfg& rule);
    bool IsComplete() const;
};

// "rule-" and the smallest number from 1 on that no rule has as its id.
std::wstring NewRuleId(const std::vector<RuleCfg>& rules);
// Appends a rule read from a document: an empty or repeated id gets a new one.
// False, with nothing appended, once the list holds 200 rules.
bool AppendReadRule(std::vector<RuleCfg>& rules, RuleCfg rule);
void ReadRulesJson(const JsonValue* json, std::vector<RuleCfg>& rules, int* errorCount = nullptr);
JsonValue WriteRulesJson(const std::vector<RuleCfg>& rules);

// A move target the mover can use: a full path of at most 500 characters.
bool IsUsableMoveTarget(const std::wstring& path);

}  // namespace korv
