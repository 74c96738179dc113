/*
 * Checks, reads and writes the tree of conditions behind a rule. A leaf holds a key and its value;
 * an inner node joins its children with and, or or not. Reading goes down the JSON, builds each
 * node from its finished children and runs the same validity check that callers reach through
 * IsValidCondition, so both paths accept the same trees. One counter passed by reference limits
 * the nodes of a whole walk, while depth grows by one per level from the root's 1. Regex patterns
 * are compiled in a separate pass.
 */
#include "rules/model/RuleCond.h"

#include "rules/regex/RuleRegex.h"

#include <algorithm>

namespace korv {

namespace {

// True for an empty string as well; IsValidLeaf rules that out before it asks.
bool IsAllDigits(const std::wstring& s) {
    return std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool IsAgeGroupToken(const std::wstring& token) {
    std::wstring lower = token;
    // Character by character: only the four ASCII words count.
    for (wchar_t& c : lower)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return lower == L"today" || lower == L"week" || lower == L"month" || lower == L"older";
}

bool IsValidLeaf(const RuleCond& n) {
    if (!n.children.empty() || !IsConditionKey(n.key)) return false;
    // Has to come before the test for an empty value, which would turn down the one key that takes
    // none.
    if (n.key == L"screenshot") return n.value.empty();
    if (n.value.empty() || n.value.size() > kMaxConditionValue) return false;
    if (n.key == L"ageGroup") return IsValidAgeGroupList(n.value);
    // Twelve digits reach 999999999999, more than 32 bits hold, so a reader of the number needs a
    // 64-bit type.
    if (IsNumericConditionKey(n.key)) return n.value.size() <= kMaxConditionDigits && IsAllDigits(n.value);
    return true;
}

}  // namespace

const std::vector<std::wstring>& ConditionKeys() {
    static const std::vector<std::wstring> keys = {L"extension", L"category",     L"nameContains", L"nameGlob",
                                                   L"nameRegex", L"sourceFolder", L"minAgeDays",   L"maxAgeDays",
                                                   L"minSizeKb", L"maxSizeKb",    L"screenshot",   L"ageGroup"};
    return keys;
}

bool IsConditionKey(const std::wstring& text) {
    const auto& keys = ConditionKeys();
    return std::find(keys.begin(), keys.end(), text) != keys.end();
}

bool IsNumericConditionKey(const std::wstring& key) {
    return key == L"minAgeDays" || key == L"maxAgeDays" || key == L"minSizeKb" || key == L"maxSizeKb";
}

bool ConditionNeedsValue(const std::wstring& key) { return key != L"screenshot"; }

std::vector<std::wstring> SplitAtListSeparators(const std::wstring& text) {
    std::vector<std::wstring> tokens;
    std::wstring cur;
    for (wchar_t c : text) {
        if (c == L' ' || c == L',' || c == L';') {
            // The move leaves cur in an unspecified state, hence the clear below. "today, week"
            // gives "today" at the comma, nothing at the blank since cur is empty, and "week"
            // after the loop.
            if (!cur.empty()) tokens.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) tokens.push_back(std::move(cur));
    return tokens;
}

bool IsValidAgeGroupList(const std::wstring& text) {
    const std::vector<std::wstring> tokens = SplitAtListSeparators(text);
    // all_of holds for an empty list, so a text of separators alone, such as " , ", needs the
    // first test to fail.
    return !tokens.empty() && std::all_of(tokens.begin(), tokens.end(), IsAgeGroupToken);
}

bool RuleCond::IsValid(int depth, int& counter) const {
    if (depth > kMaxConditionDepth) return false;
    // Counted on entry, before the children: an "and" over two leaves brings the counter from 0 to
    // 3. Siblings share the total, so many small branches cannot add up past the limit.
    if (++counter > kMaxConditionNodes) return false;
    switch (op) {
        case kLeaf:
            return IsValidLeaf(*this);
        case kAnd:
        case kOr:
            if (children.empty() || !key.empty() || !value.empty()) return false;
            for (const RuleCond& c : children)
                if (!c.IsValid(depth + 1, counter)) return false;
            return true;
        case kNot:
            return children.size() == 1 && key.empty() && value.empty() && children[0].IsValid(depth + 1, counter);
        default:
            return false;
    }
}

bool IsValidCondition(const RuleCond& node) {
    int counter = 0;
    return node.IsValid(1, counter);
}

bool RuleCond::FromJson(const JsonValue& json, RuleCond& node, int depth, int& counter) {
    if (!json.IsObject() || depth > kMaxConditionDepth) return false;
    if (++counter > kMaxConditionNodes) return false;
    RuleCond n;
    // The presence of "c" alone makes a leaf; "op" and "items" beside it are then not looked at.
    // An unknown key is caught by IsValid below.
    if (json.Find(L"c")) {
        n.op = kLeaf;
        n.key = json.GetString(L"c", L"");
        n.value = json.GetString(L"v", L"");
    } else {
        const std::wstring op = json.GetString(L"op", L"");
        if (op == L"and")
            n.op = kAnd;
        else if (op == L"or")
            n.op = kOr;
        else if (op == L"not")
            n.op = kNot;
        else
            return false;
        const JsonValue* items = json.Find(L"items");
        if (!items || !items->IsArray()) return false;
        // Each item is a node: a longer list fails anyway, before its room is taken.
        if (items->Elements().size() > static_cast<size_t>(kMaxConditionNodes - counter)) return false;
        n.children.reserve(items->Elements().size());
        for (const JsonValue& e : items->Elements()) {
            RuleCond child;
            if (!FromJson(e, child, depth + 1, counter)) return false;
            n.children.push_back(std::move(child));
        }
    }
    // A count of its own, because `counter` already includes this node and its descendants and
    // would count them twice. The real depth is passed on, so the level limit still applies from
    // the root.
    int fresh = 0;
    if (!n.IsValid(depth, fresh)) return false;
    node = std::move(n);
    return true;
}

JsonValue RuleCond::ToJson(const RuleCond& node) {
    JsonValue o = JsonValue::MakeObject();
    if (node.op == kLeaf) {
        o.Set(L"c", JsonValue::MakeString(node.key));
        // A missing "v" is read back as an empty value, so a "screenshot" leaf survives the round
        // trip without it.
        if (!node.value.empty()) o.Set(L"v", JsonValue::MakeString(node.value));
        return o;
    }
    o.Set(L"op", JsonValue::MakeString(node.op == kAnd ? L"and" : node.op == kOr ? L"or" : L"not"));
    JsonValue items = JsonValue::MakeArray();
    for (const RuleCond& c : node.children)
        items.Push(ToJson(c));
    o.Set(L"items", std::move(items));
    return o;
}

bool RuleCond::RegexesCompile() const {
    // IsValid looks only at a pattern's length, so a valid tree can still fail here.
    if (op == kLeaf) return key != L"nameRegex" || RuleRegex::Compile(value) != nullptr;
    return std::all_of(children.begin(), children.end(), [](const RuleCond& c) { return c.RegexesCompile(); });
}

void RuleCond::MapSourceFolders(const std::function<std::wstring(const std::wstring&)>& map) {
    if (op == kLeaf) {
        // The mapped value is not checked here: an empty one, or one over 500 characters, makes
        // the leaf fail a later IsValid.
        if (key == L"sourceFolder") value = map(value);
        return;
    }
    for (RuleCond& c : children)
        c.MapSourceFolders(map);
}

void RuleCond::ReplaceDownloadsPlaceholder(const std::wstring& folder) {
    MapSourceFolders([&](const std::wstring& v) { return v == L"%DOWNLOADS%" ? folder : v; });
}

}  // namespace korv
