// Id repairs on load: documents whose ids all need repairing, read from a
// parsed document and from a file, at 10,000 and 100,000 ids.
#include "Bench.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/config/Config.h"
#include "core/config/ConfigLoad.h"

#include "fw/Win32.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace {

using korv::JsonValue;

constexpr size_t kSizes[] = {10000, 100000};

JsonValue AreaObject(const std::wstring& id, bool shared) {
    JsonValue a = JsonValue::MakeObject();
    a.Set(L"id", JsonValue::MakeString(id));
    if (shared) a.Set(L"allConfigs", JsonValue::MakeBool(true));
    return a;
}

JsonValue ProfileObject(const std::wstring& id) {
    JsonValue p = JsonValue::MakeObject();
    p.Set(L"id", JsonValue::MakeString(id));
    return p;
}

// Every area id unsafe as a file name: each stands in as "area-" + position.
JsonValue UnsafeAreaIds(size_t n) {
    JsonValue doc = JsonValue::MakeObject();
    JsonValue& areas = doc.Set(L"areas", JsonValue::MakeArray());
    for (size_t i = 1; i <= n; ++i)
        areas.Push(AreaObject(L"x/" + std::to_wstring(i), false));
    return doc;
}

// A document whose active configuration "profile-1" holds `current` and whose
// inactive "profile-2" stores `stored`.
JsonValue WithStoredConfiguration(JsonValue current, JsonValue stored) {
    JsonValue profiles = JsonValue::MakeArray();
    profiles.Push(ProfileObject(L"profile-1"));
    profiles.Push(ProfileObject(L"profile-2")).Set(L"areas", std::move(stored));
    JsonValue doc = JsonValue::MakeObject();
    doc.Set(L"areas", std::move(current));
    doc.Set(L"profiles", std::move(profiles));
    doc.Set(L"activeProfile", JsonValue::MakeString(L"profile-1"));
    return doc;
}

// Unsafe ids in the current areas and in a stored configuration: the stored
// list's stand-ins repeat the current ones and are renumbered.
JsonValue UnsafeAreaIdsInTwoConfigurations(size_t n) {
    JsonValue areas = JsonValue::MakeArray();
    JsonValue stored = JsonValue::MakeArray();
    for (size_t i = 1; i <= n / 2; ++i) {
        areas.Push(AreaObject(L"x/" + std::to_wstring(i), false));
        stored.Push(AreaObject(L"y/" + std::to_wstring(i), false));
    }
    return WithStoredConfiguration(std::move(areas), std::move(stored));
}

// One id for every area: all but the first are renumbered.
JsonValue RepeatedAreaIds(size_t n) {
    JsonValue doc = JsonValue::MakeObject();
    JsonValue& areas = doc.Set(L"areas", JsonValue::MakeArray());
    for (size_t i = 1; i <= n; ++i)
        areas.Push(AreaObject(L"area-1", false));
    return doc;
}

// Every configuration id unsafe: each gets a fresh "profile-N".
JsonValue UnsafeProfileIds(size_t n) {
    JsonValue doc = JsonValue::MakeObject();
    JsonValue& profiles = doc.Set(L"profiles", JsonValue::MakeArray());
    for (size_t i = 1; i <= n; ++i)
        profiles.Push(ProfileObject(L"p/" + std::to_wstring(i)));
    doc.Set(L"activeProfile", JsonValue::MakeString(L"p/1"));
    return doc;
}

// Shared areas stored in an inactive configuration: each is gathered into the
// current areas.
JsonValue SharedAreasInInactiveProfile(size_t n) {
    JsonValue stored = JsonValue::MakeArray();
    for (size_t i = 1; i <= n; ++i)
        stored.Push(AreaObject(L"s-" + std::to_wstring(i), true));
    return WithStoredConfiguration(JsonValue::MakeArray(), std::move(stored));
}

struct Shape {
    const char* name;
    JsonValue (*make)(size_t);
};

constexpr Shape kShapes[] = {
    {"unsafe area ids", &UnsafeAreaIds},
    {"unsafe area ids, two configs", &UnsafeAreaIdsInTwoConfigurations},
    {"repeated area ids", &RepeatedAreaIds},
    {"unsafe profile ids", &UnsafeProfileIds},
    {"shared areas stored inactive", &SharedAreasInInactiveProfile},
};

// Whether the loaded ids are all distinct, as the repairs promise.
bool IdsDistinct(const korv::Config& c) {
    std::set<std::wstring> areaIds;
    size_t areas = c.areas.size();
    for (const korv::AreaCfg& a : c.areas)
        areaIds.insert(a.id);
    std::set<std::wstring> profileIds;
    for (const korv::Profile& p : c.profiles) {
        profileIds.insert(p.id);
        areas += p.areas.size();
        for (const korv::AreaCfg& a : p.areas)
            areaIds.insert(a.id);
    }
    return areaIds.size() == areas && profileIds.size() == c.profiles.size();
}

void Run() {
    const korvtest::TempDir temp;
    const std::wstring& dir = temp.Path();
    const std::wstring path = dir + L"\\config.json";

    for (size_t n : kSizes) {
        for (const Shape& shape : kShapes) {
            const JsonValue doc = shape.make(n);
            const std::wstring text = doc.ToString(true);

            korv::Config fromDoc;
            auto t0 = std::chrono::steady_clock::now();
            bool ok = korv::Config::FromJson(doc, fromDoc);
            const double docMs = korvbench::SecondsSince(t0) * 1000.0;
            ok = ok && IdsDistinct(fromDoc);

            ok = korv::WriteFileAtomic(path, text) && ok;
            korv::Config fromFile;
            t0 = std::chrono::steady_clock::now();
            ok = korv::LoadConfigFile(path, fromFile) && ok;
            const double fileMs = korvbench::SecondsSince(t0) * 1000.0;
            ok = ok && IdsDistinct(fromFile);

            std::printf("%-30s %7zu ids: FromJson %9.1f ms, LoadConfigFile %9.1f ms (%zu KB)%s\n", shape.name, n, docMs,
                        fileMs, text.size() / 1024, ok ? "" : " (FAILED)");
            std::fflush(stdout);
        }
    }
}

}  // namespace

static korvbench::Register reg(L"configids", &Run);
