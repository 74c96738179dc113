// One node of a rule's condition tree, the condition keys and their checks.
#pragma once

#include "core/Json.h"

#include <functional>
#include <string>
#include <vector>

namespace korv {

constexpr int kMaxConditionDepth = 8;
constexpr int kMaxConditionNodes = 64;
constexpr size_t kMaxConditionValue = 500;
constexpr size_t kMaxConditionDigits = 12;

struct RuleCond {
    enum Op : int { kLeaf = 0, kAnd = 1, kOr = 2, kNot = 3 };

    int op = kAnd;
    std::wstring key;
    std::wstring value;
    std::vector<RuleCond> children;

    // `counter` is shared by the whole walk: at most 8 levels and 64 nodes.
    bool IsValid(int depth, int& counter) const;
    // Fills `node` only on success; a node read must also be valid.
    static bool FromJson(const JsonValue& json, RuleCond& node, int depth, int& counter);
    static JsonValue ToJson(const RuleCond& node);
    // Every "nameRegex" leaf compiles; groups without leaves pass.
    bool RegexesCompile() const;
    // Every "sourceFolder" leaf at any depth gets `map` of its value.
    void MapSourceFolders(const std::function<std::wstring(const std::wstring&)>& map);
    // "sourceFolder" leaves whose value is exactly "%DOWNLOADS%" get the
    // folder, even an empty one.
    void ReplaceDownloadsPlaceholder(const std::wstring& folder);
    // The condition as text in the UI language; built with the rule texts
    // (rules/RuleText.cpp).
    std::wstring Describe() const;
    // The empty "and" group: the condition of a new rule, never valid.
    bool IsEmptyGroup() const { return op == kAnd && key.empty() && value.empty() && children.empty(); }
};

// The 12 keys in their fixed order.
const std::vector<std::wstring>& ConditionKeys();
bool IsConditionKey(const std::wstring& text);
bool IsNumericConditionKey(const std::wstring& key);
bool ConditionNeedsValue(const std::wstring& key);
bool IsValidAgeGroupList(const std::wstring& text);
bool IsValidCondition(const RuleCond& node);

// Splits at ' ', ',' and ';'; runs of separators give no empty token.
std::vector<std::wstring> SplitAtListSeparators(const std::wstring& text);

}  // namespace korv
