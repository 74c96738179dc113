/*
 * Turns built-in JSON texts into rules for the user's configuration. ListRuleTemplates reads them
 * for display, and ApplyRuleTemplate has MakeTemplateRules build one template's rules before
 * handing them to the configuration as a batch. Each entry passes through MakeRule for its name
 * and condition, then gets the real Downloads folder, a fresh id and, where a matching area
 * exists, a target. The texts are parsed anew on each call, so no parsed state is kept between
 * calls.
 */
#include "rules/ui/RuleTemplates.h"

#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "core/Texts.h"

#include <utility>

namespace korv {

namespace {

// Each text is one object with an id, a name, a description and its rules. Area and tab carry both
// languages because they are matched against titles the user already has, while names and
// descriptions are only displayed. The %DOWNLOADS% mark stays in the condition until
// MakeTemplateRules replaces it.
const wchar_t* const kTemplateTexts[] = {
    LR"json({"id": "office",
 "name": {"de": "Büro", "en": "Office"},
 "description": {"de": "PDFs, Office-Dateien, Rechnungen und Screenshots der Woche.",
                 "en": "PDFs, office files, invoices and this week's screenshots."},
 "rules": [
  {"name": {"de": "PDFs aus Downloads", "en": "PDFs from Downloads"},
   "when": {"op": "and", "items": [{"c": "category", "v": "pdf"}, {"c": "sourceFolder", "v": "%DOWNLOADS%"}]},
   "area": {"de": "Büro", "en": "Office"}, "tab": {"de": "Dokumente", "en": "Documents"}},
  {"name": {"de": "Office-Dateien", "en": "Office files"},
   "when": {"c": "category", "v": "documents,tables,presentations"},
   "area": {"de": "Büro", "en": "Office"}, "tab": {"de": "Dokumente", "en": "Documents"}},
  {"name": {"de": "Rechnungen", "en": "Invoices"},
   "when": {"op": "and", "items": [{"c": "category", "v": "pdf"},
            {"op": "or", "items": [{"c": "nameContains", "v": "Rechnung"}, {"c": "nameContains", "v": "Invoice"}]}]},
   "area": {"de": "Büro", "en": "Office"}, "tab": {"de": "Rechnungen", "en": "Invoices"}},
  {"name": {"de": "Screenshots dieser Woche", "en": "Screenshots of this week"},
   "when": {"op": "and", "items": [{"c": "screenshot"}, {"c": "ageGroup", "v": "today,week"}]},
   "area": {"de": "Bilder", "en": "Pictures"}, "tab": {"de": "Screenshots", "en": "Screenshots"}}
 ]})json",
    LR"json({"id": "dev",
 "name": {"de": "Entwicklung", "en": "Development"},
 "description": {"de": "Installer, Archive, Dokumentation, Quellcode und Screenshots.",
                 "en": "Installers, archives, documentation, source code and screenshots."},
 "rules": [
  {"name": {"de": "Installer und Archive aus Downloads", "en": "Installers and archives from Downloads"},
   "when": {"op": "and", "items": [
            {"op": "or", "items": [{"c": "category", "v": "archives"}, {"c": "category", "v": "programs"}]},
            {"c": "sourceFolder", "v": "%DOWNLOADS%"}]},
   "area": {"de": "Entwicklung", "en": "Development"}, "tab": {"de": "Downloads", "en": "Downloads"}},
  {"name": {"de": "Dokumentation", "en": "Documentation"},
   "when": {"c": "extension", "v": "md,rst,adoc"},
   "area": {"de": "Entwicklung", "en": "Development"}, "tab": {"de": "Dokumentation", "en": "Documentation"}},
  {"name": {"de": "Quellcode", "en": "Source code"},
   "when": {"c": "category", "v": "code"},
   "area": {"de": "Entwicklung", "en": "Development"}, "tab": {"de": "Quellcode", "en": "Source code"}},
  {"name": {"de": "Screenshots", "en": "Screenshots"},
   "when": {"c": "screenshot"},
   "area": {"de": "Entwicklung", "en": "Development"}, "tab": {"de": "Screenshots", "en": "Screenshots"}}
 ]})json",
    LR"json({"id": "study",
 "name": {"de": "Studium", "en": "Study"},
 "description": {"de": "Vorlesungsfolien, Skripte, Abgaben und Mitschriften.",
                 "en": "Lecture slides, scripts, assignments and notes."},
 "rules": [
  {"name": {"de": "Vorlesungsfolien", "en": "Lecture slides"},
   "when": {"c": "category", "v": "presentations"},
   "area": {"de": "Studium", "en": "Study"}, "tab": {"de": "Vorlesungen", "en": "Lectures"}},
  {"name": {"de": "Skripte aus Downloads", "en": "Scripts from Downloads"},
   "when": {"op": "and", "items": [{"c": "category", "v": "pdf"}, {"c": "sourceFolder", "v": "%DOWNLOADS%"}]},
   "area": {"de": "Studium", "en": "Study"}, "tab": {"de": "Skripte", "en": "Scripts"}},
  {"name": {"de": "Abgaben", "en": "Assignments"},
   "when": {"op": "and", "items": [{"c": "category", "v": "documents,pdf"},
            {"op": "or", "items": [{"c": "nameContains", "v": "Abgabe"}, {"c": "nameContains", "v": "Assignment"},
                                   {"c": "nameContains", "v": "Homework"}]}]},
   "area": {"de": "Studium", "en": "Study"}, "tab": {"de": "Abgaben", "en": "Assignments"}},
  {"name": {"de": "Mitschriften", "en": "Notes"},
   "when": {"c": "category", "v": "documents"},
   "area": {"de": "Studium", "en": "Study"}, "tab": {"de": "Mitschriften", "en": "Notes"}}
 ]})json",
};

// A missing member and one that is not a string both give an empty text, so callers cannot tell
// them from a member that is really empty.
std::wstring MemberText(const JsonValue& object, const wchar_t* key) {
    const JsonValue* v = object.Find(key);
    return v && v->IsString() ? v->AsString() : std::wstring();
}

// Falls back to one shared null value, which lets callers pass the result straight on without a
// pointer check. Otherwise the reference points into the object and is valid only as long as that
// object is.
const JsonValue& MemberOrNull(const JsonValue& object, const wchar_t* key) {
    static const JsonValue null;
    const JsonValue* v = object.Find(key);
    return v ? *v : null;
}

// The rule of one template entry, or false when its condition does not pass the reader.
bool MakeRule(const JsonValue& entry, bool english, RuleCfg& out) {
    // Built in a local first, so out stays untouched when the condition is refused.
    RuleCfg rule;
    rule.name = TemplateText(MemberOrNull(entry, L"name"), english);
    // The condition is read by the ordinary rule reader, which expects a whole rule, so it is
    // wrapped in a minimal one with a placeholder id.
    JsonValue probe = JsonValue::MakeObject();
    probe.Set(L"id", JsonValue::MakeString(L"tpl"));
    probe.Set(L"name", JsonValue::MakeString(rule.name));
    if (const JsonValue* when = entry.Find(L"when")) probe.Set(L"when", *when);
    bool error = false;
    const RuleCfg read = RuleCfg::FromJson(probe, &error);
    if (error || !IsValidCondition(read.when)) return false;
    // Only the condition is taken over from the probe; its placeholder id never reaches the
    // finished rule.
    rule.when = read.when;
    out = std::move(rule);
    return true;
}

// Leaves the rule without a target when no area title matches or the tab cannot take one. For the
// entry with area "Büro"/"Office" and tab "Rechnungen"/"Invoices", an area titled "Office" without
// such a tab gives tab 0 of that area.
void FindTemplateTarget(const JsonValue& entry, const Config& config, RuleCfg& rule) {
    const AreaCfg* area = config.FindItemsAreaByTitle(TemplateTitleCandidates(MemberOrNull(entry, L"area")));
    if (!area) return;
    int tab = area->FindTabByTitle(TemplateTitleCandidates(MemberOrNull(entry, L"tab")));
    if (tab < 0) tab = 0;
    // The size check covers an area without tabs, where the fallback to 0 would be out of range. A
    // tab with a portal is not used as a target.
    if (static_cast<size_t>(tab) >= area->tabs.size() || !area->tabs[tab].portal.empty()) return;
    rule.targetArea = area->id;
    rule.targetTab = tab;
}

}  // namespace

// Parses into a local, so out keeps its old value on failure. Valid JSON that is not an object,
// such as an array, is refused too.
bool ParseTemplateJson(const std::wstring& text, JsonValue& out) {
    JsonValue v;
    if (!JsonParse(text, v) || !v.IsObject()) return false;
    out = std::move(v);
    return true;
}

// With english set, {"de": "Büro"} has no "en" text and so gives "Büro". Any other kind of value
// gives an empty text.
std::wstring TemplateText(const JsonValue& value, bool english) {
    if (value.IsString()) return value.AsString();
    if (!value.IsObject()) return {};
    std::wstring text = MemberText(value, english ? L"en" : L"de");
    return text.empty() ? MemberText(value, english ? L"de" : L"en") : text;
}

// Does not depend on the UI language, so an area titled "Büro" is also found while the UI is
// English. An object gives two entries even when one language is missing; that entry is then
// empty.
std::vector<std::wstring> TemplateTitleCandidates(const JsonValue& value) {
    if (value.IsString()) return {value.AsString()};
    if (value.IsObject()) return {MemberText(value, L"de"), MemberText(value, L"en")};
    return {};
}

std::wstring DownloadsFolder() {
    std::wstring folder = KnownFolderPath(FOLDERID_Downloads);
    if (!folder.empty()) return folder;
    // Without a known folder the usual place below the user profile is assumed; it is not checked
    // for existence.
    const std::wstring profile = ReadEnvironmentVariable(L"USERPROFILE").value_or(std::wstring());
    return profile.empty() ? std::wstring() : profile + L"\\Downloads";
}

std::vector<RuleTemplateInfo> ListRuleTemplates() {
    const bool english = IsEnglish();
    std::vector<RuleTemplateInfo> list;
    for (const wchar_t* text : kTemplateTexts) {
        JsonValue doc;
        if (!ParseTemplateJson(text, doc)) continue;
        RuleTemplateInfo info;
        info.id = MemberText(doc, L"id");
        info.name = TemplateText(MemberOrNull(doc, L"name"), english);
        info.description = TemplateText(MemberOrNull(doc, L"description"), english);
        const JsonValue& rules = MemberOrNull(doc, L"rules");
        // Counts the stored entries, so it can exceed the number of rules made when
        // MakeTemplateRules skips an entry.
        info.ruleCount = rules.IsArray() ? static_cast<int>(rules.Elements().size()) : 0;
        list.push_back(std::move(info));
    }
    return list;
}

// Works on a const configuration and returns the rules for the caller to add. An unknown id gives
// an empty list and zero counts.
std::vector<RuleCfg> MakeTemplateRules(const std::wstring& templateId, const Config& config,
                                       RuleTemplateCounts& counts) {
    counts = RuleTemplateCounts();
    const bool english = IsEnglish();
    const std::wstring downloads = DownloadsFolder();
    std::vector<RuleCfg> made;
    for (const wchar_t* text : kTemplateTexts) {
        JsonValue doc;
        if (!ParseTemplateJson(text, doc) || MemberText(doc, L"id") != templateId) continue;
        const JsonValue& entries = MemberOrNull(doc, L"rules");
        if (entries.IsArray()) {
            std::vector<RuleCfg> taken = config.rules;  // only for handing out ids
            for (const JsonValue& entry : entries.Elements()) {
                RuleCfg rule;
                // An entry that cannot be read is skipped on its own; the rest of the template is
                // still made.
                if (!entry.IsObject() || !MakeRule(entry, english, rule)) continue;
                // Comes after MakeRule, which therefore checks the condition with the placeholder
                // still in it.
                rule.when.ReplaceDownloadsPlaceholder(downloads);
                rule.id = NewRuleId(taken);
                FindTemplateTarget(entry, config, rule);
                if (rule.targetArea.empty()) ++counts.withoutTarget;
                // Each new rule joins the list that NewRuleId looks at, because config.rules does
                // not contain it yet. Otherwise two rules of the same template could be given the
                // same id.
                taken.push_back(rule);
                made.push_back(std::move(rule));
            }
        }
        // The first text with the wanted id ends the search, even if it made no rules.
        break;
    }
    counts.made = static_cast<int>(made.size());
    return made;
}

int ApplyRuleTemplate(Config& config, const std::wstring& templateId, int& added, RuleTemplateCounts& counts) {
    added = 0;
    const std::vector<RuleCfg> rules = MakeTemplateRules(templateId, config, counts);
    // An unknown template or one without usable entries also returns 0, so callers tell it from
    // success by added. When AddRules refuses, counts still describes the rules that were made.
    if (rules.empty()) return 0;
    return config.AddRules(rules, &added);
}

}  // namespace korv
