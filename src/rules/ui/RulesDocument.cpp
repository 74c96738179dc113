/*
 * Writes the configuration's rules as a JSON document and reads such a document back as rules
 * ready to append. Export works on copies: folders become portable paths, and rules that do not
 * move files carry the titles of their target area and tab. Import checks the envelope first, then
 * reads the entries through ReadEntry, and hands out ids and targets in a second loop, so one
 * refused entry refuses the whole document. Neither direction changes the configuration; an import
 * reports its outcome as a code that ImportErrorText turns into a message.
 */
#include "rules/ui/RulesDocument.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/config/AreaReadHelpers.h"
#include "core/Texts.h"
#include "rules/RuleSet.h"

#include <cmath>
#include <utility>

namespace korv {

namespace {

constexpr wchar_t kFormatTag[] = L"korvala-rules";
// Written on export; import compares with literals of its own, so a new number here needs the
// bounds in ImportRulesJson changed too.
constexpr int kDocumentVersion = 1;

// A rule read from the document with the target titles it carried.
struct ReadRule {
    RuleCfg rule;
    std::wstring areaTitle;
    std::wstring tabTitle;
};

std::wstring StringMember(const JsonValue& json, const wchar_t* key) {
    const JsonValue* v = json.Find(key);
    return v && v->IsString() ? v->AsString() : std::wstring();
}

// The sign is tested before the cast, since a negative tab would turn into a huge size_t. A tab
// with a portal cannot be a target.
bool IsUsableTab(const AreaCfg& area, int tab) {
    return tab >= 0 && static_cast<size_t>(tab) < area.tabs.size() && area.tabs[tab].portal.empty();
}

// False when the entry is refused.
bool ReadEntry(const JsonValue& entry, const PortableContext& ctx, ReadRule& out) {
    if (!entry.IsObject()) return false;
    bool error = false;
    RuleCfg rule = RuleCfg::FromJson(entry, &error);
    rule.name = CutText(std::move(rule.name), kMaxRuleName);
    if (error || !IsValidCondition(rule.when) || TrimSpaces(rule.name).empty()) return false;
    // Expansion comes before the move check and the expression probe, so both judge the paths as
    // they will be stored.
    rule.when.MapSourceFolders([&](const std::wstring& folder) { return ExpandPortablePath(folder, ctx); });
    if (!rule.moveTo.empty()) rule.moveTo = ExpandPortablePath(rule.moveTo, ctx);
    if (rule.action == RuleCfg::kMove && TrimSpaces(rule.moveTo).empty()) return false;

    // The probe is an assign rule whatever the rule is: the rule set compiles
    // the expressions of complete rules only, and a move rule whose folder is
    // no full path would slip past the check otherwise.
    RuleCfg probe = rule;
    probe.id = L"probe";
    probe.active = true;
    probe.action = RuleCfg::kAssign;
    // A non-empty area and tab 0 stand in for the entry's own target, which FindTarget settles
    // later.
    probe.targetArea = L"-";
    probe.targetTab = 0;
    if (!RuleSet::FromRules({probe}).regexErrors.empty()) return false;

    out.rule = std::move(rule);
    out.areaTitle = StringMember(entry, L"areaTitle");
    out.tabTitle = StringMember(entry, L"tabTitle");
    return true;
}

// Titles go before ids, because an id from another installation may be absent here or belong to a
// different area. A rule without a usable target ends with an empty area and tab 0, which
// ImportRulesJson counts for rules that do not move files.
void FindTarget(const Config& config, ReadRule& read) {
    RuleCfg& rule = read.rule;
    if (rule.action == RuleCfg::kMove) {
        rule.targetArea.clear();
        rule.targetTab = 0;
        return;
    }
    if (const AreaCfg* area = config.FindItemsAreaByTitle({read.areaTitle})) {
        // Once the area title matches, the ids are not consulted. An unknown tab title gives a
        // negative index and falls back to tab 0; if that tab has a portal or the area has no
        // tabs, the rule loses its target.
        const int tab = area->FindTabByTitle({read.tabTitle});
        rule.targetTab = tab < 0 ? 0 : tab;
        rule.targetArea = IsUsableTab(*area, rule.targetTab) ? area->id : std::wstring();
        if (rule.targetArea.empty()) rule.targetTab = 0;
        return;
    }
    // Written from this configuration, or by hand: the ids may still fit.
    const AreaCfg* own = config.FindArea(rule.targetArea);
    if (!own || own->kind != L"items" || !IsUsableTab(*own, rule.targetTab)) {
        rule.targetArea.clear();
        rule.targetTab = 0;
    }
}

}  // namespace

std::wstring ExportRulesJson(const Config& config) { return ExportRulesJson(config, SystemPortableContext()); }

std::wstring ExportRulesJson(const Config& config, const PortableContext& ctx) {
    JsonValue list = JsonValue::MakeArray();
    for (const RuleCfg& original : config.rules) {
        RuleCfg rule = original;
        if (!rule.moveTo.empty()) rule.moveTo = MakePortablePath(rule.moveTo, ctx);
        rule.when.MapSourceFolders([&](const std::wstring& folder) { return MakePortablePath(folder, ctx); });
        JsonValue json = RuleCfg::ToJson(rule);
        if (rule.action != RuleCfg::kMove) {
            if (const AreaCfg* area = config.FindArea(rule.targetArea)) {
                json.Set(L"areaTitle", JsonValue::MakeString(area->title));
                if (rule.targetTab >= 0 && static_cast<size_t>(rule.targetTab) < area->tabs.size())
                    json.Set(L"tabTitle", JsonValue::MakeString(area->tabs[rule.targetTab].title));
            }
        }
        list.Push(std::move(json));
    }
    JsonValue root = JsonValue::MakeObject();
    root.Set(L"format", JsonValue::MakeString(kFormatTag));
    root.Set(L"version", JsonValue::MakeNumber(kDocumentVersion));
    root.Set(L"rules", std::move(list));
    return root.ToString(true);
}

RuleImportResult ImportRulesJson(const std::wstring& text, const Config& config, std::vector<RuleCfg>& rules,
                                 RuleImportCounts& counts) {
    return ImportRulesJson(text, config, rules, counts, SystemPortableContext());
}

RuleImportResult ImportRulesJson(const std::wstring& text, const Config& config, std::vector<RuleCfg>& rules,
                                 RuleImportCounts& counts, const PortableContext& ctx) {
    // Both outputs are reset before the first check, so the early returns below leave nothing from
    // an earlier call.
    rules.clear();
    counts = RuleImportCounts();
    RuleImportResult result;
    // UTF-8 takes at least one byte per UTF-16 unit: the file's limit holds for the text.
    if (text.size() > kMaxRulesDocumentBytes) return {kImportTooLarge, 0};
    JsonValue root;
    if (!JsonParse(text, root) || !root.IsObject()) return {kImportNotJson, 0};
    const JsonValue* format = root.Find(L"format");
    if (!format || !format->IsString() || format->AsString() != kFormatTag) return {kImportNotRules, 0};
    const JsonValue* version = root.Find(L"version");
    // A missing or non-numeric version counts as 0 and is refused as no rules document. The
    // fraction is cut off: 1.9 reads as version 1, 2.0 is newer, 0.5 becomes 0.
    const double v = version && version->IsNumber() ? std::trunc(version->Number()) : 0.0;
    if (v >= 2) return {kImportNewer, 0};
    if (v <= 0) return {kImportNotRules, 0};
    const JsonValue* list = root.Find(L"rules");
    if (!list || !list->IsArray()) return {kImportNotRules, 0};
    if (list->Elements().size() > kMaxRules) return {kImportTooMany, 0};

    std::vector<ReadRule> read;
    read.reserve(list->Elements().size());
    for (const JsonValue& entry : list->Elements()) {
        ReadRule r;
        // With two entries read and the third refused, read.size() is 2 and the reported number 3.
        // `rules` is still empty here.
        if (!ReadEntry(entry, ctx, r)) return {kImportBadRule, static_cast<int>(read.size()) + 1};
        read.push_back(std::move(r));
    }

    // Ids are handed out over the configuration's rules and those finished before.
    std::vector<RuleCfg> taken = config.rules;
    for (ReadRule& r : read) {
        r.rule.active = false;
        r.rule.id = NewRuleId(taken);
        FindTarget(config, r);
        if (r.rule.action != RuleCfg::kMove && r.rule.targetArea.empty()) ++counts.withoutTarget;
        // The copy into `taken` must come before the move, or the next NewRuleId would see an
        // emptied rule and could give the same id again.
        taken.push_back(r.rule);
        rules.push_back(std::move(r.rule));
    }
    counts.rules = static_cast<int>(rules.size());
    return result;
}

std::wstring ImportErrorText(const RuleImportResult& result) {
    switch (result.code) {
        case kImportNotJson:
            return Tr(1051);
        case kImportNotRules:
        case kImportTooLarge:
            return Tr(1052);
        case kImportNewer:
            return Tr(1053);
        case kImportTooMany:
            return ReplaceIntPlaceholder(Tr(1054), static_cast<int>(kMaxRules));
        case kImportBadRule:
            return ReplaceIntPlaceholder(Tr(1055), result.ruleNumber);
        default:
            return {};
    }
}

std::wstring ReplaceIntPlaceholder(const std::wstring& format, int value) {
    const size_t at = format.find(L"%d");
    if (at == std::wstring::npos) return format;
    std::wstring out = format;
    out.replace(at, 2, std::to_wstring(value));
    return out;
}

}  // namespace korv
