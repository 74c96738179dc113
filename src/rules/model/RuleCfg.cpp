/*
 * Reads rules from JSON, writes them back and decides whether a rule is complete enough to be
 * active. Reading is lenient: a rule with an unreadable condition stays in the list, switched off,
 * and carries its raw condition along so that the next save does not lose it. Each rule read from
 * an array passes through FromJson and then AppendReadRule, which settles its id against the rules
 * already in the list.
 */
#include "rules/model/RuleCfg.h"

#include "core/SafeFileName.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace korv {

namespace {

// Large values are clamped before the cast, since converting a double that does not fit an int is
// undefined. 2.7 becomes 2, -1 becomes 0.
int ReadTargetTab(const JsonValue& json) {
    const JsonValue* v = json.Find(L"targetTab");
    if (!v || !v->IsNumber()) return 0;
    const double d = v->Number();
    if (d >= kMaxTargetTab) return kMaxTargetTab;
    if (d <= 0) return 0;
    return static_cast<int>(d);
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A folder name that names that folder and no other: no device, no stream
// (":"), no wildcard or character that names cannot hold, no ".." that leaves
// the folder, no trailing dot or blank that the system would drop.
bool IsPlainSegment(std::wstring_view segment) { return segment.empty() || !IsWin32AliasName(segment); }

}  // namespace

bool IsUsableMoveTarget(const std::wstring& path) {
    if (path.size() > kMaxMoveTo || !IsFullFolderPath(path)) return false;
    // After the drive's "X:\" or the share's leading "\\".
    const size_t from = IsSeparator(path[0]) ? 2 : 3;
    size_t start = from;
    // Runs one step past the last character so that the final segment is checked too: in "C:\a\b"
    // the check falls at 4 for "a" and at 6, the length, for "b". Doubled or trailing separators
    // give empty segments, which pass.
    for (size_t i = from; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i])) continue;
        if (!IsPlainSegment(std::wstring_view(path).substr(start, i - start))) return false;
        start = i + 1;
    }
    return true;
}

// errorFlag may be null and is only ever raised, so the caller sets it to false beforehand. An
// unknown mode reads as suggest, an unknown action as assign.
RuleCfg RuleCfg::FromJson(const JsonValue& json, bool* errorFlag) {
    RuleCfg r;
    r.id = json.GetString(L"id", L"");
    r.name = json.GetString(L"name", L"");
    r.active = json.GetBool(L"active", false);
    r.mode = json.GetString(L"mode", L"") == L"auto" ? kAuto : kSuggest;
    const std::wstring action = json.GetString(L"action", L"");
    r.action = action == L"move" ? kMove : action == L"remove" ? kRemove : kAssign;
    r.targetArea = json.GetString(L"targetArea", L"");
    r.targetTab = ReadTargetTab(json);
    // Never cut: a shortened path is another folder. Too long a text keeps the
    // rule incomplete instead.
    r.moveTo = json.GetString(L"moveTo", L"");

    const JsonValue* when = json.Find(L"when");
    int counter = 0;
    // A missing condition is an error like an unreadable one, but only the latter leaves something
    // to keep.
    if (!when || !RuleCond::FromJson(*when, r.when, 1, counter)) {
        r.when = RuleCond();
        if (when) r.keptWhen = *when;
        r.active = false;
        if (errorFlag) *errorFlag = true;
    }
    // An incomplete rule is switched off without raising the error flag.
    if (r.active && !r.IsComplete()) r.active = false;
    return r;
}

JsonValue RuleCfg::ToJson(const RuleCfg& r) {
    JsonValue o = JsonValue::MakeObject();
    o.Set(L"id", JsonValue::MakeString(r.id));
    o.Set(L"name", JsonValue::MakeString(r.name));
    o.Set(L"active", JsonValue::MakeBool(r.active));
    o.Set(L"mode", JsonValue::MakeString(r.mode == kAuto ? L"auto" : L"suggest"));
    o.Set(L"action", JsonValue::MakeString(r.action == kMove ? L"move" : r.action == kRemove ? L"remove" : L"assign"));
    // Empty texts and tab 0 are left out; FromJson fills in the same values for missing keys.
    if (!r.targetArea.empty()) o.Set(L"targetArea", JsonValue::MakeString(r.targetArea));
    if (r.targetTab != 0) o.Set(L"targetTab", JsonValue::MakeNumber(r.targetTab));
    if (!r.moveTo.empty()) o.Set(L"moveTo", JsonValue::MakeString(r.moveTo));
    // The raw condition goes back only while the rule still has an empty group; once a condition
    // is filled in, that one is written instead.
    const bool keep = !r.keptWhen.IsNull() && r.when.IsEmptyGroup();
    o.Set(L"when", keep ? r.keptWhen : RuleCond::ToJson(r.when));
    return o;
}

// The action decides which target counts: a move needs only a usable path, the other two need an
// area and ignore moveTo.
bool RuleCfg::IsComplete() const {
    if (id.empty() || !IsValidCondition(when)) return false;
    if (action == kAssign || action == kRemove) return !targetArea.empty() && targetTab >= 0;
    return !moveTo.empty() && IsUsableMoveTarget(moveTo);
}

std::wstring NewRuleId(const std::vector<RuleCfg>& rules) {
    std::set<std::wstring> taken;
    for (const RuleCfg& r : rules)
        taken.insert(r.id);
    // Takes the lowest free number: with "rule-1" and "rule-3" present the result is "rule-2", so
    // the id of a deleted rule can come back.
    for (unsigned long long n = 1;; ++n) {
        std::wstring id = L"rule-" + std::to_wstring(n);
        if (!taken.count(id)) return id;
    }
}

bool AppendReadRule(std::vector<RuleCfg>& rules, RuleCfg rule) {
    if (rules.size() >= kMaxRules) return false;
    const bool repeated = std::any_of(rules.begin(), rules.end(), [&](const RuleCfg& r) { return r.id == rule.id; });
    // The earlier rule keeps a repeated id and the new one gets another. A rule read without an id
    // was already switched off by FromJson as incomplete, and stays off with its new id.
    if (rule.id.empty() || repeated) rule.id = NewRuleId(rules);
    rules.push_back(std::move(rule));
    return true;
}

void ReadRulesJson(const JsonValue* json, std::vector<RuleCfg>& rules, int* errorCount) {
    if (!json || !json->IsArray()) return;
    for (const JsonValue& e : json->Elements()) {
        // Goes on past the limit instead of stopping, so that each surplus entry is counted as an
        // error.
        if (!e.IsObject() || rules.size() >= kMaxRules) {
            if (errorCount) ++*errorCount;
            continue;
        }
        bool error = false;
        RuleCfg r = RuleCfg::FromJson(e, &error);
        // A rule with an error is counted and still appended. The list cannot be full here, as the
        // limit was checked above.
        if (error && errorCount) ++*errorCount;
        AppendReadRule(rules, std::move(r));
    }
}

JsonValue WriteRulesJson(const std::vector<RuleCfg>& rules) {
    JsonValue arr = JsonValue::MakeArray();
    for (const RuleCfg& r : rules)
        arr.Push(RuleCfg::ToJson(r));
    return arr;
}

}  // namespace korv
