/*
 * Turns a list of areas into a JSON array and back. Writing goes from AreasToJson through
 * AreaToJson to TabToJson; reading goes through ReadAreas, AreaFromJson and ReadTabs, templates
 * that serve both the copying and the moving entry point. The writer leaves out several settings
 * that hold their default, and the reader supplies that default for a missing key, so the two
 * sides have to change together. Settings of particular kinds are left to helpers from the other
 * config headers.
 */
#include "core/config/AreaCfg.h"

#include "core/FileUtil.h"
#include "core/Looks.h"
#include "core/config/AreaFeedKeys.h"
#include "core/config/AreaReadHelpers.h"
#include "core/config/AreaWidgetKeys.h"
#include "core/config/Ids.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

constexpr size_t kBgImageMax = 1000;
constexpr int kMinWidth = 80;
constexpr int kMinHeight = 40;

// A kind missing from this table is read as "items", so a new kind has to be entered here or its
// areas lose it on the next load.
constexpr const wchar_t* kAreaKinds[] = {L"items",     L"clock",     L"html",     L"disks",  L"rss",
                                         L"stopwatch", L"countdown", L"mirror",   L"agenda", L"notes",
                                         L"snippets",  L"windows",   L"desktops", L"sysinfo"};

uint32_t GetColor(const JsonValue& obj, const wchar_t* key) {
    // The mask keeps 24 bits: a stored -1 becomes 0xFFFFFFFF in the cast and 0xFFFFFF here.
    return static_cast<uint32_t>(obj.GetInt(key, 0)) & 0xFFFFFFu;
}

JsonValue TabToJson(const AreaTab& tab) {
    JsonValue o = JsonValue::MakeObject();
    o.Set(L"title", JsonValue::MakeString(tab.title));
    if (!tab.portal.empty()) o.Set(L"portal", JsonValue::MakeString(tab.portal));
    o.Set(L"items", StringListToJson(tab.items));
    if (!tab.names.empty()) {
        // std::map keeps the keys in ascending UTF-16 code-unit order.
        JsonValue names = JsonValue::MakeObject();
        for (const auto& [key, name] : tab.names)
            names.Members().emplace_back(key, JsonValue::MakeString(name));
        o.Set(L"names", std::move(names));
    }
    return o;
}

JsonValue AreaToJson(const AreaCfg& a) {
    JsonValue o = JsonValue::MakeObject();
    o.Set(L"id", JsonValue::MakeString(a.id));
    o.Set(L"title", JsonValue::MakeString(a.title));
    o.Set(L"x", IntToJson(a.x));
    o.Set(L"y", IntToJson(a.y));
    o.Set(L"w", IntToJson(a.w));
    o.Set(L"h", IntToJson(a.h));
    o.Set(L"rolledUp", JsonValue::MakeBool(a.rolledUp));
    o.Set(L"color", IntToJson(a.color));
    o.Set(L"layout", JsonValue::MakeString(a.layout));
    if (!a.bgImage.empty()) o.Set(L"bgImage", JsonValue::MakeString(a.bgImage));
    o.Set(L"tint", IntToJson(a.tint));
    o.Set(L"iconSize", JsonValue::MakeString(a.iconSize));
    if (a.listView) o.Set(L"listView", JsonValue::MakeBool(true));
    if (a.onTop) o.Set(L"onTop", JsonValue::MakeBool(true));
    if (a.hidden) o.Set(L"hidden", JsonValue::MakeBool(true));
    if (a.allConfigs) o.Set(L"allConfigs", JsonValue::MakeBool(true));
    if (a.collapseOnStart) o.Set(L"collapseOnStart", JsonValue::MakeBool(true));

    // An "items" area stores nothing of this block, not even its kind, because AreaFromJson
    // assumes "items" when the key is missing. The calls without a condition run for the other
    // kinds alike, so the settings WriteFeedKeys stores survive in a clock area too.
    if (a.kind != L"items") {
        o.Set(L"kind", JsonValue::MakeString(a.kind));
        WriteClockDiskKeys(o, a);
        if (a.kind == L"sysinfo") WriteSysInfoKeys(o, a);
        WriteFeedKeys(o, a);
        if (a.kind == L"stopwatch") WriteStopwatchKeys(o, a);
        if (a.kind == L"countdown") WriteCountdownKeys(o, a);
        if (a.kind == L"mirror") MirrorSettings::ToJson(o, a.mirror);
        if (a.kind == L"notes") WriteNotesKeys(o, a);
        if (a.kind == L"windows") WriteWindowsKeys(o, a);
        if (a.kind == L"snippets") WriteSnippetKeys(o, a);
        if (a.kind == L"agenda") WriteAgendaKeys(o, a);
        WriteAreaAddress(o, a);
        o.Set(L"refreshSec", IntToJson(a.refreshSec));
    }

    o.Set(L"activeTab", IntToJson(a.activeTab));
    JsonValue tabs = JsonValue::MakeArray();
    for (const AreaTab& tab : a.tabs)
        tabs.Push(TabToJson(tab));
    o.Set(L"tabs", std::move(tabs));
    return o;
}

// An item's path: copied from a document kept, moved out of one dropped.
const std::wstring& ItemPath(const JsonValue& e) { return e.AsString(); }
// A non-const element prefers this overload, so the constness of Json alone decides between
// copying and moving.
std::wstring ItemPath(JsonValue& e) { return e.TakeString(); }

// `Json` is JsonValue for a document whose items may be taken, else const.
template <class Json>
void ReadTabs(Json& obj, AreaCfg& area) {
    Json* tabs = obj.Find(L"tabs");
    if (!tabs || !tabs->IsArray()) return;
    for (Json& t : tabs->Elements()) {
        if (!t.IsObject()) continue;
        AreaTab tab;
        // The fallback title counts the tabs read so far: after two tabs an untitled one becomes
        // "Tab 3". Elements that are not objects do not count.
        tab.title = t.GetString(L"title", L"Tab " + std::to_wstring(area.tabs.size() + 1));
        tab.portal = t.GetString(L"portal", std::wstring());
        if (tab.portal.empty()) {
            if (Json* items = t.Find(L"items"); items && items->IsArray()) {
                tab.items.reserve(items->Elements().size());
                for (Json& e : items->Elements()) {
                    // The test for empty has to come before ItemPath, which may move the text out
                    // of e.
                    if (e.IsString() && !e.AsString().empty()) tab.items.push_back(ItemPath(e));
                }
            }
        }
        if (const JsonValue* names = t.Find(L"names"); names && names->IsObject()) {
            for (const auto& [key, value] : names->Members()) {
                // Keys are lower-cased because names is keyed that way; of two that differ only in
                // case, the later one wins. The names are copied even from a document whose items
                // are taken.
                if (value.IsString() && !value.AsString().empty()) tab.names[ToLower(key)] = value.AsString();
            }
        }
        area.tabs.push_back(std::move(tab));
    }
}

template <class Json>
AreaCfg AreaFromJson(Json& obj, size_t number, std::vector<ReplacedAreaId>* replaced) {
    AreaCfg a;
    // The number is 1-based, so the third object of the array falls back to "area-3".
    std::wstring fallbackId = L"area-" + std::to_wstring(number);
    const JsonValue* id = obj.Find(L"id");
    if (id && id->IsString() && IsSafeIdComponent(id->AsString())) {
        a.id = id->AsString();
    } else {
        // The id names the area's folders later, so one that cannot be a file
        // name is replaced like a missing one.
        // An empty id names nothing that could follow it.
        if (id && id->IsString() && !id->AsString().empty() && replaced) {
            replaced->push_back({id->AsString(), fallbackId});
        }
        // The entry in the replaced list holds a copy, so fallbackId may be moved only now.
        a.id = std::move(fallbackId);
    }
    a.title = obj.GetString(L"title", L"Bereich");
    a.x = obj.GetInt(L"x", 100);
    a.y = obj.GetInt(L"y", 100);
    // A size below the minimum is raised, not rejected: a stored w of 20 becomes 80, while a
    // missing one becomes 300.
    a.w = std::max(obj.GetInt(L"w", 300), kMinWidth);
    a.h = std::max(obj.GetInt(L"h", 200), kMinHeight);
    a.rolledUp = obj.GetBool(L"rolledUp", false);
    a.color = GetColor(obj, L"color");
    a.layout = obj.GetString(L"layout", std::wstring());
    if (!FindLayout(a.layout)) a.layout = L"standard";
    a.bgImage = GetBoundedString(obj, L"bgImage", kBgImageMax);
    a.tint = GetColor(obj, L"tint");
    a.iconSize = GetEnumText(obj, L"iconSize", {L"small", L"large"}, L"medium");
    a.listView = obj.GetBool(L"listView", false);
    a.onTop = obj.GetBool(L"onTop", false);
    a.hidden = obj.GetBool(L"hidden", false);
    a.allConfigs = obj.GetBool(L"allConfigs", false);
    a.collapseOnStart = obj.GetBool(L"collapseOnStart", false);
    a.kind = obj.GetString(L"kind", L"items");
    if (!IsKnownAreaKind(a.kind)) a.kind = L"items";
    a.activeTab = obj.GetInt(L"activeTab", 0);

    ReadWidgetKeys(obj, a);
    ReadFeedKeys(obj, a);
    // The kind has to be settled by now. ReadFeedList falls back on a.url, so it also has to stay
    // behind the calls that read the other keys.
    if (a.kind == L"rss") ReadFeedList(obj, a);
    MirrorSettings::FromJson(obj, a.mirror);

    ReadTabs(obj, a);
    // ReadTabs adds nothing when the array is missing or holds no objects, so this call must
    // follow it.
    a.EnsureTab();
    return a;
}

}  // namespace

bool IsKnownAreaKind(const std::wstring& kind) {
    for (const wchar_t* k : kAreaKinds) {
        if (kind == k) return true;
    }
    return false;
}

JsonValue AreasToJson(const std::vector<AreaCfg>& areas) {
    JsonValue arr = JsonValue::MakeArray();
    arr.Elements().reserve(areas.size());
    for (const AreaCfg& a : areas)
        arr.Push(AreaToJson(a));
    return arr;
}

namespace {

template <class Json>
void ReadAreas(Json* value, std::vector<AreaCfg>& out, std::vector<ReplacedAreaId>* replaced) {
    if (!value || !value->IsArray()) return;
    size_t number = 0;
    for (Json& e : value->Elements()) {
        if (!e.IsObject()) continue;
        // The number rises only for objects: in an array of object, string, object the two areas
        // get 1 and 2. It starts at 1 in each call, whatever the list already holds.
        out.push_back(AreaFromJson(e, ++number, replaced));
    }
}

}  // namespace

void AreasFromJson(const JsonValue* value, std::vector<AreaCfg>& out, std::vector<ReplacedAreaId>* replaced) {
    ReadAreas(value, out, replaced);
}

// The non-const pointer makes Json a plain JsonValue, which selects the moving ItemPath. Read a
// value this way only once: a second pass would find the paths empty, and ReadTabs skips empty
// ones.
void TakeAreasFromJson(JsonValue* value, std::vector<AreaCfg>& out, std::vector<ReplacedAreaId>* replaced) {
    ReadAreas(value, out, replaced);
}

}  // namespace korv
