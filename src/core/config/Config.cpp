/*
 * Loads and saves the whole configuration document. On load, ReadConfig checks the root, reads the
 * keys into a local Config with their limits, then repairs ids, merges the active profile's lists
 * into the current ones and gathers shared areas, in an order the later steps depend on. The
 * caller's object is replaced only after all that. On save, ToJson builds the document and Save
 * writes it unless a read-only flag is set. The current areas and rules belong to the active
 * profile, so its entry in the saved profile list carries only id and name.
 */
#include "core/config/Config.h"

#include "core/FileUtil.h"
#include "core/Looks.h"
#include "core/config/AreaReadHelpers.h"
#include "core/config/ConfigIds.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace korv {

namespace {

constexpr size_t kMaxNoteQuickArea = 64;
constexpr size_t kMaxExcludeText = 4000;

bool IsLogLevelName(const std::wstring& s) {
    return s == L"debug" || s == L"info" || s == L"warn" || s == L"error" || s == L"off";
}

// The document's version number; numbers beyond the int range count as newer
// rather than as 0, so a newer file is never taken for an old one.
bool IsNewerSchema(const JsonValue& root) {
    // The comparison is made on the double itself, so a huge number needs no conversion. A missing
    // or non-numeric version does not count as newer and the document is read.
    const JsonValue* v = root.Find(L"schemaVersion");
    return v && v->IsNumber() && v->Number() >= kConfigSchemaVersion + 1;
}

// Entries without a usable `p` are skipped and do not count towards the limit; reading stops once
// `out` is full.
void ReadUsage(const JsonValue* value, std::vector<UsageEntry>& out) {
    if (!value || !value->IsArray()) return;
    for (const JsonValue& e : value->Elements()) {
        if (out.size() >= kMaxUsageEntries) break;
        if (!e.IsObject()) continue;
        UsageEntry u;
        u.p = e.GetString(L"p", L"");
        if (u.p.empty()) continue;
        long long t = 0;
        const JsonValue* tv = e.Find(L"t");
        // Times below 1 are stored as 0. A missing or unrepresentable time leaves the entry's
        // initial value.
        if (tv && tv->IsNumber() && DoubleToInt64(tv->Number(), t)) u.t = t < 1 ? 0 : t;
        u.n = GetClampedInt(e, L"n", 1, 1, kMaxUsageCount);
        out.push_back(std::move(u));
    }
}

// A profile without an id is dropped, since the rest of the configuration refers to profiles by
// id. One without a name shows its id instead.
void ReadProfiles(const JsonValue* value, std::vector<Profile>& out) {
    if (!value || !value->IsArray()) return;
    for (const JsonValue& e : value->Elements()) {
        if (!e.IsObject()) continue;
        Profile p;
        p.id = e.GetString(L"id", L"");
        if (p.id.empty()) continue;
        p.name = e.GetString(L"name", L"");
        if (p.name.empty()) p.name = p.id;
        const JsonValue* storedAreas = e.Find(L"areas");
        AreasFromJson(storedAreas, p.areas);
        ReadRulesJson(e.Find(L"rules"), p.rules);
        // Runs after both areas and rules of this profile are read. The id map covers this
        // profile's areas only, so it must not be applied to the rules of another one.
        RetargetRules(p.rules, SettleStandInAreaIds(storedAreas, p.areas));
        out.push_back(std::move(p));
    }
}

void ReadStringMap(const JsonValue* value, std::map<std::wstring, std::wstring>& out) {
    if (!value || !value->IsObject()) return;
    for (const auto& [key, v] : value->Members()) {
        if (key.empty() || !v.IsString()) continue;
        out[key] = v.AsString();
    }
}

}  // namespace

// `error` may be null. It is written only on failure, so a caller should go by the return value.
bool CheckConfigJson(const JsonValue& root, std::wstring* error) {
    if (!root.IsObject()) {
        if (error) *error = L"Wurzelelement ist kein Objekt";
        return false;
    }
    if (IsNewerSchema(root)) {
        if (error) *error = L"Konfiguration stammt aus einer neueren Programmversion";
        return false;
    }
    return true;
}

// Keys written under a condition are left out when they hold the value ReadConfig assumes for a
// missing key. Changing a default there means changing the condition here.
JsonValue Config::ToJson() const {
    JsonValue o = JsonValue::MakeObject();
    auto str = [&](const wchar_t* key, const std::wstring& v) { o.Set(key, JsonValue::MakeString(v)); };
    auto num = [&](const wchar_t* key, double v) { o.Set(key, JsonValue::MakeNumber(v)); };
    auto flag = [&](const wchar_t* key, bool v) { o.Set(key, JsonValue::MakeBool(v)); };

    // Writes the version this code knows, not the member `schemaVersion`.
    num(L"schemaVersion", kConfigSchemaVersion);
    str(L"language", language);
    str(L"peekHotkey", peekHotkey);
    str(L"peekFallback", peekFallback);
    str(L"searchHotkey", searchHotkey);
    str(L"focusHotkey", focusHotkey);
    str(L"snippetHotkey", snippetHotkey);
    str(L"noteHotkey", noteHotkey);
    str(L"noteFallback", noteFallback);
    if (!noteQuickArea.empty()) str(L"noteQuickArea", noteQuickArea);
    if (noteQuickSource) flag(L"noteQuickSource", true);
    flag(L"snippetExpand", snippetExpand);
    str(L"snippetExpandExclude", snippetExpandExclude);
    num(L"grid", grid);
    num(L"itemsAlpha", itemsAlpha);
    num(L"otherAlpha", otherAlpha);
    if (bgDim > 0) num(L"bgDim", bgDim);
    // Only false is stored, because a missing key reads as true; the two flags below are the
    // opposite case.
    if (!itemsHover) flag(L"itemsHover", false);
    if (hintRemoveShown) flag(L"hintRemoveShown", true);
    if (introShown) flag(L"introShown", true);
    str(L"defaultLayout", defaultLayout);
    str(L"logLevel", logLevel);
    flag(L"autostart", autostart);
    flag(L"wizardDone", wizardDone);
    o.Set(L"areas", AreasToJson(areas));
    if (!rules.empty()) o.Set(L"rules", WriteRulesJson(rules));
    if (!ruleInput.IsDefault()) o.Set(L"ruleInput", RuleInput::ToJson(ruleInput));
    if (!ruleCategories.empty()) {
        JsonValue cats = JsonValue::MakeObject();
        for (const auto& [ext, category] : ruleCategories)
            cats.Set(ext, JsonValue::MakeString(category));
        o.Set(L"ruleCategories", std::move(cats));
    }

    if (!usage.empty()) {
        JsonValue arr = JsonValue::MakeArray();
        for (const UsageEntry& u : usage) {
            JsonValue e = JsonValue::MakeObject();
            e.Set(L"p", JsonValue::MakeString(u.p));
            e.Set(L"t", JsonValue::MakeNumber(static_cast<double>(u.t)));
            e.Set(L"n", JsonValue::MakeNumber(u.n));
            arr.Push(std::move(e));
        }
        o.Set(L"usage", std::move(arr));
    }

    JsonValue profs = JsonValue::MakeArray();
    for (const Profile& p : profiles) {
        JsonValue e = JsonValue::MakeObject();
        e.Set(L"id", JsonValue::MakeString(p.id));
        e.Set(L"name", JsonValue::MakeString(p.name));
        // The active profile's areas and rules are already written at the top level. A second copy
        // here would be appended to them by ReadConfig at the next load.
        if (p.id != activeProfile) {
            e.Set(L"areas", AreasToJson(p.areas));
            if (!p.rules.empty()) e.Set(L"rules", WriteRulesJson(p.rules));
        }
        profs.Push(std::move(e));
    }
    o.Set(L"profiles", std::move(profs));
    str(L"activeProfile", activeProfile);

    JsonValue desk = JsonValue::MakeObject();
    for (const auto& [key, value] : desktopProfiles)
        desk.Set(key, JsonValue::MakeString(value));
    o.Set(L"desktopProfiles", std::move(desk));
    return o;
}

namespace {

// The two overloads are picked by the constness of the pointer, which is how the ReadConfig
// template copies from a const document and takes the areas out of one it may change.
void ReadAreas(const JsonValue* value, std::vector<AreaCfg>& out) { AreasFromJson(value, out); }
void ReadAreas(JsonValue* value, std::vector<AreaCfg>& out) { TakeAreasFromJson(value, out); }

// `Json` is JsonValue for a document whose items may be taken, else const.
template <class Json>
bool ReadConfig(Json& root, Config& out, std::wstring* error) {
    if (!CheckConfigJson(root, error)) return false;

    // Collects everything in a local object, which also supplies the defaults for the texts below.
    // `out` stays as it was until the final assignment.
    Config c;
    c.language = root.GetString(L"language", c.language);
    c.peekHotkey = root.GetString(L"peekHotkey", c.peekHotkey);
    c.peekFallback = root.GetString(L"peekFallback", c.peekFallback);
    c.searchHotkey = root.GetString(L"searchHotkey", c.searchHotkey);
    c.focusHotkey = root.GetString(L"focusHotkey", c.focusHotkey);
    c.snippetHotkey = root.GetString(L"snippetHotkey", c.snippetHotkey);
    c.noteHotkey = root.GetString(L"noteHotkey", c.noteHotkey);
    c.noteFallback = root.GetString(L"noteFallback", c.noteFallback);
    c.noteQuickArea = GetBoundedString(root, L"noteQuickArea", kMaxNoteQuickArea);
    c.noteQuickSource = root.GetBool(L"noteQuickSource", false);
    c.snippetExpand = root.GetBool(L"snippetExpand", false);
    // Looks the key up itself to tell missing from empty: without the key the initial text stays,
    // while a stored empty string replaces it.
    if (const JsonValue* v = root.Find(L"snippetExpandExclude"); v && v->IsString())
        c.snippetExpandExclude = CutText(v->AsString(), kMaxExcludeText);
    c.grid = GetClampedInt(root, L"grid", 0, 0, 200);
    c.itemsAlpha = GetClampedInt(root, L"itemsAlpha", 255, 0, 255);
    c.otherAlpha = GetClampedInt(root, L"otherAlpha", 255, 0, 255);
    c.bgDim = GetClampedInt(root, L"bgDim", 0, 0, 100);
    c.itemsHover = root.GetBool(L"itemsHover", true);
    c.hintRemoveShown = root.GetBool(L"hintRemoveShown", false);
    c.introShown = root.GetBool(L"introShown", false);
    const std::wstring layout = root.GetString(L"defaultLayout", L"");
    // A layout name that FindLayout does not know is replaced, so `defaultLayout` can be resolved
    // later.
    c.defaultLayout = FindLayout(layout) ? layout : L"standard";
    const std::wstring level = ToLower(root.GetString(L"logLevel", L"info"));
    c.logLevel = IsLogLevelName(level) ? level : L"info";
    c.autostart = root.GetBool(L"autostart", true);
    c.wizardDone = root.GetBool(L"wizardDone", true);

    // The pointer is used again by SettleStandInAreaIds further down, after the areas may have
    // been taken out. The node itself must therefore stay in the document until then.
    Json* areasJson = root.Find(L"areas");
    ReadAreas(areasJson, c.areas);
    c.ruleInput = RuleInput::FromJson(root.Find(L"ruleInput"));
    if (const JsonValue* v = root.Find(L"ruleCategories"); v && v->IsObject()) {
        for (const auto& [ext, category] : v->Members())
            if (category.IsString()) c.ruleCategories[ext] = category.AsString();
        NormaliseRuleCategories(c.ruleCategories);
    }
    int ruleErrors = 0;
    ReadRulesJson(root.Find(L"rules"), c.rules, &ruleErrors);
    // References to an area whose id the reader had to replace follow it.
    const AreaIdMap renamed = SettleStandInAreaIds(areasJson, c.areas);
    RetargetRules(c.rules, renamed);
    // The quick-note area is a reference by id like those in the rules. If area "a" was renumbered
    // to "b", a stored "a" becomes "b" here.
    if (auto it = renamed.find(c.noteQuickArea); it != renamed.end()) c.noteQuickArea = it->second;
    ReadUsage(root.Find(L"usage"), c.usage);
    ReadProfiles(root.Find(L"profiles"), c.profiles);
    c.activeProfile = root.GetString(L"activeProfile", L"");
    ReadStringMap(root.Find(L"desktopProfiles"), c.desktopProfiles);

    // Configuration ids name files and parked windows: unsafe or repeated ids
    // are replaced before anything refers to the profile list.
    RepairProfileIds(c);
    // Must follow the id repair, which may change what `activeProfile` can match. Afterwards the
    // active id names an existing profile, so the look-up below finds one.
    c.EnsureDefaultProfile();
    // The active configuration's own lists are the current ones; areas or
    // rules a document stored under it would otherwise vanish at the next save.
    if (Profile* active = c.FindProfile(c.activeProfile)) {
        for (AreaCfg& a : active->areas)
            c.areas.push_back(std::move(a));
        // Read like the document's own list, so the next start reads the same.
        for (RuleRecord& r : active->rules)
            AppendReadRule(c.rules, std::move(r));
        // Emptied because the elements above were only moved from, which leaves hollow entries
        // behind.
        active->areas.clear();
        active->rules.clear();
    }
    // Comes after the merge, so that a shared area is compared with the complete current list, and
    // before the renumbering, which has to see the areas gathered here.
    c.GatherSharedAreas();
    // Two areas with one id would share one window record and one notes folder.
    RenumberRepeatedAreaIds(c);
    DropUnknownDesktopBindings(c);

    // The status fields are set after the move, since the assignment overwrites them.
    out = std::move(c);
    out.schemaVersion = kConfigSchemaVersion;
    out.readOnlyNewer = false;
    out.readOnlyKept = false;
    return true;
}

}  // namespace

// Leaves `root` unchanged, at the price of copying the areas.
bool Config::FromJson(const JsonValue& root, Config& out, std::wstring* error) { return ReadConfig(root, out, error); }

// A named rvalue reference is an lvalue, so the template is instantiated for a non-const document
// and may empty its areas. The caller should not read them afterwards.
bool Config::FromJson(JsonValue&& root, Config& out, std::wstring* error) { return ReadConfig(root, out, error); }

// Returns false without touching the file when either read-only flag is set; otherwise the result
// is that of the write.
bool Config::Save(const std::wstring& path) const {
    if (readOnlyNewer || readOnlyKept) return false;
    return WriteBytesAtomic(path, ToJson().ToUtf8(true));
}

// Guarantees at least one profile and an `activeProfile` that exists. An unknown active id falls
// back to the first profile in the list.
void Config::EnsureDefaultProfile() {
    if (profiles.empty()) profiles.push_back(Profile{L"profile-1", L"Standard", {}, {}});
    if (!FindProfile(activeProfile)) activeProfile = profiles.front().id;
}

// Moves areas marked `allConfigs` from the inactive profiles into the current list and returns how
// many were moved. One whose id is already current is dropped: if two inactive profiles both hold
// shared area "x", the first copy moves, the second disappears and the result is 1.
int Config::GatherSharedAreas() {
    int moved = 0;
    // The current ids, gathered once: a look-up per area would make a load of
    // many shared areas quadratic.
    std::unordered_set<std::wstring> current;
    // The index is built at the first shared area, so a configuration without any skips that work.
    bool indexed = false;
    for (Profile& p : profiles) {
        if (p.id == activeProfile) continue;
        std::vector<AreaCfg> kept;
        kept.reserve(p.areas.size());
        for (AreaCfg& a : p.areas) {
            if (!a.allConfigs) {
                kept.push_back(std::move(a));
                continue;
            }
            if (!indexed) {
                for (const AreaCfg& own : areas)
                    current.insert(own.id);
                indexed = true;
            }
            // The insert both tests and records the id, so later profiles are also checked against
            // areas moved just now. It has to come before the move, which may empty `a.id`.
            if (current.insert(a.id).second) {
                areas.push_back(std::move(a));
                ++moved;
            }
        }
        p.areas = std::move(kept);
    }
    return moved;
}

}  // namespace korv
